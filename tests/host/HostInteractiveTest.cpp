// Buttons and multi-state objects through commands: show-state behaviours and
// their adoption in one command collection, buttons and states made by the
// appearance facade; undo, refusals that change nothing, save and reopen.

#include "ICommandCollection.h"
#include "LayoutFixture.h"

using namespace layoutfixture;

namespace {
// Sets up one button and one multi-state object on the same layer. The tests join them through
// commands or rebuild them through the facade, then check undo, refusals and saved files. The
// folder from the base fixture takes the saved documents.
class HostInteractiveTest : public FolderTest {
 protected:
  void SetUp() override {
    FolderTest::SetUp();
    doc = newDocument("interactive");
    layer = doc.spreadLayer(doc.spread(0), 0);
    // The button comes with one behaviour of its own, which is why the tests count from 1 and find
    // an added behaviour at index 1.
    button = zhost::PageItems::button(layer, PMRect(0, 0, 40, 20), "https://example.com");
    // The states hold different numbers of items, one in "overview" and two in "detail".
    mso = zhost::PageItems::multiStateObject(layer, {{"overview", {PMRect(50, 0, 90, 40)}},
                                                     {"detail", {PMRect(50, 0, 70, 20), PMRect(70, 0, 90, 20)}}});
  }
  int32 behaviors(const UIDRef& owner) const { return query<IBehaviorList>(owner)->GetCount(); }
  // Behaviours store a state as an int32, so the state's UID is converted here to be compared or
  // passed on directly.
  int32 stateUID(const UIDRef& multiState, int32 index) const {
    return int32(query<IAppearanceList>(multiState)->GetNthStateUID(index).Get());
  }
  // Show-state behaviour for the button, then its adoption, as one collection.
  InterfacePtr<ICommand> showState(const UIDRef& forButton, UID target, int32 state, const UIDRef& owner) const {
    auto collection = command(kCommandCollectionBoss);
    UIDList buttonList(forButton);
    auto show = command(kShowStateBehaviorCmdBoss, &buttonList);
    data<IBehaviorData>(show)->SetTarget(target, state);
    auto adopt = command(kAdoptBehaviorCmdBoss);
    data<IBehaviorEventData>(adopt)->SetEvent(kMouseUpEvent);
    // The owner is separate from the button in the first command, so a test can let the first
    // command succeed and the adoption fail.
    data<IUIDData>(adopt)->Set(owner);
    data<ICommandCollection>(collection)->Append(show);
    data<ICommandCollection>(collection)->Append(adopt);
    return collection;
  }
  static InterfacePtr<IAppearanceItemFacade> facade() {
    return InterfacePtr<IAppearanceItemFacade>(
        static_cast<IAppearanceItemFacade*>(UtilsBoss::QueryUtils(PMIID(IAppearanceItemFacade::kDefaultIID))));
  }
  Doc doc;
  UIDRef layer, button, mso;
};
}  // namespace

TEST_F(HostInteractiveTest, ShowStateBehaviourIsAdoptedInOneUndoStep) {
  auto collection = showState(button, mso.GetUID(), stateUID(mso, 1), button);
  EXPECT_EQ(data<ICommandCollection>(collection)->Length(), 2);
  ASSERT_EQ(run(collection), kSuccess);
  auto list = query<IBehaviorList>(button);
  ASSERT_EQ(list->GetCount(), 2);
  EXPECT_EQ(list->GetNthEvent(1), kMouseUpEvent);
  UIDRef behavior = doc.at(list->GetNthBehaviorUID(1));
  EXPECT_EQ(query<IBehaviorData>(behavior)->GetTarget(), mso.GetUID());
  EXPECT_EQ(query<IBehaviorData>(behavior)->GetState(), stateUID(mso, 1));
  // Two commands ran but one step was recorded, and the fixture's setup left none.
  EXPECT_EQ(zhost::CommandProcessor::undoCount(), 1);
  EXPECT_EQ(zhost::CommandProcessor::undoName(0).GetUTF8String(), "Show State");

  // Save and reopen keep the behaviour; undo takes it back with the adoption.
  std::string file = (folder / "buttons.zdoc").string();
  ASSERT_EQ(zhost::Documents::save(doc.db(), file), kSuccess);
  UIDRef reopened;
  ASSERT_EQ(zhost::Documents::open(file, &reopened), kSuccess);
  // The button and its behaviours are looked up under their old UIDs in the reopened database, so
  // the state stored in the file still names the right object.
  auto again = InterfacePtr<IBehaviorList>(reopened.GetDataBase(), button.GetUID(), PMIID(IBehaviorList::kDefaultIID));
  ASSERT_EQ(again->GetCount(), 2);
  auto reread = InterfacePtr<IBehaviorData>(reopened.GetDataBase(), again->GetNthBehaviorUID(1), PMIID(IBehaviorData::kDefaultIID));
  EXPECT_EQ(reread->GetState(), stateUID(mso, 1));

  ASSERT_TRUE(zhost::CommandProcessor::undo());
  EXPECT_EQ(behaviors(button), 1);
  // The behaviour object itself has to be gone, not just its entry in the button's list.
  EXPECT_FALSE(doc.db()->IsValidUID(behavior.GetUID()));
}

TEST_F(HostInteractiveTest, RefusedShowStateChangesNothing) {
  UIDRef frame = doc.frame(layer, PMRect(100, 100, 120, 120));
  UID locked = doc.newLayer("locked");
  UIDRef lockedButton = zhost::PageItems::button(doc.spreadLayer(doc.spread(0), 1), PMRect(0, 50, 40, 70), "u");
  // Locked after the button is on the layer, so the lock affects the collection under test and not
  // the setup.
  ASSERT_EQ(doc.layerFlag(kLockLayerCmdBoss, locked, true), kSuccess);
  // Counted after the layer and lock commands, whose own steps would otherwise disturb the
  // comparison.
  int32 undoBefore = zhost::CommandProcessor::undoCount();
  struct Case {
    const char* name;
    UIDRef button;
    UID target;
    int32 state;
    UIDRef owner;
    ErrorCode error;
  };
  // Each row is wrong in one respect. In the fourth the first command can succeed and the adoption
  // fails, so the whole collection must be rolled back, including the behaviour just created.
  const Case cases[] = {
      {"state of no target", button, mso.GetUID(), 9999, button, kWrongItemError},
      {"target no multi-state object", button, frame.GetUID(), -1, button, kWrongItemError},
      {"item no button", frame, mso.GetUID(), -1, button, kWrongItemError},
      {"owner without behaviours: the behaviour goes too", button, mso.GetUID(), -1, frame, kWrongItemError},
      {"button on a locked layer", lockedButton, mso.GetUID(), -1, lockedButton, kLockedLayerError},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // A marker object shows where UID numbering stands. A behaviour created by the collection
    // would take the next number, so before + 1 must not be valid after the refusal.
    UID before = doc.db()->NewUID(ClassID(kBehaviorBoss));
    auto collection = showState(c.button, c.target, c.state, c.owner);
    EXPECT_EQ(run(collection), c.error);
    EXPECT_EQ(behaviors(button), 1);
    EXPECT_EQ(behaviors(lockedButton), 1);
    // No object was left behind by the undone collection.
    EXPECT_FALSE(doc.db()->IsValidUID(UID(before.Get() + 1)));
  }
  EXPECT_EQ(zhost::CommandProcessor::undoCount(), undoBefore);
  // These refusals arrive as the command's result, and the global error code still reads success
  // without a reset.
  EXPECT_EQ(ErrorUtils::PMGetGlobalErrorCode(), kSuccess);
}

TEST_F(HostInteractiveTest, FacadeTurnsItemsIntoAButton) {
  UIDRef frame = doc.frame(layer, PMRect(100, 100, 150, 120));
  // Measured before the change, because the frame becomes a child of the new button and the button
  // should cover exactly the same area.
  PMRect bounds = doc.bounds(frame.GetUID());
  UIDList result;
  ASSERT_EQ(facade()->CreateAppearanceItem(UIDList(frame), ClassID(kButtonBoss), &result), kSuccess);
  ASSERT_EQ(result.Length(), 1);
  UIDRef made = result.GetRef(0);
  EXPECT_EQ(doc.db()->GetClass(made.GetUID()), ClassID(kButtonBoss));
  EXPECT_EQ(query<IHierarchy>(frame)->GetParentUID(), made.GetUID());
  // The last child is the one added last, so the button takes a place at the end of the layer,
  // with the frame now below it and not beside it.
  auto layerHier = query<IHierarchy>(layer);
  EXPECT_EQ(layerHier->GetChildUID(layerHier->GetChildCount() - 1), made.GetUID());
  EXPECT_EQ(doc.bounds(made.GetUID()), bounds);
  EXPECT_EQ(behaviors(made), 0);

  // A single undo both removes the button and returns the frame to the layer.
  ASSERT_TRUE(zhost::CommandProcessor::undo());
  EXPECT_EQ(query<IHierarchy>(frame)->GetParentUID(), layer.GetUID());
  EXPECT_FALSE(doc.db()->IsValidUID(made.GetUID()));
}

TEST_F(HostInteractiveTest, FacadeRefusesWhatCannotBecomeAButton) {
  UIDRef frame = doc.frame(layer, PMRect(100, 100, 150, 120));
  UID second = doc.newLayer("second");
  UIDRef other = doc.frame(doc.spreadLayer(doc.spread(0), 1), PMRect(200, 100, 250, 120));
  Doc closed = newDocument("closed");
  UIDRef gone = closed.frame(closed.spreadLayer(closed.spread(0), 0), PMRect(0, 0, 10, 10));
  // Closing leaves "gone" pointing into a document that is no longer open, which is what the last
  // case passes in.
  zhost::Documents::close(closed.db());
  int32 undoBefore = zhost::CommandProcessor::undoCount();
  UIDList both(frame);
  both.Append(other.GetUID());
  struct Case {
    const char* name;
    UIDList items;
    uint32 kind;
    ErrorCode error;
  };
  // The rows cover a class that is no button, items with different parents, an item already inside
  // a state of the multi-state object, and a reference into a closed document.
  const Case cases[] = {
      {"not a button", UIDList(frame), kGroupItemBoss, kWrongItemError},
      {"two layers", both, kButtonBoss, kWrongItemError},
      {"inside a state", UIDList(doc.at(query<IHierarchy>(doc.at(stateUID(mso, 0)))->GetChildUID(0))), kButtonBoss,
       kWrongItemError},
      {"closed document", UIDList(gone), kButtonBoss, kClosedDocumentError},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    UIDList result;
    EXPECT_EQ(facade()->CreateAppearanceItem(c.items, ClassID(c.kind), &result), c.error);
    // The facade also sets the global error code; cleared here so one case's error does not reach
    // the next.
    ErrorUtils::PMSetGlobalErrorCode(kSuccess);
    EXPECT_TRUE(result.IsEmpty());
  }
  // The layer is locked only now. Earlier, the "two layers" case would have met the lock as well,
  // and its refusal would not have shown that mixed layers are the reason.
  ASSERT_EQ(doc.layerFlag(kLockLayerCmdBoss, second, true), kSuccess);
  // Counted again because locking the layer runs a command of its own.
  undoBefore = zhost::CommandProcessor::undoCount();
  UIDList result;
  EXPECT_EQ(facade()->CreateAppearanceItem(UIDList(other), ClassID(kButtonBoss), &result), kLockedLayerError);
  ErrorUtils::PMSetGlobalErrorCode(kSuccess);
  EXPECT_EQ(query<IHierarchy>(frame)->GetParentUID(), layer.GetUID());
  EXPECT_EQ(zhost::CommandProcessor::undoCount(), undoBefore);
}

TEST_F(HostInteractiveTest, FacadeCopiesItemsIntoANewState) {
  Doc source = newDocument("source");
  UIDRef sourceMso = zhost::PageItems::multiStateObject(source.spreadLayer(source.spread(0), 0),
                                                        {{"detail", {PMRect(0, 0, 10, 10), PMRect(10, 0, 30, 10)}}});
  auto sourceState = InterfacePtr<IHierarchy>(source.db(), UID(uint32(stateUID(sourceMso, 0))), PMIID(IHierarchy::kDefaultIID));
  // The list is bound to the source database, so the facade is handed items of another document
  // and has to copy them across.
  UIDList items(source.db());
  for (int32 i = 0; i < sourceState->GetChildCount(); ++i) items.Append(sourceState->GetChildUID(i));

  auto states = query<IAppearanceList>(mso);
  // Makes "detail" at index 1 active. The new state goes in at the same index, so the active one
  // must move on to 2.
  states->SetActiveState(1);
  UIDList result;
  ASSERT_EQ(facade()->CreateState(mso, items, 1, PMString("detail2"), &result), kSuccess);
  ASSERT_EQ(result.Length(), 1);
  UID made = result[0];
  ASSERT_EQ(states->GetStateCount(), 3);
  EXPECT_EQ(states->GetNthStateUID(1), made);
  EXPECT_EQ(states->GetStateName(made).GetUTF8String(), "detail2");
  EXPECT_EQ(states->GetActiveState(), 2);  // the state that was active stays so
  EXPECT_EQ(query<IHierarchy>(doc.at(made))->GetChildCount(), 2);
  // The source state keeps both its items: they were copied, not moved.
  EXPECT_EQ(sourceState->GetChildCount(), 2);

  std::string file = (folder / "states.zdoc").string();
  ASSERT_EQ(zhost::Documents::save(doc.db(), file), kSuccess);
  UIDRef reopened;
  ASSERT_EQ(zhost::Documents::open(file, &reopened), kSuccess);
  InterfacePtr<IAppearanceList> reread(reopened.GetDataBase(), mso.GetUID(), PMIID(IAppearanceList::kDefaultIID));
  EXPECT_EQ(reread->GetStateName(reread->GetNthStateUID(1)).GetUTF8String(), "detail2");

  ASSERT_TRUE(zhost::CommandProcessor::undo());
  EXPECT_EQ(states->GetStateCount(), 2);
  // Undo also has to shift the active index back from 2 to 1, or it would point past the two
  // states that remain.
  EXPECT_EQ(states->GetActiveState(), 1);
  EXPECT_FALSE(doc.db()->IsValidUID(made));

  // A target that is no multi-state object changes nothing.
  EXPECT_EQ(facade()->CreateState(button, items, -1, PMString("x"), &result), kWrongItemError);
  ErrorUtils::PMSetGlobalErrorCode(kSuccess);
  EXPECT_EQ(states->GetStateCount(), 2);
}
