#include <gtest/gtest.h>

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
      {"does not compile", "print('x'\n", 1, "", "SyntaxError"},
      {"calls a missing member", "app.nothing.call();\n", 1, "", "TypeError"},
      // the error of a plug-in member names the script's line and the code's text
      {"misses an argument", "print('x');\napp.zoltLogicPlugin.getPreference();\n", 1, "x\n",
       "A parameter of the zoltlink operation is missing or wrong (line 2)"},
  };
  for (const Case& c : cases) {
    ScriptRun run = runProcess(writeScript("case.jsx", c.script));
    EXPECT_EQ(run.status, c.status) << c.name << "\n" << run.errors;
    EXPECT_EQ(run.output, c.output) << c.name;
    EXPECT_NE(run.errors.find(c.error), std::string::npos) << c.name << ": " << run.errors;
  }
}

TEST_F(RunnerTest, LoadsBothPlugInsAndRefusesAWrongCommandLine) {
  ScriptRun run = runProcess(writeScript("plugin.jsx", "print(typeof app.zoltLogicPlugin.xmlAction, typeof app.documents);\n"));
  EXPECT_EQ(run.status, 0) << run.errors;
  EXPECT_EQ(run.output, "function object\n");
  EXPECT_EQ(runProcess(root / "plugin.jsx", "start").status, 2);
  ScriptRun missing = runProcess(root / "no-such-script.jsx");
  EXPECT_EQ(missing.status, 1);
  EXPECT_NE(missing.errors.find("cannot read the script file"), std::string::npos) << missing.errors;
}
