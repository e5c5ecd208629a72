// Cell strokes from the document's line styles, colours looked up once per
// document, and the paragraph style of a cell's text.

#include "HostTesting.h"
#include "IDocument.h"
#include "IPageItems.h"
#include "ISession.h"
#include "ITextAttributes.h"
#include "IinZOLTLogicDocPersistData.h"
#include "TableCellFixture.h"
#include "dtpZOLTDocDataHolder.h"

namespace {
// All four arguments are strings in the order above, below, left, right, so two swapped edges
// still compile. An empty string stands for an edge that names no style.
dtpTable::Cell edges(const std::wstring& above, const std::wstring& below, const std::wstring& left,
                     const std::wstring& right) {
  dtpTable::Cell cell;
  cell.fRuleAbove = above;
  cell.fRuleBelow = below;
  cell.fRuleLeft = left;
  cell.fRuleRight = right;
  return cell;
}

// Only name, weight and colour vary. The fixed "Ct" of 50 and "LT" of 7 are what the stroke test
// reads back as tint 50 and stroke type 7.
dtpLineStyleMap::LineStyle lineStyle(const std::wstring& name, const std::wstring& weight, const std::wstring& colour) {
  dtpXMLElement st;
  st.name = L"ST";
  st.attributes = {{L"NA", name}, {L"WT", weight}, {L"COL", colour}, {L"Ct", L"50"}, {L"LT", L"7"}};
  return dtpLineStyleMap::LineStyle(st);
}
}  // namespace

// Each group pairs a mask of edges with a style name. The cases fix right as 2, bottom as 8 and
// top with left as 5, so all four together give 15.
TEST(CellEdges, EdgesNamingOneStyleAreOneGroup) {
  using Groups = std::vector<std::pair<int32, std::wstring>>;
  struct Case {
    const char* name;
    dtpTable::Cell cell;
    bool keepEmpty;
    Groups groups;
  };
  const Case cases[] = {
      {"one style all round", edges(L"A", L"A", L"A", L"A"), false, {{15, L"A"}}},
      {"top and left, right, bottom empty", edges(L"A", L"", L"A", L"B"), false, {{5, L"A"}, {2, L"B"}}},
      {"empty edges kept", edges(L"A", L"", L"A", L"B"), true, {{5, L"A"}, {8, L""}, {2, L"B"}}},
      {"all empty", edges(L"", L"", L"", L""), false, {}},
      {"all empty, kept", edges(L"", L"", L"", L""), true, {{15, L""}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The vectors are compared element by element, so the order of groups counts too. With empty
    // edges kept, {5, A}, {8, empty}, {2, B} follows the first appearance of each name going
    // above, below, left, right.
    EXPECT_EQ(CellHelper::groupEdges(c.cell, c.keepEmpty), c.groups);
  }
}

// Covers three outcomes for an edge in one call: a known style is applied, an unknown one clears
// the stroke, and an empty name leaves the edge alone.
TEST_F(TableCellTest, CellStrokesFollowTheDocumentsLineStyles) {
  UIDRef t = table(2, 2);
  IDataBase* db = t.GetDataBase();
  // The line style refers to its colour by name, so the swatch has to exist in this document
  // before the stroke is set for the name to resolve to this UID.
  UID blue = zhost::PageItems::addSwatch(db, "Blue");
  dtpZOLTDocDataHolder data;
  data.LS.styles.push_back(lineStyle(L"Thin", L"0.5", L"Blue"));
  InterfacePtr<IinZOLTLogicDocPersistData>(doc->doc, PMIID(IinZOLTLogicDocPersistData::kDefaultIID))
      ->setDataHolder(data);
  InterfacePtr<ITableAttrAccessor> accessor(t, PMIID(ITableAttrAccessor::kDefaultIID));
  // Taken before any stroke is set, because the bottom edge is the one without a name and must
  // still equal this value afterwards.
  CellStroke before = accessor->GetCellStroke(GridAddress(0, 0), CellSides::kBottom);

  CellHelper cell(t, {0, 0});
  // The area excludes its end row and column, so (0, 0, 1, 1) is just the first cell. The helper
  // gets no data holder here; the styles come from the one set on the document above.
  cell.setTableCellStroke(edges(L"Thin", L"", L"Thin", L"Missing"), GridArea(0, 0, 1, 1), dtpTable());
  CellStroke top = accessor->GetCellStroke(GridAddress(0, 0), CellSides::kTop);
  EXPECT_EQ(top.weight.ToDouble(), 0.5);
  EXPECT_EQ(top.color, blue);
  EXPECT_EQ(top.tint.ToDouble(), 50);
  EXPECT_EQ(top.strokeType, 7u);
  EXPECT_EQ(accessor->GetCellStroke(GridAddress(0, 0), CellSides::kLeft), top);
  // An unknown style takes the stroke away; an edge without a name keeps its own.
  EXPECT_EQ(accessor->GetCellStroke(GridAddress(0, 0), CellSides::kRight).weight.ToDouble(), 0);
  EXPECT_EQ(accessor->GetCellStroke(GridAddress(0, 0), CellSides::kBottom), before);
  // Because unknown names are reported once per process, this holds only if no earlier test in the
  // same process has used the name "Missing" for a line style.
  EXPECT_TRUE(logged("Line style not found Missing"));

  // Each unknown style is reported once per process.
  zhost::testing::clearAlerts();
  CellHelper(t, {1, 1}).setTableCellStroke(edges(L"Missing", L"", L"", L""), GridArea(1, 1, 2, 2), dtpTable());
  EXPECT_TRUE(zhost::testing::alerts().empty());
  // Staying silent on the second report must not skip the work: the unknown style still clears the
  // stroke, here through a new helper on another cell.
  EXPECT_EQ(accessor->GetCellStroke(GridAddress(1, 1), CellSides::kTop).weight.ToDouble(), 0);
}

// One cache is carried from document to document by the caller. A UID means something only within
// its own database, so a cached hit from the first document would be wrong in the second.
TEST_F(TableCellTest, ColoursAreLookedUpAgainForAnotherDocument) {
  PageItemDocument second("second");
  IDataBase* first = doc->db();
  UID firstRed = zhost::PageItems::addSwatch(first, "Red");
  // Adding "Green" first pushes "Red" to a different UID in the second document. With equal UIDs a
  // stale cache entry would pass unnoticed, which the assertion below guards against.
  zhost::PageItems::addSwatch(second.db(), "Green");
  UID secondRed = zhost::PageItems::addSwatch(second.db(), "Red");
  ASSERT_NE(firstRed, secondRed);
  CellHelper::SwatchCache cache;
  EXPECT_EQ(CellHelper::getSwatchUID(cache, first, L"Red"), firstRed);
  EXPECT_EQ(CellHelper::getSwatchUID(cache, second.db(), L"Red"), secondRed);
  // A single entry shows that the first document's swatch was dropped on the change of database,
  // not kept beside the new one.
  EXPECT_EQ(cache.swatches.size(), 1u);

  // A missing name is reported and answered, and remembered, as the default swatch.
  zhost::testing::clearAlerts();
  UID none = CellHelper::getSwatchUID(cache, first, L"");
  EXPECT_EQ(CellHelper::getSwatchUID(cache, first, L"Purple"), none);
  EXPECT_EQ(CellHelper::getSwatchUID(cache, first, L"Purple"), none);
  // The alerts were cleared before the lookup of the empty name, so one alert for three lookups
  // means that the empty name raises none and the second "Purple" is answered from memory.
  EXPECT_EQ(zhost::testing::alerts().size(), 1u);
  EXPECT_TRUE(logged("Swatch not found Purple"));
}

TEST_F(TableCellTest, TheCellTextTakesTheParagraphStyleByName) {
  UIDRef t = table(1, 2);
  UIDRef workspace(doc->db(), InterfacePtr<IDocument>(doc->doc, PMIID(IDocument::kDefaultIID))->GetDocWorkSpace());
  UID body = zhost::Documents::addParagraphStyle(workspace, {}, "Cell Body");
  // The carriage return splits the text into two paragraphs, so a style applied only to the first
  // one would be caught at the end of the range.
  ASSERT_TRUE(zhost::TextTables::setCellText(t, GridAddress(0, 0), "one\rtwo"));
  CellHelper cell(t, {0, 0});
  cell.setParagraphStyle(L"");
  int64_t start = 0, end = 0, storyEnd = 0;
  cell.getTextRange(start, end, storyEnd);
  InterfacePtr<ITextModel> model(cell.getTextModel());
  InterfacePtr<IAttributeStrand> paragraphs(static_cast<IAttributeStrand*>(
      model->QueryStrand(ClassID(kParaAttrStrandBoss), PMIID(IAttributeStrand::kDefaultIID))));
  // The empty name must not apply the new style. This also proves the starting state, without
  // which the checks after the named call would say nothing.
  EXPECT_NE(paragraphs->GetStyleUID(TextIndex(start)), body);

  cell.setParagraphStyle(L"Cell Body");
  EXPECT_EQ(paragraphs->GetStyleUID(TextIndex(start)), body);
  // The end of the range is exclusive, so end - 1 is the last position of the cell and lies in the
  // second paragraph.
  EXPECT_EQ(paragraphs->GetStyleUID(TextIndex(end - 1)), body);
  // The neighbouring cell keeps its style.
  int64_t otherStart = 0;
  // The call overwrites end and storyEnd with the neighbour's values, so from here on they no
  // longer describe the first cell.
  CellHelper(t, {0, 1}).getTextRange(otherStart, end, storyEnd);
  EXPECT_NE(paragraphs->GetStyleUID(TextIndex(otherStart)), body);
}
