/*
 * Runs small script files against members that the tests define in C++ and checks what crosses the
 * border in both directions: values, host objects, errors, alerts and the runner's state. A test
 * registers callbacks on the shared ScriptObjectModel, writes a script to a temporary folder, runs
 * it and then examines the values that the script passed to app.test.record. Members must be
 * defined before the run that uses them. As the object model is shared by the whole process, the
 * fixture resets scripting before and after each test.
 */
#include "ScriptRunner.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <stdexcept>
#include <string>
#include <vector>

#include "HostTestFixture.h"
#include "IAdornments.h"
#include "FileUtils.h"
#include "IDocument.h"
#include "IScriptUtils.h"
#include "ISession.h"
#include "InterfacePtr.h"

namespace {

using zhost::ScriptCall;
using zhost::ScriptObjectModel;
using zhost::ScriptValue;

class ScriptRunnerTest : public zhost::testing::HostTest {
 protected:
  void SetUp() override {
    HostTest::SetUp();
    zhost::testing::resetScripting();
    std::string pattern = (std::filesystem::temp_directory_path() / "zoltscript-XXXXXX").string();
    // mkdtemp replaces the X's in pattern's own buffer, so root can be taken from pattern only
    // after this call.
    ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
    root = pattern;
    // app.test.record(value) keeps what a script hands over.
    ScriptObjectModel::instance().defineMethod("test", "record", [this](ScriptCall& call) {
      // Arguments are appended flat, so the indexes in recorded count arguments and not calls:
      // record(a, b) followed by record(c) fills 0, 1 and 2.
      recorded.insert(recorded.end(), call.arguments.begin(), call.arguments.end());
      return kSuccess;
    });
  }
  void TearDown() override {
    // The registered callbacks point to this fixture and to locals of the finished test body, so
    // the reset comes before anything else is taken down.
    zhost::testing::resetScripting();
    // With an error code to fill, remove_all reports a failure there instead of throwing, so a
    // failed cleanup does not fail the test.
    std::error_code ignored;
    std::filesystem::remove_all(root, ignored);
    HostTest::TearDown();
  }

  std::string writeScript(const std::string& name, const std::string& text) {
    std::filesystem::path path = root / name;
    // The unnamed stream is destroyed at the end of this statement, which flushes and closes the
    // file before a test can run it. Binary mode keeps the line ends as written.
    std::ofstream(path, std::ios::binary) << text;
    return path.string();
  }

  // The parameters go both ways: the caller sets the flags, and after a failure errorMessage holds
  // the reason.
  ErrorCode run(const std::string& path, zhost::RunScriptParams& params) {
    return zhost::ScriptRunner::RunFile(path, params);
  }
  // The parameters are dropped on return, so tests that use this form read the error message from
  // lastRunScriptParams().
  ErrorCode run(const std::string& path) {
    zhost::RunScriptParams params;
    params.showErrorAlert = false;
    return run(path, params);
  }

  std::filesystem::path root;
  std::vector<ScriptValue> recorded;
};

}  // namespace

TEST_F(ScriptRunnerTest, ValuesCrossBetweenScriptAndObjectsUnchanged) {
  ScriptObjectModel::instance().defineMethod("test", "echo", [](ScriptCall& call) {
    // Called without arguments, echo answers a default ScriptValue, which the script below sees as
    // undefined.
    call.result = call.arguments.empty() ? ScriptValue() : call.arguments.front();
    return kSuccess;
  });
  ScriptObjectModel::instance().defineProperty("test", "name", [](ScriptCall& call) {
    call.result = ScriptValue::string("zolt");
    return kSuccess;
  });
  // The doubled backslashes leave the escapes for the script engine to decode. There d83d and de00
  // are a surrogate pair: 0x10000 + (0x3D << 10) + 0x200 gives U+1F600, which has to come back as
  // four bytes of UTF-8.
  std::string path = writeScript("values.jsx",
                                 "#target indesign\n"
                                 "var t = app.test;\n"
                                 "t.record(t.echo('text'), t.echo(2.5), t.echo(true), t.echo(['a', 1]));\n"
                                 "t.record(t.name, typeof t.echo(), t.echo('\\u00e9\\ud83d\\ude00'));\n");
  ASSERT_EQ(run(path), kSuccess) << zhost::testing::lastRunScriptParams().errorMessage;

  // Four arguments of the first record call and three of the second; the list among them counts as
  // one. The check is fatal because the lines below index the vector.
  ASSERT_EQ(recorded.size(), 7u);
  EXPECT_EQ(recorded[0].asString(), "text");
  EXPECT_EQ(recorded[1].asNumber(), 2.5);
  EXPECT_TRUE(recorded[2].asBoolean());
  ASSERT_EQ(recorded[3].kind(), ScriptValue::kList);
  ASSERT_EQ(recorded[3].asList().size(), 2u);
  EXPECT_EQ(recorded[3].asList()[0].asString(), "a");
  EXPECT_EQ(recorded[3].asList()[1].asNumber(), 1);
  EXPECT_EQ(recorded[4].asString(), "zolt");
  EXPECT_EQ(recorded[5].asString(), "undefined");
  EXPECT_EQ(recorded[6].asString(), "\xC3\xA9\xF0\x9F\x98\x80");  // é and U+1F600 as UTF-8
}

TEST_F(ScriptRunnerTest, HostObjectsCarryTheirTypeMembersAndComeBackAsThemselves) {
  auto& model = ScriptObjectModel::instance();
  model.defineMethod("test", "doc", [](ScriptCall& call) {
    // The null database will do here because only the type and the UID are looked at. UID 0 makes
    // an object that the script gets as null, as the second recorded value shows.
    call.result = ScriptValue::object("doc", UIDRef(nullptr, UID(uint32(call.arguments.at(0).asNumber()))));
    return kSuccess;
  });
  model.defineTypeProperty("doc", "uid", [](ScriptCall& call) {
    call.result = ScriptValue::number(call.self.objectRef().GetUID().Get());
    return kSuccess;
  });
  // The getter and setter below hold this variable by reference, so the label belongs to the test
  // and not to one object: every "doc" would show the same text.
  std::string label = "none";
  model.defineTypeProperty(
      "doc", "label", [&](ScriptCall& call) { call.result = ScriptValue::string(label); return kSuccess; },
      [&](ScriptCall& call) { label = call.arguments.at(0).asString(); return kSuccess; });
  model.defineProperty("test", "fixed", [](ScriptCall& call) { call.result = ScriptValue::number(1); return kSuccess; });
  // Reading d.uid in the ordinary way would always supply an object of the right type. The script
  // therefore takes the getter off d and calls it on a plain object to reach the type check.
  std::string path = writeScript("objects.jsx",
                                 "var t = app.test, d = t.doc(12);\n"
                                 "t.record(d.uid, t.doc(0) === null, d.label);\n"
                                 "d.label = 'named';\n"
                                 "t.record(d.label, d);\n"
                                 "try { t.fixed = 2; } catch (e) { t.record(e.name); }\n"
                                 "var uid = Object.getOwnPropertyDescriptor(d, 'uid').get;\n"
                                 "try { uid.call({}); } catch (e) { t.record(e.name); }\n"
                                 "t.record({}, t.fixed);\n");
  ASSERT_EQ(run(path), kSuccess) << zhost::testing::lastRunScriptParams().errorMessage;
  ASSERT_EQ(recorded.size(), 9u);
  EXPECT_EQ(recorded[0].asNumber(), 12);
  EXPECT_TRUE(recorded[1].asBoolean());
  EXPECT_EQ(recorded[2].asString(), "none");
  EXPECT_EQ(recorded[3].asString(), "named");
  ASSERT_EQ(recorded[4].kind(), ScriptValue::kObject);
  EXPECT_EQ(recorded[4].objectType(), "doc");
  EXPECT_EQ(recorded[4].objectRef(), UIDRef(nullptr, UID(12)));
  EXPECT_EQ(recorded[5].asString(), "TypeError");  // a property without setter is read-only
  EXPECT_EQ(recorded[6].asString(), "TypeError");  // a type member needs an object of its type
  EXPECT_EQ(recorded[7].kind(), ScriptValue::kUndefined);  // plain script objects are no host objects
  EXPECT_EQ(recorded[8].asNumber(), 1);
}

TEST_F(ScriptRunnerTest, MemberErrorsReachTheScriptAsErrorsWithTheirCode) {
  ScriptObjectModel::instance().defineMethod("test", "refuse", [](ScriptCall& call) {
    call.errorMessage = "not now";
    // The cast makes the lambda return an ErrorCode instead of an int. The script sees the same
    // number, 686595 in decimal, as e.number.
    return ErrorCode(0xA7A03);
  });
  // The return type is spelled out because a body that only throws would be deduced as returning
  // void.
  ScriptObjectModel::instance().defineMethod("test", "explode", [](ScriptCall&) -> ErrorCode {
    throw std::runtime_error("inner failure");
  });
  // The script catches each error itself, so the run as a whole succeeds, and the final 'end'
  // shows that it went on after all three.
  std::string path = writeScript("errors.jsx",
                                 "try { app.test.refuse(); } catch (e) { app.test.record(e.number, e.message); }\n"
                                 "try { app.test.explode(); } catch (e) { app.test.record(e.message); }\n"
                                 "try { app.test.missing(); } catch (e) { app.test.record('missing'); }\n"
                                 "app.test.record('end');\n");
  ASSERT_EQ(run(path), kSuccess) << zhost::testing::lastRunScriptParams().errorMessage;
  ASSERT_EQ(recorded.size(), 5u);
  EXPECT_EQ(recorded[0].asNumber(), double(0xA7A03));
  EXPECT_NE(recorded[1].asString().find("not now"), std::string::npos);
  EXPECT_NE(recorded[2].asString().find("inner failure"), std::string::npos);
  EXPECT_EQ(recorded[3].asString(), "missing");
  EXPECT_EQ(recorded[4].asString(), "end");
}

TEST_F(ScriptRunnerTest, FailingScriptsAreReportedAndAlertedOnlyWhenAsked) {
  struct Case {
    const char* name;
    const char* text;
    const char* inMessage;
  } cases[] = {
      {"syntax.jsx", "var = ;\n", "SyntaxError"},
      {"throws.jsx", "\n\nthrow new Error('handler broke');\n", "handler broke (line 3)"},
      {"compiled.jsxbin", "@JSXBIN@ES@2.0@MyBbyBn0ABJAnA", "compiled scripts (.jsxbin) cannot be run"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::string path = writeScript(c.name, c.text);
    for (bool alert : {false, true}) {
      // Alerts pile up across runs, so they are cleared each time to make the count below that of
      // a single run.
      zhost::testing::clearAlerts();
      zhost::RunScriptParams params;
      params.showErrorAlert = alert;
      EXPECT_EQ(run(path, params), kFailure);
      EXPECT_NE(params.errorMessage.find(path), std::string::npos) << params.errorMessage;
      EXPECT_NE(params.errorMessage.find(c.inMessage), std::string::npos) << params.errorMessage;
      ASSERT_EQ(zhost::testing::alerts().size(), alert ? 1u : 0u);
      if (alert) {
        EXPECT_EQ(zhost::testing::alerts()[0].kind, zhost::AlertRecord::kError);
        EXPECT_EQ(zhost::testing::alerts()[0].text, params.errorMessage);
      }
    }
  }
  // A missing file is a failure too, not a crash.
  EXPECT_EQ(run((root / "absent.jsx").string()), kFailure);
}

TEST_F(ScriptRunnerTest, MemberMayRunAnotherScriptWhileOneRuns) {
  std::string inner = writeScript("inner.jsx", "app.test.record('inner');\n");
  // This enters RunFile again while the outer script is still inside its call. The inner result
  // becomes the member's own result, so a failing inner script would fail the call in the outer
  // one.
  ScriptObjectModel::instance().defineMethod("test", "runInner", [&](ScriptCall&) { return run(inner); });
  std::string outer = writeScript("outer.jsx",
                                  "app.test.record('before');\n"
                                  "app.test.runInner();\n"
                                  "app.test.record('after');\n");
  ASSERT_EQ(run(outer), kSuccess) << zhost::testing::lastRunScriptParams().errorMessage;
  ASSERT_EQ(recorded.size(), 3u);
  EXPECT_EQ(recorded[0].asString(), "before");
  EXPECT_EQ(recorded[1].asString(), "inner");
  EXPECT_EQ(recorded[2].asString(), "after");
  // The nested run counts as a run of its own.
  EXPECT_EQ(zhost::testing::scriptRunCount(), 2);
}

TEST_F(ScriptRunnerTest, HostScriptRunnerReportsARunningScript) {
  // Answers -1 when there is no runner, which differs from both states expected below: 0 when idle
  // and 1 during a run.
  auto state = [] {
    InterfacePtr<IScriptUtils> scripting(
        static_cast<IScriptUtils*>(UtilsBoss::QueryUtils(PMIID(IScriptUtils::kDefaultIID))));
    InterfacePtr<IScriptRunner> runner(scripting ? scripting->QueryScriptRunner(0) : nil);
    return runner ? runner->GetState() : -1;
  };
  ScriptObjectModel::instance().defineProperty("test", "hostState", [&](ScriptCall& call) {
    call.result = ScriptValue::number(state());
    return kSuccess;
  });
  // The property is read from inside the script, so it sees the state in the middle of a run. The
  // throw afterwards makes the last checks cover the return to idle after a failure.
  std::string path = writeScript("state.jsx", "app.test.record(app.test.hostState);\nthrow new Error('stop');\n");
  EXPECT_EQ(state(), 0);
  EXPECT_EQ(run(path), kFailure);
  ASSERT_EQ(recorded.size(), 1u);
  EXPECT_EQ(recorded[0].asNumber(), 1);
  EXPECT_FALSE(zhost::ScriptRunner::IsRunning());
  EXPECT_EQ(state(), 0);
}

// What the plug-ins ask of the scripting utilities: a runner for a file, by its
// language, that runs it with the parameters' flags; and the scripts folder.
TEST_F(ScriptRunnerTest, ScriptingUtilitiesGiveARunnerByLanguageAndTheScriptsFolder) {
  InterfacePtr<IScriptUtils> scripting(
      static_cast<IScriptUtils*>(UtilsBoss::QueryUtils(PMIID(IScriptUtils::kDefaultIID))));
  ASSERT_TRUE(scripting);
  // The file name's extension decides, and the test creates none of these files. A .jsx in a
  // folder's name does not count, while .jsxbin gets a runner although running such a file fails.
  const struct {
    const char* path;
    bool runner;
  } files[] = {{"/a/handler.jsx", true}, {"/a/handler.jsxbin", true}, {"/a/handler.txt", false},
               {"/a.jsx/handler", false}};
  for (const auto& f : files) {
    InterfacePtr<IScriptRunner> runner(scripting->QueryScriptRunnerForFile(IDFile(f.path)));
    EXPECT_EQ(runner != nil, f.runner) << f.path;
  }

  // The script records before it throws, so each pass of the loop below leaves both a value and a
  // failure to count.
  std::string path = writeScript("flags.jsx", "app.test.record('ran');\nthrow new Error('stop');\n");
  InterfacePtr<IScriptRunner> runner(scripting->QueryScriptRunnerForFile(IDFile(path)));
  ASSERT_TRUE(runner);
  for (bool on : {false, true}) {
    RunScriptParams params(runner);
    params.SetShowErrorAlert(on);
    params.SetInvokeDebugger(on);
    EXPECT_EQ(runner->RunFile(IDFile(path), params), kFailure);
    EXPECT_NE(params.GetErrorMessage().GetUTF8String().find("stop"), std::string::npos);
    // The flags were set on the host's RunScriptParams and are read back here from the runner's
    // own parameters, which shows that they were passed on.
    EXPECT_EQ(zhost::testing::lastRunScriptParams().showErrorAlert, on);
    EXPECT_EQ(zhost::testing::lastRunScriptParams().invokeDebugger, on);
  }
  EXPECT_EQ(recorded.size(), 2u);
  // Two runs failed, but only the one with the flag on raised an alert.
  EXPECT_EQ(zhost::testing::alerts().size(), 1u);

  IDFile folder;
  // No folder is known until one is set, and after that only the argument 1 is answered, not 2.
  EXPECT_FALSE(scripting->GetScriptsFolder(1, folder));
  zhost::testing::setScriptsFolder("/apps/host/Scripts");
  EXPECT_TRUE(scripting->GetScriptsFolder(1, folder));
  EXPECT_EQ(folder.path(), "/apps/host/Scripts");
  EXPECT_FALSE(scripting->GetScriptsFolder(2, folder));
}

namespace {
TEST_F(ScriptRunnerTest, ADocumentSavedByAScriptOpensAgainFromItsFile) {
  zhost::Documents::newDocument("saved");
  // The path is pasted into single-quoted script strings below, so it must not contain a quote or
  // a backslash.
  const std::string file = (root / "saved.indd").string();
  // The first document is closed before its file is opened again, so exactly one is left to count.
  // The last save names a folder that does not exist, and its error is caught and recorded as the
  // fourth value.
  const std::string script = writeScript("save.jsx",
                                         "var d = app.documents[0];\n"
                                         "d.save('" + file + "');\n"
                                         "d.close();\n"
                                         "var again = app.open('" + file + "', true);\n"
                                         "app.test.record(again.name, again.pages.length, app.documents.length);\n"
                                         "try { again.save('" + (root / "no" / "such.indd").string() + "'); }\n"
                                         "catch (e) { app.test.record(e.message); }\n");
  ASSERT_EQ(run(script), kSuccess);
  ASSERT_EQ(recorded.size(), 4u);
  EXPECT_EQ(recorded[0].asString(), "saved");
  EXPECT_EQ(recorded[1].asNumber(), 1);
  EXPECT_EQ(recorded[2].asNumber(), 1) << "the first one was closed";
  EXPECT_NE(recorded[3].asString().find("cannot save to "), std::string::npos) << recorded[3].asString();
  // Opened as a user opens it: in a layout window.
  const std::vector<IDataBase*> open = zhost::Documents::all();
  ASSERT_EQ(open.size(), 1u);
  zhost::RecordingPort port;
  EXPECT_EQ(zhost::LayoutWindows::draw(UIDRef(open[0], open[0]->GetRootUID()), port.port()), kSuccess);
}
}  // namespace
