/*
 * Checks dtpConvInterface, which loads the conversion table from ConvWS once per connection and
 * answers lookups by name from it. Most tests set a connection directly, so that the table is
 * first read by the call under test, and feed it replies built with table() and entry(). The
 * interface remembers the entry it returned last and whether its table is due for a reload, so the
 * order of lookups and of notifyChange() matters in these tests.
 */
#include <gtest/gtest.h>

#include "dtpLogonTestFixture.h"

namespace {

class dtpConvInterfaceTest : public dtpLogonTestFixture {
 protected:
  void SetUp() override {
    dtpLogonTestFixture::SetUp();
    startServiceLog("info");
  }
  // Connected without the logon's own check of the table.
  void connectAsAdmin() {
    dtpDBInterface::getInstance().setConnection(
        std::make_unique<dtpDBConnection>(serverURL(), L"admin", "admin", L"", 0, L"", ""));
  }
  static std::string table(const std::string& values) {
    return ZoltTestServer::envelope("<conv:getConvDetailResponse><result>" + values +
                                    "</result></conv:getConvDetailResponse>");
  }
  // Builds one table entry. start must already be escaped for XML ("\\&lt;" arrives as \<), and
  // more is put inside the opening tag, so it has to begin with a space.
  static std::string entry(const std::string& name, const std::string& start, const std::string& more = {}) {
    return "<value pubID=\"1\" convNo=\"2\"" + more + "><name>" + name + "</name><convStart>" + start +
           "</convStart></value>";
  }
};

}  // namespace

TEST_F(dtpConvInterfaceTest, LogonReadsTheTableOnceAndNamesAreLookedUpLocally) {
  ASSERT_TRUE(logon());
  auto& conv = dtpConvInterface::getInstance();
  EXPECT_EQ(calls("ConvWS"), 1u);
  EXPECT_NE(server->requestsTo("/IntegrationAPI/ConvWS")[0].body.find("<format>InDesign</format>"),
            std::string::npos);
  const auto& list = conv.getConvDetailList();
  ASSERT_EQ(list.size(), 4u);
  EXPECT_EQ(list[0].name, L"bold");
  EXPECT_EQ(list[0].status, L"OK");
  EXPECT_EQ(list[0].convStart, L"<cTypeface:Bold>");
  const dtpConvDetail& lt = conv.getConvDetail(L"lt");
  EXPECT_EQ(lt.convStart, L"\\<");
  EXPECT_FALSE(lt.wrapInTags);
  // The same address twice: a lookup answers a reference to the kept entry, not a new copy.
  EXPECT_EQ(&conv.getConvDetail(L"lt"), &lt);
  // A missing name answers the entry returned last.
  EXPECT_EQ(conv.getConvDetail(L"missing").name, L"lt");
  EXPECT_EQ(calls("ConvWS"), 1u);
  EXPECT_NE(logText().find("dtpConvDetail: OK, 0, 4, lt, \\<, , false"), std::string::npos);
}

TEST_F(dtpConvInterfaceTest, LtEntryCheck) {
  struct Case {
    const char* name;
    std::string values;
    bool alert;
  } cases[] = {
      {"backslash and < first", entry("lt", "\\&lt;more"), false},
      {"in the middle", entry("lt", "a\\&lt;b"), false},
      {"only <", entry("lt", "&lt;"), true},
      {"empty start text", entry("lt", ""), true},
      {"no lt entry", entry("gt", "\\&lt;"), true},
      {"only the first lt counts", entry("lt", "&lt;") + entry("lt", "\\&lt;"), true},
      {"name compared exactly", entry("LT", "\\&lt;"), true},
  };
  // The check wants \< anywhere in the start text of the first entry named exactly lt. So "a\<b"
  // passes, a lone "<" raises the alert, and a correct second lt does not make up for a wrong
  // first one.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // Without a reset a case could be answered from the table of the case before, and an old alert
    // would count for the new one.
    resetServices();
    zhost::testing::clearAlerts();
    connectAsAdmin();
    // The reply has to be in place before the check, which is what loads the table; connecting
    // alone does not.
    server->answerRaw("/IntegrationAPI/ConvWS", table(c.values));
    dtpConvInterface::getInstance().checkConvTableSettings();
    EXPECT_EQ(alerted("0xa7a00kZOLTltTagMappingNotSetStringKey"), c.alert) << testing::PrintToString(alertTexts());
  }
}

TEST_F(dtpConvInterfaceTest, AbsentWrapFlagReadsFalseAndReloadResetsTheCurrentEntry) {
  connectAsAdmin();
  server->answerRaw("/IntegrationAPI/ConvWS",
                    table(entry("multisep", ";") + entry("wrapped", "x", " wrapInTags=\"true\"")));
  auto& conv = dtpConvInterface::getInstance();
  EXPECT_EQ(conv.getConvDetail(L"wrapped").name, L"wrapped");
  EXPECT_TRUE(conv.getConvDetail(L"wrapped").wrapInTags);
  EXPECT_FALSE(conv.getConvDetail(L"multisep").wrapInTags);

  dtpDBInterface::getInstance().notifyChange();
  EXPECT_TRUE(conv.isReloadNeeded());
  // The entry returned last was multisep, with wrapInTags false. If it outlived the reload, the
  // unknown name would answer it; instead it gives the default entry, with an empty name and
  // wrapInTags true.
  const dtpConvDetail& after = conv.getConvDetail(L"not there");
  EXPECT_EQ(after.name, L"") << "a reload starts from the default entry";
  EXPECT_TRUE(after.wrapInTags);
  EXPECT_EQ(calls("ConvWS"), 2u);
}

TEST_F(dtpConvInterfaceTest, FailedLoadIsReportedOnceUntilTheConnectionChanges) {
  connectAsAdmin();
  server->failWithFault("/IntegrationAPI/ConvWS", "SOAP-ENV:Client", "no table");
  auto& conv = dtpConvInterface::getInstance();
  EXPECT_TRUE(conv.getConvDetailList().empty());
  EXPECT_TRUE(conv.getConvDetailList().empty());
  EXPECT_EQ(calls("ConvWS"), 1u);
  // The second read neither asked the server nor alerted again; only notifyChange() below makes
  // the interface try once more.
  EXPECT_EQ(alertTexts().size(), 1u);
  dtpDBInterface::getInstance().notifyChange();
  EXPECT_EQ(conv.getConvDetailList().size(), 4u);
}

TEST_F(dtpConvInterfaceTest, WithoutConnectionTheTableStaysToBeLoaded) {
  auto& conv = dtpConvInterface::getInstance();
  conv.checkConvTableSettings();
  EXPECT_TRUE(alerted("0xa7a00kZOLTltTagMappingNotSetStringKey"));
  // Nothing could be loaded, so the table is still marked as due and a later connection will fetch
  // it. The alert comes anyway, because an empty table has no lt entry.
  EXPECT_TRUE(conv.isReloadNeeded());
  EXPECT_TRUE(server->requests().empty());
}
