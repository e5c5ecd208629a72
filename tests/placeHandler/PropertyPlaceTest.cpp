// Properties of the stand-in server's products placed straight into the frame
// at the place position, or into a frame made there.

#include <memory>
#include <string>
#include <vector>

#include "../support/PlaceFixture.h"
#include "../support/StoryText.h"
#include "ITableCommands.h"
#include "ITableModel.h"
#include "ITextFrame.h"
#include "dtpPageItemIteratorFilter.h"
#include "dtpPlaceHandler.h"
#include "dtpZOLTCommandSequence.h"
#include "dtpZOLTPlaceDataHolder.h"
#include "inZOLTPageFactory.h"
#include "inZOLTPageItemHelper.h"
#include "dtpZOLTStringUtils.h"
#include "inZOLTHostGlue.h"

using ::testing::HasSubstr;

namespace {

// Serves both as the object of each request built by property() and as the value the stored
// records are compared with, so the two sides cannot drift apart.
const dtpZOLTObjectRef kSpade(L"P-SPADE", L"Product");

// Lets the tests write positions and bounds as distances from the page's corner. px, py and onPage
// convert them on the way in, and pageBoundsOf converts back on the way out, so a frame expected
// at 80, 90 does not depend on where the page lies on the spread.
class PropertyPlaceTest : public PlaceFixture {
 protected:
  // The request for one property of the spade at the position.
  // The position is given from the page's corner.
  dtpPlaceData property(const wchar_t* attribute, int32_t textType, double x, double y) const {
    dtpPlaceData data = productPlaceData(L"P-SPADE");
    // Entries that the product request already holds are dropped, so the property added next is
    // the only one. Tests can then read a finished placement from the current index reaching the
    // entry count.
    data.clearPlaceEntries();
    data.addAttribPlace(kSpade, dtpAttribID(attribute), textType);
    data.setMountPosition(px(x), py(y));
    return data;
  }
  UIDRef textFrame(const PMRect& bounds) const {
    return zhost::Text::createTextFrame(destination->spreadLayer(), onPage(bounds.Left(), bounds.Top(), bounds.Right(),
                                                                        bounds.Bottom()));
  }
  // Bounds from the page's corner.
  PMRect pageBoundsOf(const dtpPageItem& item) const {
    const PMRect b = boundsOf(item);
    return PMRect(b.Left() - pageLeft, b.Top() - pageTop, b.Right() - pageLeft, b.Bottom() - pageTop);
  }
  // The frames of the page, text and asset, in the document's order.
  std::vector<std::unique_ptr<dtpPageItem>> frames() const {
    std::vector<std::unique_ptr<dtpPageItem>> found;
    const dtpPageItemIteratorFilter filter(true, true, false, false, false, false, false, false, false, false);
    destDoc->forEachPageItem(filter, [&](dtpPageItem& item, const dtpPageItemIterator&) {
      // The callback's item is only borrowed for the duration of the call. A separate page item is
      // created from its ID, so the caller owns it and may still read or destroy it after the
      // iteration.
      found.push_back(inZOLTPageFactory::createPageItemFromID(dtpPageItemIDData(&item)));
    });
    return found;
  }
  static PMRect boundsOf(const dtpPageItem& item) {
    double left = 0, top = 0, right = 0, bottom = 0;
    item.getBounds(left, top, right, bottom, false, false);
    return PMRect(left, top, right, bottom);
  }
  // The first-column texts of the tables of the frame's story.
  static std::vector<std::vector<std::string>> tableColumns(const UIDRef& frame) {
    std::vector<std::vector<std::string>> columns;
    const UIDRef story = zhost::Text::story(frame);
    InterfacePtr<IStoryThreadDictHier> dictionaries(story, PMIID(IStoryThreadDictHier::kDefaultIID));
    // The walk starts after the first dictionary because that one belongs to the story's own text.
    // The ones that follow are read as tables, so a story without tables gives an empty list.
    for (UID uid = dictionaries->NextUID(dictionaries->GetFirstUID()); uid != kInvalidUID;
         uid = dictionaries->NextUID(uid)) {
      const UIDRef table(story.GetDataBase(), uid);
      InterfacePtr<ITableModel> model(table, PMIID(ITableModel::kDefaultIID));
      std::vector<std::string> texts;
      for (int32 r = 0; r < model->GetTotalRows().count; ++r)
        texts.push_back(zhost::TextTables::cellText(table, GridAddress(r, 0)));
      columns.push_back(texts);
    }
    return columns;
  }
};

}  // namespace

TEST_F(PropertyPlaceTest, AValueAndATableGoIntoTheFrameAtThePosition) {
  const UIDRef valueFrame = textFrame(PMRect(50, 50, 300, 150));
  const UIDRef tableFrame = textFrame(PMRect(50, 200, 400, 500));

  // The position picks the frame: 100, 100 lies inside 50..300 by 50..150, while 100, 250 further
  // down lies inside the table frame's 50..400 by 200..500.
  dtpPlaceData value = property(L"ProductName", 1, 100, 100);
  ASSERT_TRUE(dtpPlaceHandler::placeCurrentEntry(destDoc.get(), value, L""));
  EXPECT_THAT(shownStoryText(valueFrame), HasSubstr("Spade"));
  // A successful placement moves the current index past its entry. With a single entry the index
  // then equals the count.
  EXPECT_EQ(value.getCurrentIndex(), value.getPlaceEntryCount());

  dtpPlaceData table = property(L"Specifications", 3, 100, 250);
  ASSERT_TRUE(dtpPlaceHandler::placeCurrentEntry(destDoc.get(), table, L""));
  // The outer list has one element per table and the inner one has the first cell of each row, so
  // this expects exactly one table of three rows.
  const std::vector<std::vector<std::string>> expected = {{"Property", "Blade", "Length"}};
  EXPECT_EQ(tableColumns(tableFrame), expected);

  // No frame was made for either, and both are marked as placed for the spade.
  EXPECT_EQ(frames().size(), 2u);
  for (const UIDRef& frame : {valueFrame, tableFrame}) {
    const dtpZOLTPlaceDataHolder record = inZOLTPageItemHelper(frame).getPlaceDataHolder();
    EXPECT_EQ(record.O, kSpade);
  }
  EXPECT_TRUE(zhost::testing::alerts().empty()) << testing::PrintToString(alertTexts());
}

// The position in a frame's record belongs to the object, not to the single request. The second
// property is placed at 120, 350, yet its record must carry 100, 100 from the first.
TEST_F(PropertyPlaceTest, LaterPropertiesOfAnObjectTakeThePositionOfItsFirstPlacement) {
  const UIDRef first = textFrame(PMRect(50, 50, 300, 150));
  const UIDRef second = textFrame(PMRect(50, 300, 300, 400));
  dtpPlaceData name = property(L"ProductName", 1, 100, 100);
  ASSERT_TRUE(dtpPlaceHandler::placeCurrentEntry(destDoc.get(), name, L""));
  // 120, 350 lies in the second frame only, so the text shows that the request's own position
  // still chooses the frame, even though the record keeps another one.
  dtpPlaceData description = property(L"Description", 1, 120, 350);
  ASSERT_TRUE(dtpPlaceHandler::placeCurrentEntry(destDoc.get(), description, L""));

  EXPECT_THAT(shownStoryText(second), HasSubstr("A sturdy spade"));
  for (const UIDRef& frame : {first, second}) {
    const dtpZOLTPlaceDataHolder record = inZOLTPageItemHelper(frame).getPlaceDataHolder();
    EXPECT_DOUBLE_EQ(record.X, px(100));
    EXPECT_DOUBLE_EQ(record.Y, py(100));
  }
}

TEST_F(PropertyPlaceTest, AnAssetGoesIntoANewFrameWhereThereIsNone) {
  // The standard version maps its images onto the layer "Products".
  ASSERT_NE(destination->newLayer("Products", false), kInvalidUID);
  dtpPlaceData asset = property(L"Primary Image", 2, 80, 90);
  // The layer named here must exist beforehand, which is why it is created first; a placement onto
  // an unknown layer is refused.
  asset.setLayer(L"Products");
  ASSERT_TRUE(dtpPlaceHandler::placeCurrentEntry(destDoc.get(), asset, L"")) << testing::PrintToString(alertTexts());
  const std::vector<std::unique_ptr<dtpPageItem>> made = frames();
  ASSERT_EQ(made.size(), 1u);
  EXPECT_EQ(made[0]->getTypeName(), "ASSET");
  EXPECT_EQ(made[0]->getLayerName(), L"Products");
  // With no size given the new frame is 100 by 100 with its top left corner at the position, so
  // 80, 90 leads to 180, 190.
  EXPECT_EQ(pageBoundsOf(*made[0]), PMRect(80, 90, 180, 190));
  // The frame now stands for the spade's image in the standard version.
  const dtpZOLTPageItemDataHolder linkData = made[0]->getZOLTPageItemData();
  EXPECT_EQ(linkData.O, kSpade);
  EXPECT_EQ(linkData.A.getID(), L"Primary Image");
  EXPECT_EQ(linkData.getVersionID(), L"VER-STD");
  EXPECT_EQ(asset.getCurrentIndex(), asset.getPlaceEntryCount());
}

// Each case places the same text property at y 100 on an empty page, so the bounds depend only on
// x, the snap flag and the size option with its value.
TEST_F(PropertyPlaceTest, ANewFrameIsSizedByTheAssetSizeOption) {
  // Three columns: 36..186, 206..356 and 376..576.
  setColumns(0, {0, 150, 170, 320, 340, 540});
  struct Case {
    const char* what;
    bool snap;
    int32_t option;
    double value;
    double x;
    PMRect bounds;
    // The placement may rewrite the option in the request. Option 3 with value 2 spans 36..356,
    // which is 320 wide, so the frame runs from 60 to 380 and the option becomes 0, the one for a
    // plain width. With value 4 there are only three columns, so nothing is resolved and option 3
    // stays.
    int32_t optionAfter;
  };
  const Case cases[] = {
      {"the default option: 100 by 100", false, 4, 0, 60, PMRect(60, 100, 160, 200), 4},
      {"option 0: the value is the width", false, 0, 40, 60, PMRect(60, 100, 100, 200), 0},
      {"option 6 without a value keeps 100", false, 6, 0, 60, PMRect(60, 100, 160, 200), 6},
      {"option 7: the value is the height", false, 7, 30, 60, PMRect(60, 100, 160, 130), 7},
      {"option 3: as wide as the first two columns", false, 3, 2, 60, PMRect(60, 100, 380, 200), 0},
      {"option 3 past the last column keeps 100", false, 3, 4, 60, PMRect(60, 100, 160, 200), 3},
      {"snapped to the column's left edge", true, 4, 0, 250, PMRect(206, 100, 306, 200), 4},
      {"in a gutter, snapped to the column on its right", true, 4, 0, 195, PMRect(206, 100, 306, 200), 4},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    dtpPlaceData data = property(L"ProductName", 1, c.x, 100);
    // Only the snap flag varies. When it is set, 250 lies in the column 206..356 and moves to 206,
    // and 195 lies in the gutter 186..206 and moves right to 206 as well.
    data.setPlaceOptions(c.snap, false, false, 0);
    data.setAssetSizeOption(c.option);
    data.setAssetSizeValue(c.value);
    ASSERT_TRUE(dtpPlaceHandler::placeCurrentEntry(destDoc.get(), data, L""));
    std::vector<std::unique_ptr<dtpPageItem>> made = frames();
    ASSERT_EQ(made.size(), 1u);
    EXPECT_EQ(made[0]->getTypeName(), "TEXT");
    EXPECT_EQ(pageBoundsOf(*made[0]), c.bounds);
    EXPECT_EQ(data.getAssetSizeOption(), c.optionAfter);
    // The frame has to go before the next case. Otherwise the next position could fall into it, no
    // new frame would be made, or the count of one would fail.
    made[0]->destroy();
  }
}

TEST_F(PropertyPlaceTest, NoFrameIsMadeOnALayerThatTakesNone) {
  // The lock makes the first request fail; the second fails because its layer does not exist.
  // Neither may leave an empty frame behind.
  ASSERT_EQ(destination->lockLayer(0), kSuccess);
  dtpPlaceData value = property(L"ProductName", 1, 100, 100);
  EXPECT_FALSE(dtpPlaceHandler::placeCurrentEntry(destDoc.get(), value, L""));
  dtpPlaceData elsewhere = property(L"ProductName", 1, 100, 100);
  elsewhere.setLayer(L"No such layer");
  EXPECT_FALSE(dtpPlaceHandler::placeCurrentEntry(destDoc.get(), elsewhere, L""));
  EXPECT_TRUE(frames().empty());
  // The index stays at 0 after a failure, so the entry still counts as not placed.
  EXPECT_EQ(value.getCurrentIndex(), 0u);
}

// A recorded placement replayed before any document was opened comes without one.
TEST_F(PropertyPlaceTest, WithoutADocumentNothingIsPlaced) {
  // Text type 1 asks for text and 2 for an asset. Both must return false on a null document
  // without touching the request.
  for (int32_t textType : {1, 2}) {
    SCOPED_TRACE(textType);
    dtpPlaceData data = property(L"ProductName", textType, 100, 100);
    EXPECT_FALSE(dtpPlaceHandler::placeCurrentEntry(nullptr, data, L""));
    EXPECT_EQ(data.getCurrentIndex(), 0u);
  }
  EXPECT_TRUE(frames().empty());
}

TEST_F(PropertyPlaceTest, AnotherVersionOnTheLayerRefusesThePlacement) {
  // A frame of the German version already on the layer.
  dtpZOLTPageItemDataHolder german;
  german.O = kSpade;
  german.A = dtpAttribID(L"Primary Image");
  german.MO = L"VER-DE";
  german.C = dtpContextID(L"DE");
  german.W = dtpWorkspaceID(L"Main");
  // The German frame covers 300..400 in both directions. The position 350, 350 therefore hits it,
  // while 100, 100 misses it and forces a new frame.
  const UIDRef placed = destination->frame(onPage(300, 300, 400, 400));
  inZOLTPageItemHelper(placed).setZOLTPageItemData(german);

  const std::string mismatch =
      "Mounting version \"VER-STD\" on layer \"Layer 1\" would cause a mismatch. Version \"VER-DE\" is already "
      "mounted on this layer";
  struct Case {
    const char* what;
    const wchar_t* attribute;
    int32_t textType;
    double x;
    double y;
    // The number of frames left after the refusal. It is 1 in both cases, the German frame itself,
    // so a leftover new frame would show as 2.
    std::size_t frames;
  };
  const Case cases[] = {
      {"a new frame is taken away again", L"ProductName", 1, 100, 100, 1},
      {"an existing frame stays", L"Primary Image", 2, 350, 350, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Both cases expect the same message, so without this the alert of the first would satisfy the
    // second.
    zhost::testing::clearAlerts();
    dtpPlaceData data = property(c.attribute, c.textType, c.x, c.y);
    EXPECT_FALSE(dtpPlaceHandler::placeCurrentEntry(destDoc.get(), data, L""));
    EXPECT_EQ(frames().size(), c.frames);
    EXPECT_EQ(data.getCurrentIndex(), 0u);
    EXPECT_TRUE(alerted(mismatch)) << testing::PrintToString(alertTexts());
    EXPECT_TRUE(alerted(dtpZOLTStringUtils::toUTF8(translateString("0xa7a00kZOLTLayerMismatchKey"))));
  }
}

// Shows who undoes what: the failed placement leaves its new frame in place, and the end of the
// caller's sequence removes it.
TEST_F(PropertyPlaceTest, AFailureInsideTheCallersSequenceLeavesTheDocumentAsBefore) {
  const UIDRef kept = textFrame(PMRect(300, 300, 500, 400));
  {
    std::unique_ptr<dtpZOLTCommandSequence> sequence = inZOLTPageFactory::createCommandSequence("Place", true);
    ASSERT_NE(sequence, nullptr);
    // A frame is made, then nothing can go into it.
    dtpPlaceData nothing = property(L"", 1, 80, 90);
    EXPECT_FALSE(dtpPlaceHandler::placeCurrentEntry(destDoc.get(), nothing, L""));
    // Still inside the sequence, the page holds the kept frame and the one just made for the
    // failed placement.
    EXPECT_EQ(frames().size(), 2u);
    EXPECT_EQ(nothing.getCurrentIndex(), 0u);
  }
  // The sequence was destroyed at the end of the block without being completed, which rolled the
  // new frame back. Only the frame from before the sequence may remain, with its bounds and empty
  // text unchanged.
  const std::vector<std::unique_ptr<dtpPageItem>> left = frames();
  ASSERT_EQ(left.size(), 1u);
  EXPECT_EQ(pageBoundsOf(*left[0]), PMRect(300, 300, 500, 400));
  EXPECT_EQ(shownStoryText(kept), "");
}
