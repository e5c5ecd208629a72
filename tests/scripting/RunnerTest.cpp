/*
 * Starts the script runner as a process of its own and checks what a caller sees of it: exit
 * status, standard output and standard error. Status 0 means the script finished, 1 that it was
 * started on but failed, and 2 that the runner refused the command line or the script file. The
 * tests go from the script's own output and errors, through texts defined on the command line, to
 * refused starts and the example scripts without a server.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "ScriptingFixture.h"

namespace {
class RunnerTest : public ScriptingTest {};
}  // namespace

TEST_F(RunnerTest, PrintsWhatTheScriptPrintsAndTellsFailureByItsStatus) {
  struct Case {
    const char* name;
    const char* script;
    int status;
    const char* output;
    const char* error;  // part of stderr
  };
  const Case cases[] = {
      {"prints", "#target indesign\nprint('pages', 2, true);\nprint('\\u00e9t\\u00e9');\n", 0,
       "pages 2 true\n\xC3\xA9t\xC3\xA9\n", ""},
      {"throws", "print('before');\nthrow new Error('stopped here');\nprint('after');\n", 1, "before\n",
       "stopped here"},
      {"does not compile", "print('x');\nprint('x'\n", 1, "", "SyntaxError"},
      {"calls a missing member", "app.nothing.call();\n", 1, "", "TypeError"},
      // the error of a plug-in member names the script's line and the code's text
      {"misses an argument", "print('x');\napp.zoltLogicPlugin.getPreference();\n", 1, "x\n",
       "A parameter of the zoltlink operation is missing or wrong (line 2)"},
  };
  for (const Case& c : cases) {
    ScriptRun run = runProcess(writeScript("case.jsx", c.script));
    EXPECT_EQ(run.status, c.status) << c.name << "\n" << run.errors;
    EXPECT_EQ(run.output, c.output) << c.name;
    // An empty expected text is found at position 0 in any string, so the successful row passes
    // here whatever standard error holds.
    EXPECT_NE(run.errors.find(c.error), std::string::npos) << c.name << ": " << run.errors;
    if (c.status == 0) continue;
    // Searching backwards from position 0 can match only at the start, so this demands that the
    // message begins with the prefix.
    EXPECT_EQ(run.errors.rfind("zolthost: script failed: ", 0), 0u) << c.name << ": " << run.errors;
    // The second search starts one character after the first hit and must find nothing, which
    // catches a message that had its line number added twice.
    const size_t line = run.errors.find("(line ");
    EXPECT_NE(line, std::string::npos) << c.name << ": " << run.errors;
    EXPECT_EQ(run.errors.find("(line ", line + 1), std::string::npos) << c.name << ": the line once: " << run.errors;
  }
}

TEST_F(RunnerTest, DefinedTextsReachTheScriptAsGlobalsAndItsLinesKeepTheirNumbers) {
  const auto script = writeScript("defined.jsx", "print(ZOLT_SERVER, ZOLT_WORK);\nnothing.here();\n");
  // The single quotes keep the second definition one argument despite its blanks. Its value holds
  // quotes, a semicolon and a print call, so if it were pasted into the script unescaped it would
  // break the string or print "injected" on a line of its own.
  ScriptRun run = runProcess(
      script, "run --define ZOLT_SERVER=http://127.0.0.1:1 --define 'ZOLT_WORK=/a \"b\"; print(\"injected\")'");
  EXPECT_EQ(run.status, 1);
  EXPECT_EQ(run.output, "http://127.0.0.1:1 /a \"b\"; print(\"injected\")\n") << "texts, never code";
  // The script fails on purpose at its second line: the definitions must not push that line down
  // or replace the script's path in the message.
  EXPECT_NE(run.errors.find(script.string() + ": ReferenceError"), std::string::npos) << run.errors;
  EXPECT_NE(run.errors.find("(line 2)"), std::string::npos) << "the line in the script's own file: " << run.errors;
}

TEST_F(RunnerTest, LoadsBothPlugInsAndRefusesAWrongCommandLine) {
  ScriptRun run = runProcess(writeScript("plugin.jsx", "print(typeof app.zoltLogicPlugin.xmlAction, typeof app.documents);\n"));
  EXPECT_EQ(run.status, 0) << run.errors;
  EXPECT_EQ(run.output, "function object\n");
  // The plug-ins' process folder lies in the home folder the runner was given.
  EXPECT_TRUE(std::filesystem::exists(root / "home" / "zolt-dtp" / "indesign" / "inZOLTLogOptions.xml"));
  struct Case {
    const char* what;
    std::filesystem::path script;
    const char* arguments;
    const char* error;
  };
  // The usage rows name the script that ran above, so what is wrong lies in the arguments: no "="
  // in the definition, or a name starting with a digit, which cannot be a global. The .jsxbin file
  // holds a plain "x", so it is its name that marks it as compiled.
  const Case cannotStart[] = {
      {"another command", root / "plugin.jsx", "start", "usage: zolthost run"},
      {"a definition without a value", root / "plugin.jsx", "run --define ZOLT_SERVER", "usage: zolthost run"},
      {"a name that is no identifier", root / "plugin.jsx", "run --define 1x=2", "usage: zolthost run"},
      {"a home without a folder", root / "plugin.jsx", "run --home ''", "usage: zolthost run"},
      {"an unknown option", root / "plugin.jsx", "run --house x", "usage: zolthost run"},
      {"a missing script", root / "no-such-script.jsx", "run", "cannot read the script file"},
      {"a folder", root, "run", "not a script this host runs"},
      {"a compiled script", writeScript("compiled.jsxbin", "x"), "run", "not a script this host runs"},
  };
  for (const Case& c : cannotStart) {
    ScriptRun run = runProcess(c.script, c.arguments);
    EXPECT_EQ(run.status, 2) << c.what;
    EXPECT_NE(run.errors.find(c.error), std::string::npos) << c.what << ": " << run.errors;
  }
}

// The desktop examples against an address where no ZOLT server answers: the
// log-on is the step that fails, by its name, and no picture of a dialog that
// never opened is reported.
TEST_F(RunnerTest, TheDesktopExamplesStopAtAFailedLogOnNamingIt) {
  const std::filesystem::path examples = std::filesystem::path(ZOLT_SOURCE_DIR) / "examples";
  const std::string folder = root.string();
  std::filesystem::create_directories(root / "pictures");
  for (const char* example : {"catalogue-desktop-mount.jsx", "catalogue-desktop-update.jsx"}) {
    ScriptRun run = runProcess(examples / example,
                               "run --define ZOLT_SERVER=http://127.0.0.1:1 --define ZOLT_ASSETS=" + folder +
                                   " --define ZOLT_WORK=" + folder + " --define ZOLT_PICTURES=" + folder +
                                   "/pictures --define ZOLT_PAGE=" + folder + "/page.indd");
    // Status 1 and not 2 shows that the example was read and started, and that the failure came
    // from inside it.
    EXPECT_EQ(run.status, 1) << example << "\n" << run.errors;
    EXPECT_NE(run.errors.find("Error: logging on: the dialog \"Connect to ZOLT\" is still open"), std::string::npos)
        << example << ": " << run.errors;
    EXPECT_EQ(run.output.find("change-version"), std::string::npos) << example << ": " << run.output;
    EXPECT_EQ(run.output.find("summary"), std::string::npos) << example << ": " << run.output;
  }
}
