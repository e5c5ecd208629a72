// The application facade on real page items: story tags made over a text
// range, the link data of the tag covering a range, and the source references
// of a group's members cleared.

#include <cstring>
#include <string>

#include "../support/LogFileTestFixture.h"
#include "../support/PageItemDocument.h"
#include "ITextFrame.h"
#include "IinZOLTLogicCmd.h"
#include "dtpPlaceData.h"
#include "dtpXMLElement.h"
#include "dtpZOLTPageItemDataHolder.h"
#include "inZOLTLogicCmd.h"
#include "inZOLTPageItemHelper.h"
#include "inZOLTPageItemTextHelper.h"

// Gives each test a new document and the application facade; the tests pass frames of that
// document to the facade and read the result back from the story or the frame's link data.
class FacadeTextRangeTest : public LogFileTest {
 protected:
  FacadeTextRangeTest() : LogFileTest("zoltfacaderange", "range", {{"inZOLTLogicCmd", "error"}}) {}
  void SetUp() override {
    LogFileTest::SetUp();
    doc = std::make_unique<PageItemDocument>("ranges");
    logic = InterfacePtr<IinZOLTLogicCmd>(queryLogicCmd());
  }
  void TearDown() override {
    // The facade and then the document are released before the base class takes down what it set
    // up first.
    logic = InterfacePtr<IinZOLTLogicCmd>();
    doc.reset();
    LogFileTest::TearDown();
  }
  // The text goes in at index 0, so positions in the string are also story positions until a tag
  // is added.
  UIDRef storyFrame(const std::string& text) {
    UIDRef frame = zhost::Text::createTextFrame(doc->spreadLayer(), PMRect(0, 0, 600, 60));
    zhost::Text::insert(zhost::Text::story(frame), 0, text);
    return frame;
  }
  // Drops the story's last character, the closing one the host keeps after the inserted text, so
  // that tests can compare with the plain string.
  static std::string storyText(const UIDRef& frame) {
    std::string all = zhost::Text::text(zhost::Text::story(frame));
    return all.substr(0, all.size() - 1);
  }
  std::unique_ptr<PageItemDocument> doc;
  InterfacePtr<IinZOLTLogicCmd> logic;
};

TEST_F(FacadeTextRangeTest, ATagOfAnotherKindInsertsNothingAndSucceeds) {
  const struct {
    int32 kind;
    const char* opening;  // expected at the range start; empty: the story stays
  } cases[] = {{0, "<ZOLTREPEAT"}, {1, "<ZOLTCOND"}, {2, ""}, {-1, ""}};
  // Each kind gets a frame of its own, so that a tag made for one case cannot shift the range of
  // the next. Range 10 to 20 covers "abcdefghij".
  for (const auto& c : cases) {
    SCOPED_TRACE(c.kind);
    UIDRef frame = storyFrame("0123456789abcdefghij rest");
    dtpPlaceData place;
    // Success is expected for kinds 2 and -1 as well, so the return value alone does not tell
    // whether a tag was made.
    EXPECT_TRUE(logic->createTag(frame, 10, 20, c.kind, place));
    const std::string text = storyText(frame);
    if (*c.opening) {
      EXPECT_EQ(text.compare(10, std::strlen(c.opening), c.opening), 0) << text;
    } else {
      EXPECT_EQ(text, "0123456789abcdefghij rest");
    }
  }
  // A frame without text takes no tag.
  dtpPlaceData place;
  // Kind 0 is one that does make a tag, so the refusal comes from the frame.
  EXPECT_FALSE(logic->createTag(doc->frame(PMRect(0, 100, 50, 150)), 0, 1, 0, place));
}

TEST_F(FacadeTextRangeTest, TheLinkDataOfARangeIsThatOfTheTagCoveringIt) {
  UIDRef frame = storyFrame("Size: 12 mm");
  dtpXMLElement tag;
  tag.name = L"ZOLTREF";
  // O and OT together form the object reference read back below; C and W give the context and
  // workspace.
  tag.attributes = {{L"A", L"Size"}, {L"O", L"P1"}, {L"OT", L"Product"}, {L"C", L"EN"}, {L"W", L"Main"}};
  ASSERT_TRUE(inZOLTPageItemTextHelper(frame).markRange(tag, 6, 8));
  // The tag was set on 6 to 8, the "12"; the range asked for is smaller, so lying within the tag
  // is enough.
  const dtpZOLTPageItemDataHolder data = logic->getTextRangePageItemData(frame, 7, 8);
  EXPECT_EQ(data.O, dtpZOLTObjectRef(L"P1", L"Product"));
  EXPECT_EQ(data.getContextID().getID(), L"EN");
  EXPECT_EQ(data.getWorkspaceID().getID(), L"Main");
  // No tag covers the label.
  EXPECT_EQ(logic->getTextRangePageItemData(frame, 0, 4), dtpZOLTPageItemDataHolder());
}

TEST_F(FacadeTextRangeTest, AGroupWithASourceReferenceClearsItsMembers) {
  // Every holder made here has a source reference; only the attribute and the D flag vary.
  auto sourced = [](const wchar_t* attribute, bool d) {
    dtpZOLTPageItemDataHolder data;
    data.A = dtpAttribID(attribute);
    data.A.setSourceRefID(L"Versions", L"");
    data.D = d;
    return data;
  };
  UIDRef first = doc->frame(PMRect(0, 0, 50, 50)), second = doc->frame(PMRect(60, 0, 110, 50));
  inZOLTPageItemHelper(first).setZOLTPageItemData(sourced(L"Image", true));
  inZOLTPageItemHelper(second).setZOLTPageItemData(sourced(L"Image", false));
  UIDList members(doc->db());
  members.Append(first.GetUID());
  members.Append(second.GetUID());
  UIDRef group = zhost::PageItems::group(members);
  inZOLTPageItemHelper(group).setZOLTPageItemData(sourced(L"Teaser", false));

  // Bit 0: a D flag was reset; bit 1: a source reference was dropped.
  EXPECT_EQ(logic->clearGroupMemberFrameIDs(group), 3);
  for (const UIDRef& member : {first, second}) {
    const dtpZOLTPageItemDataHolder data = inZOLTPageItemHelper(member).getZOLTPageItemData();
    EXPECT_FALSE(data.D);
    EXPECT_TRUE(data.A.getSourceRefID().isEmpty());
    // Only the source reference goes; the attribute's ID stays.
    EXPECT_EQ(data.A.getID(), L"Image");
  }
  // A plain frame is left alone.
  UIDRef plain = doc->frame(PMRect(0, 100, 50, 150));
  // Holds the same data as the first member, so being outside a group is what keeps it unchanged.
  inZOLTPageItemHelper(plain).setZOLTPageItemData(sourced(L"Image", true));
  EXPECT_EQ(logic->clearGroupMemberFrameIDs(plain), 0);
  EXPECT_TRUE(inZOLTPageItemHelper(plain).getZOLTPageItemData().D);
}
