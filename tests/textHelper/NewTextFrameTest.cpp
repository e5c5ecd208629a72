// Text frames still to be made: the rectangle with its least size, making the
// frame once on the named layer (created on request), refusals that make
// nothing, the helpers handed out afterwards, and a frame made over another.

#include <functional>
#include <memory>

#include "../support/LogFileTestFixture.h"
#include "../support/PageItemDocument.h"
#include "HostTesting.h"
#include "IPageItems.h"
#include "ITextFrame.h"
#include "dtpDocument.h"
#include "dtpPageItemText.h"
#include "dtpPageItemTextHelper.h"
#include "inZOLTDocumentHelper.h"
#include "inZOLTPageFactory.h"
#include "inZOLTPageItemHelper.h"
#include "inZOLTPageItemTextNewHelper.h"
#include "inZOLTTablePageItemHelper.h"
#include "ITableFrame.h"
#include "ITableCommands.h"

namespace {
// Bounds are read in pasteboard coordinates, so they compare directly with the document points
// given to setLocation(), where the two numbers after the corner are the right and bottom edges.
PMRect bounds(const UIDRef& item) { return zhost::Layout::pasteboardBounds(item); }
}  // namespace

// The tests follow the order the helper needs: document, layer and location are set first,
// create() then makes the frame, and only after that can the frame or its helpers be asked for.
// Each test works in a new document, so item counts start at zero.
class NewTextFrameTest : public LogFileTest {
 protected:
  NewTextFrameTest() : LogFileTest("zoltnewtext", "newtext", {{"inZOLTPageItemTextNewHelper", "debug"}}) {}

  void SetUp() override {
    LogFileTest::SetUp();
    doc = std::make_unique<PageItemDocument>("newtext");
    document = std::make_unique<dtpDocument>(new inZOLTDocumentHelper(doc->doc));
  }
  void TearDown() override {
    // The wrapper was built from doc's document reference, so it has to go before the document
    // itself.
    document.reset();
    doc.reset();
    LogFileTest::TearDown();
  }
  // Gives a helper that is ready for create(), with the rectangle 0, 0, 100, 50. A missing or
  // empty layer name still passes setLayer(); only create() turns it down, which is why the
  // refusal cases can use this method as well.
  std::unique_ptr<inZOLTPageItemTextNewHelper> prepared(const wchar_t* layer, bool createLayer = false) {
    auto helper = std::make_unique<inZOLTPageItemTextNewHelper>();
    EXPECT_TRUE(helper->setDocument(document.get()));
    EXPECT_TRUE(helper->setLayer(layer, createLayer));
    EXPECT_TRUE(helper->setLocation(dtpDocPoint{0, 0}, 100, 50));
    return helper;
  }
  // Counts the direct children of the layers on the first spread. A group would count once, and
  // items on later spreads are not seen.
  int32 itemsOnSpread() const {
    int32 n = 0;
    InterfacePtr<IHierarchy> spread(doc->db(), doc->spread(0), PMIID(IHierarchy::kDefaultIID));
    for (int32 i = 0; i < spread->GetChildCount(); ++i) {
      InterfacePtr<IHierarchy> layer(spread->QueryChild(i));
      // The pages layer holds the pages themselves. Counting it would give an empty document a
      // number above zero.
      if (!InterfacePtr<ISpreadLayer>(layer, PMIID(ISpreadLayer::kDefaultIID))->IsPagesLayer())
        n += layer->GetChildCount();
    }
    return n;
  }
  static bool isTextFrame(const UIDRef& item) {
    // The queried pointer already carries a reference, which InterfacePtr takes over and releases.
    InterfacePtr<IPageItemTypeUtils> types(
        static_cast<IPageItemTypeUtils*>(UtilsBoss::QueryUtils(PMIID(IPageItemTypeUtils::kDefaultIID))));
    return types->IsTextFrame(item) == 1;
  }

  std::unique_ptr<PageItemDocument> doc;
  // Declared after doc, so it is also destroyed first when the fixture itself goes.
  std::unique_ptr<dtpDocument> document;
};

TEST_F(NewTextFrameTest, AnEmptyRectangleIsReportedAndGrown) {
  inZOLTPageItemTextNewHelper helper;
  // Earlier alerts are dropped so that the single one expected below must come from setLocation().
  zhost::testing::clearAlerts();
  // Left and right are both 10, so the width is 0. The call still answers true: the empty size is
  // reported, not refused.
  EXPECT_TRUE(helper.setLocation(dtpDocPoint{10, 20}, 10, 50));
  ASSERT_EQ(zhost::testing::alerts().size(), 1u);
  EXPECT_NE(zhost::testing::alerts()[0].text.find("inZOLTPageItemTextNewHelper::setLocation size is 0"),
            std::string::npos);
  ASSERT_TRUE(helper.setDocument(document.get()));
  ASSERT_TRUE(helper.setLayer(L"Layer 1", false));
  ASSERT_TRUE(helper.create());
  // The empty width became 18, so the right edge is 10 + 18 = 28. The height of 30 was given and
  // stays.
  EXPECT_EQ(bounds(helper.getFrameRef()), PMRect(10, 20, 28, 50));

  inZOLTPageItemTextNewHelper flat;
  // The bottom 0 lies above the top 10, so here the height is negative. It becomes 18 as well,
  // which puts the bottom at 10 + 18 = 28, while the width of 10 is kept although it is less than
  // 18.
  flat.setLocation(dtpDocPoint{10, 10}, 20, 0);
  flat.setDocument(document.get());
  flat.setLayer(L"Layer 1", false);
  ASSERT_TRUE(flat.create());
  EXPECT_EQ(bounds(flat.getFrameRef()), PMRect(10, 10, 20, 28));
}

TEST_F(NewTextFrameTest, MakesOneTextFrameOnTheLayerMadeOnRequest) {
  // Without the create flag an unknown layer name makes create() fail, and no item is left on the
  // spread.
  auto missing = prepared(L"Notes", false);
  EXPECT_FALSE(missing->create());
  EXPECT_EQ(itemsOnSpread(), 0);

  std::unique_ptr<dtpPageItemTextNew> item = inZOLTPageFactory::createPageItemTextNew();
  EXPECT_EQ(item->getTextHelper(), nullptr);
  EXPECT_EQ(item->getPageItemHelper(), nullptr);
  ASSERT_TRUE(item->setDocument(document.get()));
  ASSERT_TRUE(item->setLayer(L"Notes", true));
  ASSERT_TRUE(item->setLocation(dtpDocPoint{-100, -200}, 50, -120));
  ASSERT_TRUE(item->create());
  // A second call answers true without making another frame, as the count of one below shows.
  EXPECT_TRUE(item->create());  // made once
  EXPECT_EQ(itemsOnSpread(), 1);

  // The item now works on the made frame.
  auto* frameHelper = dynamic_cast<inZOLTPageItemHelper*>(item->getPageItemHelper());
  ASSERT_NE(frameHelper, nullptr);
  UIDRef frame = frameHelper->getFrameUIDRef();
  EXPECT_TRUE(isTextFrame(frame));
  EXPECT_EQ(bounds(frame), PMRect(-100, -200, 50, -120));
  EXPECT_EQ(item->getLayerName(), L"Notes");
  ASSERT_NE(item->getTextHelper(), nullptr);
  // The two helpers name different objects: the page item helper gives the frame itself, the text
  // helper the multi-column item belonging to it.
  EXPECT_EQ(item->getTextHelper()->getFrameUIDRef(), zhost::Text::multiColumnItem(frame));
}

TEST_F(NewTextFrameTest, HelpersAreHandedOutOnlyOnceMade) {
  auto helper = prepared(L"Layer 1");
  EXPECT_EQ(helper->getTextHelper(), nullptr);
  EXPECT_EQ(helper->getPageItemHelper(), nullptr);
  ASSERT_TRUE(helper->create());
  // Each call makes a new helper that the caller owns. If both calls gave the same pointer, the
  // two unique_ptrs would delete it twice.
  std::unique_ptr<dtpPageItemTextHelper> first(helper->getTextHelper());
  std::unique_ptr<dtpPageItemTextHelper> second(helper->getTextHelper());
  ASSERT_TRUE(first && second);
  EXPECT_NE(first.get(), second.get());
  UIDRef columns = zhost::Text::multiColumnItem(helper->getFrameRef());
  EXPECT_EQ(first->getFrameUIDRef(), columns);
  EXPECT_EQ(second->getFrameUIDRef(), columns);
}

TEST_F(NewTextFrameTest, RefusalsMakeNothing) {
  struct Case {
    const char* name;
    // A function instead of a finished helper, so that each case is set up only when its turn
    // comes and its failures are reported under its own name.
    std::function<std::unique_ptr<inZOLTPageItemTextNewHelper>()> make;
  };
  const Case cases[] = {
      {"no layer name", [&] { return prepared(L""); }},
      {"locked layer",
       [&] {
         // The layer is added when this case runs, so the case before it does not see it.
         doc->newLayer("Locked", true);
         return prepared(L"Locked");
       }},
      {"no location",
       [&] {
         // Document and layer are set but no rectangle, which separates this refusal from the two
         // about layers.
         auto h = std::make_unique<inZOLTPageItemTextNewHelper>();
         h->setDocument(document.get());
         h->setLayer(L"Layer 1", false);
         return h;
       }},
      {"corner outside every spread",
       [&] {
         auto h = prepared(L"Layer 1");
         // Replaces the rectangle set by prepared(). The corner at -2000 lies on no spread, so
         // there is no place for the frame.
         h->setLocation(dtpDocPoint{0, -2000}, 50, -1900);
         return h;
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto helper = c.make();
    EXPECT_FALSE(helper->create());
    EXPECT_EQ(helper->getTextHelper(), nullptr);
    // The cases share one document, so a frame left behind by one case would also show in the
    // count of the next.
    EXPECT_EQ(itemsOnSpread(), 0);
    // A refusal must not leave the global error code set, because the host's later commands would
    // fail on it.
    EXPECT_EQ(ErrorUtils::PMGetGlobalErrorCode(), kSuccess);
  }
}

TEST_F(NewTextFrameTest, MadeOverAnotherItemOnALaterSpread) {
  zhost::Documents::addSpread(doc->db());
  UIDRef model = doc->frame(PMRect(20, 30, 80, 90), 1, 0);
  PMRect modelBounds = bounds(model);
  ASSERT_GT(modelBounds.Top(), 500);  // the second spread lies below the first
  dtpPageItem item(new inZOLTPageItemHelper(model));
  inZOLTPageItemTextNewHelper helper;
  // A null item is refused, and the same helper can still be used for the next call.
  EXPECT_FALSE(helper.createFrom(nullptr));
  // Neither document, layer nor location was set on this helper: createFrom() takes all three from
  // the item.
  ASSERT_TRUE(helper.createFrom(&item));
  EXPECT_TRUE(isTextFrame(helper.getFrameRef()));
  EXPECT_EQ(bounds(helper.getFrameRef()), modelBounds);
  // The same parent means the same layer on the same spread, so the new frame did not land on the
  // first spread.
  EXPECT_EQ(InterfacePtr<IHierarchy>(helper.getFrameRef())->GetParentUID(),
            InterfacePtr<IHierarchy>(model)->GetParentUID());
}

// A table handled as an item lies on the layer of the frame holding it, but
// the new frame takes the table's own box, not that frame's.
TEST_F(NewTextFrameTest, MadeOverATableTakesTheTablesBox) {
  const UIDRef text = zhost::Text::createTextFrame(doc->spreadLayer(), PMRect(20, 30, 320, 430));
  const UIDRef table = zhost::TextTables::insertTable(zhost::Text::story(text), 0, 2, 2, 20, 60);
  ASSERT_TRUE(table.GetDataBase());
  const UIDRef tableFrame(doc->db(), InterfacePtr<ITableLayout>(table)->GetNthFrameUID(0));
  const PMRect tableBounds = bounds(tableFrame);
  // The text frame is 400 high and the table less than 100, so the comparison below can tell their
  // boxes apart.
  ASSERT_LT(tableBounds.Bottom() - tableBounds.Top(), 100);
  dtpPageItem item(new inZOLTTablePageItemHelper(tableFrame));
  inZOLTPageItemTextNewHelper helper;
  ASSERT_TRUE(helper.createFrom(&item));
  EXPECT_EQ(bounds(helper.getFrameRef()), tableBounds);
  // The new frame's parent is the spread layer, not the table or the text frame around it.
  EXPECT_EQ(InterfacePtr<IHierarchy>(helper.getFrameRef())->GetParentUID(), doc->spreadLayer().GetUID());
}

TEST_F(NewTextFrameTest, TheLocationTakenFromAnItem) {
  UIDRef model = doc->frame(PMRect(20, 30, 80, 90), 0, 0);
  struct Case {
    const char* name;
    std::function<dtpPageItem*()> item;
    PMRect made;
  };
  const Case cases[] = {
      {"the item's rectangle", [&] { return new dtpPageItem(new inZOLTPageItemHelper(model)); }, bounds(model)},
      // An item whose bounds cannot be read still sets the location; the
      // rectangle stays what it was.
      {"an item without bounds", [] { return new dtpPageItem(nullptr); }, PMRect(0, 0, 100, 50)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The rectangle set here, 0, 0, 100, 50, is what the case without bounds still expects at the
    // end.
    auto helper = prepared(L"Layer 1");
    std::unique_ptr<dtpPageItem> item(c.item());
    EXPECT_TRUE(helper->setLocationFromItem(item.get()));
    // The layer is named once more after the location was taken from the item, so the layer set
    // last is the one create() works with.
    helper->setLayer(L"Layer 1", false);
    ASSERT_TRUE(helper->create());
    EXPECT_EQ(bounds(helper->getFrameRef()), c.made);
  }
}
