// How the abstract suite combines the concrete suites' answers: scripted
// suites on the host's text and table selection bosses stand in for the real
// ones, so every operation's rule and the order of the calls show.

#include <cstring>
#include <functional>
#include <map>

#include "ITableCommands.h"
#include "ITextFrame.h"
#include "UiSuitesFixture.h"
#include "dtpZOLTObjectRef.h"
#include "dtpZOLTPageItemDataHolder.h"

namespace {

// What the scripted suite of each selection boss answers, and every call made.
struct Script {
  // Read with operator[], so a boss without an entry answers false.
  std::map<std::string, bool> answer;       // by boss: "text", "table"
  // A boss without an entry gives a zero code, which is kSuccess.
  std::map<std::string, ErrorCode> result;  // of applyinZOLTPageItemData
  std::vector<std::string> calls;           // "table:hasTemplateTarget"
};
// Both scripted suites and the tests share this one object. SetUp assigns a new Script to it, so
// neither answers nor calls carry over between tests.
Script& script() {
  static Script s;
  return s;
}

// Kind selects the name, and with it the entries of the script that apply: 0 is "text", anything
// else "table". As it is part of the type, the static helpers know which suite they speak for
// without an object.
template <int Kind>
class ScriptedSuite final : public CPMUnknown<IinZOLTUISuite> {
 public:
  explicit ScriptedSuite(IPMUnknown* boss) : CPMUnknown<IinZOLTUISuite>(boss) {}
  static const char* name() { return Kind == 0 ? "text" : "table"; }

  // __func__ gives the bare method name, so the entry reads
  // "text:canApplyinZOLTTemplateTextFrameData" and can be compared with the names in kBoolOps. It
  // has to be written in each method, because inside ask it would be "ask".
  bool canApplyinZOLTTemplateTextFrameData() override { return ask(__func__); }
  bool canApplyinZOLTTemplateGraphicFrameData() override { return ask(__func__); }
  bool canApplyinZOLTTemplateGroupFrameData() override { return ask(__func__); }
  bool canApplyinZOLTTemplateActiveItemData() override { return ask(__func__); }
  // Overwrites the field with the suite's name, so after several suites have run it names the last
  // one. The widening goes character by character, which is enough for these ASCII names.
  void getinZOLTPageItemData(dtpZOLTPageItemDataHolder& holder) override {
    ask(__func__);
    holder.FID = std::wstring(name(), name() + std::strlen(name()));
  }
  // Here ask only records the call and its answer is dropped; the code returned comes from the
  // separate result map.
  ErrorCode applyinZOLTPageItemData(const dtpZOLTPageItemDataHolder&) override {
    ask(__func__);
    return script().result[name()];
  }
  bool isTextSelectionInFrame() override { return ask(__func__); }
  // The item reference is left alone, as the two numbers are enough to tell who wrote last.
  void getTextSelection(bool, UIDRef&, int64& start, int64& end) override { write(__func__, start, end); }
  bool canTagTextSelection() override { return ask(__func__); }
  void getTextOrTableSelection(UIDRef&, int64& start, int64& end) override { write(__func__, start, end); }
  bool hasTextSelection() override { return ask(__func__); }
  void setSelectedText(int64, int64) override { ask(__func__); }
  bool hasObjectTarget() override { return ask(__func__); }
  void getSelectionRef(bool, UIDRef&, int64& start, int64& end) override { write(__func__, start, end); }
  bool canEditSelection() override { return ask(__func__); }
  bool isVemraTable() const override { return ask(__func__); }
  bool canSetFrameIDTo(const std::wstring&) override { return ask(__func__); }
  bool isMarkedPlaceOf(const dtpZOLTObjectRef&) override { return ask(__func__); }
  bool hasTemplateTarget() override { return ask(__func__); }
  void markAsPlaceOf(const dtpZOLTObjectRef&) override { ask(__func__); }
  bool isDeleteNoContentEnabled() override { return ask(__func__); }
  bool isRectangularBox() override { return ask(__func__); }
  bool isInsideGroup() override { return ask(__func__); }

 private:
  // Records first and answers after, so a suite that was asked shows in the list whatever it says.
  // The order of the entries is the order of the calls.
  static bool ask(const char* op) {
    script().calls.push_back(std::string(name()) + ":" + op);
    return script().answer[name()];
  }
  // Each writes its own mark, so the last writer shows.
  static void write(const char* op, int64& start, int64& end) {
    ask(op);
    // Both ends get the same mark, 100 from the text suite and 200 from the table suite, so a test
    // may look at either one.
    start = end = Kind == 0 ? 100 : 200;
  }
};

// Ids for the two scripted suites, which are registered below under plug-in id 0xA7B00 together
// with the abstract suite.
constexpr uint32 kTextScripted = 0xA7BF0;
constexpr uint32 kTableScripted = 0xA7BF1;

class SuiteDispatchTest : public UiSuitesFixture {
 protected:
  // The suites are registered before the document is built and before a test selects anything, so
  // the first selection already finds the scripted ones.
  void SetUp() override {
    UiSuitesFixture::SetUp();
    script() = Script();
    // The UI plug-in's abstract suite with scripted concrete suites in place of its own.
    zhost::PlugInResources resources;
    // Takes over just the abstract suite by its id. If the real concrete suites came along, they
    // could answer beside the scripted ones.
    for (const auto& impl : zhost::linkedResources().implementations)
      if (impl.id == ImplementationID(0xA7B12)) resources.implementations.push_back(impl);
    resources.implementations.push_back(
        {ImplementationID(kTextScripted), "text", [](IPMUnknown* b) -> zhost::HostImplementation* {
           // The host calls this to make the object and passes in the boss it belongs to.
           return new ScriptedSuite<0>(b);
         }});
    resources.implementations.push_back(
        {ImplementationID(kTableScripted), "table", [](IPMUnknown* b) -> zhost::HostImplementation* {
           return new ScriptedSuite<1>(b);
         }});
    // All three bosses get the same interface id: the abstract suite sits on the integrator boss,
    // the scripted ones on the text and table bosses. The lambda appends to the local resources,
    // so it must run before they are registered.
    auto addIn = [&](uint32 cls, uint32 impl) {
      resources.classes.push_back({ClassID(cls), "", {{PMIID(IinZOLTUISuite::kDefaultIID), ImplementationID(impl)}}, true});
    };
    addIn(kIntegratorSuiteBoss, 0xA7B12);
    addIn(kTextSuiteBoss, kTextScripted);
    addIn(kTableSuiteBoss, kTableScripted);
    ASSERT_TRUE(zhost::HostRegistry::instance().registerPlugIn(resources, PluginID(0xA7B00), "zoltlink-ui"));

    doc = layoutfixture::newDocument("dispatch");
    UIDRef frame = zhost::Text::createTextFrame(doc.spreadLayer(doc.spread(0), 0), PMRect(0, 0, 300, 200));
    story = zhost::Text::story(frame);
    ASSERT_TRUE(zhost::Text::insert(story, 0, std::string("Text before the table")));
    // Index 5 lies inside the inserted sentence, so there is main text on both sides of the table.
    UIDRef table = zhost::TextTables::insertTable(story, 5, 2, 2, 20, 100);
    ASSERT_TRUE(table.ExistsInDB());
    // The first index after the main text, which falls in the first cell. It has to be read once
    // the table is in, because that changes the span.
    cellText = layoutfixture::query<ITextModel>(story)->GetPrimaryStoryThreadSpan();
  }
  // The test on link data finishes with 9 as the global error code. It is cleared first, so that
  // neither the teardown nor a later test starts with an error pending.
  void TearDown() override {
    ErrorUtils::PMSetGlobalErrorCode(kSuccess);
    UiSuitesFixture::TearDown();
  }
  // The text suite and, listed after it, the table suite serve a cursor in a cell.
  void selectInTable() { ASSERT_TRUE(zhost::ui::selectText(story, cellText, cellText)); }

  layoutfixture::Doc doc;
  UIDRef story;
  // Holds a usable index only after SetUp has inserted the table.
  int32 cellText = 0;
};

// kAny is true as soon as one suite says yes and false when there is none to ask; kAll is false as
// soon as one says no and true when there is none.
enum class Rule { kAny, kAll };

// The name must be that of the method the lambda calls, since the recorded calls are compared with
// it.
struct BoolOp {
  const char* name;
  Rule rule;
  std::function<bool(IinZOLTUISuite*)> call;
};

// The scripted suites ignore the object, so any one will do; it is built on first use and then
// shared.
const dtpZOLTObjectRef& anObject() {
  static const dtpZOLTObjectRef object(L"P1", L"Product");
  return object;
}

// Nine operations follow kAny and seven kAll. A new yes-or-no operation on the interface needs a
// row here, or neither its rule nor its answer without suites is checked.
const BoolOp kBoolOps[] = {
    {"canApplyinZOLTTemplateTextFrameData", Rule::kAny, [](IinZOLTUISuite* s) { return s->canApplyinZOLTTemplateTextFrameData(); }},
    {"canApplyinZOLTTemplateGraphicFrameData", Rule::kAny, [](IinZOLTUISuite* s) { return s->canApplyinZOLTTemplateGraphicFrameData(); }},
    {"canApplyinZOLTTemplateGroupFrameData", Rule::kAny, [](IinZOLTUISuite* s) { return s->canApplyinZOLTTemplateGroupFrameData(); }},
    {"canApplyinZOLTTemplateActiveItemData", Rule::kAny, [](IinZOLTUISuite* s) { return s->canApplyinZOLTTemplateActiveItemData(); }},
    {"isTextSelectionInFrame", Rule::kAny, [](IinZOLTUISuite* s) { return s->isTextSelectionInFrame(); }},
    {"canTagTextSelection", Rule::kAny, [](IinZOLTUISuite* s) { return s->canTagTextSelection(); }},
    {"hasTextSelection", Rule::kAny, [](IinZOLTUISuite* s) { return s->hasTextSelection(); }},
    {"hasObjectTarget", Rule::kAny, [](IinZOLTUISuite* s) { return s->hasObjectTarget(); }},
    {"isVemraTable", Rule::kAny, [](IinZOLTUISuite* s) { return s->isVemraTable(); }},
    {"canEditSelection", Rule::kAll, [](IinZOLTUISuite* s) { return s->canEditSelection(); }},
    {"canSetFrameIDTo", Rule::kAll, [](IinZOLTUISuite* s) { return s->canSetFrameIDTo(L"F1"); }},
    {"isMarkedPlaceOf", Rule::kAll, [](IinZOLTUISuite* s) { return s->isMarkedPlaceOf(anObject()); }},
    {"hasTemplateTarget", Rule::kAll, [](IinZOLTUISuite* s) { return s->hasTemplateTarget(); }},
    {"isDeleteNoContentEnabled", Rule::kAll, [](IinZOLTUISuite* s) { return s->isDeleteNoContentEnabled(); }},
    {"isRectangularBox", Rule::kAll, [](IinZOLTUISuite* s) { return s->isRectangularBox(); }},
    {"isInsideGroup", Rule::kAll, [](IinZOLTUISuite* s) { return s->isInsideGroup(); }},
};

TEST_F(SuiteDispatchTest, AnyAndAllRulesAskTheSuitesLastListedFirstAndStopAtTheDecidingAnswer) {
  selectInTable();
  struct Answers {
    bool text, table;
  };
  const Answers answers[] = {{true, true}, {true, false}, {false, true}, {false, false}};
  for (const BoolOp& op : kBoolOps) {
    for (const Answers& a : answers) {
      SCOPED_TRACE(std::string(op.name) + " text " + std::to_string(a.text) + " table " + std::to_string(a.table));
      script().answer = {{"text", a.text}, {"table", a.table}};
      // Cleared for each pair of answers, so the list holds only the calls of this one operation.
      script().calls.clear();
      bool result = op.call(suite().get());
      // The table suite is asked first, and its yes settles kAny, its no settles kAll. With text
      // true and table false, kAny goes on to the text suite and gives true, while kAll stops at
      // the table and gives false.
      const bool decidedByTable = op.rule == Rule::kAny ? a.table : !a.table;
      std::vector<std::string> want = {std::string("table:") + op.name};
      if (!decidedByTable) want.push_back(std::string("text:") + op.name);
      EXPECT_EQ(script().calls, want);
      EXPECT_EQ(result, op.rule == Rule::kAny ? (a.text || a.table) : (a.text && a.table));
    }
  }
}

TEST_F(SuiteDispatchTest, WithoutConcreteSuitesAnyIsFalseAllIsTrueAndOutParametersStayAsGiven) {
  // With nothing selected no concrete suite is there to ask, although the scripted ones stay
  // registered.
  zhost::ui::deselectAll(doc.db());
  for (const BoolOp& op : kBoolOps) EXPECT_EQ(op.call(suite().get()), op.rule == Rule::kAll) << op.name;

  UIDRef item(doc.db(), UID(7));
  // Recognisable values, so that a write, even one that only resets them to zero, would show in
  // the checks below.
  int64 start = 3, end = 4;
  suite()->getTextSelection(true, item, start, end);
  suite()->getTextOrTableSelection(item, start, end);
  suite()->getSelectionRef(false, item, start, end);
  dtpZOLTPageItemDataHolder holder;
  holder.FID = L"kept";
  suite()->getinZOLTPageItemData(holder);
  suite()->markAsPlaceOf(anObject());
  suite()->setSelectedText(1, 2);
  const int undoBefore = zhost::CommandProcessor::undoCount();
  // Having nothing to apply to counts as success and must not leave an empty step in the undo
  // list.
  EXPECT_EQ(suite()->applyinZOLTPageItemData(holder), kSuccess);
  EXPECT_EQ(zhost::CommandProcessor::undoCount(), undoBefore);
  EXPECT_EQ(item, UIDRef(doc.db(), UID(7)));
  EXPECT_EQ(start, 3);
  EXPECT_EQ(end, 4);
  EXPECT_EQ(holder.FID, L"kept");
  // Covers all the calls above, the loop over kBoolOps included: not one of them may have reached
  // a scripted suite.
  EXPECT_TRUE(script().calls.empty());
}

TEST_F(SuiteDispatchTest, EachRuleCallsEverySuiteAndTheSuiteListedFirstWritesLast) {
  selectInTable();
  UIDRef item;
  int64 start = 0, end = 0;
  suite()->getTextSelection(false, item, start, end);
  EXPECT_EQ(start, 100) << "the text suite, listed first, is called last";
  // Set back to zero before each getter, so the 100 from the call before cannot make the next
  // check pass.
  start = end = 0;
  suite()->getTextOrTableSelection(item, start, end);
  EXPECT_EQ(end, 100);
  start = end = 0;
  suite()->getSelectionRef(true, item, start, end);
  EXPECT_EQ(start, 100);
  dtpZOLTPageItemDataHolder holder;
  suite()->getinZOLTPageItemData(holder);
  // The table suite wrote "table" first and the text suite then replaced it.
  EXPECT_EQ(holder.FID, L"text");
  // The getters above were recorded too, and would otherwise stand in front of the four calls
  // expected here.
  script().calls.clear();
  suite()->markAsPlaceOf(anObject());
  suite()->setSelectedText(0, 1);
  // Neither operation has an answer that could end the round, so both suites are called for each,
  // table before text.
  EXPECT_EQ(script().calls, (std::vector<std::string>{"table:markAsPlaceOf", "text:markAsPlaceOf",
                                                       "table:setSelectedText", "text:setSelectedText"}));
}

TEST_F(SuiteDispatchTest, ApplyingLinkDataStopsAtTheFirstFailureWhichBecomesTheGlobalErrorCode) {
  selectInTable();
  // The codes are what the two suites return; calls and result are what must follow. With 9 from
  // text and 7 from table the result is 7, because the table suite comes first and the text suite
  // is never reached.
  struct Case {
    ErrorCode text, table;
    std::vector<std::string> calls;
    ErrorCode result;
  };
  const Case cases[] = {
      {kSuccess, kSuccess, {"table:applyinZOLTPageItemData", "text:applyinZOLTPageItemData"}, kSuccess},
      {kSuccess, 7, {"table:applyinZOLTPageItemData"}, 7},
      {9, 7, {"table:applyinZOLTPageItemData"}, 7},
      {9, kSuccess, {"table:applyinZOLTPageItemData", "text:applyinZOLTPageItemData"}, 9},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.text) + "/" + std::to_string(c.table));
    // The row before may have left 7 or 9 behind, and the check at the end must see only what this
    // call sets.
    ErrorUtils::PMSetGlobalErrorCode(kSuccess);
    script().result = {{"text", c.text}, {"table", c.table}};
    script().calls.clear();
    EXPECT_EQ(suite()->applyinZOLTPageItemData(dtpZOLTPageItemDataHolder()), c.result);
    EXPECT_EQ(script().calls, c.calls);
    // In the rows that succeed this also shows that the global code stays at kSuccess.
    EXPECT_EQ(ErrorUtils::PMGetGlobalErrorCode(), c.result);
  }
}

}  // namespace
