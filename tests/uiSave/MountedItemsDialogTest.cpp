// The unlock and remount items dialogs, opened by their menu actions on a
// document with two mounted cells: the rows shown, picking, and what OK does
// to the document (and, remounting, asks the server).

#include <gmock/gmock.h>

#include "IIDXMLElement.h"
#include "IXMLUtils.h"
#include "IinZOLTPageItemData.h"
#include "inZOLTHostGlue.h"
#include "UiSaveFixture.h"
#include "generic/uiModels/dtpMountedItemsDialogData.h"
#include "ui/Selection.h"

namespace {
// Plays a user's steps on the unlock and remount dialogs and then checks the document and the
// requests sent. A test queues its steps first and chooses the menu action last, since the steps
// run while the dialog is open and the checks read what they recorded. The fixture mounts two
// frames on the same planned page, one locked and one not, and forgets the requests made up to
// then. Locks are read back from the frames, picks from the dialog's data, and a remount is
// recognised by a request for the plan.
constexpr int32 kMounted = 4725;
constexpr uint32 kUnlockAction = 0xA7B60;
constexpr uint32 kRemountAction = 0xA7B61;
constexpr uint32 kList = 0xA7BE0;
constexpr uint32 kLockedBox = 0xA7B2C;
const zhost::ui::Target kMountedDialog = zhost::ui::Target::dialog(kMounted);

class MountedItemsTest : public UiSaveTest {
 protected:
  void SetUp() override {
    UiSaveTest::SetUp();
    // A fatal assertion in the base SetUp leaves only that function, so without this check the
    // frames would be built on a half-prepared document.
    if (HasFatalFailure()) return;
    // The tests find this frame's row by the text "Picked up" and the other's by "Template". Only
    // this one starts locked, so it alone can show that an unlock happened.
    first = mountedFrame(40, L"cell-A", L"3", true);
    second = mountedFrame(300, L"cell-B", L"1", false);
    server().clearRequests();
  }

  // A frame of P-SPADE mounted into a cell of the planned page PP-1, with its
  // own placement element.
  UIDRef mountedFrame(double top, const std::wstring& cellID, const std::wstring& mountType, bool locked) {
    // Positions are relative to the page's bounds on the pasteboard. With tops of 40 and 300 and a
    // height of 80, the frames cover 40 to 120 and 300 to 380 and do not overlap.
    const PMRect page = zhost::Layout::pasteboardBounds(doc.at(doc.page(0)));
    const UIDRef item = doc.frame(doc.spreadLayer(doc.spread(0), 0),
                                  PMRect(page.Left() + 300, page.Top() + top, page.Left() + 400, page.Top() + top + 80));
    // A placement element under the root, and below it the element that marks the frame.
    InterfacePtr<IXMLUtils> xml(static_cast<IXMLUtils*>(UtilsBoss::QueryUtils(PMIID(IXMLUtils::kDefaultIID))));
    InterfacePtr<IIDXMLElement> root(xml->QueryRootElement(doc.db()));
    const UIDRef placement = zhost::XMLElements::create(doc.db(), root->GetXMLReference().GetUID(), "ZOLTPLACE");
    UIDRef tagList = xml->GetTagList(doc.db());
    const WideString tagName(PMString("Item"));
    UID tag = InterfacePtr<IXMLTagList>(tagList, PMIID(IXMLTagList::kDefaultIID))->GetTag(tagName);
    // The tag is created only when the document lacks it. The second frame finds at the latest the
    // one made for the first.
    if (tag == kInvalidUID) {
      InterfacePtr<IXMLTagCommands> tags(
          static_cast<IXMLTagCommands*>(UtilsBoss::QueryUtils(PMIID(IXMLTagCommands::kDefaultIID))));
      tags->CreateTag(tagList, tagName, 0, &tag);
    }
    InterfacePtr<IXMLElementCommands> elements(
        static_cast<IXMLElementCommands*>(UtilsBoss::QueryUtils(PMIID(IXMLElementCommands::kDefaultIID))));
    XMLReference created;
    elements->CreateElement(tag, item.GetUID(), XMLReference(doc.db(), placement.GetUID()), -1, 0, 0, &created);
    InterfacePtr<IXMLAttributeCommands> attributes(
        static_cast<IXMLAttributeCommands*>(UtilsBoss::QueryUtils(PMIID(IXMLAttributeCommands::kDefaultIID))));
    // The attributes go on the placement element, the parent of the element tied to the frame.
    const UIDRef& element = placement;
    // The first pair is spelled out because it fixes the list's element type; the plain braces
    // after it convert to that type. CL is 10 for cell-A and 20 for the other cell.
    for (const auto& [name, value] :
         {std::pair<std::wstring, std::wstring>{L"O", L"P-SPADE"}, {L"OT", L"Product"}, {L"PL", L"PP-1"},
          {L"CID", cellID}, {L"T", L"name.indd"}, {L"CL", cellID == L"cell-A" ? L"10" : L"20"}, {L"MT", mountType}})
      EXPECT_EQ(attributes->CreateAttribute(element, toWideString(name), toWideString(value), 0), kSuccess);
    InterfacePtr<IinZOLTPageItemData> data(item, PMIID(IinZOLTPageItemData::kDefaultIID));
    EXPECT_TRUE(data);
    // An ASSERT cannot be used in a function that returns a value, so the check above does not
    // stop here and the pointer needs its own test.
    if (data) {
      // The data is read, changed and written back whole, so the other fields keep their values
      // and only the lock differs.
      dtpZOLTPageItemDataHolder holder = data->getPageItemData();
      holder.IL = locked;
      data->setPageItemData(holder);
    }
    return item;
  }
  // A frame without page item data also reads as not locked.
  static bool isLocked(const UIDRef& item) {
    InterfacePtr<IinZOLTPageItemData> data(item, PMIID(IinZOLTPageItemData::kDefaultIID));
    return data && data->getPageItemData().IL;
  }
  // Goes from the active selection to its integrator and takes the first layout target. Where no
  // selection, integrator or target is found, the result is an empty list.
  static UIDList layoutSelection() {
    InterfacePtr<ISelectionUtils> utils(
        static_cast<ISelectionUtils*>(UtilsBoss::QueryUtils(PMIID(ISelectionUtils::kDefaultIID))));
    ISelectionManager* manager = utils ? utils->GetActiveSelection() : nil;
    InterfacePtr<IIntegratorTarget> integrator(manager, PMIID(IIntegratorTarget::kDefaultIID));
    if (!integrator) return UIDList();
    auto suites = integrator->GetTarget(PMIID(ILayoutTarget::kDefaultIID));
    if (suites->empty()) return UIDList();
    InterfacePtr<ILayoutTarget> target(suites->front(), PMIID(ILayoutTarget::kDefaultIID));
    return target ? target->GetUIDList() : UIDList();
  }
  // The requests for the mounted object's plan, which only a remount sends.
  std::size_t planRequests() const {
    // Both frames name PP-1 as their plan, so an object request with this ID in its body counts,
    // whichever frame caused it.
    std::size_t count = 0;
    for (const auto& request : server().requestsTo("/IntegrationAPI/ObjectRetrievalWS"))
      if (request.body.find("<objectID>PP-1</objectID>") != std::string::npos) ++count;
    return count;
  }

  UIDRef first;
  UIDRef second;
};
}  // namespace

TEST_F(MountedItemsTest, UnlockingUnlocksThePickedItemsAndNeverRemounts) {
  Driver::queue(picture(kMounted, "unlock.png"));
  // Queued before the pick, so it records the OK button while no row is chosen.
  Driver::queue(look(kMounted, {1}));
  Driver::queue(Step::custom("select tree rows", kMountedDialog, kList, "Picked up"));
  Driver::queue(Step::press(kMountedDialog, 1));
  ASSERT_EQ(AppDriver::chooseAction(ActionID(kUnlockAction)), "");
  EXPECT_THAT(Driver::failures(), ::testing::IsEmpty());
  EXPECT_THAT(drawnTexts(), ::testing::IsSupersetOf({"Unlock items", "P-SPADE", "Picked up", "Template"}));
  ASSERT_EQ(seen.size(), 1u);
  EXPECT_FALSE(seen[0].enabled) << "OK waits for a pick";
  EXPECT_FALSE(isLocked(first));
  // This frame was never locked; the check shows that unlocking the other one leaves it so.
  EXPECT_FALSE(isLocked(second));
  EXPECT_EQ(planRequests(), 0u) << "nothing remounted";
  EXPECT_TRUE(takeAssertions().empty());
}

TEST_F(MountedItemsTest, PickingSelectsOneItemsFramesAndOKFollowsThePick) {
  Driver::queue(Step::custom("select tree rows", kMountedDialog, kList, "Picked up"));
  Driver::queue(Step::custom("save check", kMountedDialog));
  // The step names both rows, one to a line, so the pick grows from one item to two between the
  // two checks.
  Driver::queue(Step::custom("select tree rows", kMountedDialog, kList, "Picked up\nTemplate"));
  Driver::queue(Step::custom("save check", kMountedDialog));
  Driver::queue(Step::custom("save deselect", kMountedDialog, kList));
  Driver::queue(look(kMounted, {1, kLockedBox}));
  Driver::queue(Step::press(kMountedDialog, 2));
  std::vector<UIDList> selections;
  std::vector<std::vector<bool>> picks;
  // The step may be registered after it was queued, as long as that happens before the action
  // opens the dialog. It captures local vectors by reference, so it must run within this test.
  Driver::registerStep("save check", [&](const Step&) {
    selections.push_back(layoutSelection());
    picks.push_back({dtpMountedItemsDialogData::isChosen(0), dtpMountedItemsDialogData::isChosen(1)});
    return std::string();
  });
  ASSERT_EQ(AppDriver::chooseAction(ActionID(kRemountAction)), "");
  EXPECT_THAT(Driver::failures(), ::testing::IsEmpty());
  ASSERT_EQ(selections.size(), 2u);
  EXPECT_EQ(selections[0].Length(), 1);
  EXPECT_EQ(selections[0].GetRef(0), first) << "one pick selects its frame";
  EXPECT_EQ(picks[0], (std::vector<bool>{true, false}));
  EXPECT_EQ(selections[1].Length(), 1) << "two picks leave the layout selection as it was";
  EXPECT_EQ(picks[1], (std::vector<bool>{true, true}));
  ASSERT_EQ(seen.size(), 2u);
  EXPECT_FALSE(seen[0].enabled) << "no pick left: OK disabled again";
  EXPECT_FALSE(seen[1].enabled) << "the locked box is never the user's";
  EXPECT_TRUE(isLocked(first)) << "cancelled: nothing unlocked";
}

TEST_F(MountedItemsTest, RemountingUnlocksFirstThenAsksTheServerForThePlan) {
  Driver::queue(picture(kMounted, "remount.png"));
  Driver::queue(Step::custom("select tree rows", kMountedDialog, kList, "Picked up"));
  Driver::queue(Step::press(kMountedDialog, 1));
  ASSERT_EQ(AppDriver::chooseAction(ActionID(kRemountAction)), "");
  EXPECT_THAT(Driver::failures(), ::testing::IsEmpty());
  EXPECT_THAT(drawnTexts(), ::testing::Contains("Remount items"));
  // SetUp cleared the earlier requests, so a plan request counted below comes from this remount.
  EXPECT_FALSE(isLocked(first));
  EXPECT_GT(planRequests(), 0u) << "the plan is asked for to remount";
}

// Uses the base fixture, so no frame is mounted. The dialog still opens and has to be closed with
// Cancel.
TEST_F(UiSaveTest, ADocumentWithoutMountedItemsShowsAnEmptyListAndNoOK) {
  Driver::queue(look(kMounted, {1}));
  Driver::queue(Step::press(kMountedDialog, 2));
  ASSERT_EQ(AppDriver::chooseAction(ActionID(kRemountAction)), "");
  EXPECT_THAT(Driver::failures(), ::testing::IsEmpty());
  EXPECT_EQ(dtpMountedItemsDialogData::getNumItems(), 0u);
  ASSERT_EQ(seen.size(), 1u);
  EXPECT_FALSE(seen[0].enabled);
}
