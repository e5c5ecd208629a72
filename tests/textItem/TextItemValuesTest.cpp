// Passes of the text item that let text references place values, here their
// default texts: the order of placed entries, values left out, updates from
// the end of the story so that values of another length do not disturb the
// tags still to come, and the queries an update registers.

#include "TextItemFixture.h"
#include "dtpObjectDetailRequest.h"
#include "dtpPlaceData.h"
#include "dtpQueryHolder.h"
#include "dtpUpdateOptions.h"
#include "dtpZOLTPageItemDataHolder.h"

namespace {
const dtpZOLTObjectRef kObject(L"P1", L"Product");

// The story's text with the markers of tagged ranges left out.
std::string withoutMarkers(std::string text) {
  for (std::size_t at = text.find("\xEF\xBB\xBF"); at != std::string::npos; at = text.find("\xEF\xBB\xBF", at))
    text.erase(at, 3);
  return text;
}
}  // namespace

class TextItemValuesTest : public TextItemTest {};

TEST_F(TextItemValuesTest, EntriesPlacedAtOnePositionReadInListOrder) {
  UIDRef frame = textFrame(PMRect(0, 0, 600, 60), "[]");
  TextItem item(frame);
  dtpPlaceData placeData;
  for (const wchar_t* attribute : {L"a1", L"a2", L"a3"})
    placeData.addAttribPlace(dtpZOLTObjectRef(), dtpAttribID(attribute), 1);
  // Between the brackets.
  placeData.setMountPosition(7, 6);
  EXPECT_TRUE(item.place(placeData, 0, 0));
  EXPECT_EQ(text(frame), "[<ZOLTREF A=\"a1\" /><ZOLTREF A=\"a2\" /><ZOLTREF A=\"a3\" />]");
}

TEST_F(TextItemValuesTest, AnEntryOfTextTypeEightIsPlacedWithoutItsValue) {
  struct Case {
    int32_t textType;
    std::string shown;
  };
  // Without a value the new tag alone keeps the place.
  const Case cases[] = {{1, "[dflt]"}, {8, "[<ZOLTREF A=\"a1\" O=\"P1\" OT=\"Product\" TF=\"dflt\" />]"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.textType);
    UIDRef frame = textFrame(PMRect(0, 0, 600, 60), "[]");
    TextItem item(frame);
    dtpPlaceData placeData;
    placeData.setDefaultText(L"dflt");
    placeData.addAttribPlace(kObject, dtpAttribID(L"a1"), c.textType);
    placeData.setMountPosition(7, 6);
    EXPECT_TRUE(item.place(placeData, 0, 0));
    EXPECT_EQ(withoutMarkers(text(frame)), c.shown);
    EXPECT_EQ(item.fState, 0u);
  }
}

TEST_F(TextItemValuesTest, AnUpdateFromTheEndReachesEveryTagWhateverTheLengthOfTheValuesBeforeIt) {
  const std::string longValue(60, 'L');
  UIDRef frame = textFrame(PMRect(0, 0, 600, 200),
                           "1<ZOLTREF A=\"a1\" O=\"P1\" OT=\"Product\" TF=\"" + longValue +
                               "\" />2<ZOLTREF A=\"a2\" O=\"P1\" OT=\"Product\" TF=\"s\" />3<ZOLTREF A=\"a3\" O=\"P1\" "
                               "OT=\"Product\" TF=\"m\" />4");
  dtpUpdateOptions options;
  options.allAttr = true;
  TextItem item(frame);
  EXPECT_TRUE(item.update(options));
  EXPECT_EQ(withoutMarkers(text(frame)), "1" + longValue + "2s3m4");
}

TEST_F(TextItemValuesTest, AnUpdateRegistersTheQueriesOfTheRestrictedObjectInTheLinkDataContext) {
  UIDRef frame = textFrame(PMRect(0, 0, 600, 60),
                           "<ZOLTREF A=\"a1\" O=\"P1\" OT=\"Product\" /><ZOLTREF A=\"a2\" O=\"P2\" OT=\"Product\" />");
  placeRecord(frame, kObject);
  dtpZOLTPageItemDataHolder linkData;
  linkData.C = dtpContextID(L"c1");
  inZOLTPageItemHelper(frame).setZOLTPageItemData(linkData);
  dtpUpdateOptions options;
  options.allAttr = true;
  options.objectRestriction = kObject;
  TextItem item(frame);
  dtpQueryHolder queries;
  item.addUpdateQueries(queries, options, false);
  std::vector<dtpObjectDetailRequest> requests = queries.getQueries();
  ASSERT_EQ(requests.size(), 1u);
  EXPECT_EQ(requests[0].objectRef, kObject);
  EXPECT_EQ(requests[0].contextID, dtpContextID(L"c1"));
  EXPECT_EQ(item.fState, 0u);
  EXPECT_FALSE(item.hasUpdateOptions());
}
