// Script texts run through the JavaScript manager: the value of the script, or
// the error and its line; app.activeDocument follows the front document.

#include "IScriptUtils.h"
#include "UiAppFixture.h"
#include "ui/ScriptManager.h"

namespace uiapp {
namespace {

// Runs script texts through the JavaScript manager and reads everything back from the parameter
// object: value, error line and message. The run() helper packs these into an Outcome, so a test
// can compare them field by field. The scripts see the fixture's documents through
// app.activeDocument, so bringing a document to front changes what the same script answers. The
// last test checks the manager's engine and runner.
class ScriptManagerTest : public UiAppTest {
 protected:
  static InterfacePtr<IScriptManager> manager() {
    InterfacePtr<IScriptUtils> utils(static_cast<IScriptUtils*>(UtilsBoss::QueryUtils(PMIID(IScriptUtils::kDefaultIID))));
    return InterfacePtr<IScriptManager>(utils->QueryScriptManager(kJavaScriptMgrBoss));
  }
  struct Outcome {
    ErrorCode code;
    bool hasValue;
    std::string value;
    int32 line;
    std::string message;
  };
  static Outcome run(const std::string& script) {
    // RunScript fills these parameters, so they are read only after the call.
    RunScriptParams params;
    ErrorCode code = manager()->RunScript(PMString(script.c_str(), PMString::kDontTranslateDuringCall), params);
    return {code, params.HasReturnValue(), params.GetReturnValue().GetUTF8String(), params.GetErrorLine(),
            params.GetErrorMessage().GetUTF8String()};
  }
};

TEST_F(ScriptManagerTest, ScriptsAnswerTheirValueOrTheirErrorWithItsLine) {
  struct Case {
    const char* script;
    ErrorCode code;
    bool hasValue;
    const char* value;
    int32 line;
    const char* inMessage;
  };
  // Lines count from 1 and include blank ones: the throw after an empty line is reported at 3, and
  // the unfinished expression at 2.
  const Case cases[] = {
      {"1 + 2", kSuccess, true, "3", 0, ""},
      {"var a = 'x';\na + 'y';", kSuccess, true, "xy", 0, ""},
      {"var nothing;", kSuccess, false, "", 0, ""},
      {"app.activeDocument.name", kSuccess, true, "text", 0, ""},
      {"var a = 1;\n\nthrow new Error('boom');", kFailure, false, "", 3, "boom"},
      {"var b = 1;\nb +", kFailure, false, "", 2, "SyntaxError"},
  };
  for (const Case& c : cases) {
    Outcome o = run(c.script);
    EXPECT_EQ(o.code, c.code) << c.script;
    EXPECT_EQ(o.hasValue, c.hasValue) << c.script;
    EXPECT_EQ(o.value, c.value) << c.script;
    EXPECT_EQ(o.line, c.line) << c.script << ": " << o.message;
    // An empty inMessage is found at position 0 of any text, so the successful cases always pass
    // here.
    EXPECT_NE(o.message.find(c.inMessage), std::string::npos) << c.script << ": " << o.message;
  }
  EXPECT_TRUE(zhost::testing::alerts().empty()) << "no error alert unless asked";
}

TEST_F(ScriptManagerTest, ActiveDocumentFollowsTheFrontDocument) {
  UIDRef other = zhost::Documents::newDocument("other");
  EXPECT_EQ(run("app.activeDocument.name").value, "other");
  // The other document is newer and still open; only the front decides which one the script sees.
  zhost::ui::setFrontDocument(doc.db());
  EXPECT_EQ(run("app.activeDocument.name").value, "text");
  zhost::Documents::close(doc.db());
  zhost::Documents::close(other.GetDataBase());
  // Without an open document the property raises an error instead of giving an empty value.
  Outcome none = run("app.activeDocument");
  EXPECT_EQ(none.code, kFailure);
  EXPECT_NE(none.message.find("no document is open"), std::string::npos) << none.message;
}

TEST_F(ScriptManagerTest, TheManagerIsJavaScriptsAndItsEngineAnswersTheRunner) {
  InterfacePtr<IScriptEngine> engine(manager()->QueryDefaultEngine());
  ASSERT_TRUE(engine);
  EXPECT_EQ(engine->GetLanguageName().GetUTF8String(), "JavaScript");
  InterfacePtr<IScriptRunner> runner(engine, PMIID(IScriptRunner::kDefaultIID));
  ASSERT_TRUE(runner);
  EXPECT_EQ(runner->GetState(), 0);
  InterfacePtr<IScriptUtils> utils(static_cast<IScriptUtils*>(UtilsBoss::QueryUtils(PMIID(IScriptUtils::kDefaultIID))));
  // A class that is no script manager gives null, so callers have to check the result.
  EXPECT_EQ(utils->QueryScriptManager(ClassID(0x1234)), nullptr);
}
}  // namespace
}  // namespace uiapp
