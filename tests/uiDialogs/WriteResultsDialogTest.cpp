// The write results dialog: the server's answers to the last write-back,
// grouped by result code, as the picture of the open dialog shows them.

#include <gmock/gmock.h>

#include "UiDialogsFixture.h"
#include "generic/uiModels/dtpDBUpdateModel.h"
#include "indesign/uiCode/shell/bridge/inZOLTUIUtils.h"

namespace {
constexpr uint32 kResultsTree = 0xA7BE1;
const char* const kEmptyGroups[] = {"Written - 0",           "Value errors - 0",      "Attribute errors - 0",
                                    "Validation errors - 0", "Permission errors - 0", "System errors - 0"};
}  // namespace

TEST_F(UiDialogsTest, WriteResultsShowEveryGroupAlsoWhenNothingWasWritten) {
  dtpDBUpdateModel::resetForTesting();
  Driver::queue(picture(4310, "write-results-empty.png"));
  Driver::queue(Step::press(Target::dialog(4310), 1));
  inZOLTUIUtils::showDialog(4310, true);
  EXPECT_THAT(Driver::failures(), ::testing::IsEmpty());
  std::vector<std::string> expected = {"Write results"};
  expected.insert(expected.end(), std::begin(kEmptyGroups), std::end(kEmptyGroups));
  expected.insert(expected.end(), {"OK", "Cancel"});
  EXPECT_EQ(drawnTexts(), expected);
}

TEST_F(UiDialogsTest, WriteResultsGroupMessagesByCodeAndLeaveUnknownCodesOut) {
  dtpDBUpdateModel::setWriteBackResultsForTesting({{0, L"P-SPADE: Name"},
                                                   {99, L"P-RAKE: server down"},
                                                   {0, L"P-SPADE: Price"},
                                                   {7, L"P-HOE: unknown code"},
                                                   {4, L"P-RAKE: Name locked"}});
  const Target results = Target::dialog(4310);
  for (const char* group : {"Written - 2", "System errors - 1", "Permission errors - 1"})
    Driver::queue(Step::custom("expand tree row", results, kResultsTree, group));
  Driver::queue(picture(4310, "write-results.png"));
  Driver::queue(Step::press(results, 2));
  inZOLTUIUtils::showDialog(4310, true);
  EXPECT_THAT(Driver::failures(), ::testing::IsEmpty());
  EXPECT_EQ(drawnTexts(),
            (std::vector<std::string>{"Write results", "Written - 2", "P-SPADE: Name", "P-SPADE: Price",
                                      "Value errors - 0", "Attribute errors - 0", "Validation errors - 0",
                                      "Permission errors - 1", "P-RAKE: Name locked", "System errors - 1",
                                      "P-RAKE: server down", "OK", "Cancel"}));
  // A group's text follows its expander (12 points wide) at the group's
  // indent; a result row has no expander and its text starts at its own
  // indent, one level (10 points) right of its group's expander.
  EXPECT_EQ(drawnX("P-SPADE: Name") - (drawnX("Written - 2") - 12), 10);
}
