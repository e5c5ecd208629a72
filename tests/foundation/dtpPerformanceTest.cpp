/*
 * Checks how timed items turn into a record tree, running statistics and log text. Time is the
 * fixture's `ticks` counter, which the tests move by hand, so durations are exact. An item opens a
 * record when it is constructed and closes it when its scope ends, so brace placement decides both
 * nesting and duration. Records and statistics are static state shared by the tests, hence the
 * resets around each one. Results are read either as XML from memory or from a log file that has
 * to be configured first.
 */
#include "dtpPerformance.h"

#include <limits>

#include "dtpLogFunctions.h"
#include "dtpLogTestFixture.h"

class dtpPerformanceTest : public dtpLogTestFixture {
 protected:
  // The fixture is set up before the performance state is cleared and torn down after it, so the
  // clearing runs while the fixture is in place.
  void SetUp() override {
    dtpLogTestFixture::SetUp();
    dtpPerformance::resetForTesting();
  }
  void TearDown() override {
    dtpPerformance::resetForTesting();
    dtpLogTestFixture::TearDown();
  }
  // Writes an options file with one target and one rule, then initialises the log. The file has to
  // exist before `initialise()` runs. `level` decides what reaches t.log: the tests on lost
  // records pass "error", the one that reads the tree and statistics passes "info".
  void startLog(const std::string& category, const char* level) {
    std::filesystem::create_directories(processFolder() / "logs");
    writeFile(optionsFile(), "<dtpLogOptions>\n\t<dtpLogFile targetName=\"t\" file=\"" +
                                 (processFolder() / "logs" / "t.log").string() +
                                 "\" maxsize=\"1M\" skipHeader=\"1\" />\n\t<dtpLogRule category=\"" + category +
                                 "\" level=\"" + level + "\" target=\"t\" />\n</dtpLogOptions>\n");
    dtpLog::getInstance().initialise();
  }
  std::string logged() { return readFile(processFolder() / "logs" / "t.log"); }
  // The divisor 1.0 leaves durations in plain ticks.
  static std::wstring records() { return dtpPerformance::getRecordsXML(1.0).toString(3); }
};

TEST_F(dtpPerformanceTest, NestedRecordsFormATree) {
  startLog(std::string("generic/dtpPerformance.cpp"), "info");
  {
    // Durations are end minus start: A runs from 100 to 200 (100), B from 110 to 150 (40), C from
    // 120 to 125 (5). Each end value is set just before the closing brace, because the destructor
    // reads it.
    ticks = 100;
    dtpPerformance::Item a(dtpPerformance::kScriptAction, std::string("A"));
    {
      ticks = 110;
      dtpPerformance::Item b(dtpPerformance::kFunctionState, L"B", L"first");
      {
        ticks = 120;
        dtpPerformance::Item c(dtpPerformance::kAppServerCall, "C");
        c.addInfo(L"on C");
        b.addInfo(L"also C");  // not B's own record: the innermost one
        ticks = 125;
      }
      // C has closed, so B is the innermost record again and the number joins its earlier text
      // with a semicolon: "first;7".
      b.addNumberInfo(7);
      ticks = 150;
    }
    ticks = 200;
  }
  EXPECT_EQ(records(),
            L"<records ><Record Category=\"script action\" Duration=\"100\" Sub-Category=\"A\" >"
            L"<Record Category=\"function state\" Duration=\"40\" Information=\"first;7\" Sub-Category=\"B\" >"
            L"<Record Category=\"appserver call\" Duration=\"5\" Information=\"on C;also C\" Sub-Category=\"C\" />"
            L"</Record></Record></records>");
  // The log text breaks and indents the tree, unlike the single line compared above.
  std::string text = logged();
  EXPECT_NE(text.find("log\n<Record Category=\"script action\" Duration=\"100\" Sub-Category=\"A\" >\n"
                      "\t<Record Category=\"function state\""),
            std::string::npos);
  // With one call per sub-category, minimum, maximum and average are all equal to the duration.
  EXPECT_NE(text.find("stats\nCategory\tSub-category\tCount\tMin\tMax\tAverage (/ 1000000 for s)\n"
                      "script action\tA\t1\t100\t100\t100\nfunction state\tB\t1\t40\t40\t40\n"
                      "appserver call\tC\t1\t5\t5\t5\n"),
            std::string::npos);
}

TEST_F(dtpPerformanceTest, ChildrenAreWrittenLongestFirst) {
  {
    ticks = 1000;
    dtpPerformance::Item parent(1, "P");
    // Each child starts at 1000 and ends at 1000 plus its duration. They are made in the order 5,
    // 9, 7 and expected as 9, 7, 5, so creation order cannot pass by chance.
    for (std::uint64_t duration : {5u, 9u, 7u}) {
      ticks = 1000;
      dtpPerformance::Item child(1, "child" + std::to_string(duration));
      ticks += duration;
    }
    ticks = 1000;  // the parent ends with no time spent and no information
  }
  dtpXMLElement parent = dtpPerformance::getRecordsXML(1.0).children.at(0);
  EXPECT_FALSE(parent.hasAttribute(L"Duration"));
  EXPECT_FALSE(parent.hasAttribute(L"Information"));
  ASSERT_EQ(parent.children.size(), 3u);
  EXPECT_EQ(parent.children[0].getAttributeRef(L"Sub-Category"), L"child9");
  EXPECT_EQ(parent.children[1].getAttributeRef(L"Sub-Category"), L"child7");
  EXPECT_EQ(parent.children[2].getAttributeRef(L"Sub-Category"), L"child5");
  // The divisor scales the output only: 9 ticks / 1000 gives 0.009.
  EXPECT_EQ(dtpPerformance::getRecordsXML(1000.0).children.at(0).children[0].getAttributeRef(L"Duration"), L"0.009");
}

TEST_F(dtpPerformanceTest, TopLevelRecordsArePruned) {
  // Each item dies at the end of its own iteration, so the eleven are siblings at the top level.
  // Ten are kept, and the oldest, top0, goes.
  for (int i = 0; i < 11; ++i) dtpPerformance::Item item(3, "top" + std::to_string(i));
  dtpXMLElement kept = dtpPerformance::getRecordsXML(1.0);
  ASSERT_EQ(kept.children.size(), 10u);
  EXPECT_EQ(kept.children.front().getAttributeRef(L"Sub-Category"), L"top1");
  // The lower limit also applies to records already held: no further item is made, yet only the
  // newest two remain.
  dtpPerformance::setRecordLimit(2);
  kept = dtpPerformance::getRecordsXML(1.0);
  ASSERT_EQ(kept.children.size(), 2u);
  EXPECT_EQ(kept.children[0].getAttributeRef(L"Sub-Category"), L"top9");
  EXPECT_EQ(kept.children[1].getAttributeRef(L"Sub-Category"), L"top10");
  EXPECT_EQ(dtpPerformance::getCategoryName(9), L"Unknown category");
}

TEST_F(dtpPerformanceTest, InfoWithoutAnActiveRecordIsAnError) {
  startLog(std::string("generic/dtpPerformance.cpp"), "error");
  dtpPerformance::resetForTesting();
  {
    dtpPerformance::Item lone(0, "lone");
    // The item outlives its record here. Adding information must report the text that was lost,
    // and the destructor that follows must cope with the missing record too.
    dtpPerformance::resetForTesting();  // its record is gone
    lone.addInfo(L"lost text");
  }
  EXPECT_NE(logged().find("Could not find old record adding info lost text\n"), std::string::npos);
  EXPECT_EQ(dtpPerformance::getRecordsXML(1.0).children.size(), 0u);
}

TEST_F(dtpPerformanceTest, AnActiveRecordThatIsGoneIsNamedByItsKey) {
  startLog(std::string("generic/dtpPerformance.cpp"), "error");
  {
    dtpPerformance::Item outer(0, "outer");
    // Unlike a full reset, this leaves the active list pointing at a record that no longer exists,
    // which the next item then runs into.
    dtpPerformance::forgetRecordsForTesting();
    dtpPerformance::Item inner(0, "inner");
  }
  const std::string log = logged();
  EXPECT_NE(log.find("key 0l not found in active list at level 0\nCould not find old record\n"), std::string::npos)
      << log;
  EXPECT_EQ(dtpPerformance::getRecordsXML(1.0).children.size(), 0u);
}

TEST_F(dtpPerformanceTest, Statistics) {
  // The zero comes second, so the minimum has to drop from 4 to 0 and a zero duration has to
  // count. The sum is 12 over 3 calls, average 4.
  for (std::uint64_t d : {4u, 0u, 8u}) dtpPerformance::addStatistic(2, L"call", d);
  // Held by reference, so the checks after the later `addStatistic` call see the updated entry.
  const dtpPerformance::Statistic& st = dtpPerformance::getStatistics().at(2).at(L"call");
  EXPECT_EQ(st.count, 3u);
  EXPECT_EQ(st.minimum, 0u);
  EXPECT_EQ(st.maximum, 8u);
  EXPECT_EQ(st.sum / st.count, 4u);

  const std::uint64_t huge = std::numeric_limits<std::uint64_t>::max() - 1;
  // 12 plus this value exceeds 64 bits. Only count and sum start again from the new value; minimum
  // and maximum still cover the earlier calls.
  dtpPerformance::addStatistic(2, L"call", huge);  // the sum would overflow: restart
  EXPECT_EQ(st.count, 1u);
  EXPECT_EQ(st.sum, huge);
  EXPECT_EQ(st.minimum, 0u);
  EXPECT_EQ(st.maximum, huge);
}
