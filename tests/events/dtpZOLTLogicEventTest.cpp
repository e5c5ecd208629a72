/*
 * Drives the shared logic event with plain pointers and made-up document references, without a
 * host document. A raise calls the LogicEventObserver callback before it returns, so the callback
 * sees the data the event holds just then, and the test checks afterwards that the resting values
 * are back. Most raises sit in case tables as std::function, so that one loop can hold many events
 * to the same rules. Further tests follow what flows the other way: texts an observer sets that
 * reach the raiser, value handlers that answer before the event does, and the check on names under
 * /restapi/. Because the event object is shared, observers live in narrow scopes and registered
 * handlers are taken off again.
 */
#include "dtpZOLTLogicEvent.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cwchar>
#include <functional>
#include <map>
#include <stdexcept>
#include <thread>

#include "../logicCode/indtpZOLTLogicEventFixture.h"
#include "LogicEventObserver.h"
#include "dtpPageItem.h"

namespace {

// Answers reads from a map and writes with a fixed code, and keeps a record of the writes. The
// tests use it to see which handler in the chain was asked and whose answer counted.
class RecordingValueHandler : public dtpZOLTLogicEvent::ValueHandler {
 public:
  // The bool tells "not my value" from "my value is empty". A name stored with an empty text gives
  // {true, L""} and ends the search; a missing name gives false, and the next handler or the event
  // itself answers.
  std::pair<bool, std::wstring> getValue(const std::wstring& name) override {
    auto found = values.find(name);
    if (found == values.end()) return {false, L""};
    return {true, found->second};
  }
  // The call is recorded before the answer is given and whatever that answer is, so the size of
  // sets counts how often this handler was asked.
  std::int32_t setValue(const std::wstring& name, const std::wstring& value) override {
    sets.push_back(name + L"=" + value);
    return answer;
  }
  std::map<std::wstring, std::wstring> values;
  std::vector<std::wstring> sets;
  // 1 takes the value, 2 refuses it, and other codes such as 0 or 7 pass the question on, as the
  // cases in ValueHandlersAreAskedFirstInTheirOrder show.
  std::int32_t answer = 0;
};

// Both references have a null database and differ in the UID alone, 7 against 9. That is enough
// for comparisons, and no document has to be open.
const UIDRef kDocument(nullptr, UID(7));
const UIDRef kOtherDocument(nullptr, UID(9));

}  // namespace

// Type numbers map to fixed hook names, with an empty name for numbers outside the table. The
// custom event, 32, is special: it has no name until one is raised, so the checks before that
// raise must come first.
TEST_F(LogicEventTest, HookNamesOfTheEventTable) {
  struct {
    std::int32_t type;
    const wchar_t* name;
  } cases[] = {{1, L"afterAddPage"},           {8, L"beforeMount"},       {12, L"completedMountItems"},
               {21, L"beforeParagraphStyleCreation"}, {27, L"notifyItemPickup"}, {30, L"performTableMountPlugin"},
               {31, L"beforeApplyToTemplate"}, {33, L"startApplyToTemplate"}, {36, L"afterCopyTemplateToDestination"},
               {37, L"afterSetRowData"},       {0, L""},                  {38, L""},
               {-1, L""},                      {32, L""}};
  for (const auto& c : cases) EXPECT_EQ(event().getEventName(c.type), c.name) << c.type;

  // The sweep runs from -5 to 99 and finds 36 names, which is what 1 to 37 give while 32 is still
  // unnamed. After a custom raise the same sweep would count 37.
  int named = 0;
  for (std::int32_t type = -5; type < 100; ++type) named += event().getEventName(type).empty() ? 0 : 1;
  EXPECT_EQ(named, 36);

  // The custom event's name stays after its raise, until the next one.
  event().raiseCustomEvent(nullptr, L"myEvent");
  EXPECT_EQ(event().getEventName(dtpZOLTLogicEvent::kCustomEvent), L"myEvent");
  // The name remembered for type 32 does not make the event current: the type is cleared after the
  // raise, so "event" reads empty.
  EXPECT_EQ(event().getValue(L"event"), L"");
}

// Each case is checked twice, by an observer while the raise runs and on the event after it
// returns. A value that appears too late fails the first check, one that stays too long fails the
// second.
TEST_F(LogicEventTest, ObserversSeeTheEventAndItsDataOnlyDuringTheRaise) {
  struct Case {
    const char* what;
    std::function<void(dtpZOLTLogicEvent&)> raise;
    std::int32_t type;
    // Expected as text, since getValue answers numbers that way. L"-1" means that the raise names
    // no page; L"0" is a real page number, as the autopage case shows.
    const wchar_t* pageID;
    const wchar_t* styleName;
    UIDRef document;
  };
  const Case cases[] = {
      {"unmount", [](dtpZOLTLogicEvent& e) { e.raiseBeforeUnmount(nullptr, 4); }, 18, L"4", L"", UIDRef()},
      {"autopage", [](dtpZOLTLogicEvent& e) { e.raiseAfterAutopage(nullptr, 0); }, 2, L"0", L"", UIDRef()},
      {"style", [](dtpZOLTLogicEvent& e) { e.raiseBeforeParagraphStyleCreation(kDocument, L"Body"); }, 21, L"-1",
       L"Body", kDocument},
      {"style after", [](dtpZOLTLogicEvent& e) { e.raiseAfterParagraphStyleCreation(kDocument, L"Head"); }, 22,
       L"-1", L"Head", kDocument},
      {"insert", [](dtpZOLTLogicEvent& e) { e.raiseBeforeInsertPages(kDocument); }, 19, L"-1", L"", kDocument},
      {"add page", [](dtpZOLTLogicEvent& e) { e.raiseAfterAddPage(kDocument); }, 1, L"-1", L"", kDocument},
      {"mount", [](dtpZOLTLogicEvent& e) { e.raiseBeforeMount(nullptr, nullptr); }, 8, L"-1", L"", UIDRef()},
      {"custom", [](dtpZOLTLogicEvent& e) { e.raiseCustomEvent(nullptr, L"cust"); }, 32, L"-1", L"", UIDRef()},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    int calls = 0;
    // Built anew in each round, because the callback refers to this round's case and counter and
    // must not outlive them.
    LogicEventObserver observer([&](dtpZOLTLogicEvent& e) {
      ++calls;
      EXPECT_EQ(e.getType(), c.type);
      // Compared with the name table rather than a literal, so the custom case is covered too: its
      // name is set by the raise itself, here L"cust".
      EXPECT_EQ(e.getValue(L"event"), e.getEventName(c.type));
      EXPECT_EQ(e.getValue(L"pageID"), c.pageID);
      EXPECT_EQ(e.getValue(L"paragraphStyleName"), c.styleName);
      EXPECT_EQ(e.getDocumentRef(), c.document);
    });
    c.raise(event());
    // The expectations in the callback prove nothing if it never runs, so the count must be
    // exactly one.
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(event().getType(), 0);
    EXPECT_EQ(event().getValue(L"event"), L"");
    EXPECT_EQ(event().getValue(L"pageID"), L"-1");
    EXPECT_EQ(event().getParagraphStyleName(), L"");
    EXPECT_EQ(event().getDocumentRef(), UIDRef::gNull);
  }
}

// The borrowed data of a raise as the accessors show it; the defaults are the
// resting values outside any raise.
struct Held {
  dtpPlaceData* data = nullptr;
  dtpZOLTLogicEvent::MountItems* items = nullptr;
  dtpPageItem* item = nullptr;
  dtpPlaceHandler* handler = nullptr;
  dtpObjectWriteDetail* detail = nullptr;
  // The resting page is -1 and not 0, because 0 is a page number a raise can hold.
  std::int32_t page = -1;
  std::wstring style = L"";
  UIDRef document = UIDRef::gNull;
};

// The braces fill Held by position, so the accessors must be listed in the order of its members.
// The pointers stay borrowed, while the style text is copied and can be compared after the event
// has dropped its own.
Held heldBy(const dtpZOLTLogicEvent& e) {
  return {e.getPlaceData(),   e.getMountItems(), e.getPageItem(),          e.getPlaceHandler(),
          e.getWriteDetail(), e.getPageNumber(), e.getParagraphStyleName(), e.getDocumentRef()};
}

// Compares member by member, so a failure names the value that differs, and the surrounding trace
// names the raise.
void expectHeld(const Held& seen, const Held& want) {
  EXPECT_EQ(seen.data, want.data);
  EXPECT_EQ(seen.items, want.items);
  EXPECT_EQ(seen.item, want.item);
  EXPECT_EQ(seen.handler, want.handler);
  EXPECT_EQ(seen.detail, want.detail);
  EXPECT_EQ(seen.page, want.page);
  EXPECT_EQ(seen.style, want.style);
  EXPECT_EQ(seen.document, want.document);
}

// Runs each raise twice, once with an observer that returns and once with one that throws. Both
// ways out must lead to the same resting values, or the event would keep pointers to objects its
// raiser may already have destroyed.
TEST_F(LogicEventTest, EveryRaiseHoldsItsOwnDataAndClearsItOnEveryWayOut) {
  // The event never looks behind these pointers, so stand-ins will do; a page
  // item is asked for its helper, so it is a real one (without helper).
  alignas(16) static char fakes[4][16];
  auto* data = reinterpret_cast<dtpPlaceData*>(fakes[0]);
  dtpPageItem pageItem;
  auto* item = &pageItem;
  auto* handler = reinterpret_cast<dtpPlaceHandler*>(fakes[2]);
  auto* detail = reinterpret_cast<dtpObjectWriteDetail*>(fakes[3]);
  dtpZOLTLogicEvent::MountItems list;
  auto* items = &list;
  using E = dtpZOLTLogicEvent;
  struct Case {
    const char* what;
    std::function<void(E&)> raise;
    std::int32_t type;
    // Members a case does not name keep their resting defaults, so each row also says what the
    // raise must not hold. For "afterMount" only data and handler are named; the mount items must
    // therefore be null and the page -1.
    Held held;
  };
  const Case cases[] = {
      {"beforeMount", [&](E& e) { e.raiseBeforeMount(data, nullptr); }, 8, {.data = data}},
      {"afterMount", [&](E& e) { e.raiseAfterMount(data, nullptr, handler); }, 3, {.data = data, .handler = handler}},
      {"startApply", [&](E& e) { e.raiseStartApplyToTemplate(data, items, handler); }, 33,
       {.data = data, .items = items, .handler = handler}},
      {"beforeApply", [&](E& e) { e.raiseBeforeApplyToTemplate(data, items, handler); }, 31,
       {.data = data, .items = items, .handler = handler}},
      {"afterApply", [&](E& e) { e.raiseAfterApplyToTemplate(items, handler); }, 28,
       {.items = items, .handler = handler}},
      {"beforeCopy", [&](E& e) { e.raiseBeforeCopyTemplateToDestination(data, handler); }, 35,
       {.data = data, .handler = handler}},
      {"afterCopy", [&](E& e) { e.raiseAfterCopyTemplateToDestination(data, handler); }, 36,
       {.data = data, .handler = handler}},
      {"beforeAdjust", [&](E& e) { e.raiseBeforeMountAdjust(items); }, 9, {.items = items}},
      {"afterAdjust", [&](E& e) { e.raiseAfterMountAdjust(items); }, 4, {.items = items}},
      {"completed", [&](E& e) { e.raiseCompletedMountItems(items, handler); }, 12,
       {.items = items, .handler = handler}},
      {"beforeRelocate", [&](E& e) { e.raiseBeforeRelocateMountItems(items, handler); }, 14,
       {.items = items, .handler = handler}},
      {"afterRelocate", [&](E& e) { e.raiseAfterRelocateMountItems(items, handler); }, 15,
       {.items = items, .handler = handler}},
      {"splitMounted", [&](E& e) { e.raiseSplitMountedItem(item); }, 16, {.item = item}},
      {"splitRemainder", [&](E& e) { e.raiseSplitRemainderItem(item); }, 17, {.item = item}},
      {"beforeAddPage", [&](E& e) { e.raiseBeforeAddPage(kDocument); }, 7, {.document = kDocument}},
      {"afterAddPage", [&](E& e) { e.raiseAfterAddPage(kDocument); }, 1, {.document = kDocument}},
      {"beforeInsert", [&](E& e) { e.raiseBeforeInsertPages(kDocument); }, 19, {.document = kDocument}},
      {"afterInsert", [&](E& e) { e.raiseAfterInsertPages(kOtherDocument); }, 20, {.document = kOtherDocument}},
      {"beforeStyle", [&](E& e) { e.raiseBeforeParagraphStyleCreation(kDocument, L"Body"); }, 21,
       {.style = L"Body", .document = kDocument}},
      {"afterStyle", [&](E& e) { e.raiseAfterParagraphStyleCreation(kDocument, L"Head"); }, 22,
       {.style = L"Head", .document = kDocument}},
      {"unmount", [&](E& e) { e.raiseBeforeUnmount(nullptr, 4); }, 18, {.page = 4}},
      {"autopage", [&](E& e) { e.raiseAfterAutopage(nullptr, 0); }, 2, {.page = 0}},
      {"write", [&](E& e) { e.raiseBeforeDocumentWrite(nullptr, detail); }, 13, {.detail = detail}},
      {"beforePagePickup", [&](E& e) { e.raiseBeforePagePickup(nullptr, data, handler); }, 23,
       {.data = data, .handler = handler}},
      {"afterPagePickup", [&](E& e) { e.raiseAfterPagePickup(nullptr, data); }, 24, {.data = data}},
      {"beforeLayoutPickup", [&](E& e) { e.raiseBeforeLayoutPickup(nullptr, data, handler); }, 25,
       {.data = data, .handler = handler}},
      {"afterLayoutPickup", [&](E& e) { e.raiseAfterLayoutPickup(nullptr, data); }, 26, {.data = data}},
      {"itemPickup",
       [&](E& e) {
         // The raise takes the state by reference and can write to it, so it needs a variable of
         // its own and not a literal.
         bool state = true;
         e.raiseNotifyItemPickup(handler, item, state);
       },
       27, {.item = item, .handler = handler}},
      {"rowData", [&](E& e) { e.raiseAfterSetRowData(item, 3); }, 37, {.item = item}},
      {"columnBalancing", [&](E& e) { e.raiseAfterColumnBalancing(nullptr, data); }, 34, {.data = data}},
      {"custom", [&](E& e) { e.raiseCustomEvent(nullptr, L"cust"); }, 32, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    {
      // The braces end this observer's life before the throwing one is registered. Otherwise both
      // would hear the second raise.
      int calls = 0;
      LogicEventObserver observer([&](E& e) {
        ++calls;
        EXPECT_EQ(e.getType(), c.type);
        expectHeld(heldBy(e), c.held);
      });
      c.raise(event());
      EXPECT_EQ(calls, 1);
      EXPECT_EQ(event().getType(), 0);
      expectHeld(heldBy(event()), Held());
    }
    {
      LogicEventObserver observer([](E&) { throw std::runtime_error("observer failed"); });
      // The exception has to reach the raiser. The event cleans up on the way but must not swallow
      // it.
      EXPECT_THROW(c.raise(event()), std::runtime_error);
      EXPECT_EQ(event().getType(), 0);
      expectHeld(heldBy(event()), Held());
    }
  }
}

// An observer may raise another event while the first one is still running. The inner raise has to
// restore what it found, not simply clear it, because the outer event goes on using its document.
TEST_F(LogicEventTest, AddPageInsideAnotherEventPutsThatEventsDocumentBack) {
  UIDRef seenAfterInner;
  LogicEventObserver observer([&](dtpZOLTLogicEvent& e) {
    // The inner raise calls this same observer again. Without the return on other types it would
    // raise once more on each call and never end.
    if (e.getType() != dtpZOLTLogicEvent::kBeforeInsertPages) return;
    e.raiseBeforeAddPage(kOtherDocument);
    // Read after the inner raise is over and before the outer one is. The reference must be UID 7
    // again, neither 9 from the inner raise nor null.
    seenAfterInner = e.getDocumentRef();
  });
  event().raiseBeforeInsertPages(kDocument);
  EXPECT_EQ(seenAfterInner, kDocument);
  EXPECT_EQ(event().getDocumentRef(), UIDRef::gNull);
}

// An observer's exception must release the event's lock as well as its data, or the next thread
// that wants to raise an event would wait for good.
TEST_F(LogicEventTest, AnExceptionLeavesNoEventDataAndReleasesTheLock) {
  struct Case {
    const char* what;
    std::function<void(dtpZOLTLogicEvent&)> raise;
  };
  const Case cases[] = {
      {"unmount", [](dtpZOLTLogicEvent& e) { e.raiseBeforeUnmount(nullptr, 4); }},
      {"style", [](dtpZOLTLogicEvent& e) { e.raiseBeforeParagraphStyleCreation(kDocument, L"Body"); }},
      {"add page", [](dtpZOLTLogicEvent& e) { e.raiseAfterAddPage(kDocument); }},
      {"row", [](dtpZOLTLogicEvent& e) { e.raiseAfterSetRowData(nullptr, 12); }},
  };
  LogicEventObserver observer([](dtpZOLTLogicEvent&) { throw std::runtime_error("observer failed"); });
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_THROW(c.raise(event()), std::runtime_error);
    EXPECT_EQ(event().getType(), 0);
    EXPECT_EQ(event().getPageNumber(), -1);
    EXPECT_EQ(event().getParagraphStyleName(), L"");
    EXPECT_EQ(event().getDocumentRef(), UIDRef::gNull);
    EXPECT_EQ(event().getPageItem(), nullptr);
    bool lockFree = false;
    // The lock is tried from a second thread because a try on the raising thread proves nothing:
    // on a recursive mutex it would succeed even while that thread still held the lock.
    std::thread other([&] {
      lockFree = dtpZOLTLogicEvent::getLock().try_lock();
      // Given back on the thread that took it, as a mutex requires, so that the next case finds it
      // free.
      if (lockFree) dtpZOLTLogicEvent::getLock().unlock();
    });
    // The join comes before lockFree is read. It makes the other thread's write visible, so a
    // plain bool is enough.
    other.join();
    EXPECT_TRUE(lockFree);
  }
}

TEST_F(LogicEventTest, PickupStateAndRetriggerFlagGoBackToTheRaiser) {
  struct {
    // Only the exact text "1" stores true. "true", "01" and "1 " are accepted by setValue but
    // store false, with no trimming and no reading as a number.
    const wchar_t* value;
    bool stored;
  } cases[] = {{L"1", true}, {L"0", false}, {L"true", false}, {L"01", false}, {L"1 ", false}, {L"", false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << "value '" << std::string(c.value, c.value + wcslen(c.value)) << "'");
    LogicEventObserver observer([&](dtpZOLTLogicEvent& e) {
      EXPECT_EQ(e.getValue(L"pickupItemState"), L"1");
      EXPECT_TRUE(e.setValue(L"pickupItemState", c.value));
      EXPECT_TRUE(e.setValue(L"retriggerEvent", c.value));
    });
    // Starts as true, so the cases that expect false can pass only if the observer's value came
    // back through the reference.
    bool state = true;
    event().raiseNotifyItemPickup(nullptr, nullptr, state);
    EXPECT_EQ(state, c.stored);
    // Pickup state and retrigger flag stay readable after the raise, unlike the borrowed data, so
    // the raiser can still ask for them.
    EXPECT_EQ(event().getValue(L"pickupItemState"), c.stored ? L"1" : L"0");
    EXPECT_EQ(event().getRetriggerEvent(), c.stored);
  }
  // A raise clears the flag again; no observer sets it now.
  event().raiseAfterMountAdjust(nullptr);
  EXPECT_FALSE(event().getRetriggerEvent());
  // No observer: the caller's state comes back unchanged.
  bool state = true;
  event().raiseNotifyItemPickup(nullptr, nullptr, state);
  EXPECT_TRUE(state);
}

// The resting answers differ by value: the page is -1, row number and pickup state are 0,
// showError is 1, and many others are empty texts. The process ID is compared with that of the
// running test.
TEST_F(LogicEventTest, ValuesOutsideAnyRaise) {
  struct {
    const wchar_t* name;
    std::wstring value;
  } cases[] = {{L"event", L""},          {L"handler", L""},       {L"pageID", L"-1"},
               {L"pickupItemState", L"0"}, {L"rowNumber", L"0"},    {L"objectID", L""},
               {L"paragraphStyleName", L""}, {L"retriggerEvent", L""}, {L"attribute:", L""},
               {L"tablePluginXML", L""},  {L"showError", L"1"},     {L"invokeDebug", L"0"},
               {L"pageItemID", L""},      {L"processID", std::to_wstring(::getpid())}};
  for (const auto& c : cases) EXPECT_EQ(event().getValue(c.name), c.value) << c.name;

  // The largest unsigned 64-bit number, 2^64 - 1, has to come out digit for digit; a signed or
  // narrower type on the way would change it. The row number also outlasts its raise.
  event().raiseAfterSetRowData(nullptr, 18446744073709551615ull);
  EXPECT_EQ(event().getValue(L"rowNumber"), L"18446744073709551615");
}

// A true result means that the value was not refused, not that it was stored. An unknown name is
// accepted and then still reads empty.
TEST_F(LogicEventTest, SetValueRefusesOnlyTheEventName) {
  EXPECT_FALSE(event().setValue(L"event", L"other"));
  EXPECT_TRUE(event().setValue(L"objectID", L"123"));  // no place data held
  EXPECT_TRUE(event().setValue(L"noSuchValue", L"x"));
  EXPECT_EQ(event().getValue(L"noSuchValue"), L"");

  EXPECT_TRUE(event().setValue(L"handler", L"mount.jsx"));
  EXPECT_EQ(event().getScriptEventHandlers(), std::vector<std::wstring>{L"mount.jsx"});
  EXPECT_EQ(event().getValue(L"handler"), L"mount.jsx");
  // An empty value leaves one empty name, not an empty list.
  EXPECT_TRUE(event().setValue(L"handler", L""));
  EXPECT_EQ(event().getScriptEventHandlers(), std::vector<std::wstring>{L""});
  EXPECT_EQ(event().getValue(L"handler"), L"");

  event().setScriptEventHandlers({L"a.jsx", L"b.jsx"});
  // Hands the event its own list. If the getter returns a reference, source and target are the
  // same object, and the names must survive that.
  event().setScriptEventHandlers(event().getScriptEventHandlers());
  // Reading "handler" gives the first name of the list, while setting it replaces the whole list
  // with one name.
  EXPECT_EQ(event().getValue(L"handler"), L"a.jsx");
}

// Handlers are asked in the order they were added, and the first one that knows a name decides.
// They even come before the event's own values, including "event".
TEST_F(LogicEventTest, ValueHandlersAreAskedFirstInTheirOrder) {
  RecordingValueHandler first, second;
  first.values[L"event"] = L"hidden";
  first.values[L"blank"] = L"";
  second.values[L"blank"] = L"second";
  second.values[L"own"] = L"mine";
  event().addValueHandler(&first);
  event().addValueHandler(&second);

  event().raiseBeforeUnmount(nullptr, 2);
  EXPECT_EQ(event().getValue(L"event"), L"hidden");
  // The first handler knows "blank" as an empty text, and that counts as an answer. The second
  // one's text shows only after the first is removed.
  EXPECT_EQ(event().getValue(L"blank"), L"");
  EXPECT_EQ(event().getValue(L"own"), L"mine");

  // With answers 1 and 2 the first handler takes the value and the second is not asked. With 0 and
  // 2 the question moves on and is refused there. With 0 and 0 it reaches the event, which refuses
  // this name.
  struct {
    std::int32_t firstAnswer;
    std::int32_t secondAnswer;
    bool result;
    std::size_t secondAsked;
  } cases[] = {{1, 2, true, 0}, {2, 1, false, 0}, {0, 2, false, 1}, {7, 1, true, 1}, {0, 0, false, 1}};
  for (const auto& c : cases) {
    first.answer = c.firstAnswer;
    second.answer = c.secondAnswer;
    // Cleared in each round, so the size below is 0 or 1 for this round alone.
    second.sets.clear();
    // "event" is refused by the event itself when no handler takes it.
    EXPECT_EQ(event().setValue(L"event", L"x"), c.result) << c.firstAnswer << "," << c.secondAnswer;
    EXPECT_EQ(second.sets.size(), c.secondAsked);
  }

  event().removeValueHandler(&first);
  EXPECT_EQ(event().getValue(L"blank"), L"second");
  // The handlers are local objects registered by address, so both must be off the list before the
  // test ends.
  event().removeValueHandler(&second);
  EXPECT_EQ(event().getValue(L"own"), L"");
}

// A second add of the same handler is logged and ignored, so one removal is enough and the next is
// logged as not found. Each of the four kinds of misuse must leave exactly one message.
TEST_F(LogicEventTest, ValueHandlerListKeepsEachHandlerOnceAndLogsMisuse) {
  RecordingValueHandler handler;
  handler.values[L"own"] = L"1";
  event().addValueHandler(&handler);
  event().addValueHandler(&handler);
  event().addValueHandler(nullptr);
  event().removeValueHandler(&handler);
  EXPECT_EQ(event().getValue(L"own"), L"");  // the one entry is gone
  event().removeValueHandler(&handler);
  event().removeValueHandler(nullptr);

  std::string log = logText();
  for (const char* message : {"Adding Value Handler that already exists", "Adding null Value Handler",
                              "Removing Value Handler - not found", "Removing null Value Handler"})
    EXPECT_EQ(count(log, message), 1u) << message << "\n" << log;
}

// The path is judged with its dot segments resolved, escaped dots and slashes decoded and
// backslashes read as slashes. "/restapi/a/../../x" goes down into a, up to /restapi, then up to
// the root, and is refused. "/restapi/a/.." ends at /restapi itself and is accepted.
TEST_F(LogicEventTest, RestValuesStayInsideTheRestArea) {
  struct {
    const wchar_t* name;
    bool accepted;
  } cases[] = {
      {L"/restapi/export/status?id=42", true},
      {L"/restapi/objects/P%20100", true},
      {L"/restapi/a?next=b/../c", true},  // a query is not a path
      {L"/restapi/", false},              // the prefix alone does not match
      {L" /restapi/export", false},
      {L"/RESTAPI/export", false},
      {L"/restapi/../IntegrationAPI/documentdownload", false},
      {L"/restapi/a/../../x", false},
      {L"/restapi/./../x", false},
      {L"/restapi/..", false},
      {L"/restapi/%2e%2e/IntegrationAPI", false},
      {L"/restapi/%2E%2e/x", false},
      {L"/restapi/a%2f..%2f..%2fb", false},
      {L"/restapi/..\\IntegrationAPI", false},
      // Dot segments that stay inside, and what the server URL's host cannot change.
      {L"/restapi/a/..", true},
      {L"/restapi/./a", true},
      {L"/restapi/a/../b", true},
      {L"/restapi/a%2f..%2fb", true},
      {L"/restapi/a\\..\\b", true},
      {L"/restapi//evil.example/x", true},
      {L"/restapi/%2F%2Fevil.example", true},
      {L"/restapi/http://evil.example/x", true},
      {L"/restapi/a b", true},
      // Control characters, as they are or escaped in the path.
      {L"/restapi/a\r\nHost: evil.example", false},
      {L"/restapi/a\tb", false},
      {L"/restapi/a%00", false},
      {L"/restapi/a%0d%0aHost:x", false},
  };
  for (const auto& c : cases) {
    std::string path;
    std::string name(c.name, c.name + wcslen(c.name));
    EXPECT_EQ(dtpZOLTLogicEvent::getRestApiPath(c.name, path), c.accepted) << name;
    if (c.accepted) {
      // An accepted name comes back as it was written. Decoding and resolving serve the decision
      // only, so "/restapi/a/../b" is not shortened to "/restapi/b".
      EXPECT_EQ(path, name);
    }
  }

  // A refused name reads empty, as a GET the server refuses.
  EXPECT_EQ(event().getValue(L"/restapi/../x"), L"");
}
