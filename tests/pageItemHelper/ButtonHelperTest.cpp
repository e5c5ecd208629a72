// Buttons made from area items and pointed at a state of a multi-state
// object, and detail views copied from one multi-state object into another:
// each one undo step, refusals and missing pieces change nothing.

#include <memory>

#include "../support/LogFileTestFixture.h"
#include "../support/PageItemDocument.h"
#include "HostTesting.h"
#include "IinZOLTPageItemData.h"
#include "dtpPageItem.h"
#include "dtpPageItemIDData.h"
#include "dtpPageItemMultiState.h"
#include "dtpZOLTPageItemDataHolder.h"
#include "dtpZOLTPlaceDataHolder.h"
#include "inZOLTLogicUtils.h"
#include "inZOLTPageItemButtonHelper.h"
#include "inZOLTPageItemHelper.h"
#include "inZOLTPageItemMultiStateHelper.h"
#include "PageItemHelperTestData.h"

namespace {

// Fixture for the button and multi-state helpers. Its multi-state objects tell their states apart
// by the FT value of each state's frame: in these tests 15 makes a detail state, while 0 and 3 do
// not. Undo entries, behaviours, log text and alerts are then read back to show what a helper call
// did or left alone.
class ButtonHelperTest : public LogFileTest {
 protected:
  ButtonHelperTest()
      : LogFileTest("zoltbutton", "button",
                    {{"tablet", "debug"},
                     {"indesign/logicCode/inZOLTPageItemButtonHelper.cpp", "debug"},
                     {"indesign/logicCode/inZOLTPageItemMultiStateHelper.cpp", "debug"}}) {}

  void SetUp() override {
    LogFileTest::SetUp();
    doc = std::make_unique<PageItemDocument>("buttons");
  }
  void TearDown() override {
    // The document is released while the base fixture is still set up.
    doc.reset();
    LogFileTest::TearDown();
  }

  // A multi-state object of one frame per state on the layer, each frame of the frame type given.
  UIDRef multiState(const PageItemDocument& in, const std::vector<int32_t>& frameTypes, int32 layerIndex = 0) {
    std::vector<std::pair<std::string, std::vector<PMRect>>> states;
    // The frames differ in width by state, 10 for state 0, 11 for state 1 and so on, and the names
    // carry the same index.
    for (std::size_t i = 0; i < frameTypes.size(); ++i)
      states.push_back({"state " + std::to_string(i), {PMRect(0, 0, 10.0 + double(i), 10)}});
    UIDRef mso = zhost::PageItems::multiStateObject(in.spreadLayer(0, layerIndex), states);
    for (std::size_t i = 0; i < frameTypes.size(); ++i) {
      dtpZOLTPageItemDataHolder data;
      data.FT = frameTypes[i];
      // The type is written to the frame inside the state, not to the state, which has link data
      // of its own. Tests that need data on the state set them separately.
      InterfacePtr<IinZOLTPageItemData>(stateFrame(mso, int32(i)))->setPageItemData(data);
    }
    return mso;
  }
  static UIDRef state(const UIDRef& mso, int32 index) {
    return UIDRef(mso.GetDataBase(), InterfacePtr<IAppearanceList>(mso)->GetNthStateUID(index));
  }
  static UIDRef stateFrame(const UIDRef& mso, int32 index) {
    UIDRef s = state(mso, index);
    // multiState gives each state exactly one rectangle, so the first child is the whole content
    // of the state.
    return UIDRef(s.GetDataBase(), InterfacePtr<IHierarchy>(s)->GetChildUID(0));
  }
  static int32 stateCount(const UIDRef& mso) { return InterfacePtr<IAppearanceList>(mso)->GetStateCount(); }
  static int32 behaviors(const UIDRef& button) { return InterfacePtr<IBehaviorList>(button)->GetCount(); }
  // The data of the button's newest behaviour.
  static InterfacePtr<IBehaviorData> lastBehavior(const UIDRef& button) {
    InterfacePtr<IBehaviorList> list(button);
    // Behaviours are appended, so the newest has the highest index. The list must not be empty, as
    // the index would then be -1; callers check the count first.
    return InterfacePtr<IBehaviorData>(button.GetDataBase(), list->GetNthBehaviorUID(list->GetCount() - 1));
  }
  // Marks the item with a place element that refers to the object.
  void placeRecord(const UIDRef& item, const wchar_t* objectID) {
    UIDRef place = doc->element(doc->rootElement(), "ZOLTPLACE");
    doc->mark(item, place, "Image");
    dtpZOLTPlaceDataHolder record;
    record.O = dtpZOLTObjectRef(objectID, L"Product");
    // A fatal assertion leaves only this method. The calling test goes on, with the failure
    // recorded.
    ASSERT_TRUE(inZOLTPageItemHelper(item).setPlaceDataHolder(record));
  }
  // Runs the work in one command sequence and answers the undo entries it left.
  template <class F>
  static int32 undoEntriesOf(F work) {
    int32 before = undoCount();
    ICommandSequence* seq = CmdUtils::BeginCommandSequence();
    work();
    CmdUtils::EndCommandSequence(seq);
    // The count is read after the sequence has ended, so that all commands run by the work show as
    // the one entry they form together.
    return undoCount() - before;
  }
  // takeLog also empties the log, so a second call sees only what was logged in between. To look
  // for two texts in the same output, keep the result of takeLog in a string.
  bool logged(const std::string& text) { return takeLog().find(text) != std::string::npos; }

  std::unique_ptr<PageItemDocument> doc;
};
}  // namespace

TEST_F(ButtonHelperTest, ShowStateBehaviourTargetsTheButtonsState) {
  // State 0 serves as the overview, states 1 and 2 as details of the two objects recorded below.
  UIDRef mso = multiState(*doc, {0, 15, 15});
  placeRecord(stateFrame(mso, 1), L"P1");
  placeRecord(stateFrame(mso, 2), L"P2");
  std::unique_ptr<dtpPageItem> msoItem(inZOLTLogicUtils::createPageItem(mso));
  struct Case {
    const char* name;
    int mode;
    const wchar_t* buttonObject;  // empty: no place record
    int32 state;                  // index, -1 none
  };
  // P2 belongs to the second detail state, so picking simply the first detail state would fail the
  // first case. P9 is in neither frame: the behaviour is still added, but with state -1.
  const Case cases[] = {
      {"detail of the button's object", 1, L"P2", 2},
      {"overview", 0, L"", 0},
      {"object no detail frame shows", 1, L"P9", -1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // A new button for each case starts with exactly one behaviour, the one for its URL.
    UIDRef button = doc->button(PMRect(0, 50, 40, 70), "https://example.com");
    if (*c.buttonObject) placeRecord(button, c.buttonObject);
    inZOLTPageItemButtonHelper helper(button);
    EXPECT_EQ(undoEntriesOf([&] { helper.setShowState(c.mode, msoItem.get()); }), 1);
    ASSERT_EQ(behaviors(button), 2);
    EXPECT_EQ(InterfacePtr<IBehaviorList>(button)->GetNthEvent(1), kMouseUpEvent);
    EXPECT_EQ(lastBehavior(button)->GetTarget(), mso.GetUID());
    // The behaviour stores the UID of the state, not its index: for index 2 the UID is looked up
    // in the object's list, while -1 stands for no state and is compared as it is.
    EXPECT_EQ(lastBehavior(button)->GetState(), c.state < 0 ? -1 : int32(state(mso, c.state).GetUID().Get()));
    // The URL behaviour stays the button's first.
    EXPECT_EQ(helper.getButtonURLText(), L"https://example.com");

    // One undo removes the new behaviour and leaves the URL behaviour, which matches the single
    // undo entry above.
    ASSERT_TRUE(zhost::CommandProcessor::undo());
    EXPECT_EQ(behaviors(button), 1);
  }
}

TEST_F(ButtonHelperTest, ShowStateWithoutAUsableTargetChangesNothing) {
  UIDRef button = doc->button(PMRect(0, 50, 40, 70), "https://example.com");
  UIDRef mso = multiState(*doc, {0, 15});
  std::unique_ptr<dtpPageItem> frame(inZOLTLogicUtils::createPageItem(doc->frame(PMRect(100, 0, 120, 20))));
  // This item is of the multi-state type but has no helper behind it, so it passes the first
  // assertion and is stopped by the second.
  dtpPageItemMultiState withoutHelper(nullptr, nullptr, nullptr);
  struct Case {
    const char* name;
    dtpPageItem* item;
    const char* assertion;
  };
  // The texts are the asserted expressions as they appear in the log. A plain frame ends at the
  // same assertion as a null item, because it is no multi-state object.
  const Case cases[] = {{"no item", nullptr, "mso != 0"},
                        {"no multi-state object", frame.get(), "mso != 0"},
                        {"without multi-state helper", &withoutHelper, "mso->getPageItemMultiStateHelper() != 0"}};
  inZOLTPageItemButtonHelper helper(button);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    takeLog();
    helper.setShowState(1, c.item);
    EXPECT_TRUE(logged(c.assertion));
    EXPECT_EQ(behaviors(button), 1);
  }

  // A button on a locked layer: the host refuses and says so.
  UID locked = doc->newLayer("locked", false);
  // The button has to be made before its layer is locked. The multi-state object stays on the
  // unlocked layer 0, so the refusal comes from the button alone.
  UIDRef lockedButton = zhost::PageItems::button(doc->spreadLayer(0, 1), PMRect(0, 80, 40, 100), "u");
  ASSERT_EQ(doc->setFlag(kLockLayerCmdBoss, locked, true), kSuccess);
  std::unique_ptr<dtpPageItem> msoItem(inZOLTLogicUtils::createPageItem(mso));
  int32 before = undoCount();
  inZOLTPageItemButtonHelper(lockedButton).setShowState(0, msoItem.get());
  EXPECT_EQ(behaviors(lockedButton), 1);
  EXPECT_EQ(undoCount(), before);
  // Alerts are not cleared before this step, so a count of one also shows that the three cases
  // above raised none.
  ASSERT_EQ(zhost::testing::alerts().size(), 1u);
  EXPECT_NE(zhost::testing::alerts()[0].text.find("Process Command failed"), std::string::npos);
  // An error code left set would make the commands that follow fail, so the helper has to clear it
  // after the refusal.
  EXPECT_EQ(ErrorUtils::PMGetGlobalErrorCode(), kSuccess);
}

TEST_F(ButtonHelperTest, CreateTurnsTheAreaItemIntoAButton) {
  UIDRef area = doc->frame(PMRect(10, 10, 60, 30));
  std::unique_ptr<dtpPageItem> areaItem(inZOLTLogicUtils::createPageItem(area));
  // The helper starts without a button; create makes one from the area and returns its ID.
  inZOLTPageItemButtonHelper helper;
  dtpPageItemIDData id;
  EXPECT_EQ(undoEntriesOf([&] { id = helper.create(areaItem.get()); }), 1);
  UIDRef button = inZOLTLogicUtils::getUIDRef(id);
  ASSERT_NE(button, UIDRef());
  EXPECT_TRUE(inZOLTPageItemHelper(button).isButton());
  // The area item is not replaced: it becomes a child of the button, which takes over its bounds
  // of 10, 10, 60, 30.
  EXPECT_EQ(InterfacePtr<IHierarchy>(area)->GetParentUID(), button.GetUID());
  EXPECT_EQ(inZOLTPageItemHelper::getItemBounds(button), PMRect(10, 10, 60, 30));

  ASSERT_TRUE(zhost::CommandProcessor::undo());
  // The single undo puts the area back directly under the spread layer and removes the button from
  // the database.
  EXPECT_EQ(InterfacePtr<IHierarchy>(area)->GetParentUID(), doc->spreadLayer().GetUID());
  EXPECT_FALSE(doc->db()->IsValidUID(button.GetUID()));
}

TEST_F(ButtonHelperTest, CreateWithoutAUsableAreaGivesAnEmptyID) {
  inZOLTPageItemButtonHelper helper;
  dtpPageItem withoutHelper;
  takeLog();
  // An empty ID resolves to a null UIDRef, which is how a caller recognises that no button was
  // made.
  EXPECT_EQ(inZOLTLogicUtils::getUIDRef(helper.create(nullptr)), UIDRef());
  EXPECT_TRUE(logged("pArea"));
  EXPECT_EQ(inZOLTLogicUtils::getUIDRef(helper.create(&withoutHelper)), UIDRef());
  EXPECT_TRUE(logged("pArea->getPageItemHelper()"));

  // The host refuses an area on a locked layer; its error is logged and cleared.
  UIDRef area = doc->frame(PMRect(10, 10, 60, 30));
  // The lock comes after the area exists, since the host would refuse to create it on a locked
  // layer.
  ASSERT_EQ(doc->lockLayer(0), kSuccess);
  std::unique_ptr<dtpPageItem> areaItem(inZOLTLogicUtils::createPageItem(area));
  int32 before = undoCount();
  EXPECT_EQ(inZOLTLogicUtils::getUIDRef(helper.create(areaItem.get())), UIDRef());
  EXPECT_TRUE(logged("ErrorCode from CreateAppearanceItem: " + std::to_string(kLockedLayerError)));
  EXPECT_EQ(ErrorUtils::PMGetGlobalErrorCode(), kSuccess);
  EXPECT_EQ(InterfacePtr<IHierarchy>(area)->GetParentUID(), doc->spreadLayer().GetUID());
  EXPECT_EQ(undoCount(), before);
}

TEST_F(ButtonHelperTest, DetailViewIsCopiedInAsANewActiveState) {
  // The source lives in a document of its own, so the copy has to cross from one database to
  // another.
  PageItemDocument templateDoc("template");
  UIDRef source = multiState(templateDoc, {0, 15});
  dtpZOLTPageItemDataHolder stateData;
  stateData.FT = 15;
  stateData.A = dtpAttribID(L"detail-view");
  // The attribute is set on the state only, while its frame carries just the type 15. The checks
  // below can therefore tell whether the state's own data were copied or the frame's.
  InterfacePtr<IinZOLTPageItemData>(state(source, 1))->setPageItemData(stateData);
  UIDRef target = multiState(*doc, {0});
  inZOLTPageItemMultiStateHelper sourceHelper(source), targetHelper(target);

  takeLog();
  EXPECT_EQ(undoEntriesOf([&] { targetHelper.addDetailViewFrom(&sourceHelper); }), 1);
  ASSERT_EQ(stateCount(target), 2);
  InterfacePtr<IAppearanceList> states(target);
  // Inserted where the active state was, and made active.
  EXPECT_EQ(states->GetActiveState(), 0);
  // The new state takes index 0, which moves the state that was there to index 1.
  UIDRef added = state(target, 0);
  EXPECT_EQ(states->GetStateName(added.GetUID()).GetUTF8String(), "state 11");
  EXPECT_EQ(inZOLTPageItemHelper(added).getZOLTPageItemData(), stateData);
  EXPECT_EQ(inZOLTPageItemHelper(stateFrame(target, 0)).getZOLTPageItemData().FT, 15);
  // The detail view is copied, not moved, so the source keeps both its states.
  EXPECT_EQ(stateCount(source), 2);
  EXPECT_TRUE(targetHelper.hasDetailState());
  EXPECT_TRUE(logged("Created state with name state 11, active state name is state 11 (list has 2 states)"));

  // Saved and reopened, the new state is still there.
  std::string file = (root / "buttons.zdoc").string();
  ASSERT_EQ(zhost::Documents::save(doc->db(), file), kSuccess);
  UIDRef reopened;
  ASSERT_EQ(zhost::Documents::open(file, &reopened), kSuccess);
  // UIDs survive saving, so the target's UID finds the same object in the reopened database.
  EXPECT_EQ(stateCount(UIDRef(reopened.GetDataBase(), target.GetUID())), 2);
  // Only the reopened copy is closed. The undo below needs the first document, which is still
  // open.
  zhost::Documents::close(reopened.GetDataBase());

  ASSERT_TRUE(zhost::CommandProcessor::undo());
  EXPECT_EQ(stateCount(target), 1);
  EXPECT_FALSE(doc->db()->IsValidUID(added.GetUID()));
}

// The new state is made before the source's link data are read; without them
// the copy ends there, and no state is reported as created.
TEST_F(ButtonHelperTest, ADetailStateWithoutLinkDataEndsTheCopyUnreported) {
  PageItemDocument templateDoc("template");
  UIDRef source = multiState(templateDoc, {0, 15});
  // Only the state loses its link data; its frame keeps type 15, so the state is still recognised
  // as a detail and the copy gets as far as making the new state.
  zhost::testing::removeInterface(state(source, 1), PMIID(IinZOLTPageItemData::kDefaultIID));
  UIDRef target = multiState(*doc, {0});
  inZOLTPageItemMultiStateHelper sourceHelper(source), targetHelper(target);

  takeLog();
  targetHelper.addDetailViewFrom(&sourceHelper);
  // Kept in a string because two texts are checked against the same output.
  const std::string log = takeLog();
  EXPECT_NE(log.find("itemDataPtr"), std::string::npos) << log;
  EXPECT_EQ(log.find("Created state with name"), std::string::npos) << log;
  // The state made before the copy ended stays in the target, with default link data because none
  // were brought over.
  EXPECT_EQ(stateCount(target), 2);
  EXPECT_EQ(inZOLTPageItemHelper(state(target, 0)).getZOLTPageItemData(), dtpZOLTPageItemDataHolder());
}

TEST_F(ButtonHelperTest, DetailViewNeedsADetailStateAndAChangeableTarget) {
  UIDRef withDetail = multiState(*doc, {0, 15});
  UIDRef withoutDetail = multiState(*doc, {0, 3});
  inZOLTPageItemMultiStateHelper detailHelper(withDetail), plainHelper(withoutDetail);

  PageItemDocument locked("locked");
  UIDRef lockedTarget = multiState(locked, {0});
  ASSERT_EQ(locked.lockLayer(0), kSuccess);
  PageItemDocument closed("closed");
  UIDRef closedTarget = multiState(closed, {0});
  // The UIDRef outlives its document, so the loop must ask whether the database is open before it
  // reads anything through closedTarget.
  zhost::Documents::close(closed.db());

  struct Case {
    const char* name;
    UIDRef target;
    dtpPageItemMultiStateHelper* source;
    const char* logged;
    const char* alert;  // empty: none
  };
  // A failed new state is logged and ends the copy: nothing is brought to the
  // front, and the old state keeps its link data.
  const Case cases[] = {
      {"no source", withoutDetail, nullptr, "inMSOHelper", ""},
      {"source without detail state", withoutDetail, &plainHelper, "", ""},
      {"target on a locked layer", lockedTarget, &detailHelper, "CreateState failed", ""},
      {"target of a closed document", closedTarget, &detailHelper, "thisAppearanceList", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    bool open = zhost::Documents::isOpen(c.target.GetDataBase());
    // For a closed document there are no states to read; zero and default data stand in and are
    // not compared later.
    int32 before = open ? stateCount(c.target) : 0;
    const dtpZOLTPageItemDataHolder stateData =
        open ? inZOLTPageItemHelper(state(c.target, 0)).getZOLTPageItemData() : dtpZOLTPageItemDataHolder();
    int32 undoBefore = undoCount();
    zhost::testing::clearAlerts();
    takeLog();
    inZOLTPageItemMultiStateHelper(c.target).addDetailViewFrom(c.source);
    // An empty text is found in any log, so the case without a detail state rests on the checks
    // that follow.
    EXPECT_TRUE(logged(c.logged));
    std::string alerts;
    for (const zhost::AlertRecord& a : zhost::testing::alerts()) alerts += a.text;
    if (*c.alert) {
      EXPECT_EQ(alerts.rfind(c.alert, 0), 0u) << alerts;
    } else {
      EXPECT_EQ(alerts, "");
    }
    if (open) {
      EXPECT_EQ(stateCount(c.target), before);
      EXPECT_EQ(inZOLTPageItemHelper(state(c.target, 0)).getZOLTPageItemData(), stateData);
    }
    // Checked for the closed target too: a refused or abandoned copy must not leave an undo entry,
    // nor an error code.
    EXPECT_EQ(undoCount(), undoBefore);
    EXPECT_EQ(ErrorUtils::PMGetGlobalErrorCode(), kSuccess);
  }
}
