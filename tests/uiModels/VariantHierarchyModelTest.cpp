// The variant dialogs' tree of plan variants: where each variant goes, which
// check boxes each dialog mode shows checked or lets the user change, and
// what a check pulls along.

#include "UiModelsFixture.h"
#include "dtpVariantHierarchyModel.h"
#include "inZOLTHostGlue.h"

namespace {

using VariantModel = dtpVariantHierarchyModel;

// The version ID is derived from the name, so variants with different names differ in that field
// too.
dtpPlanVariant planVariant(const std::wstring& name, const std::wstring& context, bool isDefault) {
  dtpPlanVariant variant;
  variant.name = name;
  variant.versionObjectID = L"VER-" + name;
  variant.contextID = dtpContextID(context);
  variant.isDefault = isDefault;
  return variant;
}

// "name(children)" of the subtree, depth first; "*" marks a mounted variant.
std::string describeVariants(const dtpIntPath& path = {}) {
  // The root's own name is empty, so a filled tree starts with a bracket, as in "(D1(V1) D2(V3))",
  // and an empty one gives an empty text. A leaf returns before any bracket is added.
  const VariantModel::Node& node = VariantModel::getNode(path);
  std::string text = dtpZOLTStringUtils::toUTF8(node.variant.name) + (node.mounted ? "*" : "");
  const int32_t count = VariantModel::getNumChildren(path);
  if (count == 0) return text;
  text += "(";
  for (int32_t index = 0; index < count; ++index)
    text += (index ? " " : "") + describeVariants(dtpIntPath::getChild(path, index));
  return text + ")";
}

// The names come in tree order, not in the order of checking: V1 checked after D2 and V2 is still
// listed first.
std::string checkedVariantNames() {
  std::string text;
  for (const dtpPlanVariant& variant : VariantModel::getCheckedVariants())
    text += (text.empty() ? "" : " ") + dtpZOLTStringUtils::toUTF8(variant.name);
  return text;
}

// D1 (mounted) with V1 (not mounted) and W1 (mounted); D2 (not mounted) with V2 (mounted).
void buildMountedSample() {
  // The resulting paths are D1 {0}, V1 {0, 0}, W1 {0, 1}, D2 {1} and V2 {1, 0}. The sample thus
  // has a mounted and an unmounted variant among the defaults as well as among the others.
  const dtpPlanVariant d1 = planVariant(L"D1", L"C1", true), v1 = planVariant(L"V1", L"C1", false),
                       w1 = planVariant(L"W1", L"C1", false), d2 = planVariant(L"D2", L"C2", true),
                       v2 = planVariant(L"V2", L"C2", false);
  const std::vector<dtpPlanVariant> notMounted = {v1, d2};
  VariantModel::buildTree({d1, v1, w1, d2, v2}, &notMounted);
}

}  // namespace

// The model keeps its tree, selection and mode in static state, so each test resets it before and
// after.
class VariantHierarchyModelTest : public UiModelsTest {
 protected:
  void SetUp() override {
    UiModelsTest::SetUp();
    VariantModel::resetForTesting();
  }
  void TearDown() override {
    VariantModel::resetForTesting();
    UiModelsTest::TearDown();
  }
};

TEST_F(VariantHierarchyModelTest, DefaultsLeadAndOthersGoUnderAnEarlierDefaultOfTheirContext) {
  const std::vector<dtpPlanVariant> list = {planVariant(L"D1", L"C1", true), planVariant(L"V1", L"C1", false),
                                            planVariant(L"V2", L"C2", false), planVariant(L"D2", L"C2", true),
                                            planVariant(L"V3", L"C2", false)};
  // V2 is listed before D2, when its context has no default yet, so it is left out of the tree; V3
  // comes after D2 and goes under it. Without a comparison list no variant is marked as mounted.
  VariantModel::buildTree(list);
  EXPECT_EQ(describeVariants(), "(D1(V1) D2(V3))");

  // A variant the comparison list holds is not mounted; an empty list mounts all.
  std::vector<dtpPlanVariant> notMounted = {list[1]};
  notMounted[0].info = L"changed";  // any differing field makes it another variant
  notMounted.push_back(list[4]);
  // The altered copy of V1 no longer equals the V1 in the list, which therefore counts as mounted.
  // V3 was added unchanged and is the only one left unmarked.
  VariantModel::buildTree(list, &notMounted);
  EXPECT_EQ(describeVariants(), "(D1*(V1*) D2*(V3))");
  const std::vector<dtpPlanVariant> none;
  VariantModel::buildTree(list, &none);
  EXPECT_EQ(describeVariants(), "(D1*(V1*) D2*(V3*))");

  // Compares addresses: the search returns the node inside the tree, not a copy.
  EXPECT_EQ(VariantModel::findNodeByName(L"V3"), &VariantModel::getNode({1, 0}));
  EXPECT_EQ(VariantModel::findNodeByName(L"V2"), nullptr);
  EXPECT_EQ(VariantModel::getChildCount(VariantModel::getNode({1})), 1);
  EXPECT_EQ(VariantModel::getChildCount(VariantModel::getNode({1, 0})), 0);
  VariantModel::clear();
  EXPECT_EQ(describeVariants(), "");
}

TEST_F(VariantHierarchyModelTest, EachModeDecidesWhatShowsCheckedAndWhatTheUserMayChange) {
  // The selected variant is W1, a non-default one.
  const std::vector<dtpIntPath> paths = {{0}, {0, 0}, {0, 1}, {1}, {1, 0}};
  // Each text has one character per entry of paths: D1, V1, W1, D2, V2. In mode 0, for example,
  // the unmounted V1 and D2 can be changed, giving "-+-+-", while the mounted D1, W1 and V2 show
  // checked along with V1, which was checked beforehand, giving "+++-+".
  const std::vector<std::tuple<int32_t, std::vector<dtpIntPath>, std::string, std::string>> table = {
      // mode, checked beforehand, changeable per path, shown checked per path
      {0, {{0, 0}}, "-+-+-", "+++-+"}, {1, {{0, 0}, {0, 1}}, "--+-+", "--+--"}, {2, {{0, 1}, {1, 0}}, "-+--+", "--+-+"},
      {3, {{1}}, "-++-+", "---+-"},    {4, {{0, 0}}, "+-+-+", "-+---"},         {5, {{0}}, "-+--+", "+----"},
      {7, {{0}}, "-----", "-----"},
  };
  for (const auto& [mode, checked, changeable, shown] : table) {
    buildMountedSample();
    VariantModel::setSelectedVariant(planVariant(L"W1", L"C1", false));
    // The checks are set in mode 5, where a check affects no other node, so exactly the listed
    // paths are checked when the mode under test is set.
    VariantModel::setDialogMode(true, 5);
    for (const dtpIntPath& path : checked) VariantModel::setChecked(path, true);
    VariantModel::setDialogMode(mode != 4, mode);
    std::string gotChangeable, gotShown;
    for (const dtpIntPath& path : paths) {
      // isCheckable tells whether the user may change the box; isEnabled, despite its name, tells
      // whether it shows checked.
      gotChangeable += VariantModel::isCheckable(path) ? "+" : "-";
      gotShown += VariantModel::isEnabled(path) ? "+" : "-";
    }
    EXPECT_EQ(gotChangeable, changeable) << "mode " << mode;
    EXPECT_EQ(gotShown, shown) << "mode " << mode;
    EXPECT_EQ(VariantModel::getDialogMode(), mode);
    EXPECT_EQ(VariantModel::getMarkMounted(), mode != 4);
  }

  // Before any selection the selected variant counts as a default one with no name.
  VariantModel::resetForTesting();
  // The reset dropped W1 as the selected variant. In mode 2 the default D2 can now be changed and
  // V2 cannot, the reverse of the table's row for that mode.
  buildMountedSample();
  VariantModel::setDialogMode(true, 2);
  EXPECT_TRUE(VariantModel::isCheckable({1}));
  EXPECT_FALSE(VariantModel::isCheckable({1, 0}));
}

TEST_F(VariantHierarchyModelTest, CheckingPullsInUnmountedAncestorsAndUncheckingClearsOneLevel) {
  buildMountedSample();
  VariantModel::setDialogMode(true, 0);
  // D2 is not mounted, so checking its child V2 checks it as well.
  VariantModel::setChecked({1, 0}, true);
  EXPECT_EQ(checkedVariantNames(), "D2 V2");
  VariantModel::setChecked({0, 0}, true);  // D1 is mounted: it stays unchecked
  EXPECT_EQ(checkedVariantNames(), "V1 D2 V2");
  // Unchecking D2 also clears its child V2, while V1 in the other branch stays checked.
  VariantModel::setChecked({1}, false);
  EXPECT_EQ(checkedVariantNames(), "V1");

  // Copying sibling content: a check touches neither parent nor children.
  VariantModel::setDialogMode(true, 5);
  VariantModel::setChecked({1, 0}, true);
  // V1, still checked from mode 0, must survive both the checking and the unchecking of its parent
  // D1.
  VariantModel::setChecked({0}, true);
  VariantModel::setChecked({0}, false);
  EXPECT_EQ(checkedVariantNames(), "V1 V2");
}

TEST_F(VariantHierarchyModelTest, APathPastALevelIsLoggedAndStandsForAnEmptyNode) {
  buildMountedSample();
  VariantModel::setDialogMode(true, 3);
  // The root and D1 have two children each, so every message below names size 2, whichever level
  // the path fails at.
  EXPECT_EQ(VariantModel::getNumChildren({0, 5}), 0);
  EXPECT_FALSE(VariantModel::isCheckable({2, 0}));
  EXPECT_FALSE(VariantModel::isEnabled({-1}));
  // Fails below D1, whereas {2, 0} already failed at the root. These two calls account for the two
  // messages with index 2, as a path is reported once, at its first bad index.
  VariantModel::setChecked({0, 2}, true);
  EXPECT_TRUE(VariantModel::getNode({3}).variant.name.empty());
  EXPECT_EQ(checkedVariantNames(), "");
  const std::string log = takeLog();
  EXPECT_EQ(count(log, "pChildNum 5 >= fChildren.size() 2"), 1) << log;
  EXPECT_EQ(count(log, "pChildNum 2 >= fChildren.size() 2"), 2) << log;
  EXPECT_EQ(count(log, "pChildNum -1 >= fChildren.size() 2"), 1) << log;
  EXPECT_EQ(count(log, "pChildNum 3 >= fChildren.size() 2"), 1) << log;
}

class VariantDisplayNameTest : public UiModelsServerTest {};

TEST_F(VariantDisplayNameTest, DefaultVariantsAndContextsAreNamedInBrackets) {
  logInWithVersion();
  // Taken from the string table, so the expected names follow the text in use there.
  const std::wstring standard = translateString("0xa7a00kZOLTDefaultVariantKey");
  struct Case {
    dtpPlanVariant variant;
    std::wstring expected;
  };
  // The default word and the context's name each appear only if they apply, joined by a dash if
  // both do. With neither, the brackets are dropped too.
  const std::vector<Case> cases = {
      {planVariant(L"Spring", L"DE", true), L"Spring (" + standard + L" - Deutsch)"},
      {planVariant(L"Spring", L"", true), L"Spring (" + standard + L")"},
      {planVariant(L"Autumn", L"EN", false), L"Autumn (English)"},
      {planVariant(L"Autumn", L"", false), L"Autumn"},
  };
  for (const Case& c : cases)
    EXPECT_EQ(VariantModel::getDisplayName(c.variant), c.expected) << dtpZOLTStringUtils::toUTF8(c.expected);
}
