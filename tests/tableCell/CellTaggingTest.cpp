// Tagging a table and its cells: the table element, one "ZOLTREF" element per
// cell holding the cell's reference and "CELLORIGINS", and ranges of cell text.

#include "TableCellFixture.h"
#include "dtpCellOrigin.h"
#include "dtpZOLTPageItemDataHolder.h"

namespace {
// The attributes are taken by value and moved into the element, so callers can pass a braced list
// directly.
dtpXMLElement tag(const std::wstring& name, std::map<std::wstring, std::wstring> attributes) {
  dtpXMLElement element;
  element.name = name;
  element.attributes = std::move(attributes);
  return element;
}

// The characters between an element's markers.
std::wstring markedText(const UIDRef& story, const XMLReference& element) {
  InterfacePtr<IXMLUtils> utils(static_cast<IXMLUtils*>(UtilsBoss::QueryUtils(PMIID(IXMLUtils::kDefaultIID))));
  TextIndex s = 0, e = 0;
  // An element without marker positions gives "?", which keeps that failure apart from an element
  // that is present but encloses nothing.
  if (utils->GetElementMarkerPositions(element, &s, &e) != kSuccess) return L"?";
  InterfacePtr<ITextModel> model(story, PMIID(ITextModel::kDefaultIID));
  WideString units;
  // Each marker takes up one position in the text, so the content starts at s + 1 and is e - s - 1
  // long. With markers at 5 and 9 that is three characters from position 6. Markers of nested
  // elements would be copied as well.
  model->CopyText(s + 1, e - s - 1, &units);
  std::wstring text;
  for (char16_t unit : units.units()) text += wchar_t(unit);
  return text;
}

// Gives the null reference when the parent cannot be read or has no child at that index, so
// callers compare with XMLReference() before they use the result.
XMLReference nthChild(const XMLReference& parent, int32 n) {
  InterfacePtr<IIDXMLElement> host(parent.Instantiate());
  return host && n < host->GetChildCount() ? host->GetNthChild(n) : XMLReference();
}
}  // namespace

TEST_F(TableCellTest, TaggingATableGivesEveryCellAnElement) {
  UIDRef t = table(2, 2);
  CellHelper cell(t, {0, 1});
  // The helper is bound to one cell, yet the call tags the whole table, which is why four cell
  // elements are expected for the 2 by 2 table.
  ASSERT_TRUE(cell.tagTable(tag(L"ZOLTTABLE", {{L"O", L"T1"}, {L"OT", L"Table"}})));
  dtpXMLElement tableTag = element(tableElement(t));
  EXPECT_EQ(tableTag.name, L"ZOLTTABLE");
  EXPECT_EQ(tableTag.attributes, (std::map<std::wstring, std::wstring>{{L"O", L"T1"}, {L"OT", L"Table"}}));
  std::vector<dtpXMLElement> cells = children(tableElement(t));
  ASSERT_EQ(cells.size(), 4u);
  for (const dtpXMLElement& c : cells) EXPECT_EQ(c.name, L"ZOLTREF");
  EXPECT_EQ(cell.getFrameTextRef().name, L"ZOLTREF");

  // Tagged once: a second call keeps the element as it is.
  EXPECT_TRUE(cell.tagTable(tag(L"Other", {{L"O", L"T2"}})));
  // The second call returned true without applying its tag, so success means that the table is
  // tagged, not that it carries the attributes just passed.
  EXPECT_EQ(element(tableElement(t)).attributes.at(L"O"), L"T1");
}

TEST_F(TableCellTest, MarkingCellTextTagsAnUntaggedTableFirst) {
  UIDRef t = table(1, 2);
  ASSERT_TRUE(zhost::TextTables::setCellText(t, GridAddress(0, 1), "hello"));
  CellHelper cell(t, {0, 1});
  int64_t start = 0, end = 0, storyEnd = 0;
  cell.getTextRange(start, end, storyEnd);
  // The range is half-open: offsets 1 to 4 of "hello" are the characters "ell". It is measured
  // before the table has any markers, and marking must still hit the same characters after tagging
  // has inserted them.
  ASSERT_TRUE(cell.markRange(tag(L"ZOLTREF", {{L"PV", L"ell"}}), start + 1, start + 4));

  // A table tagged on the way, without a tag from the caller, gets an element named "Table" and
  // not "ZOLTTABLE".
  EXPECT_EQ(element(tableElement(t)).name, L"Table");
  XMLReference cellElement = cell.getFrameXMLReference();
  XMLReference marked = nthChild(cellElement, 0);
  ASSERT_NE(marked, XMLReference());
  EXPECT_EQ(element(marked).attributes, (std::map<std::wstring, std::wstring>{{L"PV", L"ell"}}));
  // The markers the table's tagging put in front of the cell did not shift the range.
  EXPECT_EQ(markedText(story, marked), L"ell");
  // The old range is out of date once markers have been inserted, so it is read again before the
  // text is fetched.
  cell.getTextRange(start, end, storyEnd);
  EXPECT_EQ(cell.getText(start, end, false), L"hello");
}

// A reference on the cell element speaks for the whole cell. Once further text with its own
// reference follows, it would cover that too, so it has to move to an inline element around its
// own characters.
TEST_F(TableCellTest, TextAtTheEndOfAReferencedCellMovesTheReferenceInline) {
  UIDRef t = table(1, 1);
  CellHelper cell(t, {0, 0});
  ASSERT_TRUE(cell.tagTable(tag(L"ZOLTTABLE", {})));
  dtpTable::Cell record;
  record.fOrigins.push_back(
      dtpCellOrigin(dtpZOLTObjectRef(L"P1", L"Product"), dtpAttribID(L"Name"), 0, 3, 3, L"", L""));
  cell.setCellOrigins(record);
  // The reference is put together from three sources, checked below: "O" from the origin, "PV"
  // from the text passed and "C" from the table tag.
  cell.updateCellReference(record.fOrigins[0], L"abc", tag(L"ZOLTTABLE", {{L"C", L"ctx"}}));
  int64_t start = 0, end = 0, storyEnd = 0;
  cell.getTextRange(start, end, storyEnd);
  ASSERT_TRUE(cell.insertText(L"abc", start, true));
  dtpXMLElement before = cell.getFrameTextRef();
  EXPECT_EQ(before.getAttributeRef(L"PV"), L"abc");
  EXPECT_EQ(before.getAttributeRef(L"C"), L"ctx");
  EXPECT_EQ(before.getAttributeRef(L"O"), L"P1");

  // Inserting "abc" moved the end of the cell, and the marked text must go behind it, so the range
  // is read again.
  cell.getTextRange(start, end, storyEnd);
  ASSERT_TRUE(cell.insertMarkedText(L"def", tag(L"ZOLTREF", {{L"PV", L"def"}}), end));
  dtpXMLElement after = cell.getFrameTextRef();
  // Only the origins stay on the cell element, because they describe the cell as a whole; the
  // attributes of the reference went to the first child.
  EXPECT_EQ(after.attributes.size(), 1u);
  EXPECT_TRUE(after.hasAttribute(L"CELLORIGINS"));
  XMLReference cellElement = cell.getFrameXMLReference();
  ASSERT_EQ(children(cellElement).size(), 2u);
  EXPECT_EQ(children(cellElement)[0].getAttributeRef(L"O"), L"P1");
  EXPECT_EQ(markedText(story, nthChild(cellElement, 0)), L"abc");
  EXPECT_EQ(markedText(story, nthChild(cellElement, 1)), L"def");
  cell.getTextRange(start, end, storyEnd);
  EXPECT_EQ(cell.getText(start, end, false), L"abcdef");
}

// When the range spans the entire cell, the change is made to the cell element's own attributes
// and no inline element is needed.
TEST_F(TableCellTest, ResolvedAttributesOverTheWholeCellChangeTheCellElement) {
  UIDRef t = table(1, 1);
  CellHelper cell(t, {0, 0});
  ASSERT_TRUE(cell.tagTable(tag(L"ZOLTTABLE", {})));
  cell.updateCellReference(dtpCellOrigin(), L"old", dtpXMLElement());
  int64_t start = 0, end = 0, storyEnd = 0;
  cell.getTextRange(start, end, storyEnd);
  ASSERT_TRUE(cell.insertText(L"old", start, true));
  cell.getTextRange(start, end, storyEnd);

  ASSERT_TRUE(cell.modifyResolvedAttrib(L"newer", tag(L"ZOLTREF", {{L"PV", L"newer"}}), start, end));
  // The full map is compared, so an attribute left over from the earlier reference would fail the
  // test.
  EXPECT_EQ(cell.getFrameTextRef().attributes, (std::map<std::wstring, std::wstring>{{L"PV", L"newer"}}));
  EXPECT_EQ(cellText(t, 0, 0), "newer");

  // "newer" is two characters longer than "old". With the old end, the range would no longer span
  // the whole cell.
  cell.getTextRange(start, end, storyEnd);
  ASSERT_TRUE(cell.replaceResolvedAttrib(L"plain", start, end));
  // Replacing, unlike modifying, takes no tag: the text turns into plain text and the cell element
  // loses its attributes, though the element itself remains.
  EXPECT_TRUE(cell.getFrameTextRef().attributes.empty());
  EXPECT_EQ(cellText(t, 0, 0), "plain");
}

// The list is stored in an attribute of the cell element and read back from there, so what returns
// has been through its written form.
TEST_F(TableCellTest, CellOriginsTravelInTheCellElement) {
  UIDRef t = table(1, 2);
  CellHelper cell(t, {0, 1});
  dtpTable::Cell record;
  record.fOrigins.push_back(
      dtpCellOrigin(dtpZOLTObjectRef(L"P1", L"Product"), dtpAttribID(L"Name"), 0, 2, 3, L"", L""));
  record.fOrigins.push_back(
      dtpCellOrigin(dtpZOLTObjectRef(L"P2", L"Product"), dtpAttribID(L"Size"), 3, 5, 3, L"", L""));
  // Untagged: there is no element to write into.
  cell.setCellOrigins(record);
  // An empty list shows that the helper does not hold on to origins it could not write; they have
  // to be set again after tagging.
  EXPECT_TRUE(cell.getPageItemDataList().empty());

  ASSERT_TRUE(cell.tagTable(tag(L"ZOLTTABLE", {})));
  // The reference is written before the origins, so the check on "PV" below shows that writing the
  // origins does not wipe it.
  cell.updateCellReference(record.fOrigins[0], L"ab", dtpXMLElement());
  cell.setCellOrigins(record);
  std::vector<dtpCellOrigin> read = cell.getPageItemDataList();
  ASSERT_EQ(read.size(), 2u);
  EXPECT_EQ(read[1].object.objectID, L"P2");
  EXPECT_EQ(read[1].attribute.getID(), L"Size");
  // The reference on the element stays beside them.
  EXPECT_EQ(cell.getFrameTextRef().getAttributeRef(L"PV"), L"ab");
  // The origins belong to one cell: the neighbour has an element of its own by now, and its list
  // is still empty.
  EXPECT_TRUE(CellHelper(t, {0, 0}).getPageItemDataList().empty());
}
