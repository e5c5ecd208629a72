// The button and multi-state helpers: a button's URL behaviour, and the
// states of a multi-state object found by the frame types and place records
// of the frames each state shows.

#include <memory>

#include "../support/LogFileTestFixture.h"
#include "../support/PageItemDocument.h"
#include "HostTesting.h"
#include "IinZOLTPageItemData.h"
#include "dtpPageItemIDData.h"
#include "dtpZOLTPageItemDataHolder.h"
#include "dtpZOLTPlaceDataHolder.h"
#include "inZOLTPageItemButtonHelper.h"
#include "inZOLTPageItemHelper.h"
#include "inZOLTPageItemMultiStateHelper.h"
#include "PageItemHelperTestData.h"

namespace {
}  // namespace

// Drives the button helper and the multi-state helper against a new document for each test. The
// fixture builds multi-state objects with one frame per state, writes a frame type into each frame
// and, where a test needs it, hangs a place record on the frame. The helpers then answer from the
// document alone, and the tests compare the state UIDs, URL text, undo count and log with what was
// built. Place records need their XML element and mark first, and the document must be gone before
// the base fixture is torn down.
class inZOLTInteractiveHelperTest : public LogFileTest {
 protected:
  inZOLTInteractiveHelperTest()
      : LogFileTest("zoltinteractive", "interactive", {{"inZOLTPageItemButtonHelper", "debug"},
                                                      {"inZOLTPageItemMultiStateHelper", "debug"}}) {}

  void SetUp() override {
    LogFileTest::SetUp();
    doc = std::make_unique<PageItemDocument>("interactive");
  }
  void TearDown() override {
    // The document goes first, so it never outlives what the base fixture set up before it.
    doc.reset();
    LogFileTest::TearDown();
  }

  // A multi-state object of one frame per state, each frame of the frame type given.
  UIDRef multiState(const std::vector<int32_t>& frameTypes) {
    // Each state is a name with the bounds of its frames. The width grows with the index, so
    // "state 2" holds a single frame 12 wide and no two states look alike.
    std::vector<std::pair<std::string, std::vector<PMRect>>> states;
    for (std::size_t i = 0; i < frameTypes.size(); ++i)
      states.push_back({"state " + std::to_string(i), {PMRect(0, 0, 10.0 + double(i), 10)}});
    UIDRef mso = doc->multiStateObject(states);
    for (std::size_t i = 0; i < frameTypes.size(); ++i) {
      dtpZOLTPageItemDataHolder data;
      data.FT = frameTypes[i];
      // The frame type is written straight through the frame's own interface, so building the
      // object does not depend on the helpers under test.
      InterfacePtr<IinZOLTPageItemData>(stateFrame(mso, int32(i)))->setPageItemData(data);
    }
    return mso;
  }
  // Goes from the state's index to its UID in the appearance list, then to the first child of that
  // state in the hierarchy. It looks at child 0 only, which is enough because multiState puts
  // exactly one frame in each state. The index must be an existing state, as nothing is checked
  // here.
  UIDRef stateFrame(const UIDRef& mso, int32 state) const {
    InterfacePtr<IAppearanceList> list(mso);
    InterfacePtr<IHierarchy> stateHier(doc->db(), list->GetNthStateUID(state));
    return doc->at(stateHier->GetChildUID(0));
  }
  // The helper answers with a state's UID as a number, not with its index, so the expected index
  // of a case has to pass through here before the comparison.
  int32 stateUID(const UIDRef& mso, int32 state) const {
    return int32(InterfacePtr<IAppearanceList>(mso)->GetNthStateUID(state).Get());
  }
  int32 activeState(const UIDRef& mso) const { return InterfacePtr<IAppearanceList>(mso)->GetActiveState(); }
  // Marks the frame with a place element that refers to the object.
  void placeRecord(const UIDRef& frame, const wchar_t* objectID) {
    // The order matters: the element must exist and the frame must be marked with it before the
    // helper can store a record, because the record is kept on that element.
    UIDRef place = doc->element(doc->rootElement(), "ZOLTPLACE");
    doc->mark(frame, place, "Image");
    dtpZOLTPlaceDataHolder record;
    record.O = dtpZOLTObjectRef(objectID, L"Product");
    // A failed ASSERT in this void method leaves only the method, so the calling test goes on.
    ASSERT_TRUE(inZOLTPageItemHelper(frame).setPlaceDataHolder(record));
  }
  bool logged(const std::string& text) { return takeLog().find(text) != std::string::npos; }

  std::unique_ptr<PageItemDocument> doc;
};

TEST_F(inZOLTInteractiveHelperTest, ButtonURLChangesOnlyWhenItDiffers) {
  UIDRef button = doc->button(PMRect(0, 0, 50, 20), "https://example.com/a");
  inZOLTPageItemButtonHelper helper;
  // A helper built without an item is bound to the button here, before the first question is
  // asked.
  helper.setPageItemIDData(dtpPageItemIDData(button));
  EXPECT_EQ(helper.getButtonURLText(), L"https://example.com/a");
  EXPECT_EQ(helper.getBehaviorUIDs().Length(), 1);

  // An equal text answers false and runs no command, so true means that the document has really
  // changed.
  EXPECT_FALSE(helper.setButtonURLText(L"https://example.com/a"));
  EXPECT_EQ(undoCount(), 0);
  // The letter outside ASCII shows that the text survives the way into the document and back.
  EXPECT_TRUE(helper.setButtonURLText(L"https://example.com/\u00e4"));
  EXPECT_EQ(helper.getButtonURLText(), L"https://example.com/\u00e4");
  EXPECT_EQ(undoCount(), 1);
  ASSERT_TRUE(zhost::CommandProcessor::undo());
  // The old text comes back through the same helper, so the getter reads the document and keeps no
  // copy of its own.
  EXPECT_EQ(helper.getButtonURLText(), L"https://example.com/a");
}

TEST_F(inZOLTInteractiveHelperTest, ItemsWithoutBehavioursHaveNoURL) {
  UIDRef bare = doc->button(PMRect(0, 0, 50, 20), "https://example.com/a");
  // The button is built whole and then loses its behaviour list, which gives an item that is a
  // button in all but that interface.
  zhost::testing::removeInterface(bare, PMIID(IBehaviorList::kDefaultIID));
  // This button has to be made now, as its document is closed further down.
  UIDRef closed = doc->button(PMRect(0, 30, 50, 50), "https://example.com/b");
  struct Case {
    const char* name;
    UIDRef item;
  };
  const Case cases[] = {{"button without behaviour list", bare},
                        {"frame", doc->frame(PMRect(100, 0, 110, 10))},
                        {"null", UIDRef::gNull}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    inZOLTPageItemButtonHelper helper(c.item);
    EXPECT_EQ(helper.getButtonURLText(), L"");
    EXPECT_FALSE(helper.setButtonURLText(L"https://example.com/c"));
  }
  // Closing waits until after the loop, because the items of the cases live in the same document.
  // The reference to the second button stays in hand and now points into a closed database.
  zhost::Documents::close(doc->db());
  inZOLTPageItemButtonHelper ofClosed(closed);
  EXPECT_EQ(ofClosed.getButtonURLText(), L"");
  EXPECT_FALSE(ofClosed.setButtonURLText(L"https://example.com/c"));
  EXPECT_EQ(undoCount(), 0);
}

// The search switches the active state as it goes. For {0, 15, 15} it passes state 0, stops at
// state 1 and leaves that active, never reaching state 2. For {0, 3, 0} no state matches, so it
// answers -1 with state 2 active.
TEST_F(inZOLTInteractiveHelperTest, DetailStateIsTheFirstHoldingADetailFrame) {
  struct Case {
    const char* name;
    std::vector<int32_t> frameTypes;
    int32 detail;  // index, -1 none
    int32 activeAfter;
  };
  const Case cases[] = {
      {"second of three", {0, 15, 15}, 1, 1},
      {"first", {15, 0}, 0, 0},
      {"none: the last state stays active", {0, 3, 0}, -1, 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Each case gets its own object, since a search leaves its mark on the active state.
    UIDRef mso = multiState(c.frameTypes);
    inZOLTPageItemMultiStateHelper helper(mso);
    // -1 means that no state was found and is compared as it is, while an index is first turned
    // into the state's UID.
    EXPECT_EQ(helper.getDetailState(), c.detail < 0 ? -1 : stateUID(mso, c.detail));
    EXPECT_EQ(helper.hasDetailState(), c.detail >= 0);
    EXPECT_EQ(activeState(mso), c.activeAfter);
  }
}

// Mode 0 asks for the overview state. Mode 1 asks for the detail state whose frame has the same
// place record as the button.
TEST_F(inZOLTInteractiveHelperTest, StateOfAButtonFollowsModeAndPlaceRecord) {
  // The last detail frame has no place record.
  UIDRef mso = multiState({0, 15, 15, 15});
  placeRecord(stateFrame(mso, 1), L"P1");
  placeRecord(stateFrame(mso, 2), L"P2");
  // An empty ID leaves the reference untouched, so the record equals a default one.
  auto record = [](const wchar_t* objectID) {
    dtpZOLTPlaceDataHolder r;
    if (*objectID) r.O = dtpZOLTObjectRef(objectID, L"Product");
    return r;
  };
  struct Case {
    const char* name;
    int mode;
    dtpZOLTPlaceDataHolder record;
    int32 state;  // index, -1 none
  };
  // P9 is compared with all three detail frames and matches none. The empty record differs from
  // those of P1 and P2 and so lands on state 3. Mode 2 answers -1 although state 1 does show P1.
  const Case cases[] = {
      {"overview", 0, record(L""), 0},
      {"detail of P2", 1, record(L"P2"), 2},
      {"detail of P1", 1, record(L"P1"), 1},
      {"object no detail frame shows", 1, record(L"P9"), -1},
      // Neither refers to an object: their empty records are the same.
      {"button without place record", 1, record(L""), 3},
      {"unknown mode", 2, record(L"P1"), -1},
  };
  // One helper serves all cases. P1 is asked for after P2, so a search must also find a state that
  // lies before the previous answer.
  inZOLTPageItemMultiStateHelper helper(mso);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(helper.getState(c.mode, c.record), c.state < 0 ? -1 : stateUID(mso, c.state));
  }
}

TEST_F(inZOLTInteractiveHelperTest, FramesWithoutLinkDataEndTheSearch) {
  UIDRef mso = multiState({0, 15});
  // State 1 would be a detail state, but state 0 comes first and has lost its link data. The
  // search ends there with -1 instead of skipping to the next state.
  zhost::testing::removeInterface(stateFrame(mso, 0), PMIID(IinZOLTPageItemData::kDefaultIID));
  inZOLTPageItemMultiStateHelper helper(mso);
  takeLog();
  EXPECT_EQ(helper.getDetailState(), -1);
  EXPECT_TRUE(logged("itemData"));
  EXPECT_EQ(helper.getState(0, dtpZOLTPlaceDataHolder()), -1);
  EXPECT_TRUE(logged("itemDataPtr"));
  // A plain frame has no appearance list, so the search cannot even start.
  EXPECT_EQ(inZOLTPageItemMultiStateHelper(doc->frame(PMRect(0, 0, 1, 1))).getDetailState(), -1);
  EXPECT_TRUE(logged("appearanceList"));
}
