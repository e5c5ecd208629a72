/*
 * Checks the ordering shared by the identifier types, which compare by their text alone. A table
 * fixes the rules on the base type, in both directions. A second test shows that derived
 * identifiers compare with each other, can be emptied and sort as map keys by the same rules.
 */
#include <gtest/gtest.h>

#include <map>
#include <set>

#include "dtpContextID.h"
#include "dtpDB_ID.h"
#include "dtpTaskInfo.h"
#include "dtpTransformation.h"
#include "dtpUserTypeDetail.h"
#include "dtpWorkspaceID.h"

namespace {

// Reduces a comparison result to -1, 0 or 1, so that the reversed comparison is checked for
// direction only.
int sign(int v) { return (v > 0) - (v < 0); }

struct TextOrderCase {
  const wchar_t* own;
  const wchar_t* other;
  int expected;
};

}  // namespace

TEST(dtpDB_ID, CompareOrdersByCharacterThenLength) {
  // The last case needs whole code points: compared as 16-bit units, the first half of the pair,
  // 0xD83D, would sort before 0xFFFF.
  const TextOrderCase cases[] = {
      {L"AB", L"ABC", -1},  // a prefix comes first
      {L"ABC", L"AB", 1},
      {L"AB", L"AB", 0},
      {L"AC", L"ABC", 1},   // the character decides before the length
      {L"", L"A", -1},
      {L"", L"", 0},
      {L"B", L"a", -1},     // by code, not alphabetically
      {L"\u00e9", L"z", 1},
      {L"\U0001F600", L"\uFFFF", 1},  // characters beyond the 16-bit range
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << "own=" << testing::PrintToString(std::wstring(c.own))
                                    << " other=" << testing::PrintToString(std::wstring(c.other)));
    EXPECT_EQ(dtpDB_ID(c.own).compare(dtpDB_ID(c.other)), c.expected);
    EXPECT_EQ(sign(dtpDB_ID(c.other).compare(dtpDB_ID(c.own))), -c.expected);
  }
}

TEST(dtpDB_ID, DerivedIdentifiersShareEmptinessClearAndOrder) {
  dtpContextID context(L"ctx");
  dtpWorkspaceID workspace(L"ctx");
  dtpTransformation::ID transformation(L"t");

  EXPECT_EQ(context.compare(workspace), 0);  // the text alone decides
  EXPECT_FALSE(context.isEmpty());
  context.clear();
  EXPECT_TRUE(context.isEmpty());
  EXPECT_TRUE(context.getID().empty());
  EXPECT_TRUE(dtpWorkspaceID().isEmpty());
  EXPECT_FALSE(transformation.isEmpty());

  // Task and user-type identifiers keep the base's three operations.
  dtpTaskInfo::ID task(L"AB");
  dtpUserTypeDetail::ID userType(L"ABC");
  // Compares through the base type, against an identifier of another derived type.
  const dtpDB_ID& taskBase = task;
  EXPECT_EQ(taskBase.compare(userType), -1);
  EXPECT_EQ(userType.compare(task), 1);
  task.clear();
  EXPECT_TRUE(task.isEmpty());
  EXPECT_TRUE(dtpUserTypeDetail::ID().isEmpty());

  // Maps keyed by identifiers use the same order.
  std::map<dtpContextID, int> byContext{{dtpContextID(L"b"), 2}, {dtpContextID(L"a"), 1}, {dtpContextID(L"ab"), 3}};
  std::wstring order;
  // Inserted as b, a, ab; the walk gives a, ab, b because a prefix sorts first.
  for (const auto& [key, value] : byContext) order += key.getID() + L"|";
  EXPECT_EQ(order, L"a|ab|b|");
}
