// Asset frames still to be made: the rectangle with its least size, making
// the frame once on the named layer (created on request), the refusals that
// make nothing, undo, and the helpers handed out afterwards.

#include <memory>

#include "../support/LogFileTestFixture.h"
#include "../support/PageItemDocument.h"
#include "HostTesting.h"
#include "dtpDocument.h"
#include "ITextFrame.h"
#include "ITextAttributes.h"
#include "ITextModel.h"
#include "dtpPageItem.h"
#include "dtpPageItemText.h"
#include "dtpPageItemTextHelper.h"
#include "dtpPageItemIDData.h"
#include "inZOLTDocumentHelper.h"
#include "inZOLTPageItemAssetHelper.h"
#include "inZOLTPageItemAssetNewHelper.h"
#include "inZOLTPageItemHelper.h"
#include "inZOLTPageItemTextHelper.h"
#include "PageItemHelperTestData.h"

// Tests give a helper its document, layer and location and then call create, or they hand a text
// item to createInline or makeInline to anchor the frame in its story. After success getFrameRef
// names the frame, which is compared with the host's document, its text and its undo steps. The
// host document and the dtpDocument around it are shared by all helpers of a test.
class NewAssetFrameTest : public LogFileTest {
 protected:
  NewAssetFrameTest() : LogFileTest("zoltnewasset", "newasset", {{"inZOLTPageItemAssetNewHelper", "debug"}}) {}

  void SetUp() override {
    LogFileTest::SetUp();
    doc = std::make_unique<PageItemDocument>("new");
    document = std::make_unique<dtpDocument>(new inZOLTDocumentHelper(doc->doc));
  }
  void TearDown() override {
    // The wrapper goes first because it refers to the host document that doc keeps.
    document.reset();
    doc.reset();
    LogFileTest::TearDown();
  }
  // A helper with document, layer and rectangle set.
  std::unique_ptr<inZOLTPageItemAssetNewHelper> prepared(const PMRect& r, const wchar_t* layer = L"Layer 1",
                                                         bool createLayer = false) {
    auto helper = std::make_unique<inZOLTPageItemAssetNewHelper>();
    EXPECT_TRUE(helper->setDocument(document.get()));
    EXPECT_TRUE(helper->setLayer(layer, createLayer));
    // setLocation takes the top left corner and then the right and bottom edges, not a width and a
    // height.
    EXPECT_TRUE(helper->setLocation(dtpDocPoint{r.Left(), r.Top()}, r.Right(), r.Bottom()));
    return helper;
  }
  // Counts the direct children of the first spread's layers, so a group counts as one item.
  int32 itemsOnSpread() const {
    int32 n = 0;
    InterfacePtr<IHierarchy> spread(doc->db(), doc->spread(0), PMIID(IHierarchy::kDefaultIID));
    for (int32 i = 0; i < spread->GetChildCount(); ++i) {
      InterfacePtr<IHierarchy> layer(spread->QueryChild(i));
      // The children of a pages layer are pages, not page items, and would spoil the count.
      if (!InterfacePtr<ISpreadLayer>(layer, PMIID(ISpreadLayer::kDefaultIID))->IsPagesLayer()) n += layer->GetChildCount();
    }
    return n;
  }

  std::unique_ptr<PageItemDocument> doc;
  std::unique_ptr<dtpDocument> document;
};

TEST_F(NewAssetFrameTest, MakesOneFrameOnTheLayerAndHandsOutItsHelpers) {
  // Negative coordinates are valid as long as the corner lies on a spread; a top of -2000 is
  // refused in a later test.
  auto helper = prepared(PMRect(-100, -200, 50, -120));
  EXPECT_EQ(helper->getAssetHelper(), nullptr);
  EXPECT_EQ(helper->getPageItemHelper(), nullptr);
  int32 before = zhost::CommandProcessor::undoCount();
  // The sequence gathers all commands of create into one undo step, which the count further down
  // relies on.
  ICommandSequence* sequence = CmdUtils::BeginCommandSequence();
  ASSERT_TRUE(helper->create());
  CmdUtils::EndCommandSequence(sequence);
  UIDRef frame = helper->getFrameRef();
  EXPECT_EQ(bounds(frame), PMRect(-100, -200, 50, -120));
  InterfacePtr<IPageItemTypeUtils> types(
      static_cast<IPageItemTypeUtils*>(UtilsBoss::QueryUtils(PMIID(IPageItemTypeUtils::kDefaultIID))));
  EXPECT_EQ(types->IsGraphicFrame(frame), 1);
  EXPECT_EQ(inZOLTPageItemHelper(frame).getLayerName(), L"Layer 1");

  // Made once: a second call answers true and makes nothing.
  EXPECT_TRUE(helper->create());
  EXPECT_EQ(itemsOnSpread(), 1);

  std::unique_ptr<dtpPageItemAssetHelper> first(helper->getAssetHelper());
  std::unique_ptr<dtpPageItemAssetHelper> second(helper->getAssetHelper());
  ASSERT_TRUE(first && second);
  // Each call makes a new helper that the caller owns, so both pointers have to be deleted
  // separately.
  EXPECT_NE(first.get(), second.get());
  EXPECT_EQ(dynamic_cast<inZOLTPageItemAssetHelper*>(first.get())->getDataLinkRefList().Length(), 0);
  std::unique_ptr<dtpPageItemHelper> pageItem(helper->getPageItemHelper());
  ASSERT_TRUE(pageItem);
  double l, t, r, b;
  pageItem->getBounds(l, t, r, b);
  EXPECT_EQ(PMRect(l, t, r, b), PMRect(-100, -200, 50, -120));

  // Exactly one step more: neither the second create nor the helpers fetched since have added one.
  EXPECT_EQ(zhost::CommandProcessor::undoCount(), before + 1);
  ASSERT_TRUE(zhost::CommandProcessor::undo());
  // Undo removes the frame from the database, so the reference still held by the helper no longer
  // leads to an item.
  EXPECT_FALSE(frame.ExistsInDB());
}

TEST_F(NewAssetFrameTest, ATooSmallRectangleIsReportedAndGrown) {
  inZOLTPageItemAssetNewHelper helper;
  zhost::testing::clearAlerts();
  // Left and right are both 100, so the width is 0. The call still returns true: the rectangle is
  // reported and corrected, not refused.
  EXPECT_TRUE(helper.setLocation(dtpDocPoint{100, 100}, 100, 150));
  ASSERT_EQ(zhost::testing::alerts().size(), 1u);
  EXPECT_NE(zhost::testing::alerts()[0].text.find("inZOLTPageItemAssetNewHelper::setLocation size is 0"),
            std::string::npos);
  EXPECT_TRUE(helper.setDocument(document.get()));
  EXPECT_TRUE(helper.setLayer(L"Layer 1", false));
  ASSERT_TRUE(helper.create());
  // The width grows to the least size of 18, so the right edge is 100 + 18 = 118. The height of 50
  // is large enough and stays.
  EXPECT_EQ(bounds(helper.getFrameRef()), PMRect(100, 100, 118, 150));

  inZOLTPageItemAssetNewHelper flat;
  // The bottom of 0 lies above the top of 10. This negative height is corrected in the same way,
  // to 10 + 18 = 28, while the width of 10 stays as it is although it is below 18.
  flat.setLocation(dtpDocPoint{10, 10}, 20, 0);
  flat.setDocument(document.get());
  flat.setLayer(L"Layer 1", false);
  ASSERT_TRUE(flat.create());
  EXPECT_EQ(bounds(flat.getFrameRef()), PMRect(10, 10, 20, 28));
}

TEST_F(NewAssetFrameTest, LayerIsFoundOrMadeOnRequest) {
  // setLayer accepts a name that the document does not have, as prepared() expects true from it.
  // The layer is looked up only in create, which is where the refusal comes.
  auto missing = prepared(PMRect(0, 0, 50, 50), L"Pictures", false);
  EXPECT_FALSE(missing->create());
  auto made = prepared(PMRect(0, 0, 50, 50), L"Pictures", true);
  ASSERT_TRUE(made->create());
  EXPECT_EQ(inZOLTPageItemHelper(made->getFrameRef()).getLayerName(), L"Pictures");
}

TEST_F(NewAssetFrameTest, RefusalsMakeNothing) {
  struct Case {
    const char* name;
    // A function and not a finished helper, so that each one is built inside the loop: the locked
    // layer, for example, is added only when its row is reached.
    std::function<std::unique_ptr<inZOLTPageItemAssetNewHelper>()> make;
  };
  const Case cases[] = {
      {"no layer name", [&] { return prepared(PMRect(0, 0, 50, 50), L""); }},
      {"corner outside every spread", [&] { return prepared(PMRect(0, -2000, 50, -1900)); }},
      {"no location",
       [&] {
         // Built by hand because prepared() sets all three parts, and this row has to leave one
         // out.
         auto h = std::make_unique<inZOLTPageItemAssetNewHelper>();
         h->setDocument(document.get());
         h->setLayer(L"Layer 1", false);
         return h;
       }},
      {"no document",
       [&] {
         auto h = std::make_unique<inZOLTPageItemAssetNewHelper>();
         h->setLayer(L"Layer 1", false);
         h->setLocation(dtpDocPoint{0, 0}, 50, 50);
         return h;
       }},
      {"locked layer",
       [&] {
         doc->newLayer("Locked", true);
         return prepared(PMRect(0, 0, 50, 50), L"Locked");
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto helper = c.make();
    EXPECT_FALSE(helper->create());
    EXPECT_EQ(helper->getAssetHelper(), nullptr);
    // All rows share one document, so a frame left behind by a refused create would fail this row
    // and the ones after it.
    EXPECT_EQ(itemsOnSpread(), 0);
    EXPECT_EQ(ErrorUtils::PMGetGlobalErrorCode(), kSuccess);
  }

  dtpDocument withoutHelper(nullptr);
  inZOLTPageItemAssetNewHelper helper;
  takeLog();
  // A dtpDocument without a helper has no host document behind it, so it is refused at once and
  // not only in create.
  EXPECT_FALSE(helper.setDocument(&withoutHelper));
  EXPECT_NE(takeLog().find(", docHelper\n"), std::string::npos);

  // Everything was valid when it was set. The document closes afterwards, so create has to check
  // again. This comes last because the other cases need the document open.
  auto closed = prepared(PMRect(0, 0, 50, 50));
  zhost::Documents::close(doc->db());
  EXPECT_FALSE(closed->create());
}

TEST_F(NewAssetFrameTest, TakesPlaceAndLayerFromAnotherItem) {
  UID pictures = doc->newLayer("Pictures", false);
  ASSERT_NE(pictures, kInvalidUID);
  // The last argument selects the layer: 1 is the new "Pictures", as the layer name checked at the
  // end confirms.
  UIDRef model = doc->frame(PMRect(20, 30, 80, 90), 0, 1);
  dtpPageItem item(new inZOLTPageItemHelper(model));
  inZOLTPageItemAssetNewHelper helper;
  // Without an item and without an earlier location there is nothing to go by. The same call
  // further down succeeds because it keeps the location already set.
  EXPECT_FALSE(helper.setLocationFromItem(nullptr));
  // An item without helper gives no bounds and no layer: a location, but
  // nothing that create makes a frame of.
  dtpPageItem bare;
  EXPECT_TRUE(helper.setLocationFromItem(&bare));
  ASSERT_TRUE(helper.setDocument(document.get()));
  EXPECT_FALSE(helper.create());
  // A valid item replaces the unusable location taken from the bare one, so a helper can still be
  // used after a failed create.
  ASSERT_TRUE(helper.setLocationFromItem(&item));
  EXPECT_TRUE(helper.setLocationFromItem(nullptr));  // a location is set now
  ASSERT_TRUE(helper.setDocument(document.get()));
  ASSERT_TRUE(helper.create());
  EXPECT_EQ(bounds(helper.getFrameRef()), PMRect(20, 30, 80, 90));
  EXPECT_EQ(inZOLTPageItemHelper(helper.getFrameRef()).getLayerName(), L"Pictures");
  // Only place and layer are taken over; the frame is a new one and the model stays as it was.
  EXPECT_NE(helper.getFrameRef(), model);
}

TEST_F(NewAssetFrameTest, InlineFrameIsAnchoredInTheTextItemsStoryUndoably) {
  UIDRef textFrame = zhost::Text::createTextFrame(doc->spreadLayer(), PMRect(0, 0, 200, 100));
  UIDRef story = zhost::Text::story(textFrame);
  ASSERT_TRUE(zhost::Text::insert(story, 0, std::string("ab")));
  // Both helpers refer to the same text frame: one serves it as a page item, the other gives
  // access to its text.
  dtpPageItemText textItem(new inZOLTPageItemHelper(textFrame), new inZOLTPageItemTextHelper(textFrame), nullptr);

  inZOLTPageItemAssetNewHelper helper;
  ICommandSequence* sequence = CmdUtils::BeginCommandSequence();
  // Neither document, layer nor location is set, as the text item supplies the place. Index 1 lies
  // between "a" and "b", and the anchor shows up there as the character U+FFFC.
  ASSERT_TRUE(helper.createInline(&textItem, 1, 20, 30));
  CmdUtils::EndCommandSequence(sequence);
  EXPECT_EQ(zhost::Text::text(story), "a\uFFFCb\r");
  UIDRef frame = helper.getFrameRef();
  // The story owns an item that wraps the frame, not the frame itself, so the frame's parent is
  // what has to match.
  EXPECT_EQ(InterfacePtr<ITextModel>(story, PMIID(ITextModel::kDefaultIID))->GetOwnedItem(1),
            InterfacePtr<IHierarchy>(frame, PMIID(IHierarchy::kDefaultIID))->GetParentUID());
  EXPECT_EQ(InterfacePtr<IGeometry>(frame, PMIID(IGeometry::kDefaultIID))->GetPathBoundingBox(), PMRect(0, 0, 20, 30));
  std::unique_ptr<dtpPageItemAssetHelper> assets(helper.getAssetHelper());
  EXPECT_TRUE(assets);

  // Made once.
  EXPECT_TRUE(helper.createInline(&textItem, 0, 20, 30));
  EXPECT_TRUE(helper.makeInline(&textItem, 0, dtpPageItemIDData(frame)));
  EXPECT_EQ(zhost::Text::text(story), "a\uFFFCb\r");

  // One undo takes back the anchor together with the frame, because both were made inside the
  // sequence.
  ASSERT_TRUE(zhost::CommandProcessor::undo());
  EXPECT_EQ(zhost::Text::text(story), "ab\r");
  EXPECT_FALSE(frame.ExistsInDB());
}

TEST_F(NewAssetFrameTest, InlineFramesAreRefusedWithoutTextItemStoryOrRoom) {
  UIDRef textFrame = zhost::Text::createTextFrame(doc->spreadLayer(), PMRect(0, 0, 200, 100));
  UIDRef story = zhost::Text::story(textFrame);
  dtpPageItemText textItem(new inZOLTPageItemHelper(textFrame), new inZOLTPageItemTextHelper(textFrame), nullptr);
  dtpPageItem notText(new inZOLTPageItemHelper(doc->frame(PMRect(20, 30, 80, 90))));
  dtpPageItemIDData source;

  inZOLTPageItemAssetNewHelper helper;
  EXPECT_FALSE(helper.createInline(&notText, 0, 20, 20));
  EXPECT_FALSE(helper.createInline(nullptr, 0, 20, 20));
  // Past the story's end: reported, nothing anchored, and the frame made for
  // it is not left in the document without a parent.
  IDataBase* db = story.GetDataBase();
  // Creating an item before and after the call brackets the UIDs handed out in between. With 300
  // before and 303 after, 301 and 302 are tested, and neither may still be valid. The two probes
  // themselves are left out by the loop's limits.
  const UID before = db->NewUID(ClassID(kSplineItemBoss));
  // The story is empty apart from its final return, so index 5 lies past its end.
  EXPECT_FALSE(helper.createInline(&textItem, 5, 20, 20));
  const UID after = db->NewUID(ClassID(kSplineItemBoss));
  for (uint32 u = before.Get() + 1; u < after.Get(); ++u) EXPECT_FALSE(db->IsValidUID(UID(u))) << u;
  EXPECT_EQ(zhost::Text::text(story), "\r");
  EXPECT_EQ(ErrorUtils::PMGetGlobalErrorCode(), kSuccess);

  inZOLTPageItemAssetNewHelper placed;
  // A location on the spread and a place in text exclude each other, so a helper that has the
  // first refuses the second.
  placed.setLocation(dtpDocPoint{0, 0}, 50, 50);
  EXPECT_FALSE(placed.createInline(&textItem, 0, 20, 20));

  // The default source names no item, so there is nothing to copy and the text must stay as it is.
  EXPECT_FALSE(helper.makeInline(&textItem, 0, source));  // no source
  EXPECT_EQ(zhost::Text::text(story), "\r");

  // A text item whose frame holds no story.
  UIDRef graphicFrame = doc->frame(PMRect(0, 200, 10, 210));
  // This is a text item by its class, so it gets past the check that stopped notText and fails
  // only when its story is looked up.
  dtpPageItemText storyless(new inZOLTPageItemHelper(graphicFrame), new inZOLTPageItemTextHelper(graphicFrame), nullptr);
  takeLog();
  EXPECT_FALSE(helper.createInline(&storyless, 0, 20, 20));
  EXPECT_NE(takeLog().find(", textModel\n"), std::string::npos);
  EXPECT_EQ(zhost::Text::text(story), "\r");
}

TEST_F(NewAssetFrameTest, CopyOfAnotherItemIsAnchoredWithTheParagraphStyleOfItsAnchor) {
  // The source lies anchored in a "Caption" paragraph of another document.
  PageItemDocument sourceDoc("source");
  InterfacePtr<IDocument> sourceDocument(sourceDoc.doc, PMIID(IDocument::kDefaultIID));
  UIDRef sourceWorkspace(sourceDoc.db(), sourceDocument->GetDocWorkSpace());
  UID caption = zhost::Documents::addParagraphStyle(sourceWorkspace, {}, "Caption");
  UIDRef sourceStory = zhost::Text::story(zhost::Text::createTextFrame(sourceDoc.spreadLayer(), PMRect(0, 0, 200, 100)));
  ASSERT_TRUE(zhost::Text::insert(sourceStory, 0, std::string("x")));
  UIDRef source = sourceDoc.frame(PMRect(300, 0, 340, 30));
  // The source must be anchored before the style is applied; the paragraph then contains both the
  // "x" and the anchor.
  ASSERT_TRUE(zhost::Text::insertAnchor(sourceStory, 1, source.GetUID()));
  ASSERT_TRUE(zhost::Text::applyStyle(sourceStory, 0, 1, caption, ClassID(kParaAttrStrandBoss)));
  // This frame lies on the spread and has no anchor, hence no paragraph style to pass on.
  UIDRef loose = sourceDoc.frame(PMRect(300, 100, 310, 110));

  // Returns the name and not the UID, because UIDs hold only within one database and the source
  // and target are different documents. An empty string means that no style information was found.
  auto paragraphStyle = [](const UIDRef& story, TextIndex at) {
    InterfacePtr<ITextModel> model(story, PMIID(ITextModel::kDefaultIID));
    InterfacePtr<IAttributeStrand> strand(static_cast<IAttributeStrand*>(
        model->QueryStrand(ClassID(kParaAttrStrandBoss), PMIID(IAttributeStrand::kDefaultIID))));
    InterfacePtr<IStyleInfo> info(story.GetDataBase(), strand->GetStyleUID(at), PMIID(IStyleInfo::kDefaultIID));
    return info ? info->GetName().GetUTF8String() : std::string();
  };
  struct Case {
    const char* name;
    bool targetHasCaption;
    UIDRef source;
    std::string style;
  } cases[] = {
      {"style found", true, source, "Caption"},
      {"style missing in the target", false, source, "[Basic Paragraph]"},
      {"source not anchored", true, loose, "[Basic Paragraph]"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Each row needs its own target: in a shared one, "Caption" from the first row would still be
    // there in the second, which tests that it is missing.
    PageItemDocument target("target");
    dtpDocument targetDocument(new inZOLTDocumentHelper(target.doc));
    if (c.targetHasCaption) {
      InterfacePtr<IDocument> d(target.doc, PMIID(IDocument::kDefaultIID));
      zhost::Documents::addParagraphStyle(UIDRef(target.db(), d->GetDocWorkSpace()), {}, "Caption");
    }
    UIDRef textFrame = zhost::Text::createTextFrame(target.spreadLayer(), PMRect(0, 0, 200, 100));
    UIDRef story = zhost::Text::story(textFrame);
    ASSERT_TRUE(zhost::Text::insert(story, 0, std::string("ab")));
    dtpPageItemText textItem(new inZOLTPageItemHelper(textFrame), new inZOLTPageItemTextHelper(textFrame), nullptr);

    inZOLTPageItemAssetNewHelper helper;
    ASSERT_TRUE(helper.setDocument(&targetDocument));
    // Counted after the target's text and styles are in place, so that only the steps of
    // makeInline are measured.
    int32 before = zhost::CommandProcessor::undoCount();
    ICommandSequence* sequence = CmdUtils::BeginCommandSequence();
    ASSERT_TRUE(helper.makeInline(&textItem, 1, dtpPageItemIDData(c.source)));
    CmdUtils::EndCommandSequence(sequence);
    UIDRef copy = helper.getFrameRef();
    // The frame has to be a copy in the target's database; the source must still exist in its own
    // document afterwards.
    EXPECT_EQ(copy.GetDataBase(), target.db());
    EXPECT_EQ(InterfacePtr<ITextModel>(story, PMIID(ITextModel::kDefaultIID))->GetOwnedItem(1),
              InterfacePtr<IHierarchy>(copy, PMIID(IHierarchy::kDefaultIID))->GetParentUID());
    EXPECT_EQ(InterfacePtr<IGeometry>(copy, PMIID(IGeometry::kDefaultIID))->GetPathBoundingBox(),
              InterfacePtr<IGeometry>(c.source, PMIID(IGeometry::kDefaultIID))->GetPathBoundingBox());
    // The style is matched by name. If the target has no "Caption", or the source has no anchor,
    // the paragraph keeps "[Basic Paragraph]" and the copy is still made.
    EXPECT_EQ(paragraphStyle(story, 1), c.style);
    EXPECT_TRUE(c.source.ExistsInDB());

    EXPECT_EQ(zhost::CommandProcessor::undoCount(), before + 1);
    ASSERT_TRUE(zhost::CommandProcessor::undo());
    EXPECT_EQ(zhost::Text::text(story), "ab\r");
    // The style change belongs to the same undo step as the copy and its anchor, so one undo also
    // brings back the old paragraph style.
    EXPECT_EQ(paragraphStyle(story, 1), "[Basic Paragraph]");
    EXPECT_FALSE(copy.ExistsInDB());
  }
}
