// The flags stored with the structure tree and the attribute tree views:
// 16-bit values of which only 1 reads as true, and structure tree records
// of older views that end after their first two flags.

#include "HostTesting.h"
#include "IPMStream.h"
#include "UiStructureFixture.h"

namespace {
using Tokens = std::vector<zhost::TokenStream::Token>;
Tokens ints(std::initializer_list<int64> values) {
  Tokens tokens;
  // The number goes in the second field of an 'i' token, so one list can serve as a record to read
  // or as the expected output.
  for (int64 value : values) tokens.push_back({'i', value, 0, {}});
  return tokens;
}
// Feeds the tokens through the object's own ReadWrite, so the stored format is tested and not the
// setters. A failed ASSERT leaves only this helper; the calling test carries on.
void readInto(IPMUnknown* data, Tokens tokens) {
  auto* implementation = dynamic_cast<zhost::HostImplementation*>(data);
  ASSERT_NE(implementation, nullptr);
  zhost::TokenStream stream = zhost::TokenStream::reader(std::move(tokens));
  implementation->ReadWrite(&stream, implementation->GetImplementationID());
}
// Makes the same ReadWrite call as readInto; the writer stream alone turns it into output.
Tokens writeFrom(IPMUnknown* data) {
  auto* implementation = dynamic_cast<zhost::HostImplementation*>(data);
  zhost::TokenStream stream = zhost::TokenStream::writer();
  implementation->ReadWrite(&stream, implementation->GetImplementationID());
  return std::move(stream).take();
}
}  // namespace

class TreeDataTest : public UiStructureTest {};

TEST_F(TreeDataTest, StructureTreeOptionsReadOnlyOneAsTrueAndShortRecordsClearTheLaterFlags) {
  ASSERT_TRUE(panelManager()->ShowPanelByWidgetID(WidgetID(uint32(kStructurePanel))));
  InterfacePtr<IinZOLTUIStructureTreeOptions> options(panelWidget(kStructurePanel, kStructureTree),
                                                      PMIID(IinZOLTUIStructureTreeOptions::kDefaultIID));
  ASSERT_TRUE(options);
  struct Case {
    // May hold fewer than four values; the flags below are what the getters must then answer.
    Tokens stored;
    bool drag, apply, noRefresh, reserved;
  };
  const std::vector<Case> cases = {
      {ints({1, 1, 1, 1}), true, true, true, true},
      {ints({2, 1, -1, 0}), false, true, false, false},
      {ints({1, 0}), true, false, false, false},
      {ints({0, 1, 1}), false, true, true, false},
  };
  for (const Case& c : cases) {
    // Both later flags start as true, so {1, 0} passes only if the read itself clears them.
    // Otherwise a false left by the previous case would hide a flag that was skipped.
    options->setNoRefreshOnAttach(true);
    options->setReservedFlag(true);
    readInto(options.get(), c.stored);
    // Names the failing case, as all cases share the same checks.
    const std::string what = zhost::TokenStream::toText(c.stored);
    EXPECT_EQ(options->getDragEnabled(), c.drag) << what;
    EXPECT_EQ(options->getApplyShowPreferences(), c.apply) << what;
    EXPECT_EQ(options->getNoRefreshOnAttach(), c.noRefresh) << what;
    EXPECT_EQ(options->getReservedFlag(), c.reserved) << what;
  }
  // Written in the order drag, apply, no refresh, reserved.
  readInto(options.get(), ints({0, 1, 1, 0}));
  // Writing gives all four values, though reading accepts fewer.
  EXPECT_EQ(writeFrom(options.get()), ints({0, 1, 1, 0}));
}

TEST_F(TreeDataTest, AttributeTreeDataKeepsItsThreeFlagsInOrder) {
  ASSERT_TRUE(panelManager()->ShowPanelByWidgetID(WidgetID(uint32(kTestPanel))));
  InterfacePtr<IinZOLTUIAttribTreeData> data(panelWidget(kTestPanel, kAttribTree),
                                             PMIID(IinZOLTUIAttribTreeData::kDefaultIID));
  ASSERT_TRUE(data);
  // The 2 must read as false between two true neighbours.
  readInto(data.get(), ints({1, 2, 1}));
  EXPECT_TRUE(data->isPlaceMode());
  EXPECT_FALSE(data->isShowCheckBoxes());
  EXPECT_TRUE(data->isShowTableAttributes());
  data->setShowCheckBoxes(true);
  // The middle value is now 1 from the setter, not the 2 that was read.
  EXPECT_EQ(writeFrom(data.get()), ints({1, 1, 1}));
}
