/*
 * Checks that a diagnostic scope feeds two places, the log file and the tree of performance
 * records. The tests open their scopes in an inner block, so the destructors have run before the
 * log text and the records are compared. The records outlive a single test, so the fixture resets
 * them before and after.
 */
#include "dtpDiagnosticInfo.h"

#include "dtpLogTestFixture.h"

class dtpDiagnosticInfoTest : public dtpLogTestFixture {
 protected:
  void SetUp() override {
    dtpLogTestFixture::SetUp();
    dtpPerformance::resetForTesting();
    std::filesystem::create_directories(processFolder() / "logs");
    // skipHeader leaves just the message text on a line, so the tests can compare the file as a
    // whole.
    writeFile(optionsFile(), "<dtpLogOptions>\n\t<dtpLogFile targetName=\"t\" file=\"" +
                                 (processFolder() / "logs" / "t.log").string() +
                                 "\" maxsize=\"1M\" skipHeader=\"1\" />\n\t<dtpLogRule category=\"dtpUIServiceAdapter\" "
                                 "level=\"debug\" target=\"t\" />\n</dtpLogOptions>\n");
    // The options file must be in place before this call, which sets up the target and the rule
    // from it.
    dtpLog::getInstance().initialise();
  }
  void TearDown() override {
    dtpPerformance::resetForTesting();
    dtpLogTestFixture::TearDown();
  }
  std::string logged() { return readFile(processFolder() / "logs" / "t.log"); }
};

TEST_F(dtpDiagnosticInfoTest, UnnamedScopeOnlyPassesMessages) {
  {
    dtpDiagnosticInfo scope;
    // %6.2f pads 1.5 to six characters, "  1.50", hence the three spaces in the expected text.
    scope.addMessage(L"moved %6.2f by %ls", 1.5, L"\u00e9l\u00e9ment");
  }
  EXPECT_EQ(logged(), "message moved   1.50 by \xC3\xA9l\xC3\xA9ment\n");
  EXPECT_TRUE(dtpPerformance::getRecordsXML(1.0).children.empty());
}

TEST_F(dtpDiagnosticInfoTest, NamedScopesNest) {
  {
    dtpDiagnosticInfo outer(L"place");
    {
      dtpDiagnosticInfo inner(L"adjust");
      inner.addMessage(L"Page Item Deleted Top: %6.2f", 10.0);
      {
        dtpPerformance::Item call(dtpPerformance::kAppServerCall, "soap");
        // In a wide format %s still takes a narrow string; a wide one needs %ls.
        outer.addMessage(L"during %s", "call");
      }
    }
  }
  EXPECT_EQ(logged(),
            "diagnostic info place - ENTER\ndiagnostic info adjust - ENTER\nmessage Page Item Deleted Top:  10.00\n"
            "message during call\ndiagnostic info adjust - EXIT\ndiagnostic info place - EXIT\n");
  dtpXMLElement place = dtpPerformance::getRecordsXML(1.0).children.at(0);
  EXPECT_EQ(place.getAttributeRef(L"Category"), L"function state");
  ASSERT_EQ(place.children.size(), 1u);
  const dtpXMLElement& adjust = place.children[0];
  EXPECT_EQ(adjust.getAttributeRef(L"Sub-Category"), L"adjust");
  EXPECT_EQ(adjust.getAttributeRef(L"Information"), L"Page Item Deleted Top:  10.00");
  ASSERT_EQ(adjust.children.size(), 1u);
  EXPECT_EQ(adjust.children[0].getAttributeRef(L"Information"), L"during call");  // the innermost record
}

TEST_F(dtpDiagnosticInfoTest, LongMessagesAreCut) {
  std::wstring longText(5000, L'x');
  {
    dtpDiagnosticInfo scope(L"s");
    scope.addMessage(L"%ls", longText.c_str());
  }
  // Of the 5000 characters the record keeps the first 4095.
  EXPECT_EQ(dtpPerformance::getRecordsXML(1.0).children.at(0).getAttributeRef(L"Information"), longText.substr(0, 4095));
}
