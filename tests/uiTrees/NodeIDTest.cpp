/*
 * Checks tree nodes made of a tree type and an integer path: how they compare, describe
 * themselves, sort and stream, and how an adaptor derives root, parent, child and index from such
 * paths. The fixture's id() builds the nodes. Misuse is observed through assertions in the log,
 * which takeAssertions() consumes, so a case must take its own before a later one is checked.
 */
#include <algorithm>

#include "IPMStream.h"
#include "UiTreesFixture.h"

namespace uitrees {
namespace {
using Strings = std::vector<std::string>;

// Dereferences the node, so it must be valid; the index table below therefore describes the child,
// as one of its parents is invalid.
std::string describe(const NodeID& node) { return node->GetDescription().GetUTF8String(); }

TEST_F(UiTreesTest, NodeIDsCompareDescribeAndSortInTreeOrder) {
  struct Case {
    NodeID a, b;
    int sign;
  };
  // The tree type decides first, so type 3 precedes type 4 whatever the paths. Within a type the
  // first differing element decides, and a path precedes its own extensions.
  const Case cases[] = {
      {id(4, {1, 2}), id(4, {1, 2}), 0},
      {id(3, {7, 7}), id(4, {}), -1},
      {id(4, {0}), id(4, {0, 0}), -1},
      {id(4, {0, 5}), id(4, {1}), -1},
      {id(4, {2}), id(4, {1, 9}), 1},
  };
  for (const Case& c : cases) {
    int32 result = c.a->Compare(c.b.Get());
    // Only the sign of Compare is fixed: a result of 5 folds to 1 - 0 = 1, one of -3 to 0 - 1 =
    // -1.
    EXPECT_EQ((result > 0) - (result < 0), c.sign) << describe(c.a) << " / " << describe(c.b);
  }
  // Null also yields 0, the value for equal nodes; only the assertion tells the two apart.
  EXPECT_EQ(id(4, {})->Compare(nullptr), 0);
  EXPECT_EQ(takeAssertions(), Strings{"theNodeID"});

  EXPECT_EQ(describe(id(12, {})), "inZOLTUIIntNodeID - tree type: 12 Path: ");
  EXPECT_EQ(describe(id(12, {3, 0})), "inZOLTUIIntNodeID - tree type: 12 Path: 3, 0, ");
  NodeID copy = id(12, {3, 0});
  NodeID clone = copy;
  EXPECT_EQ(inZOLTUIIntNodeID::of(clone)->getTreeType(), 12);
  EXPECT_EQ(inZOLTUIIntNodeID::of(clone)->getPath(), dtpIntPath({3, 0}));

  std::vector<NodeID> nodes = {id(5, {1, 0}), id(5, {0}), id(5, {1})};
  std::sort(nodes.begin(), nodes.end(), inZOLTUIIntNodeIDLess);
  EXPECT_EQ(nodes, (std::vector<NodeID>{id(5, {0}), id(5, {1}), id(5, {1, 0})}));
  EXPECT_TRUE(inZOLTUIIntNodeIDLess(id(3, {9}), id(4, {})));
  // An invalid node on either side is not less, and the assertion names the side: nodeA for the
  // first argument, nodeB for the second.
  EXPECT_FALSE(inZOLTUIIntNodeIDLess(kInvalidNodeID, id(4, {})));
  EXPECT_FALSE(inZOLTUIIntNodeIDLess(id(4, {}), kInvalidNodeID));
  EXPECT_EQ(takeAssertions(), (Strings{"nodeA", "nodeB"}));
}

TEST_F(UiTreesTest, NodeIDsStreamTheirPathOnly) {
  auto out = zhost::TokenStream::writer();
  id(7, {4, 0, 2})->Write(&out);
  // The record is the element count followed by the elements. Type 7 is not in it, so the reading
  // node must already have its type.
  EXPECT_EQ(zhost::TokenStream::toText(out.tokens()), "i:3 i:4 i:0 i:2");
  NodeID read = id(9, {9});
  auto in = zhost::TokenStream::reader(out.tokens());
  read->Read(&in);
  EXPECT_EQ(inZOLTUIIntNodeID::of(read)->getPath(), dtpIntPath({4, 0, 2}));
  EXPECT_EQ(inZOLTUIIntNodeID::of(read)->getTreeType(), 9);

  // Damaged records: a negative count reads as the root; a count beyond the record, however
  // large, keeps what the record held.
  struct Case {
    const char* stored;
    dtpIntPath path;
  };
  for (const Case& c : {Case{"i:-1 i:4", {}}, Case{"i:5000 i:4", {4}}, Case{"i:2147483647 i:4 i:1", {4, 1}}, Case{"i:3 i:4", {4}}, Case{"", {}}}) {
    std::vector<zhost::TokenStream::Token> tokens;
    ASSERT_TRUE(zhost::TokenStream::fromText(c.stored, tokens)) << c.stored;
    auto damaged = zhost::TokenStream::reader(tokens);
    // The starting path {1, 1} equals none of the expected ones, so a read that left the node
    // untouched would fail.
    NodeID node = id(9, {1, 1});
    node->Read(&damaged);
    EXPECT_EQ(inZOLTUIIntNodeID::of(node)->getPath(), c.path) << c.stored;
  }
}

TEST_F(UiTreesTest, TheBaseAdaptorAnswersFromPaths) {
  InterfacePtr<ITreeViewHierarchyAdapter> adaptor(
      CreateObject2<ITreeViewHierarchyAdapter>(kTestAdaptorBoss, PMIID(ITreeViewHierarchyAdapter::kDefaultIID)));
  ASSERT_TRUE(adaptor);
  EXPECT_EQ(adaptor->GetRootNode(), id(42, {}));
  EXPECT_EQ(adaptor->GetGenericNodeID(), id(42, {}));
  EXPECT_FALSE(adaptor->GetParentNode(id(42, {})).IsValid());
  // The parent keeps the type of the node asked about, 7, not the adaptor's own 42.
  EXPECT_EQ(adaptor->GetParentNode(id(7, {2, 4})), id(7, {2}));
  EXPECT_EQ(adaptor->GetNthChild(id(7, {2}), 5), id(7, {2, 5}));  // not checked against the count
  EXPECT_FALSE(adaptor->GetNthChild(id(7, {2}), -1).IsValid());
  EXPECT_FALSE(adaptor->GetNthChild(kInvalidNodeID, 0).IsValid());
  struct Case {
    NodeID parent, child;
    int32 index;
  };
  // The index is the child's last element. {2, 3} still gives 3 under {1}, since the leading
  // elements are not compared, while a grandchild gives -1.
  for (const Case& c : {Case{id(1, {1}), id(1, {1, 3}), 3}, Case{id(1, {1}), id(1, {2, 3}), 3},
                        Case{id(1, {1}), id(1, {1, 3, 0}), -1}, Case{kInvalidNodeID, id(1, {0}), -1}})
    EXPECT_EQ(adaptor->GetChildIndex(c.parent, c.child), c.index) << describe(c.child);
  EXPECT_EQ(adaptor->GetNumChildren(id(42, {})), 3);
  EXPECT_EQ(adaptor->GetNumChildren(id(42, {0})), 0);
  EXPECT_EQ(adaptor->GetNumChildren(kInvalidNodeID), 0);
  // Drops earlier log text so that the next takeLog() covers only the call in between.
  takeLog();
  // A count beyond 32 bits is no count: 0, with the conversion's error line.
  EXPECT_EQ(adaptor->GetNumChildren(id(42, {8})), 2147483647);
  EXPECT_EQ(takeLog(), "");
  EXPECT_EQ(adaptor->GetNumChildren(id(42, {9})), 0);
  EXPECT_NE(takeLog().find("size_t too large for int32 2147483648"), std::string::npos);
}
}  // namespace
}  // namespace uitrees
