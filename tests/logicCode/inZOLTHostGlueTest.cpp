/*
 * Checks the glue between the plug-in logic and the host: page item IDs used as map keys, text
 * converted between the host's string types, and alert functions that either ask the host or go
 * through a UI service. Tests based on HostGlue start with a fresh gUI and one entry in the string
 * table. The UI service can be reached only after withUI() has registered its plug-in, so a test
 * can watch the fallback first and then the same call with the UI in place. Comparing gUI with the
 * host's list of alerts shows which path a call took.
 */
#include <gtest/gtest.h>

#include <map>

#include "CAlert.h"
#include "HostTestFixture.h"
#include "IDocument.h"
#include "IinZOLTUIServices.h"
#include "ISession.h"
#include "InterfacePtr.h"
#include "dtpLog.h"
#include "dtpLogFunctions.h"
#include "dtpPageItemIDData.h"
#include "inZOLTHostGlue.h"

// Declared by hand, so the parameter lists have to match the definitions: a differing list would
// name another overload, which the linker could not resolve.
void platformErrorAlert(const dtpSourceLocation& location, const char* format, ...);
bool platformAskOKCancelWithDetail(const dtpSourceLocation& location, const char* key, const std::wstring& detail);
bool platformAskOKCancelForItem(const dtpSourceLocation& location, const char* key, const dtpPageItemIDData& item);
void platformAlert(const dtpSourceLocation& location, const char* key, bool monitor, int level);
void platformAlertWithDetail(const dtpSourceLocation& location, const char* key, const std::wstring& detail, int level);
int platformAskChoice(const dtpSourceLocation& location, const char* key, const char* choice1, const char* choice2,
                      const char* choice3, const dtpPageItemIDData& item, int defaultAnswer, bool monitor);

namespace {
// A stand-in for the UI plug-in's services: remembers what it was asked.
struct UICalls {
  // Stays a default UIDRef until selectPageItem runs, which is how a test sees that nothing was
  // selected.
  UIDRef selected;
  int defaultChoice = 0;
  std::string asked;
  // Returned as the user's click. It differs from the default answer 3 of the choice test, so a
  // result of 2 there can only come from this service.
  int answer = 2;
};
// Global because no test creates or holds the service object. SetUp replaces the value, so nothing
// carries over from one test to the next.
UICalls gUI;

class FakeUIServices : public CPMUnknown<IinZOLTUIServices> {
 public:
  using CPMUnknown::CPMUnknown;
  int showItemAlert(const char* key, const char*, const char*, const char*, const UIDRef&) override {
    gUI.asked = key;
    return gUI.answer;
  }
  void selectPageItem(const UIDRef& item) override { gUI.selected = item; }
  const char* getAlertText(int) override { return nullptr; }
  void setAlertResult(int result) override { gUI.defaultChoice = result; }
  void sendDiagnosticInfo(const dtpDiagnosticInfo&, bool) override {}
  void sendDiagnosticMessage(const std::wstring&) override {}
};
ZHOST_IMPLEMENTATION(FakeUIServices, 0xA7BF0);
ZHOST_ADD_IN(kUtilsBoss, {{PMIID(IinZOLTUIServices::kDefaultIID), ImplementationID(0xA7BF0)}});

const dtpSourceLocation kHere{"src/x.cpp", "fn", 12};

class HostGlue : public zhost::testing::HostTest {
 protected:
  void SetUp() override {
    HostTest::SetUp();
    gUI = UICalls();
    // With this entry, an alert reading "Go on?" proves that the key was looked up, and one
    // showing the bare key proves that it was not.
    zhost::StringTable::set("0xa7a00kQuestion", "Go on?");
  }
  // A failing ASSERT leaves just this helper; the calling test goes on and fails at its later
  // checks.
  void withUI() { ASSERT_TRUE(zhost::testing::registerLinkedPlugIn(PluginID(0xA7B00))); }
};
}  // namespace

TEST(dtpPageItemIDData, IdentityOrderingAndText) {
  // A plain TEST has no fixture, so the body resets the host itself at both ends.
  zhost::testing::resetHost();
  UIDRef doc = zhost::Documents::newDocument("d");
  IDataBase* db = doc.GetDataBase();
  // The new document has no object with UID 999, so gone has a database and a number and is still
  // not valid.
  dtpPageItemIDData none, otherNone, a(UIDRef(db, UID(1))), b(UIDRef(db, UID(1234))), gone(UIDRef(db, UID(999)));
  EXPECT_TRUE(none == otherNone);
  EXPECT_TRUE(none != a);
  EXPECT_FALSE(none < otherNone);
  EXPECT_TRUE(none < a) << "nulls sort first";
  EXPECT_FALSE(a < none);
  EXPECT_TRUE(a < b);
  EXPECT_EQ(none.toString(), L"");
  EXPECT_EQ(b.toString(), L"1234");
  EXPECT_TRUE(a.isValid());
  EXPECT_FALSE(gone.isValid());
  EXPECT_FALSE(none.isValid());
  EXPECT_FALSE(dtpPageItemIDData(UIDRef(nullptr, UID(1))).isValid());

  // A map keyed by IDs keeps every distinct key, nulls included.
  std::map<dtpPageItemIDData, int> byItem;
  // none and otherNone fall on the same key, so five increments give four entries and the null
  // entry reaches 2.
  for (auto* id : {&b, &none, &a, &otherNone, &gone}) byItem[*id] += 1;
  EXPECT_EQ(byItem.size(), 4u);
  EXPECT_EQ(byItem[none], 2);

  dtpPageItemIDData copy = b;
  // An assignment that gave up the old content before reading the new would lose the value here.
  copy = copy;
  EXPECT_EQ(copy, b);
  copy = none;
  EXPECT_EQ(copy, none);
  zhost::testing::resetHost();
}

TEST_F(HostGlue, StringsCrossTheHostBoundary) {
  zhost::StringTable::set("0xa7a00kHello", "Hallo");
  EXPECT_EQ(translateString("0xa7a00kHello"), L"Hallo");
  EXPECT_EQ(translateString("0xa7a00kMissing"), L"0xa7a00kMissing");
  PMString host = toPMString(L"0xa7a00kHello");
  // toPMString marks its result as not translatable, so fromPMString keeps the key even when asked
  // to translate and although the table has an entry. The PMString built from a plain literal
  // below does become "Hallo".
  EXPECT_FALSE(host.GetTranslatable());
  EXPECT_EQ(fromPMString(host, true), L"0xa7a00kHello");
  EXPECT_TRUE(toPMString(L"").IsEmpty());
  EXPECT_EQ(fromPMString(PMString("0xa7a00kHello"), true), L"Hallo");
  EXPECT_EQ(fromPMString(PMString(), true), L"");
  EXPECT_EQ(fromPMString(toPMString(L"\u00e9\U0001F600")), L"\u00e9\U0001F600");
  EXPECT_EQ(narrowToPMString("caf\xC3\xA9").GetUTF8String(), "caf\xC3\xA9");
  // The text is five bytes long in UTF-8, as the umlaut takes two. Five bytes give eight base64
  // characters, the last one padding.
  EXPECT_EQ(toBase64UTF8(PMString("p\xC3\xA4ss")), "cMOkc3M=");
  EXPECT_EQ(filePathToWideString(AFile("/tmp/x/")), L"/tmp/x");
  // A surrogate pair is one character; a lone surrogate stays as it is.
  const struct {
    // U+1F600 is the pair D83D DE00 in these units. U+10000 and U+10FFFF are the lowest and the
    // highest character that need a pair.
    std::u16string units;
    std::wstring text;
  } wide[] = {
      {u"a\U0001F600", L"a\U0001F600"},
      {u"\U0010FFFF\U00010000", L"\U0010FFFF\U00010000"},
      {std::u16string{0xD83D, u'a'}, std::wstring{wchar_t(0xD83D), L'a'}},
      {std::u16string{u'a', 0xDE00, 0xD83D}, std::wstring{L'a', wchar_t(0xDE00), wchar_t(0xD83D)}},
  };
  for (const auto& w : wide) EXPECT_EQ(fromWideString(WideString(w.units)), w.text);
}

TEST_F(HostGlue, StreamWideStringWritesOneTextAndReadsItBack) {
  std::wstring text = L"<ZOLTAPPDATA SD=\"1\"/>\U0001F600";
  zhost::TokenStream out = zhost::TokenStream::writer();
  streamWideString(&out, text);
  ASSERT_EQ(out.tokens().size(), 1u);
  // The same argument is the source when writing and the target when reading, so writing must be
  // shown to leave it as it was.
  EXPECT_EQ(text, std::wstring(L"<ZOLTAPPDATA SD=\"1\"/>\U0001F600"));
  zhost::TokenStream in = zhost::TokenStream::reader(out.tokens());
  // The old content must be replaced, not extended.
  std::wstring read = L"old";
  streamWideString(&in, read);
  EXPECT_FALSE(in.HasError());
  EXPECT_EQ(read, text);
}

TEST_F(HostGlue, ErrorAlertLogsAndShowsTheFormattedTextCutAt4095Bytes) {
  platformErrorAlert(kHere, "failed %d: %s", 7, "0xa7a00kQuestion");
  std::string longText(5000, 'x');
  platformErrorAlert(kHere, "%s", longText.c_str());
  const auto& alerts = zhost::testing::alerts();
  ASSERT_EQ(alerts.size(), 2u);
  EXPECT_EQ(alerts[0].kind, zhost::AlertRecord::kError);
  EXPECT_EQ(alerts[0].text, "failed 7: 0xa7a00kQuestion") << "not translated";
  EXPECT_EQ(alerts[1].text.size(), 4095u);
}

TEST_F(HostGlue, AlertsChooseTheirKindByLevel) {
  struct Case {
    int level;
    zhost::AlertRecord::Kind kind;
  } cases[] = {{0, zhost::AlertRecord::kError}, {1, zhost::AlertRecord::kWarning}, {2, zhost::AlertRecord::kInformation},
               {3, zhost::AlertRecord::kInformation}};
  for (const Case& c : cases) {
    // Cleared for each level, so index 0 is the plain alert and index 1 the one with a detail.
    zhost::testing::clearAlerts();
    platformAlert(kHere, "0xa7a00kQuestion", true, c.level);
    platformAlertWithDetail(kHere, "0xa7a00kQuestion", L"why", c.level);
    ASSERT_EQ(zhost::testing::alerts().size(), 2u);
    EXPECT_EQ(zhost::testing::alerts()[0].kind, c.kind) << c.level;
    EXPECT_EQ(zhost::testing::alerts()[0].text, "Go on?");
    EXPECT_EQ(zhost::testing::alerts()[1].kind, c.kind) << c.level;
    EXPECT_EQ(zhost::testing::alerts()[1].text, "Go on?\nwhy");
  }
}

TEST_F(HostGlue, QuestionsAreAnsweredFromTheQueue) {
  // Answers are button numbers counted from 1: here 1 is OK and gives true, 2 is Cancel and gives
  // false.
  zhost::testing::queueAlertAnswer(1);
  EXPECT_TRUE(platformAskOKCancelWithDetail(kHere, "0xa7a00kQuestion", L""));
  zhost::testing::queueAlertAnswer(2);
  EXPECT_FALSE(platformAskOKCancelWithDetail(kHere, "0xa7a00kQuestion", L"detail"));
  const auto& alerts = zhost::testing::alerts();
  ASSERT_EQ(alerts.size(), 2u);
  EXPECT_EQ(alerts[0].text, "Go on?") << "an empty detail adds nothing";
  EXPECT_EQ(alerts[0].buttons, (std::vector<std::string>{"OK", "Cancel"}));
  EXPECT_EQ(alerts[0].defaultButton, 1);
  EXPECT_EQ(alerts[1].text, "Go on?\ndetail");
}

TEST_F(HostGlue, ItemQuestionsSelectTheItemWhenTheUIIsThere) {
  UIDRef item(zhost::Documents::newDocument("d").GetDataBase(), UID(1));
  zhost::testing::queueAlertAnswer(1);
  EXPECT_TRUE(platformAskOKCancelForItem(kHere, "0xa7a00kQuestion", dtpPageItemIDData(item)));
  // Without the UI plug-in the question is still asked and answered; only the selection is left
  // out.
  EXPECT_EQ(gUI.selected, UIDRef());
  withUI();
  EXPECT_TRUE(platformAskOKCancelForItem(kHere, "0xa7a00kQuestion", dtpPageItemIDData(item)));
  EXPECT_EQ(gUI.selected, item);
  EXPECT_EQ(zhost::testing::alerts().size(), 2u);
}

TEST_F(HostGlue, ChoiceFallsBackToAnErrorAlertWithoutUIOrWhileAScriptRuns) {
  dtpPageItemIDData none;
  EXPECT_EQ(platformAskChoice(kHere, "0xa7a00kQuestion", "a", "b", "c", none, 3, true), 3);
  ASSERT_EQ(zhost::testing::alerts().size(), 1u);
  EXPECT_EQ(zhost::testing::alerts()[0].kind, zhost::AlertRecord::kError);

  withUI();
  zhost::testing::setScriptRunning(true);
  EXPECT_EQ(platformAskChoice(kHere, "0xa7a00kQuestion", "a", "b", "c", none, 3, true), 3);
  EXPECT_EQ(zhost::testing::alerts().size(), 2u);
  // The service is registered by now, so the empty key shows that the running script alone kept
  // the call away from it.
  EXPECT_EQ(gUI.asked, "");

  zhost::testing::setScriptRunning(false);
  EXPECT_EQ(platformAskChoice(kHere, "0xa7a00kQuestion", "a", "b", "c", none, 3, true), 2);
  EXPECT_EQ(gUI.defaultChoice, 3);
  EXPECT_EQ(gUI.asked, "0xa7a00kQuestion") << "the dialog gets the untranslated key";
  // Still the two alerts from the fallbacks: the dialog replaces the host's alert and does not
  // come on top of it.
  EXPECT_EQ(zhost::testing::alerts().size(), 2u);
}
