// The plan marks of pages through the document helper: marking by page
// number, counting by page number and plan, changing one page's plan.

#include "DocumentHelperFixture.h"
#include "IinZOLTLogicPlaceDataHolder.h"
#include "dtpPlaceData.h"

using layoutfixture::Doc;

namespace {
// Each test makes its own document, since the layout of spreads and sections decides which number
// a page has.
class DocumentHelperPlanMarks : public DocumentHelperTest {
 protected:
  static dtpPlaceData plan(const wchar_t* planID, const wchar_t* object = L"P1") {
    dtpPlaceData data;
    data.addObjectPlace(dtpZOLTObjectRef(object, L"Product"));
    data.setPlannedPage(dtpZOLTObjectRef(planID, L"Planned Page"));
    return data;
  }
  // Reads the mark from the page by its index in the document, without the helper, so a wrong
  // translation of page numbers cannot hide itself.
  static dtpZOLTPlaceDataHolder markOf(const Doc& doc, int32 pageIndex) {
    return InterfacePtr<IinZOLTLogicPlaceDataHolder>(doc.at(doc.page(pageIndex)))->getDataHolder();
  }
};
}  // namespace

TEST_F(DocumentHelperPlanMarks, MarkPageByItsNumber) {
  Doc doc = makeDocument({1, 2});
  inZOLTDocumentHelper helper(doc.ref);
  helper.setSectionStart(5);
  EXPECT_EQ(undoEntriesOf([&] { helper.markPage(5, plan(L"PL1")); }), 1);
  EXPECT_EQ(markOf(doc, 0).PL, L"PL1");
  EXPECT_EQ(markOf(doc, 0).O, dtpZOLTObjectRef(L"P1", L"Product"));
  // The three pages are numbered 5, 6 and 7, so number 7 is index 7 - 5 = 2.
  helper.markPage(7, plan(L"PL3"));
  EXPECT_EQ(markOf(doc, 2).PL, L"PL3");

  takeLog();
  // The numbers just outside the range on either side. The 8 in the message is the first number
  // past the last page (5 + 3), so 8 itself is refused.
  for (int32 number : {4, 8}) {
    EXPECT_EQ(undoEntriesOf([&] { helper.markPage(number, plan(L"PLX")); }), 0);
    EXPECT_NE(takeLog().find("Invalid page number requested " + std::to_string(number) + " (5 - 8)"),
              std::string::npos);
  }
  // The refused calls left no undo step, so this takes back the marking of page 7.
  ASSERT_TRUE(zhost::CommandProcessor::undo());
  EXPECT_EQ(markOf(doc, 2).PL, L"");
}

TEST_F(DocumentHelperPlanMarks, MarkingsCountPlansByPageNumber) {
  // Two sections both starting at 1: pages 0 and 2 are both number 1.
  Doc doc = makeDocument({1, 1, 1});
  ASSERT_EQ(doc.newSection(2, 1, "", 0), kSuccess);
  inZOLTDocumentHelper helper(doc.ref);
  helper.markPage(1, plan(L"PL1"));  // page 0: the first page numbered 1
  helper.markPage(2, plan(L"PL2"));
  // The 2 is an index here, not a number: it names the third page, which also has number 1. PL1 is
  // therefore counted twice under 1.
  helper.updatePlanMarking(2, L"PL1");
  // The entry for page 9 is there beforehand to show that markings are added to the table and do
  // not replace it.
  dtpPageMarkingTable table{{9, {{L"old", 1}}}};
  helper.addPageMarkings(table);
  EXPECT_EQ(table, (dtpPageMarkingTable{{1, {{L"PL1", 2}}}, {2, {{L"PL2", 1}}}, {9, {{L"old", 1}}}}));
}

TEST_F(DocumentHelperPlanMarks, UpdatePlanMarking) {
  Doc doc = makeDocument({1, 1});
  inZOLTDocumentHelper helper(doc.ref);
  helper.markPage(1, plan(L"PL1", L"P7"));
  EXPECT_EQ(undoEntriesOf([&] { helper.updatePlanMarking(0, L"PL1"); }), 0);  // already so: no command
  EXPECT_EQ(undoEntriesOf([&] { helper.updatePlanMarking(0, L"PL2"); }), 1);
  EXPECT_EQ(markOf(doc, 0).PL, L"PL2");
  EXPECT_EQ(markOf(doc, 0).O, dtpZOLTObjectRef(L"P7", L"Product"));  // the rest stays

  takeLog();
  // Two pages have the indexes 0 and 1, so 2 is the first invalid one; the message gives the page
  // count in brackets.
  helper.updatePlanMarking(2, L"PL9");
  EXPECT_NE(takeLog().find("Invalid page index requested 2 (2)"), std::string::npos);
  abortAfter([&] { helper.updatePlanMarking(1, L"PL9"); });
  EXPECT_EQ(markOf(doc, 1).PL, L"");
}
