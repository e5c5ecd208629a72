// The task filter: the stored text of the kinds switched off, the keys the task
// tree asks about, and the copy the filter dialog edits.

#include "UiModelsFixture.h"
#include "dtpTaskFilter.h"
#include "dtpZOLTAppDataHolder.h"

namespace {
// "key=on|off" of the dialog's copy, in order.
std::wstring describeFilterList(const dtpTaskFilter& filter) {
  std::wstring text;
  for (unsigned index = 0; index < filter.getCount(); ++index)
    text += filter.getName(index) + (filter.isOn(index) ? L"=on " : L"=off ");
  return text;
}
}  // namespace

class TaskFilterTest : public UiModelsTest {
 protected:
  void TearDown() override {
    dtpTaskFilter::resetForTesting();
    UiModelsTest::TearDown();
  }
};

TEST_F(TaskFilterTest, TheStoredTextSwitchesItsKeysOffAndIsWrittenBackFromTheKeysOff) {
  struct Case {
    std::wstring stored;
    std::wstring written;
  };
  const std::vector<Case> cases = {
      {L"", L""},
      {L"Approve|Review", L"Approve|Review"},
      {L"|Approve||Review|", L"Approve|Review"},
      {L"|", L""},
      {L"Review|Approve|Review", L"Approve|Review"},
      {L" Check |check", L" Check |check"},  // taken as they are, case-sensitive
  };
  for (const Case& c : cases) {
    dtpTaskFilter filter;
    filter.load(c.stored);
    EXPECT_EQ(filter.toString(), c.written) << c.stored;
    EXPECT_TRUE(filter.isEnabled(L"Unlisted")) << c.stored;
    EXPECT_EQ(filter.toString(), c.written) << c.stored;
  }

  dtpTaskFilter filter;
  filter.load(L"Approve|Review");
  EXPECT_FALSE(filter.isEnabled(L"Approve"));
  EXPECT_TRUE(filter.isEnabled(L"approve"));
  EXPECT_TRUE(filter.isEnabled(L"Check"));
  // An empty key switched off sorts first and is not stored.
  EXPECT_TRUE(filter.isEnabled(L""));
  filter.fillList();
  ASSERT_EQ(filter.getName(0), L"");
  filter.setOn(0, false);
  filter.applyList();
  EXPECT_EQ(filter.toString(), L"Approve|Review");
}

TEST_F(TaskFilterTest, TheDialogEditsACopyThatCountsOnlyWhenApplied) {
  dtpTaskFilter filter;
  filter.load(L"Alpha");
  EXPECT_TRUE(filter.isEnabled(L"Zeta"));
  filter.fillList();
  EXPECT_EQ(describeFilterList(filter), L"Alpha=off Zeta=on ");

  filter.setOn(1, false);
  filter.setOn(0, true);
  EXPECT_EQ(filter.toString(), L"Alpha");  // not yet applied
  // Indices at or past the end are no entries.
  filter.setOn(2, true);
  EXPECT_EQ(filter.getName(2), L"");
  EXPECT_FALSE(filter.isOn(2));
  EXPECT_EQ(filter.getCount(), 2u);

  filter.applyList();
  EXPECT_EQ(filter.toString(), L"Zeta");
  EXPECT_EQ(filter.getCount(), 2u);

  // A cancelled dialog: its edits are dropped with the copy.
  filter.fillList();
  filter.setOn(0, false);
  filter.clearList();
  filter.applyList();
  EXPECT_EQ(filter.getCount(), 0u);
  EXPECT_EQ(filter.toString(), L"Zeta");
}

TEST_F(TaskFilterTest, TheFilterReadsThePreferenceOnceOnFirstUse) {
  loadLogic();  // keeps the preferences on the workspace
  dtpZOLTAppDataHolder preferences = indtpZOLTUtils::getZOLTAppDataHolder();
  preferences.TKF = L"Review|Approve";
  indtpZOLTUtils::setZOLTAppDataHolder(preferences);
  dtpTaskFilter::resetForTesting();
  dtpTaskFilter& filter = dtpTaskFilter::getInstance();
  EXPECT_EQ(filter.toString(), L"Approve|Review");

  preferences.TKF = L"";
  indtpZOLTUtils::setZOLTAppDataHolder(preferences);
  EXPECT_FALSE(dtpTaskFilter::getInstance().isEnabled(L"Review"));
  EXPECT_EQ(&dtpTaskFilter::getInstance(), &filter);
}

// A stored text is read whole however large: a filter of a hundred thousand
// keys in a text of several megabytes switches every one of them off.
TEST_F(TaskFilterTest, ALargeStoredTextIsReadWhole) {
  std::wstring stored;
  for (int key = 0; key < 100001; ++key) stored += (key ? L"|Key " : L"Key ") + std::to_wstring(key);
  stored += L"|" + std::wstring(2 * 1024 * 1024, L'x');
  dtpTaskFilter filter;
  filter.load(L"Kept");
  filter.load(stored);
  EXPECT_TRUE(filter.isEnabled(L"Kept"));
  EXPECT_FALSE(filter.isEnabled(L"Key 0"));
  EXPECT_FALSE(filter.isEnabled(L"Key 100000"));
  EXPECT_FALSE(filter.isEnabled(std::wstring(2 * 1024 * 1024, L'x')));
  EXPECT_EQ(filter.toString().size(), stored.size());
  EXPECT_EQ(takeLog(), "");
}
