/*
 * Checks the logging entry points from the call to the written line: how a source path becomes a
 * category, how rules on category and level let entries through, and how texts are formatted, cut
 * and encoded. Most tests write an options file, initialise the log singleton from it, log
 * something and compare the target file. Monitoring, the last error and the host's alerts are
 * checked beside the file, because an entry can reach one of them and not another.
 */
#include "dtpLogFunctions.h"

#include <clocale>
#include <cstring>
#include <cwchar>
#include <iterator>

#include "dtpLogTestFixture.h"

namespace {
// Every entry point here logs under the trimmed path of this file.
const std::string kHere = trimSourcePath(__FILE__);
}  // namespace

class dtpLogFunctionsTest : public dtpLogTestFixture {
 protected:
  // One skip-header target "t"; rules for this file and the category "named".
  void configure(const char* hereLevel, const char* namedLevel = "info") {
    std::filesystem::create_directories(processFolder() / "logs");
    // The file's own category and "named" get separate rules, so a test can set their levels
    // independently. Without the header a line is the bare message.
    writeFile(optionsFile(), "<dtpLogOptions>\n\t<dtpLogFile targetName=\"t\" file=\"" +
                                 (processFolder() / "logs" / "t.log").string() +
                                 "\" maxsize=\"1M\" skipHeader=\"1\" />\n\t<dtpLogRule category=\"" + kHere +
                                 "\" level=\"" + hereLevel + "\" target=\"t\" />\n\t<dtpLogRule category=\"named\" level=\"" +
                                 namedLevel + "\" target=\"t\" />\n</dtpLogOptions>\n");
    dtpLog::getInstance().initialise();
  }
  std::string written() { return readFile(processFolder() / "logs" / "t.log"); }
};

TEST_F(dtpLogFunctionsTest, TrimSourcePath) {
  // Two cuts show here. Everything up to the separator after a com.vemra.dtp. folder goes, and so
  // does everything up to a "..", so generic/../indesign/common/x.cpp becomes
  // indesign/common/x.cpp. A path with neither mark stays whole, as does the bare folder prefix
  // with no separator behind it; null gives an empty text.
  struct {
    const char* path;
    const char* trimmed;
  } cases[] = {
      {"/Users/b/com.vemra.dtp.indesign/generic/dtpLog.cpp", "generic/dtpLog.cpp"},
      {"/a/b/com.vemra.dtp.x/src\\generic\\x.cpp", "generic\\x.cpp"},  // a backslash wins over slashes
      {"/src/com.vemra.dtp.x/generic/../indesign/common/x.cpp", "indesign/common/x.cpp"},
      {"/plain/path/file.cpp", "/plain/path/file.cpp"},
      {__FILE__, "tests/foundation/dtpLogFunctionsTest.cpp"},  // this build spells every path alike
      {"../../generic/dtpLog.cpp", "generic/dtpLog.cpp"},         // as a compiler cache spells it
      {"com.vemra.dtp.", "com.vemra.dtp."},
      {"a/..", ""},
      {nullptr, ""},
  };
  for (const auto& c : cases) EXPECT_EQ(trimSourcePath(c.path), c.trimmed) << (c.path ? c.path : "null");
  // The same buffer naming another file later gets that file's category.
  char reused[64] = "/Users/b/com.vemra.dtp.indesign/generic/dtpLog.cpp";
  EXPECT_EQ(trimSourcePath(reused), "generic/dtpLog.cpp");
  // The address stays the same while the text changes, so a result remembered by pointer alone
  // would still give generic/dtpLog.cpp here.
  std::strcpy(reused, "../../indesign/common/x.cpp");
  EXPECT_EQ(trimSourcePath(reused), "indesign/common/x.cpp");
  EXPECT_EQ(formatLineAndFunction(12, "run"), "12:run");
  // Without a function name the colon goes too.
  EXPECT_EQ(formatLineAndFunction(12, nullptr), "12");
  dtpSourceLocation at{"/x/com.vemra.dtp.y/generic/a.cpp", "go", 7};
  EXPECT_EQ(at.getFile(), "generic/a.cpp");
  EXPECT_EQ(at.getLineAndFunction(), "7:go");
}

// A source's category is its path in the product's folders, whichever
// sub-folder of the tree holds it: entries show it, and rules name it.
TEST_F(dtpLogFunctionsTest, CategoriesAreTheProductFoldersPaths) {
  const std::string here = __FILE__;
  // Taking the trimmed path off the end of __FILE__ leaves the build's own prefix, which is empty
  // if the build passes relative paths. This relies on kHere being an unchanged tail of __FILE__.
  const std::string root = here.substr(0, here.size() - kHere.size());  // as the build spells the tree
  // The category can't be worked out from the folder alone: dtpTextRef.cpp and dtpTable.cpp both
  // lie in generic/references, yet the first belongs to generic and the second to
  // generic/dbInterface. Some folders, such as generic/placeHandling, stay in the category as they
  // are.
  struct {
    std::string source;  // as the build gives it
    const char* category;
  } cases[] = {
      {root + "generic/foundation/dtpLog.cpp", "generic/dtpLog.cpp"},
      {root + "generic/references/dtpTextRef.cpp", "generic/dtpTextRef.cpp"},
      {root + "generic/document/dtpPageItem.cpp", "generic/dtpPageItem.cpp"},
      {root + "generic/placement/dtpPlaceData.cpp", "generic/dtpPlaceData.cpp"},
      {root + "generic/uiModels/dtpTreeModel.cpp", "generic/dtpTreeModel.cpp"},
      {root + "generic/events/dtpZOLTLogicEvent.cpp", "generic/dtpZOLTLogicEvent.cpp"},
      {root + "generic/dbInterface/objectRetrieval/dtpObjectRetrievalInterface.cpp",
       "generic/dbInterface/dtpObjectRetrievalInterface.cpp"},
      {root + "generic/dbInterface/connection/SoapServiceCall.h", "generic/dbInterface/SoapServiceCall.h"},
      {root + "generic/dbInterface/catalogue/dtpObjectWriteInterface.cpp",
       "generic/dbInterface/dtpObjectWriteInterface.cpp"},
      {root + "generic/dbInterface/soap/ObjectWriteWSBinding.cpp", "generic/dbInterface/ObjectWriteWSBinding.cpp"},
      {root + "generic/references/dtpTable.cpp", "generic/dbInterface/dtpTable.cpp"},
      {root + "generic/placeHandling/dtpFlatPlanHandler.cpp", "generic/placeHandling/dtpFlatPlanHandler.cpp"},
      {root + "generic/functionHandling/dtpReapplyPubTemplateHandler.cpp",
       "generic/functionHandling/dtpReapplyPubTemplateHandler.cpp"},
      {root + "indesign/common/inZOLTHostGlue.cpp", "indesign/common/inZOLTHostGlue.cpp"},
      {root + "indesign/logicCode/documentHelpers/inZOLTDocumentHelper.cpp",
       "indesign/logicCode/inZOLTDocumentHelper.cpp"},
      {root + "indesign/uiCode/widgets/inZOLTParaStyleDropDownWidget.cpp",
       "indesign/uiCode/inZOLTParaStyleDropDownWidget.cpp"},
      {root + "indesign/uiCode/shell/icons/dtpZOLTIconUtilsGIF.cpp", "generic/dtpZOLTIconUtilsGIF.cpp"},
      {root + "indesign/uiCode/shell/bridge/dtpUIDBFacade.cpp", "generic/dtpUIDBFacade.cpp"},
      {root + "generic/references/dtpTableRules.cpp", "generic/dbInterface/dtpTableRules.cpp"},
      {"/b/com.vemra.dtp.indesign/generic/placement/dtpTemplateItem.cpp", "generic/dtpTemplateItem.cpp"},
      {"../../indesign/uiCode/shell/startup/inZOLTUIHooks.cpp", "indesign/uiCode/inZOLTUIHooks.cpp"},
      // A source that names its category in the product's terms keeps it.
      {"indesign/logicCode/inZOLTPageItemTextHelper.cpp", "indesign/logicCode/inZOLTPageItemTextHelper.cpp"},
  };
  std::string rules;
  for (const auto& c : cases)
    rules += std::string("\t<dtpLogRule category=\"") + c.category + "\" level=\"info\" target=\"t\" />\n";
  std::filesystem::create_directories(processFolder() / "logs");
  // No skipHeader here, because the category to be checked stands in the header of each line.
  writeFile(optionsFile(), "<dtpLogOptions>\n\t<dtpLogFile targetName=\"t\" file=\"" +
                               (processFolder() / "logs" / "t.log").string() + "\" maxsize=\"1M\" />\n" + rules +
                               "</dtpLogOptions>\n");
  dtpLog::getInstance().initialise();
  // The message is the expected category itself, so each line carries both the computed and the
  // wanted name.
  for (const auto& c : cases) dtpLogMessage(c.source.c_str(), 7, "go", kLogInfo, "%s", c.category);

  std::istringstream lines(written());
  std::size_t count = 0;
  for (std::string line; std::getline(lines, line); ++count) {
    // Lines come in the order of the table, so the line number is the index of its case; this
    // stops a surplus line from reading past the end.
    ASSERT_LT(count, std::size(cases)) << line;
    const std::string category = cases[count].category;
    // For the first case this looks for " INF generic/dtpLog.cpp(7:go) generic/dtpLog.cpp".
    EXPECT_NE(line.find(" INF " + category + "(7:go) " + category), std::string::npos) << line;
  }
  EXPECT_EQ(count, std::size(cases));  // info entries pass only a rule named by the category
  // Index 16 is the dtpZOLTIconUtilsGIF.cpp row, so a row added above it means changing this
  // number. The location object must give the same category as the message call.
  const dtpSourceLocation alertAt{cases[16].source.c_str(), "decode", 3};
  EXPECT_EQ(alertAt.getFile(), "generic/dtpZOLTIconUtilsGIF.cpp");
}

TEST_F(dtpLogFunctionsTest, LevelsAndConditions) {
  configure("info");
  dtpLogMessage(DTP_SRC, kLogInfo, "info %d", 1);
  dtpLogMessage(DTP_SRC, kLogDebug, "debug %d", 2);
  // The rule is looked up under "named" instead of this file's path.
  dtpLogCategoryMessage(DTP_SRC, kLogInfo, "named", "named %s", "entry");
  // The check logs its text when the condition is false, so "never" must not appear.
  dtpLogCheck(DTP_SRC, true, "never");
  dtpLogCheck(DTP_SRC, false, "check %s", "failed");
  dtpLogLevel2Message(DTP_SRC, "level %d", 2);
  EXPECT_EQ(written(), "info 1\nnamed entry\ncheck failed\nlevel 2\n");
}

TEST_F(dtpLogFunctionsTest, Level2UnderAWarningRuleIsOnlyMonitored) {
  configure("warning");
  dtpLog::getInstance().startMonitoring();
  // The warning rule keeps this entry out of the file, but monitoring, started beforehand, still
  // collects it.
  dtpLogLevel2Message(DTP_SRC, "quiet %s", "two");
  EXPECT_EQ(written(), "");
  EXPECT_EQ(dtpLog::getInstance().getMonitoredMessages(false), L"\t<Log info=\"quiet two\" />\n");
}

TEST_F(dtpLogFunctionsTest, SoftwareAssert) {
  configure("error");
  // The macro reports its own line, so this must stay directly above DTP_ASSERT; even a comment
  // between the two would break the match.
  int line = __LINE__ + 1;
  DTP_ASSERT(1 + 1 == 3);
  // TestBody is the method GoogleTest generates for a test's body, and the failed condition
  // appears as its source text.
  EXPECT_EQ(written(), "software assert: " + kHere + ", " + std::to_string(line) + ", TestBody, 1 + 1 == 3\n");
  dtpLog::getInstance().startMonitoring();
  dtpSoftwareAssert(DTP_SRC, "again");
  EXPECT_EQ(dtpLog::getInstance().getMonitoredMessages(false), L"");  // asserts are not monitored

  // A rule naming a target that does not exist disables even errors.
  resetSingletons();
  // The file still holds the first assert, which would spoil the comparison with an empty text
  // below.
  std::filesystem::remove(processFolder() / "logs" / "t.log");
  writeFile(optionsFile(), "<dtpLogOptions>\n\t<dtpLogFile targetName=\"t\" file=\"" +
                               (processFolder() / "logs" / "t.log").string() + "\" />\n\t<dtpLogRule category=\"" +
                               kHere + "\" level=\"finest\" target=\"gone\" />\n</dtpLogOptions>\n");
  dtpLog::getInstance().initialise();
  dtpSoftwareAssert(DTP_SRC, "disabled");
  EXPECT_EQ(written(), "");
}

TEST_F(dtpLogFunctionsTest, ErrorAlertKeepsPercentSigns) {
  configure("info");
  dtpLog::getInstance().startMonitoring();
  // The finished text "rate 100%d" contains a conversion of its own. Used as a format a second
  // time, it would read an argument that isn't there, so log, last error and alert must all take
  // it as plain data.
  dtpLogErrorAlert(DTP_SRC, "rate %s", "100%d");
  EXPECT_EQ(written(), "rate 100%d\n");
  EXPECT_EQ(dtpLog::getInstance().getLastError(), L"rate 100%d");
  ASSERT_EQ(zhost::testing::alerts().size(), 1u);
  EXPECT_EQ(zhost::testing::alerts()[0].kind, zhost::AlertRecord::kError);
  EXPECT_EQ(zhost::testing::alerts()[0].text, "rate 100%d");
}

// A text the converters cannot take is reported in their own words: the two
// UTF-8 directions in the log, the host's text with an alert as well.
TEST_F(dtpLogFunctionsTest, ConversionFailuresAreReportedInTheirWords) {
  // The converters log under their own source's category, so the rules that configure writes would
  // not cover them.
  std::filesystem::create_directories(processFolder() / "logs");
  writeFile(optionsFile(), "<dtpLogOptions>\n\t<dtpLogFile targetName=\"t\" file=\"" +
                               (processFolder() / "logs" / "t.log").string() +
                               "\" maxsize=\"1M\" skipHeader=\"1\" />\n\t<dtpLogRule category=\"generic/dtpZOLTStringUtils.cpp\" "
                               "level=\"error\" target=\"t\" />\n</dtpLogOptions>\n");
  dtpLog::getInstance().initialise();
  // The byte ff can't occur in UTF-8, and the valid "A" before it is dropped as well. The log
  // lists the bytes in hex; ff shows as ffffffff, as a negative char does once widened to int.
  EXPECT_EQ(dtpZOLTStringUtils::fromUTF8("A\xff"), L"");
  // Half a surrogate pair is no character: D800 lacks its second half, and DC00 below its first.
  EXPECT_EQ(dtpZOLTStringUtils::toUTF8(std::wstring(1, static_cast<wchar_t>(0xD800))), "");
  EXPECT_EQ(dtpZOLTStringUtils::fromUTF16(std::u16string(1, char16_t(0xDC00))), L"");
  EXPECT_EQ(written(),
            "dtpZOLTStringUtils::fromUTF8 failed 1 request string(41;ffffffff;)\n"
            "dtpZOLTStringUtils dtpZOLTStringUtils::toUTF8 3\n"
            "dtpZOLTStringUtils::fromUTF16 failed err=3\n");
  ASSERT_EQ(zhost::testing::alerts().size(), 1u);
  EXPECT_EQ(zhost::testing::alerts()[0].kind, zhost::AlertRecord::kError);
  EXPECT_EQ(zhost::testing::alerts()[0].text, "dtpZOLTStringUtils::fromUTF16 failed err=3");
}

TEST_F(dtpLogFunctionsTest, LongMessagesAreCutAtCharacterBoundaries) {
  configure("info");
  // The limit is 4095 bytes, not characters. With 4093 letters the three bytes of € would end at
  // 4096, so it goes entirely; with 4092 they end at 4095 and it stays.
  struct {
    std::string message;
    std::size_t logged;
  } cases[] = {
      {std::string(4096, 'a'), 4095},
      {std::string(4094, 'a') + "\xC3\xA9", 4094},      // é would straddle the cut: dropped whole
      {std::string(4093, 'a') + "\xE2\x82\xAC", 4093},  // so would €
      {std::string(4092, 'a') + "\xE2\x82\xAC", 4095},  // € ends exactly at the cut
      {std::string(4095, 'a'), 4095},
  };
  for (const auto& c : cases) {
    // Each case needs a file holding just its own message. The log isn't initialised again, so the
    // next entry has to create the file anew.
    std::filesystem::remove(processFolder() / "logs" / "t.log");
    dtpLogMessage(DTP_SRC, kLogInfo, "%s", c.message.c_str());
    EXPECT_EQ(written(), c.message.substr(0, c.logged) + "\n") << c.message.size();
  }
  // The last error keeps the cut text.
  const std::string straddling = std::string(4094, 'a') + "\xC3\xA9";
  dtpLogMessage(DTP_SRC, kLogError, "%s", straddling.c_str());
  EXPECT_EQ(dtpLog::getInstance().getLastError(), std::wstring(4094, L'a'));
}

TEST_F(dtpLogFunctionsTest, WideArgumentsAreWrittenAsUTF8) {
  // In the "C" locale the C library's own formatting may refuse wide characters beyond ASCII, so
  // this shows that the UTF-8 output doesn't depend on the locale.
  std::setlocale(LC_ALL, "C");
  configure("info");
  // %lc reads a wint_t from the variable arguments, hence the cast.
  dtpLogMessage(DTP_SRC, kLogInfo, "name %ls, char %lc", L"Gr\u00fc\u00dfe \U0001F600", static_cast<wint_t>(L'\u00e9'));
  // The literal is split after \x9F because the "e" that follows is a hex digit and would be taken
  // into the escape.
  EXPECT_EQ(written(), "name Gr\xC3\xBC\xC3\x9F" "e \xF0\x9F\x98\x80, char \xC3\xA9\n");
}
