// The variant dialogs: a check-box tree of the selected plan's variants whose
// checks cascade by mode, OK available only while something is checked, and
// the model emptied by Cancel.

#include <gmock/gmock.h>

#include "IDocumentList.h"
#include "PlanSelection.h"
#include "UiChoosersFixture.h"
#include "generic/uiModels/dtpVariantHierarchyModel.h"
#include "inZOLTChooserIDs.h"
#include "inZOLTHostGlue.h"
#include "indesign/uiCode/shell/bridge/inZOLTUIUtils.h"
#include "inZOLTUIVariantDialogs.h"

using ::testing::ElementsAre;

namespace {
// The open dialog of a resource (no reference added), nil when none is open.
IDialog* variantOpenDialog(int32 rsrc) {
  // A missing manager fails the loop condition at once, so the answer is nil just as when no
  // dialog matches. The pointer is borrowed and must not be released by the caller.
  InterfacePtr<IDialogMgr> manager(GetExecutionContextSession(), PMIID(IDialogMgr::kDefaultIID));
  for (int32 i = 0; manager && i < manager->GetOpenDialogCount(); ++i)
    if (manager->GetNthOpenDialog(i)->GetRsrcID() == rsrc) return manager->GetNthOpenDialog(i);
  return nil;
}

// Each lookup tolerates nil from the one before: no open dialog gives no panel, and no panel gives
// nil. The driver steps can therefore report a missing tree as text instead of crashing.
IControlView* variantDialogWidget(int32 rsrc, const WidgetID& id) {
  IDialog* dialog = variantOpenDialog(rsrc);
  InterfacePtr<IPanelControlData> panel(dialog ? dialog->GetDialogPanel() : nil,
                                        PMIID(IPanelControlData::kDefaultIID));
  return panel ? panel->FindWidget(id) : nil;
}

// Keeps the order of the input, because the tests compare the names as an ordered list.
std::vector<std::wstring> variantNames(const std::vector<dtpPlanVariant>& variants) {
  std::vector<std::wstring> names;
  for (const auto& variant : variants) names.push_back(variant.name);
  return names;
}
}  // namespace

// Drives the variant dialogs through two named driver steps, one that sets a row's box and one
// that compares the visible state. The hierarchy model is reached through static calls, so it is
// reset both before and after each test.
class VariantDialogTest : public UiChoosersTest {
 protected:
  void SetUp() override {
    UiChoosersTest::SetUp();
    dtpVariantHierarchyModel::resetForTesting();
    plan = plannedPage(L"PP-GARDEN-3");
    // The tests rely on exactly two variants: the expected states list two rows, and
    // planVariants[1] is indexed directly.
    ASSERT_EQ(plan.pagePlan.planVariants.size(), 2u);
    // The dialogs opened without a prior buildTree take their variants from this selection, so it
    // has to be made before they are shown.
    ASSERT_EQ(selectPlanInPublicationView(plan), "");
    document = zhost::Documents::newDocument("variants.indd");
    // "variant box": the check box of a shown row (value: the row) of the tree (widget) set as the user would.
    Driver::registerStep("variant box", [](const Step& step) -> std::string {
      // The tree is looked up when the step runs, not when it is registered, since the dialog does
      // not exist yet at registration.
      InterfacePtr<ITreeViewMgr> tree(variantDialogWidget(step.target.id, WidgetID(step.widget)),
                                      PMIID(ITreeViewMgr::kDefaultIID));
      if (!tree) return "no tree";
      InterfacePtr<IControlView> row(tree->QueryWidgetFromNode(tree->GetNthRowNode(step.value)));
      InterfacePtr<IPanelControlData> cells(row, PMIID(IPanelControlData::kDefaultIID));
      IControlView* box = cells ? cells->FindWidget(inZOLTChooserIDs::kVariantRowBox) : nil;
      if (!box) return "no row " + std::to_string(step.value);
      // A user could not change a disabled box, so the step fails here rather than setting the
      // state from code.
      if (!box->IsEnabled()) return "row " + std::to_string(step.value) + " is disabled";
      InterfacePtr<ITriStateControlData> state(box, PMIID(ITriStateControlData::kDefaultIID));
      // Any text other than "on" unchecks. Checks that cascade to other rows are not made here; a
      // following "variant state" step sees them.
      state->SetState(step.text == "on" ? ITriStateControlData::kSelected : ITriStateControlData::kUnselected);
      return "";
    });
    // "variant state": fails unless the rows' boxes and OK show the text ("x-" checked, disabled, then "ok"/"no").
    Driver::registerStep("variant state", [](const Step& step) -> std::string {
      InterfacePtr<ITreeViewMgr> tree(variantDialogWidget(step.target.id, WidgetID(step.widget)),
                                      PMIID(ITreeViewMgr::kDefaultIID));
      if (!tree) return "no tree";
      // Each row adds its mark, a "d" if disabled, and a space. A checked, disabled row followed
      // by an unchecked, enabled one with OK available reads "xd - ok".
      std::string shown;
      for (int32 row = 0; row < tree->GetRowCount(); ++row) {
        InterfacePtr<IControlView> widget(tree->QueryWidgetFromNode(tree->GetNthRowNode(row)));
        InterfacePtr<IPanelControlData> cells(widget, PMIID(IPanelControlData::kDefaultIID));
        IControlView* box = cells ? cells->FindWidget(inZOLTChooserIDs::kVariantRowBox) : nil;
        InterfacePtr<ITriStateControlData> state(box, PMIID(ITriStateControlData::kDefaultIID));
        // A row whose box cannot be found reads "-d", the same as an unchecked, disabled one.
        shown += std::string(state && state->IsSelected() ? "x" : "-") + (box && box->IsEnabled() ? "" : "d") + " ";
      }
      // A missing OK button reads "no", like a disabled one. A tree without rows gives just "no".
      IControlView* ok = variantDialogWidget(step.target.id, kOKButtonWidgetID);
      shown += ok && ok->IsEnabled() ? "ok" : "no";
      // The whole string is compared, so a missing or extra row fails the step too.
      return shown == step.text ? "" : "shown " + shown + ", expected " + step.text;
    });
  }
  void TearDown() override {
    dtpPublicationTreeModel::resetForTesting();
    dtpVariantHierarchyModel::resetForTesting();
    UiChoosersTest::TearDown();
  }

  // The row travels as the step's value and the wanted state as its text, which is how "variant
  // box" reads them.
  static Step box(int32 rsrc, uint32 tree, int32 row, bool on) {
    return Step::custom("variant box", Target::dialog(rsrc), tree, on ? "on" : "off", row);
  }
  static Step state(int32 rsrc, uint32 tree, const std::string& shown) {
    return Step::custom("variant state", Target::dialog(rsrc), tree, shown);
  }
  // Opens row 0 so that its child is shown as row 1. Steps that address row 1 or expect two rows
  // must be queued after this one.
  static Step expandFirst(int32 rsrc, uint32 tree) {
    return Step::custom("expand tree row", Target::dialog(rsrc), tree, "", 0);
  }

  dtpObjectDetail plan;
  UIDRef document;
};

// Runs each case against the same dialog. The steps are queued first, because showDialog returns
// only once one of them has closed the dialog, and the model is read afterwards.
TEST_F(VariantDialogTest, ChecksCascadeByModeAndOnlyACheckedVariantEnablesOK) {
  const uint32 tree = inZOLTChooserIDs::kVariantTree.Get();
  struct Case {
    const char* name;
    bool markMounted;
    int32 mode;
    std::vector<Step> steps;
    // Names expected after closing, in tree order. An empty list also marks a case that ends with
    // Cancel (button 2), which adds the check that the model is empty.
    std::vector<std::wstring> checked;
  };
  const Case cases[] = {
      // Nothing of the plan is in the new document, so nothing counts as mounted.
      {"a child pulls its default variant along",
       false, 0, {state(4800, tree, "- - no"), box(4800, tree, 1, true), state(4800, tree, "x x ok"),
                  Step::press(Target::dialog(4800), 1)},
       {L"German market", L"Austrian market"}},
      {"unchecking the default variant unchecks its children and disables OK",
       true, 0, {box(4800, tree, 1, true), box(4800, tree, 0, false), state(4800, tree, "- - no"),
                 Step::press(Target::dialog(4800), 2)},
       {}},
      {"second-level variants only",
       true, 3, {state(4800, tree, "-d - no"), box(4800, tree, 1, true), state(4800, tree, "xd x ok"),
                 Step::press(Target::dialog(4800), 1)},
       {L"German market", L"Austrian market"}},
      {"checked and cancelled",
       false, 0, {box(4800, tree, 0, true), state(4800, tree, "x - ok"), Step::press(Target::dialog(4800), 2)},
       {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The mode is static state and outlasts a dialog, so each case sets it before opening. In mode
    // 0 row 0 can be clicked; in mode 3 it is disabled, yet still becomes checked along with row 1
    // ("xd x ok").
    dtpVariantHierarchyModel::setDialogMode(c.markMounted, c.mode);
    Driver::queue(expandFirst(4800, tree));
    for (const Step& step : c.steps) Driver::queue(step);
    inZOLTUIUtils::showDialog(4800, true);
    EXPECT_THAT(Driver::failures(), ::testing::IsEmpty());
    // Cleared so that a failed step is reported under its own case only.
    Driver::clearFailures();
    EXPECT_EQ(variantNames(dtpVariantHierarchyModel::getCheckedVariants()), c.checked);
    if (c.checked.empty()) {
      // The empty path stands for the root, so zero children means that no variant is left at all.
      EXPECT_EQ(dtpVariantHierarchyModel::getNumChildren(dtpIntPath()), 0) << "cancel empties the model";
    }
  }
  EXPECT_THAT(takeAssertions(), ::testing::IsEmpty());
}

// Covers a tree built by the caller before the dialog opens, then a plan that has no variants to
// show.
TEST_F(VariantDialogTest, TheMountChooserShowsTheTreeItBuiltAndAPlanWithoutVariantsKeepsOKDisabled) {
  const uint32 tree = inZOLTChooserIDs::kVariantTree.Get();
  // The mount-variant chooser builds the tree itself and names the dialog.
  dtpVariantHierarchyModel::setDialogMode(false, 4);
  std::vector<dtpPlanVariant> notMounted = {plan.pagePlan.planVariants[1]};
  // With this second list, row 1 comes up disabled while row 0 stays free: the first state is "-
  // -d no".
  dtpVariantHierarchyModel::buildTree(plan.pagePlan.planVariants, &notMounted);
  // Row 0 is checked, unchecked and checked again, so OK is seen going on, off and on before it is
  // pressed. The picture must come before that press, while the dialog is still open.
  for (const Step& step : {expandFirst(4800, tree), state(4800, tree, "- -d no"), box(4800, tree, 0, true),
                           state(4800, tree, "x -d ok"), box(4800, tree, 0, false),
                           state(4800, tree, "- -d no"), box(4800, tree, 0, true), picture(4800, "variants.png"),
                           Step::press(Target::dialog(4800), 1)})
    Driver::queue(step);
  PMString title("0xa7b00kinZOLTUIVariantDDDialogTitleKey");
  title.Translate();
  inZOLTUIUtils::showDialogWithTitle(4800, true, title);
  EXPECT_THAT(Driver::failures(), ::testing::IsEmpty());
  EXPECT_EQ(variantNames(dtpVariantHierarchyModel::getCheckedVariants()), std::vector<std::wstring>{L"German market"});
  // pictureBytes is 0 when the snapshot fails, so this also catches a picture that was never
  // written.
  EXPECT_GT(pictureBytes, 1000u);
  EXPECT_THAT(drawnTexts(), ::testing::Contains("Mount variants"));
  EXPECT_THAT(drawnTexts(), ::testing::Contains("Choose the variants to mount:"));
  EXPECT_THAT(drawnTexts(), ::testing::Contains(::testing::HasSubstr("Austrian market")));

  // A plan without variants: an empty tree, and only Cancel closes.
  Driver::clearFailures();
  plan = plannedPage(L"PP-FLAT-2");
  ASSERT_EQ(selectPlanInPublicationView(plan), "");
  // Mode 4 from the first half would still be in force without this call.
  dtpVariantHierarchyModel::setDialogMode(false, 0);
  Driver::queue(state(4800, tree, "no"));
  // OK is disabled, so this press is meant to fail and leave the dialog open; the Cancel queued
  // next closes it.
  Driver::queue(Step::press(Target::dialog(4800), 1));
  Driver::queue(Step::press(Target::dialog(4800), 2));
  inZOLTUIUtils::showDialog(4800, true);
  // Exactly one failure is allowed, which also proves that the state step and the Cancel press
  // succeeded.
  EXPECT_THAT(Driver::failures(), ElementsAre(::testing::HasSubstr("disabled")));
  EXPECT_TRUE(dtpVariantHierarchyModel::getCheckedVariants().empty());
}

TEST_F(VariantDialogTest, TheSourceListOffersOnlyMountedVariants) {
  // Nothing of the plan is mounted in the front document: the source list is empty and OK stays disabled.
  dtpVariantHierarchyModel::setDialogMode(true, 5);
  const uint32 tree = inZOLTChooserIDs::kVariantTargetTree.Get();
  // Row 1 is disabled and nothing is checked, so the dialog is left through Cancel. This dialog
  // has its own tree widget, hence the different ID.
  for (const Step& step : {expandFirst(4802, tree), state(4802, tree, "- -d no"), picture(4802, "source.png"),
                           Step::press(Target::dialog(4802), 2)})
    Driver::queue(step);
  PMString title("0xa7b00kinZOLTUISiblingVariantDialogTitleKey");
  title.Translate();
  inZOLTUIUtils::showDialogWithTitle(4802, true, title);
  EXPECT_THAT(Driver::failures(), ::testing::IsEmpty());
  EXPECT_THAT(drawnTexts(), ::testing::Contains("Copy sibling variant content"));
  EXPECT_GT(pictureBytes, 1000u);
  // Two rows were shown while the dialog was open; Cancel has removed them from the model.
  EXPECT_EQ(dtpVariantHierarchyModel::getNumChildren(dtpIntPath()), 0);
  EXPECT_THAT(takeAssertions(), ::testing::IsEmpty());
}
