/*
 * Checks a tree of page template nodes: how it is written as XML and how it is sorted. The default
 * node is the page itself, and its children are groups and containers that may be nested further.
 * Sorting and writing are separate steps, since toXML writes children in the order in which they
 * are stored. ordersBefore compares two siblings, and sortTree is expected to apply that order at
 * every level.
 */
#include <gtest/gtest.h>

#include "dtpPageTemplateNode.h"

namespace {

// Sets just what ordering and naming need. Width, height and containerType keep their defaults, so
// a test that wants them in the XML sets them afterwards.
dtpPageTemplateNode node(int32_t kind, int32_t orderKey, double x, double y, const wchar_t* layer,
                         const wchar_t* id = L"") {
  dtpPageTemplateNode n;
  n.kind = kind;
  n.orderKey = orderKey;
  n.x = x;
  n.y = y;
  n.layer = layer;
  n.id = id;
  return n;
}

std::vector<std::wstring> ids(const std::vector<dtpPageTemplateNode>& nodes) {
  std::vector<std::wstring> result;
  for (const auto& n : nodes) result.push_back(n.id);
  return result;
}

}  // namespace

TEST(dtpPageTemplateNode, PageWithoutItemsIsOneElement) {
  dtpPageTemplateNode page;
  page.pagesInSpread = 4;
  page.spreadIndex = 2;
  page.width = 210;
  page.height = 297.5;
  page.x = 12;  // the page's own position is not written
  // Attributes come out in alphabetical order, and a page without children is written as a single
  // closed element.
  EXPECT_EQ(page.toXML(),
            L"<PageTemplate FormatVersion=\"1.0\" Height=\"297.5\" PagesInSpread=\"4\" SpreadIndex=\"2\" "
            L"Width=\"210\" />");
}

TEST(dtpPageTemplateNode, NestedNodesAndTheirAttributes) {
  dtpPageTemplateNode page;
  page.pagesInSpread = 1;
  page.spreadIndex = 1;
  // The x value has more digits than are written: 10.123456 appears as 10.1235, six significant
  // digits. The layer is given to show that a group does not write it, although a container does.
  dtpPageTemplateNode group = node(dtpPageTemplateNode::kGroup, 1, 10.123456, 0, L"ignored", L"g<1>");
  group.width = 50;
  dtpPageTemplateNode asset = node(dtpPageTemplateNode::kContainer, 2, 0, 5, L"Images & more", L"a1");
  asset.containerType = 4;
  asset.height = 20;
  dtpPageTemplateNode unnamed = node(dtpPageTemplateNode::kContainer, 0, 0, 0, L"");
  // Type names exist for 1 to 7, so 9 yields no Type attribute. With everything else zero or
  // empty, just the bare element remains.
  unnamed.containerType = 9;
  // Nodes are copied into the child lists, so a node has to be complete before it is added, from
  // the innermost outwards. The container with key 2 stands before the one with key 0 and is
  // written that way, since toXML does not sort, and the key itself is not written.
  group.children = {asset, unnamed};
  page.children = {group};
  EXPECT_EQ(page.toXML(),
            L"<PageTemplate FormatVersion=\"1.0\" PagesInSpread=\"1\" SpreadIndex=\"1\" >"
            L"<Group Id=\"g&lt;1&gt;\" Width=\"50\" X=\"10.1235\" >"
            L"<Container Height=\"20\" Id=\"a1\" Type=\"Asset\" Y=\"5\" layer=\"Images &amp; more\" />"
            L"<Container />"
            L"</Group></PageTemplate>");
  for (int type = 1; type <= 7; ++type) EXPECT_NE(std::wstring(dtpPageTemplateNode::containerTypeName(type)), L"");
  EXPECT_EQ(std::wstring(dtpPageTemplateNode::containerTypeName(7)), L"Object");
  EXPECT_EQ(std::wstring(dtpPageTemplateNode::containerTypeName(0)), L"");
}

TEST(dtpPageTemplateNode, OrderByKeyThenPositionThenLayer) {
  // The value that decides is set against the ones ranked below it: in the first row a has the
  // lower key but the greater y, x and layer. Layers are compared by character before length, so b
  // does not come before abc although it is shorter.
  struct Case {
    dtpPageTemplateNode a, b;
    bool before;
  } cases[] = {
      {node(2, 1, 99, 99, L"z"), node(2, 2, 0, 0, L"a"), true},   // key first
      {node(2, 1, 99, 1, L"z"), node(2, 1, 0, 2, L"a"), true},    // then Y
      {node(2, 1, 1, 5, L"z"), node(2, 1, 2, 5, L"a"), true},     // then X
      {node(2, 1, 1, 5, L"ab"), node(2, 1, 1, 5, L"abc"), true},  // then layer, shorter prefix first
      {node(2, 1, 1, 5, L"b"), node(2, 1, 1, 5, L"abc"), false},
      {node(2, 1, 1, 5, L"a"), node(2, 1, 1, 5, L"a"), false},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(dtpPageTemplateNode::ordersBefore(c.a, c.b), c.before);
    // If a comes before b, b must not come before a, and two equal nodes must give false.
    // std::sort needs such a strict order; without it its behaviour is undefined.
    if (c.before) {
      EXPECT_FALSE(dtpPageTemplateNode::ordersBefore(c.b, c.a));
    }
  }
}

TEST(dtpPageTemplateNode, SortTreeSortsEveryLevel) {
  dtpPageTemplateNode page;
  dtpPageTemplateNode group = node(1, 5, 0, 0, L"", L"group");
  group.children = {node(2, 3, 0, 0, L"", L"inner3"), node(2, 1, 0, 0, L"", L"inner1")};
  // The group has the highest key but is stored first, so it has to move to the end. The two
  // containers share key 2 and are separated by their y values, 1 before 9.
  page.children = {group, node(2, 2, 0, 9, L"", L"low"), node(2, 2, 0, 1, L"", L"high")};
  page.sortTree();
  EXPECT_EQ(ids(page.children), (std::vector<std::wstring>{L"high", L"low", L"group"}));
  // The group is looked up at index 2, its place after sorting. Its children went from keys 3, 1
  // to 1, 3, which shows that sorting goes below the top level.
  EXPECT_EQ(ids(page.children[2].children), (std::vector<std::wstring>{L"inner1", L"inner3"}));
}
