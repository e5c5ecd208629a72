/*
 * Checks the behaviour that the script providers of the application, documents, pages and page
 * items share around their methods. One test creates the providers by class ID and calls them
 * directly with a request that holds nothing; the others run scripts and read the alerts and the
 * log. Alerts and log outlive a single run, so the loops clear them before each case whose result
 * depends on them.
 */
#include <gtest/gtest.h>

#include <string>

#include "CScriptProvider.h"
#include "HostTesting.h"
#include "InterfacePtr.h"
#include "PageItemDocument.h"
#include "ScriptingFixture.h"

namespace {
class ProviderFrameTest : public ScriptingTest {};

// A request without parameters.
class EmptyRequest final : public IScriptRequestData {
 public:
  // Answering false for each ID makes the request look like a call without arguments; extraction
  // fails as well, so a provider that skips this question gets an error and no value.
  bool16 HasRequestData(ScriptID) const override { return false; }
  ErrorCode ExtractRequestData(ScriptID, ScriptData&) const override { return kScriptNotHandledError; }
  void AppendReturnData(IScript*, ScriptID, const ScriptData&) override {}
  bool16 IsPropertyGet() const override { return false; }
  bool16 IsPropertyPut() const override { return false; }
  int32 GetRequestClient() const override { return 1; }
};
}  // namespace

TEST_F(ProviderFrameTest, UnknownMethodsGoToTheHostBaseExceptOnTheApplication) {
  struct Case {
    uint32 providerClass;
    ErrorCode expected;
  };
  // An unknown ID ends at the application with 0xA7A00, which a script sees as 686592. The other
  // three must return the host's "not handled" code unchanged.
  const Case cases[] = {
      {0xA7AE0, 0xA7A00},                  // the application object
      {0xA7AE1, kScriptNotHandledError},   // documents
      {0xA7AE2, kScriptNotHandledError},   // pages
      {0xA7AE3, kScriptNotHandledError},   // page items
  };
  EmptyRequest request;
  for (const Case& c : cases) {
    InterfacePtr<IScriptProvider> provider(
        static_cast<IScriptProvider*>(CreateObject(ClassID(c.providerClass), PMIID(IScriptProvider::kDefaultIID))));
    ASSERT_TRUE(provider) << std::hex << c.providerClass;
    EXPECT_EQ(provider->HandleMethod(MakeScriptID("iSzz"), &request, nullptr), c.expected) << std::hex << c.providerClass;
  }
}

TEST_F(ProviderFrameTest, ProgressIsShownOnTheServerEditionOnly) {
  PageItemDocument doc("progress");
  for (bool server : {false, true}) {
    // The edition is set before the script runs, since the same export has to stay silent in the
    // first pass and report in the second.
    zhost::testing::setServerEdition(server);
    zhost::testing::clearAlerts();
    ScriptRun run = runHere(writeScript("progress.jsx", "app.documents[0].exportJPEG(0);\n"));
    ASSERT_EQ(run.status, 0) << run.errors;
    std::vector<std::string> shown;
    for (const auto& alert : zhost::testing::alerts())
      if (alert.kind == zhost::AlertRecord::kInformation) shown.push_back(alert.text);
    // The whole list is compared, so the order of the two messages counts, and on the desktop
    // edition a single information alert would fail the test. Alerts of other kinds are left out
    // above.
    const std::vector<std::string> expected =
        server ? std::vector<std::string>{"Enter export to JPEG", "Done export to JPEG"} : std::vector<std::string>{};
    EXPECT_EQ(shown, expected);
  }
  std::string log = takeLog();
  EXPECT_NE(log.find("Message Enter export to JPEG, error 0"), std::string::npos) << log;
}

// Every provider's timing record covers the whole method: it closes after the
// method's end line.
TEST_F(ProviderFrameTest, TimingClosesAfterTheEndLine) {
  PageItemDocument doc("timed");
  doc.frame(PMRect(-250, -350, -100, -200));
  struct Case {
    const char* object;
    const char* endLine;
  };
  const Case cases[] = {
      {"app.zoltLogicPlugin", "Cmd script method ID 1767072113 ended. Result 686593"},
      {"app.documents[0]", "Doc script method ID 1767072113 ended. Result 686593"},
      {"app.documents[0].pages[0]", "Page script method ID 1767072113 ended. Result 686593"},
      {"app.documents[0].pageItems[0]", "Page Item script method ID 1767072113 ended. Result 686593"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.object);
    // The text "done for xmlAction" is the same for all four objects and find returns the first
    // match, so lines left from the case before would spoil the comparison of positions.
    takeLog();
    ScriptRun run = runHere(writeScript(
        "timed.jsx", std::string("try { ") + c.object + ".xmlAction(); } catch (e) { print(e.number); }\n"));
    ASSERT_EQ(run.status, 0) << run.errors;
    EXPECT_EQ(run.output, "686593\n");
    const std::string log = takeLog();
    const std::size_t ended = log.find(c.endLine), done = log.find("done for xmlAction");
    ASSERT_NE(ended, std::string::npos) << log;
    ASSERT_NE(done, std::string::npos) << log;
    // Both positions were checked against npos first; as npos is the largest value, a missing
    // "done" line would otherwise pass this comparison.
    EXPECT_LT(ended, done) << log;
  }
}
