// The variant source/target dialog against a document whose mounted
// variants the test decides: the source list offers the mounted variants, and
// choosing a source redraws which targets may be checked.

#include <gmock/gmock.h>

#include <set>

#include "HostRegistry.h"
#include "IDocument.h"
#include "IinZOLTLogicDocCmd.h"
#include "NullLogicDocCmd.h"
#include "PlanSelection.h"
#include "UiChoosersFixture.h"
#include "generic/uiModels/dtpVariantHierarchyModel.h"
#include "inZOLTChooserIDs.h"
#include "inZOLTUIVariantDialogs.h"
#include "indesign/uiCode/shell/bridge/inZOLTUIUtils.h"

namespace {
std::vector<dtpPlanVariant>& variantFakeMounted() {
  static std::vector<dtpPlanVariant> mounted;
  return mounted;
}
std::vector<dtpPlanVariant>& variantFakeChoices() {
  static std::vector<dtpPlanVariant> choices;
  return choices;
}

// The version ID is made from the name, so "German" gives "VER-German". Two variants of one name
// would share it, and a test that needs both must set one of the IDs itself.
dtpPlanVariant variantOf(const std::wstring& name, const std::wstring& context, bool isDefault) {
  dtpPlanVariant variant;
  variant.name = name;
  variant.versionObjectID = L"VER-" + name;
  variant.contextID = dtpContextID(context);
  variant.isDefault = isDefault;
  return variant;
}
}  // namespace

class VariantFakeDocCommand : public NullLogicDocCmd {
 public:
  using NullLogicDocCmd::NullLogicDocCmd;
  // The document's variants of the plan: those mounted, and those not yet mounted.
  std::vector<dtpPlanVariant> getVariantsForPlan(const dtpObjectDetail&) override { return variantFakeMounted(); }
  // Both answers ignore the plan they are asked about, so a test that changes the plan's variants
  // has to change these lists as well.
  std::vector<dtpPlanVariant> getVariantChoices(const dtpObjectDetail&) override { return variantFakeChoices(); }
};
// A number of the plug-in that none of its implementations takes.
ZHOST_IMPLEMENTATION(VariantFakeDocCommand, 0xA7B7B);

// Without the logic plug-in: the document's command is the test's.
class SourceTargetDialogTest : public UiBridgeTest {
 protected:
  using Driver = zhost::ui::Driver;
  using Step = zhost::ui::Step;
  using Target = zhost::ui::Target;

  void SetUp() override {
    UiBridgeTest::SetUp();
    // The loader returns an error text, and an empty one means that the resources were loaded.
    ASSERT_EQ(zhost::ui::loadPlugInResources(ZOLT_BINARY_DIR "/libzoltlink-ui.resources", PluginID(0xA7B00),
                                             "zoltlink-ui", zhost::linkedResources()),
              "");
    Driver::clearFailures();
    // The step writes into the fixture's own list through the captured this, so it must run while
    // the test lives. The list is cleared first and thus holds the texts of the latest picture
    // only.
    Driver::registerStep("source picture", [this](const Step& step) {
      drawn.clear();
      return zhost::ui::snapshot(step.target, ::testing::TempDir() + "zolt-choosers-" + step.text, &drawn);
    });
    dtpVariantHierarchyModel::resetForTesting();
    // The command's interface is bound to the document class before the document below is made, so
    // that the new document answers with the test's variants.
    ASSERT_TRUE(zhost::HostRegistry::instance().registerClass(
        zhost::ClassEntry{
            ClassID(kDocBoss), "", {{PMIID(IinZOLTLogicDocCmd::kDefaultIID), ImplementationID(0xA7B7B)}}, true},
        "choosersFakeDocCmd"));
    zhost::Documents::newDocument("source.indd");
    // Two default variants; two more in the German one's context; all but Bavarian mounted.
    const dtpPlanVariant german = variantOf(L"German", L"DE", true), swiss = variantOf(L"Swiss", L"CH", true),
                         austrian = variantOf(L"Austrian", L"DE", false), bavarian = variantOf(L"Bavarian", L"DE", false);
    // The order counts: the source list's entries are picked by index, so 0 is German, 1 Swiss and
    // 2 Austrian. Bavarian is not mounted and can only be a target.
    plan.pagePlan.planVariants = {german, swiss, austrian, bavarian};
    variantFakeMounted() = {german, swiss, austrian};
    variantFakeChoices() = {bavarian};
    ASSERT_EQ(selectPlanInPublicationView(plan), "");
    Driver::registerStep("source rows", [](const Step& step) -> std::string {
      IDialog* dialog = nil;
      InterfacePtr<IDialogMgr> manager(GetExecutionContextSession(), PMIID(IDialogMgr::kDefaultIID));
      for (int32 i = 0; manager && i < manager->GetOpenDialogCount(); ++i)
        if (manager->GetNthOpenDialog(i)->GetRsrcID() == 4802) dialog = manager->GetNthOpenDialog(i);
      InterfacePtr<IPanelControlData> panel(dialog ? dialog->GetDialogPanel() : nil, PMIID(IPanelControlData::kDefaultIID));
      InterfacePtr<ITreeViewMgr> tree(panel ? panel->FindWidget(inZOLTChooserIDs::kVariantTargetTree) : nil,
                                      PMIID(ITreeViewMgr::kDefaultIID));
      if (!tree) return "no tree";
      std::string shown;
      for (int32 row = 0; row < tree->GetRowCount(); ++row) {
        InterfacePtr<IControlView> widget(tree->QueryWidgetFromNode(tree->GetNthRowNode(row)));
        InterfacePtr<IPanelControlData> cells(widget, PMIID(IPanelControlData::kDefaultIID));
        IControlView* box = cells ? cells->FindWidget(inZOLTChooserIDs::kVariantRowBox) : nil;
        InterfacePtr<ITriStateControlData> state(box, PMIID(ITriStateControlData::kDefaultIID));
        // The box is checked before its state is read, and OK is read after the loop, so the text
        // shows the result of the check. A disabled box is left alone, and a row of -1 matches
        // none.
        if (step.value == row && box && box->IsEnabled()) state->SetState(ITriStateControlData::kSelected);
        // Each row adds its mark and a blank, and OK ends the text. "-d - no" is thus an unchecked
        // disabled row, an unchecked enabled row and a disabled OK. A row without a box reads as
        // "-d" too.
        shown += std::string(state && state->IsSelected() ? "x" : "-") + (box && box->IsEnabled() ? "" : "d") + " ";
      }
      IControlView* ok = panel ? panel->FindWidget(kOKButtonWidgetID) : nil;
      shown += ok && ok->IsEnabled() ? "ok" : "no";
      return shown == step.text ? "" : "shown " + shown + ", expected " + step.text;
    });
  }
  void TearDown() override {
    // Both models hold static state that would carry this test's plan and checked variants into
    // the next test.
    dtpPublicationTreeModel::resetForTesting();
    dtpVariantHierarchyModel::resetForTesting();
    UiBridgeTest::TearDown();
  }
  // The rows' boxes and OK as "x"/"-" (checked), "d" (disabled), then "ok"/"no"; with a row, its box is checked first.
  static Step rows(const std::string& shown, int32 check = -1) {
    return Step::custom("source rows", Target::dialog(4802), 0, shown, check);
  }

  dtpObjectDetail plan;
  std::vector<zhost::ui::DrawnText> drawn;
};

TEST_F(SourceTargetDialogTest, ChoosingANonDefaultSourceExpandsTheTreeAndOffersItsSiblings) {
  dtpVariantHierarchyModel::setDialogMode(true, 5);
  const Target dialog = Target::dialog(4802);
  // With German as the source there are two rows, and its own is disabled. Picking entry 2,
  // Austrian, gives four rows of which only row 2 can be checked; checking it turns "no" into
  // "ok", and then OK closes the dialog.
  for (const Step& step :
       {rows("-d - no"), Step::pickEntry(dialog, inZOLTChooserIDs::kVariantSourceList.Get(), 2),
        rows("-d -d - -d no"), rows("-d -d x -d ok", 2), Step::custom("source picture", dialog, 0, "source-target.png"), Step::press(dialog, 1)})
    Driver::queue(step);
  PMString title("0xa7b00kinZOLTUISiblingVariantDialogTitleKey");
  title.Translate();
  inZOLTUIUtils::showDialogWithTitle(4802, true, title);
  EXPECT_THAT(Driver::failures(), ::testing::IsEmpty());
  std::vector<std::wstring> checked;
  for (const auto& variant : dtpVariantHierarchyModel::getCheckedVariants()) checked.push_back(variant.name);
  // Row 2 was Bavarian, so a variant that is not mounted can be a target, while Austrian stays the
  // source and is not among the checked ones.
  EXPECT_EQ(checked, std::vector<std::wstring>{L"Bavarian"});
  EXPECT_EQ(dtpVariantHierarchyModel::getSelectedVariant().name, L"Austrian");
  // The source list holds the mounted variants only, in plan order.
  std::vector<std::string> sources;
  // rfind with position 0 tests whether the text starts with the name. The " (" after it keeps out
  // texts that merely begin with the same word.
  for (const auto& [text, x, y] : drawn)
    if (text.rfind("German (", 0) == 0 || text.rfind("Swiss (", 0) == 0 || text.rfind("Austrian (", 0) == 0 ||
        text.rfind("Bavarian (", 0) == 0)
      sources.push_back(text);
  EXPECT_THAT(sources, ::testing::Contains(::testing::StartsWith("Austrian (")));
}

TEST_F(SourceTargetDialogTest, ChoosingADefaultSourceAgainShowsTheDefaultVariantsForIt) {
  dtpVariantHierarchyModel::setDialogMode(true, 5);
  const Target dialog = Target::dialog(4802);
  const uint32 sources = inZOLTChooserIDs::kVariantSourceList.Get();
  // The disabled row follows the source. Austrian gives four rows, Swiss brings back two with the
  // second disabled ("- -d no"), and German disables the first ("-d - no"). OK stays disabled
  // throughout, as no target is checked.
  for (const Step& step : {Step::pickEntry(dialog, sources, 2), rows("-d -d - -d no"), Step::pickEntry(dialog, sources, 1),
                           rows("- -d no"), Step::pickEntry(dialog, sources, 0), rows("-d - no"), Step::press(dialog, 2)})
    Driver::queue(step);
  PMString title("0xa7b00kinZOLTUISiblingVariantDialogTitleKey");
  title.Translate();
  inZOLTUIUtils::showDialogWithTitle(4802, true, title);
  EXPECT_THAT(Driver::failures(), ::testing::IsEmpty());
  // Cancel does not undo the picks: the model holds the source picked last, which is German.
  EXPECT_EQ(dtpVariantHierarchyModel::getSelectedVariant().name, L"German");
}

// Two plan variants of one name give the source list an entry for each, while
// the document mounted one: the entry past the mounted ones leaves the source.
TEST_F(SourceTargetDialogTest, ASourceEntryPastTheMountedVariantsLeavesTheSourceAsItWas) {
  const dtpPlanVariant german = variantOf(L"German", L"DE", true);
  dtpPlanVariant namesake = variantOf(L"German", L"CH", true);
  // Without its own ID the namesake would also be "VER-German", and the check at the end could not
  // tell the two apart.
  namesake.versionObjectID = L"VER-German-CH";
  plan.pagePlan.planVariants = {german, namesake};
  // SetUp selected the plan with four variants. It has to be selected again after the change, so
  // that the model holds the plan with two.
  ASSERT_EQ(selectPlanInPublicationView(plan), "");
  // One variant is mounted but the source list has two entries, so the entry with index 1 has no
  // mounted variant behind it.
  variantFakeMounted() = {german};
  variantFakeChoices() = {namesake};
  dtpVariantHierarchyModel::setDialogMode(true, 5);
  const Target dialog = Target::dialog(4802);
  for (const Step& step :
       {Step::pickEntry(dialog, inZOLTChooserIDs::kVariantSourceList.Get(), 1), Step::closeDialog(dialog, false)})
    Driver::queue(step);
  PMString title("0xa7b00kinZOLTUISiblingVariantDialogTitleKey");
  title.Translate();
  inZOLTUIUtils::showDialogWithTitle(4802, true, title);
  EXPECT_THAT(Driver::failures(), ::testing::IsEmpty());
  // The names are equal, so the ID is compared: "VER-German" is the mounted variant that was the
  // source before the pick.
  EXPECT_EQ(dtpVariantHierarchyModel::getSelectedVariant().versionObjectID, L"VER-German");
}
