#include <gtest/gtest.h>

#include <utility>

#include "WidePrint.h"
#include "dtpObjectDetail.h"

namespace {

const std::wstring kIndent = L"\n                ";  // sixteen blanks

dtpObjectDetail child(const std::wstring& id, const std::wstring& name) {
  dtpObjectDetail detail;
  detail.objectRef = {id, L"Product"};
  detail.name = name;
  return detail;
}

}  // namespace

TEST(dtpObjectDetailTest, DefaultRecord) {
  dtpObjectDetail detail;
  EXPECT_EQ(detail.status, L"OK");
  EXPECT_EQ(detail.toString(), L"dtpServiceResult(OK)");
  EXPECT_TRUE(detail.defaultTemplate.reservedFlag);
  EXPECT_EQ(detail.pagePlan.documentPageCount, 2);
  EXPECT_EQ(detail.pagePlan.pubTemplateSpreadIndexForLeftPage, 1);
  EXPECT_FALSE(detail.isMarketPublication);
  EXPECT_FALSE(detail.isModule);
  EXPECT_TRUE(detail.objectsByReference.empty());
  EXPECT_TRUE(detail.tables.empty());
  EXPECT_EQ(printedText([&](FILE* f) { detail.print(f); }),
            L"dtpOjectDetail(, , ," + kIndent + kIndent + L")\n");
}

TEST(dtpObjectDetailTest, PrintShowsChildrenByKeyThenValuesAssetsTypeAndName) {
  dtpObjectDetail detail;
  detail.workspaceID = dtpWorkspaceID(L"Main");
  detail.contextID = dtpContextID(L"EN");
  detail.objectRef = {L"P-1", L"Product"};
  detail.name = L"Spade";
  detail.status = L"not shown";
  detail.userTypeID = L"not shown";
  // Inserted out of order: printed in key order, the node filter not shown.
  detail.objectsByReference[dtpAttribID::SourceRefID(L"b-ref", L"F")] = {child(L"C-3", L"third")};
  detail.objectsByReference[dtpAttribID::SourceRefID(L"a-ref")] = {child(L"C-1", L"first"), child(L"C-2", L"second")};
  detail.attributeValues.push_back(dtpAttributeValue(dtpAttribID(L"A1"), L"v", L""));
  dtpAssetDetail asset;
  asset.name = L"img.jpg";
  detail.assets.push_back(asset);

  const std::wstring childText = L"\n         dtpOjectDetail(, , C-1," + kIndent + L"Product" + kIndent + L"first)\n" +
                                 L"\n         dtpOjectDetail(, , C-2," + kIndent + L"Product" + kIndent + L"second)\n";
  const std::wstring expected = L"dtpOjectDetail(Main, EN, P-1,\n   a-ref - " + childText +
                                L"\n   b-ref - \n         dtpOjectDetail(, , C-3," + kIndent + L"Product" + kIndent +
                                L"third)\n" + kIndent + L"dtpAttributeValue(A1v)" + kIndent + L"dtpAssetDetail(" +
                                asset.toString() + L")\n" + kIndent + L"Product" + kIndent + L"Spade)\n";
  EXPECT_EQ(printedText([&](FILE* f) { detail.print(f); }), expected);
}

TEST(dtpObjectDetailTest, ObjectsByReferenceOrderBySourceThenFilter) {
  dtpObjectDetail detail;
  detail.objectsByReference[dtpAttribID::SourceRefID(L"r", L"b")].push_back(child(L"1", L""));
  detail.objectsByReference[dtpAttribID::SourceRefID(L"r", L"a")].push_back(child(L"2", L""));
  detail.objectsByReference[dtpAttribID::SourceRefID(L"q", L"z")].push_back(child(L"3", L""));
  detail.objectsByReference[dtpAttribID::SourceRefID(L"r", L"a")].push_back(child(L"4", L""));
  std::vector<std::wstring> order;
  for (const auto& [key, list] : detail.objectsByReference)
    for (const auto& d : list) order.push_back(key.getID() + L"/" + key.getFilter() + L":" + d.objectRef.objectID);
  EXPECT_EQ(order, (std::vector<std::wstring>{L"q/z:3", L"r/a:2", L"r/a:4", L"r/b:1"}));
}

TEST(dtpObjectDetailTest, CopyIsDeepAndMoveTakesEverything) {
  dtpObjectDetail grandChild = child(L"G", L"grand");
  grandChild.attributeValues.push_back(dtpAttributeValue(dtpAttribID(L"A"), L"x", L""));
  dtpObjectDetail middle = child(L"M", L"middle");
  middle.objectsByReference[dtpAttribID::SourceRefID(L"r")] = {grandChild};
  dtpObjectDetail original;
  original.status = L"partial";
  original.objectsByReference[dtpAttribID::SourceRefID(L"r")] = {middle};
  original.attributeGroupValues.emplace_back(dtpAttribID(L"G1"), std::vector<dtpAttributeValue>{});
  original.tables.emplace_back();
  original.tables[0].fMountPluginData = L"data";
  original.autoPageObjects.push_back({L"P", L"Product"});
  original.pagePlan.cells.emplace_back();
  original.defaultTemplate.name = L"tpl";
  original.isModule = true;

  dtpObjectDetail copy = original;
  auto& copiedGrand = copy.objectsByReference.begin()->second[0].objectsByReference.begin()->second[0];
  copiedGrand.attributeValues[0].values[0] = L"changed";
  copiedGrand.name = L"changed";
  copy.tables[0].fMountPluginData = L"changed";
  const auto& originalGrand = original.objectsByReference.begin()->second[0].objectsByReference.begin()->second[0];
  EXPECT_EQ(originalGrand.attributeValues[0].values[0], L"x");
  EXPECT_EQ(originalGrand.name, L"grand");
  EXPECT_EQ(original.tables[0].fMountPluginData, L"data");
  EXPECT_EQ(copy.status, L"partial");
  EXPECT_TRUE(copy.isModule);

  dtpObjectDetail assigned;
  assigned = original;
  EXPECT_EQ(assigned.defaultTemplate.name, L"tpl");
  EXPECT_EQ(assigned.attributeGroupValues.size(), 1u);

  dtpObjectDetail moved = std::move(assigned);
  EXPECT_EQ(moved.status, L"partial");
  EXPECT_EQ(moved.autoPageObjects.size(), 1u);
  EXPECT_EQ(moved.pagePlan.cells.size(), 1u);
  EXPECT_EQ(moved.objectsByReference.begin()->second[0].objectRef.objectID, L"M");
  dtpObjectDetail moveAssigned;
  moveAssigned = std::move(moved);
  EXPECT_EQ(moveAssigned.status, L"partial");
  EXPECT_EQ(moveAssigned.tables[0].fMountPluginData, L"data");
}
