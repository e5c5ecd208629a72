// Mount settings against the stand-in server: the request as it goes over the
// wire, the catalogue's answer converted, odd answers mapped and faults.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "../objectRetrieval/ObjectRetrievalTestFixture.h"
#include "dtpMount.h"
#include "dtpPerformance.h"

namespace {

// The position fields get different numbers, so two that were swapped on the way would show.
// processInternalID stays empty here. The tests of the request line and of the performance record
// rely on these values as well.
dtpMount::Request hoseRequest() {
  dtpMount::Request request;
  request.object = dtpZOLTObjectRef(L"P-HOSE", L"Product");
  request.version.versionObjectID = L"VER-STD";
  request.version.contextID = dtpContextID(L"EN");
  request.version.workspaceID = dtpWorkspaceID(L"Main");
  // The value is 4294967296 + 5: the request carries 5, while the performance record shows the
  // whole 4294967301.
  request.pageNumber = 0x100000005LL;  // only the low 32 bits go over the wire
  request.nthOnPage = 2;
  request.column = 1;
  request.nthInColumn = 3;
  request.section = dtpZOLTObjectRef(L"SEC-GARDEN", L"PublicationSection");
  request.nthInSection = 4;
  request.previousRequestErrorMessages = L"too high";
  return request;
}

// The version is what the server compares with its own to decide whether the document has to come
// along.
dtpAssetDetail productTemplate(const std::wstring& version) {
  dtpAssetDetail asset;
  asset.name = L"product.indd";
  asset.assetRef = dtpZOLTObjectRef(L"TPL-PRODUCT", L"Asset");
  asset.version = version;
  return asset;
}

// Attributes are set into the result tag as they are and the content goes between the tags. Two
// empty strings give a result element that says nothing, which makes the defaults visible.
std::string mountReply(const std::string& attributes, const std::string& content) {
  return ZoltTestServer::envelope("<obj:getMountSettingsResponse><result " + attributes + ">" + content +
                                  "</result></obj:getMountSettingsResponse>");
}

// Every call goes through the real service against the test server, so a prepared answer is parsed
// just like one from the catalogue.
class MountSettingsTest : public ObjectRetrievalTestFixture {
 protected:
  // Always sends the request for the hose. Without arguments the client names no asset it holds
  // and lets downloads happen.
  dtpMount::Response mount(const std::vector<dtpAssetDetail>& assets = {}, bool skipDownload = false) {
    return service().getMountSettings(hoseRequest(), assets, skipDownload);
  }
  // The answer has to be in place before the call, as mount() sends its request at once.
  dtpMount::Response cannedMount(const std::string& attributes, const std::string& content) {
    server->answerRaw(kServicePath, mountReply(attributes, content));
    return mount();
  }
  static inline const std::string kServicePath = "/IntegrationAPI/ObjectRetrievalWS";
};

}  // namespace

// One exchange is followed all the way: the request body, the line kept in the performance
// records, and the converted answer with its printed form.
TEST_F(MountSettingsTest, TheRequestGoesOutWithTheKnownAssetsAndTheCatalogueAnswerIsConverted) {
  // Emptied before the call so that the records hold this request only, and again after the check
  // so that nothing is left for other tests.
  dtpPerformance::resetForTesting();
  const dtpMount::Response response = mount({productTemplate(L"0")});

  const auto sent = exchanges("getMountSettings");
  ASSERT_EQ(sent.size(), 1u);
  const std::string& body = sent[0].body;
  EXPECT_NE(body.find("<mountRequest objectTypeID=\"Product\" pageNumber=\"5\" nthOnPage=\"2\" column=\"1\" "
                      "nthInColumn=\"3\" nthInSection=\"4\" processInternalID=\"\" "
                      "previousRequestErrorMessages=\"too high\"><versionID>VER-STD</versionID>"
                      "<objectID>P-HOSE</objectID><sectionID>SEC-GARDEN</sectionID></mountRequest>"),
            std::string::npos)
      << body;
  EXPECT_NE(body.find("<refObjectID>TPL-PRODUCT</refObjectID>"), std::string::npos) << body;
  const std::wstring records = dtpPerformance::getRecordsXML(1.0).toString(3);
  // The record prints the page number in full, unlike the request body, where it is 5.
  EXPECT_NE(records.find(L"Req: O=P-HOSE OT=Product P=4294967301 Pn=2 C=1 Cn=3 S=SEC-GARDEN Sn=4 pID="),
            std::wstring::npos)
      << records;
  dtpPerformance::resetForTesting();

  EXPECT_EQ(response.status, L"OK");
  EXPECT_EQ(response.pubTemplateSpreadForLeftPage, 0);
  // The catalogue gives different values for the left and the right page, so a mix-up of the two
  // would show.
  EXPECT_EQ(response.pubTemplateSpreadForRightPage, 1);
  EXPECT_EQ(response.minPages, 1);
  EXPECT_EQ(response.docStoreSectionID, L"SEC-GARDEN");
  EXPECT_EQ(response.sectionEndPageSide, 2);
  ASSERT_EQ(response.mountInfos.size(), 2u);
  // Entries keep the order of the answer: first the one without an object, then the one for the
  // hose.
  const dtpMount::Info& any = response.mountInfos[0];
  const dtpMount::Info& hose = response.mountInfos[1];
  EXPECT_EQ(any.mountObject.assetRef, dtpZOLTObjectRef(L"TPL-PRODUCT", L"Asset"));
  EXPECT_EQ(any.mountObject.referenceType.getID(), L"Product Template");
  // The version the client named is not the server's: the document comes along.
  EXPECT_FALSE(any.mountObject.content.empty());
  EXPECT_EQ(hose.object, dtpZOLTObjectRef(L"P-HOSE", L"Product"));
  // An entry that mounts nothing is printed only as NO MOUNT, although it does have a mount
  // object, and it still counts in the total of 2.
  EXPECT_EQ(response.toString(),
            L"Resp: Status=OK Left Spread=0 Right Spread=1 CN Spread=0 CN Position=0 End Section Side=2 Justify=0 "
            L"Min Pages=1 Doc Section ID=SEC-GARDEN #=2\n"
            L"            NO MOUNT\n"
            L"            O=P-HOSE/Product Mo=product.indd Mt=1 Pos=2 Gap=0 Cal=1 Ovr=3.5 Chm=2 Bgp=2 split=40/20 "
            L"script:afterMount, checkVariants\n");
  EXPECT_TRUE(zhost::testing::alerts().empty());
}

// Content is left out for two separate reasons: the client already holds that version, or the
// caller asked not to download.
TEST_F(MountSettingsTest, DocumentsTheClientHoldsOrSkipsComeWithoutContent) {
  // Version 1 is the server's own, so nothing is sent. With no asset named, the same entry brings
  // its document.
  EXPECT_TRUE(mount({productTemplate(L"1")}).mountInfos.at(0).mountObject.content.empty());
  EXPECT_FALSE(mount({}).mountInfos.at(0).mountObject.content.empty());

  // A mount object to be downloaded is fetched unless the caller skips it.
  const std::string needsDownload =
      "<value mountOption=\"1\" objectTypeID=\"\"><mountObject refObjectTypeID=\"Product\" needsDownload=\"true\" "
      "width=\"0\" height=\"0\"><refObjectID>P-SPADE</refObjectID></mountObject></value>";
  // Both calls below get this same answer, which leaves the skip flag as the only difference
  // between them.
  server->answerRaw(kServicePath, mountReply("", needsDownload), 2);
  EXPECT_FALSE(mount().mountInfos.at(0).mountObject.content.empty());
  EXPECT_TRUE(mount({}, true).mountInfos.at(0).mountObject.content.empty());
  // One download for two calls: the call that skips must not fetch the document and then throw it
  // away.
  EXPECT_EQ(server->requestsTo("/IntegrationAPI/assetdownload").size(), 1u);
}

// Each row gives a result element and the response expected from it. Rows that omit a value show
// its default.
TEST_F(MountSettingsTest, AnswerValuesAreMappedOntoTheKnownSettings) {
  struct Case {
    const char* name;
    std::string attributes;
    std::string content;
    int32_t left, right, cnSpread, cnPosition, endSide, justify, minPages;
    const wchar_t* sectionID;
  };
  // The side of the section end is the rule's number plus one, so that 0 can mean no rule: action
  // 0 gives 1 and action 1 gives 2. Only the leading number is read, so " +1 pages" gives 2, and
  // "left" counts as 0 and gives 1. Rule names must match in case. Continuation position 2 and
  // justification 3 are not known and fall back to 0, whereas the minimum number of pages defaults
  // to 2.
  const Case cases[] = {
      {"nothing given", "", "", 0, 0, 0, 0, 0, 0, 2, L""},
      {"all given",
       "pubTemplateSpreadForLeftPage=\"3\" pubTemplateSpreadForRightPage=\"4\" continuationNotesSpread=\"5\" "
       "continuationNotesPosition=\"1\" minPages=\"6\" justifyOption=\"2\" docStoreSectionID=\"S-\xC3\xBC\"",
       "<status>fine</status>", 3, 4, 5, 1, 0, 2, 6, L"S-\u00fc"},
      {"unknown continuation position and justification",
       "continuationNotesPosition=\"2\" justifyOption=\"3\"", "", 0, 0, 0, 0, 0, 0, 2, L""},
      {"justification 1", "justifyOption=\"1\"", "", 0, 0, 0, 0, 0, 1, 2, L""},
      {"section ends on side 0", "",
       "<sectionRules><ruleName>SectionEndPageSide</ruleName><ruleAction>0</ruleAction></sectionRules>", 0, 0, 0,
       0, 1, 0, 2, L""},
      {"read as a number with its sign and white space", "",
       "<sectionRules><ruleName>SectionEndPageSide</ruleName><ruleAction> +1 pages</ruleAction></sectionRules>", 0,
       0, 0, 0, 2, 0, 2, L""},
      {"no number counts as 0", "",
       "<sectionRules><ruleName>SectionEndPageSide</ruleName><ruleAction>left</ruleAction></sectionRules>", 0, 0,
       0, 0, 1, 0, 2, L""},
      {"a later rule wins, other names and nil rules do not count", "",
       "<sectionRules><ruleName>SectionEndPageSide</ruleName><ruleAction>1</ruleAction></sectionRules>"
       "<sectionRules xsi:nil=\"true\"/>"
       "<sectionRules><ruleName>sectionEndPageSide</ruleName><ruleAction>1</ruleAction></sectionRules>"
       "<sectionRules><ruleName>SectionEndPageSide</ruleName><ruleAction>0</ruleAction></sectionRules>",
       0, 0, 0, 0, 1, 0, 2, L""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const dtpMount::Response r = cannedMount(c.attributes, c.content);
    EXPECT_EQ(r.pubTemplateSpreadForLeftPage, c.left);
    EXPECT_EQ(r.pubTemplateSpreadForRightPage, c.right);
    EXPECT_EQ(r.continuationNotesSpread, c.cnSpread);
    EXPECT_EQ(r.continuationNotesPosition, c.cnPosition);
    EXPECT_EQ(r.sectionEndPageSide, c.endSide);
    EXPECT_EQ(r.justifyOption, c.justify);
    EXPECT_EQ(r.minPages, c.minPages);
    EXPECT_EQ(r.docStoreSectionID, c.sectionID);
    // The status follows from the row's content, since one row alone carries a status element.
    EXPECT_EQ(r.status, c.content.find("<status>") == std::string::npos ? L"" : L"fine");
  }
  // Unknown values fall back silently; none of the rows may raise an alert.
  EXPECT_TRUE(zhost::testing::alerts().empty());
}

// A bad rule must not cost the caller the rest of the answer: the minimum pages and the entry
// still arrive.
TEST_F(MountSettingsTest, AnIllegalSectionEndIsShownAndTheRestStays) {
  const dtpMount::Response r = cannedMount(
      "minPages=\"4\"",
      "<value mountOption=\"2\" objectTypeID=\"\"/>"
      "<sectionRules><ruleName>SectionEndPageSide</ruleName><ruleAction>1</ruleAction></sectionRules>"
      "<sectionRules><ruleName>SectionEndPageSide</ruleName><ruleAction>2%s</ruleAction></sectionRules>");
  // The first rule alone would have given 2. The illegal one after it sets the side back to 0
  // instead of leaving the earlier value.
  EXPECT_EQ(r.sectionEndPageSide, 0);
  EXPECT_EQ(r.minPages, 4);
  ASSERT_EQ(r.mountInfos.size(), 1u);
  EXPECT_EQ(r.mountInfos[0].mountOption, 2);
  ASSERT_EQ(alertTexts().size(), 1u);
  // The action contains a percent sign on purpose: it must appear in the message unchanged and not
  // be taken for a format.
  EXPECT_EQ(alertTexts()[0], "dtpMount::Response illegal ruleAction(2%s) for ruleName(SectionEndPageSide)");
  EXPECT_NE(log().find("illegal ruleAction(2%s)"), std::string::npos);
}

// Covers the values of a single entry, both inside and outside their known ranges, together with
// the line printed for it.
TEST_F(MountSettingsTest, EntryValuesAreMappedOntoTheKnownSettings) {
  struct Case {
    std::string value;
    int32_t option, position, calc, columns;
    double gap, override, balance, first, last;
    const wchar_t* printed;
  };
  // Options 0 and 4 become 3, which mounts nothing. Positions up to 7 are kept, while 8 and -1
  // become 0. Gap methods 0 to 2 are kept and 3 and -2 become 0. The column handling is the given
  // value plus one, so 0 gives 1 and 2 gives 3; a missing value, 3 or -1 gives 1.
  const Case cases[] = {
      {"mountOption=\"0\" mountPosition=\"0\" overrideGapCalcMethod=\"0\"", 3, 0, 0, 1, 0, 0, 0, 0, 0, L"NO MOUNT"},
      {"mountOption=\"4\" mountPosition=\"8\" overrideGapCalcMethod=\"3\" columnHandlingModel=\"3\"", 3, 0, 0, 1, 0,
       0, 0, 0, 0, L"NO MOUNT"},
      {"mountOption=\"1\" mountPosition=\"7\" overrideGapCalcMethod=\"2\" columnHandlingModel=\"0\" mountGap=\"1.5\" "
       "overrideGap=\"2.25\" balanceGap=\"3\" minFirstSplitSize=\"0.125\" minLastSplitSize=\"1e20\"",
       1, 7, 2, 1, 1.5, 2.25, 3, 0.125, 1e20,
       L"O='request' Mo= Mt=1 Pos=7 Gap=1.5 Cal=2 Ovr=2.25 Chm=1 Bgp=3 split=0.125/1e+20 script:"},
      {"mountOption=\"2\" mountPosition=\"1\" overrideGapCalcMethod=\"1\" columnHandlingModel=\"2\"", 2, 1, 1, 3, 0,
       0, 0, 0, 0, L"O='request' Mo= Mt=2 Pos=1 Gap=0 Cal=1 Ovr=0 Chm=3 Bgp=0 split=0/0 script:"},
      {"mountOption=\"2\" mountPosition=\"-1\" overrideGapCalcMethod=\"-2\" columnHandlingModel=\"-1\"", 2, 0, 0, 1,
       0, 0, 0, 0, 0, L"O='request' Mo= Mt=2 Pos=0 Gap=0 Cal=0 Ovr=0 Chm=1 Bgp=0 split=0/0 script:"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.value);
    // The type is given without an object ID, which is why the printed line names the object as
    // 'request'.
    const dtpMount::Response r = cannedMount("", "<value " + c.value + " objectTypeID=\"Product\"/>");
    ASSERT_EQ(r.mountInfos.size(), 1u);
    const dtpMount::Info& info = r.mountInfos[0];
    EXPECT_EQ(info.mountOption, c.option);
    EXPECT_EQ(info.mountPosition, c.position);
    EXPECT_EQ(info.overrideGapCalcMethod, c.calc);
    EXPECT_EQ(info.columnHandlingModel, c.columns);
    // Exact comparison works because the sizes are taken over without any arithmetic, even one as
    // large as 1e20.
    EXPECT_EQ(info.mountGap, c.gap);
    EXPECT_EQ(info.overrideGap, c.override);
    EXPECT_EQ(info.balanceGap, c.balance);
    EXPECT_EQ(info.minFirstSplitSize, c.first);
    EXPECT_EQ(info.minLastSplitSize, c.last);
    EXPECT_EQ(info.toString(), c.printed);
  }

  // Nil entries keep their place as entries that mount nothing; empty
  // script handlers are dropped.
  const dtpMount::Response r = cannedMount(
      "", "<value xsi:nil=\"true\"/><value mountOption=\"1\" objectTypeID=\"Product\"><objectID>P-1</objectID>"
          "<scriptEventHandler>a</scriptEventHandler><scriptEventHandler/><scriptEventHandler>b</scriptEventHandler>"
          "<objectRules><ruleName>SectionEndPageSide</ruleName><ruleAction>1</ruleAction></objectRules></value>");
  // The nil entry must count, or the indexes of the entries after it would shift.
  ASSERT_EQ(r.mountInfos.size(), 2u);
  EXPECT_EQ(r.mountInfos[0].toString(), L"NO MOUNT");
  EXPECT_TRUE(r.mountInfos[0].object.isEmpty());
  EXPECT_EQ(r.mountInfos[1].scriptEventHandler, (std::vector<std::wstring>{L"a", L"b"}));
  // The rule has the right name and a valid action, and would give 2 if it stood among the section
  // rules.
  EXPECT_EQ(r.sectionEndPageSide, 0) << "object rules are not section rules";
}

// Goes through the ways a call can end without a usable answer. The caller gets a default response
// each time and never an exception; what differs is whether the user is alerted.
TEST_F(MountSettingsTest, WithoutConnectionOrOnAFaultTheDefaultResponseComesBack) {
  // Minimum pages of 2 shows that the response holds the real defaults and not just zeros.
  auto expectDefault = [](const dtpMount::Response& r) {
    EXPECT_EQ(r.status, L"");
    EXPECT_EQ(r.minPages, 2);
    EXPECT_TRUE(r.mountInfos.empty());
    EXPECT_EQ(r.sectionEndPageSide, 0);
  };
  // A fault from the server is shown to the user once, with the server's own text in it.
  server->failWithFault(kServicePath, "SOAP-ENV:Client", "no mounts today");
  expectDefault(mount());
  ASSERT_EQ(alertTexts().size(), 1u);
  EXPECT_NE(alertTexts()[0].find("no mounts today"), std::string::npos);

  // A reply the contract cannot read is a fault too.
  zhost::testing::clearAlerts();
  // The option must be a whole number, so 1.5 makes the reply unreadable, in contrast to an
  // unknown whole number such as 4, which is mapped.
  expectDefault(cannedMount("", "<value mountOption=\"1.5\" objectTypeID=\"\"/>"));
  EXPECT_EQ(alertTexts().size(), 1u);

  // An answer without a result element is an empty answer.
  server->answerRaw(kServicePath,
                    ZoltTestServer::envelope("<obj:getMountSettingsResponse></obj:getMountSettingsResponse>"));
  expectDefault(mount());

  // This part comes last because without the connection no further call in this test would reach
  // the server.
  dtpDBInterface::getInstance().clearConnection();
  server->clearRequests();
  zhost::testing::clearAlerts();
  expectDefault(mount());
  // A missing connection is noticed before anything is sent, and it is not reported as an error.
  EXPECT_TRUE(server->requests().empty());
  EXPECT_TRUE(zhost::testing::alerts().empty());
}

// Each row changes one aspect of a copy and states whether it still equals the base. Equality
// covers what affects the mounting, so differences in status, option or document content do not
// count.
TEST(dtpMountRecords, EqualityLooksAtHowEntriesMountNotAtStatusOrOption) {
  // The base has two entries with the values in the second, so a comparison that stopped after the
  // first entry would be caught.
  dtpMount::Response base;
  base.pubTemplateSpreadForRightPage = 1;
  base.mountInfos.resize(2);
  base.mountInfos[1].object = dtpZOLTObjectRef(L"P-1", L"Product");
  base.mountInfos[1].mountObject.name = L"t.indd";
  base.mountInfos[1].scriptEventHandler = {L"a"};
  base.mountInfos[1].mountGap = 2;

  struct Case {
    const char* name;
    // A plain function pointer is enough, as the lambdas in the table capture nothing.
    void (*change)(dtpMount::Response&);
    bool equal;
  };
  // The last row changes the first entry and the others the second, so both positions are covered.
  // The row with one entry more adds a default entry: the count alone must make the difference.
  const Case cases[] = {
      {"status, minimum pages, section ID",
       [](dtpMount::Response& r) {
         r.status = L"OK";
         r.minPages = 9;
         r.docStoreSectionID = L"S";
       },
       true},
      {"mount option and version of the mount object",
       [](dtpMount::Response& r) {
         r.mountInfos[1].mountOption = 1;
         r.mountInfos[1].mountObject.version = L"7";
         r.mountInfos[1].mountObject.content = {1};
       },
       true},
      {"left spread", [](dtpMount::Response& r) { r.pubTemplateSpreadForLeftPage = 1; }, false},
      {"justification", [](dtpMount::Response& r) { r.justifyOption = 1; }, false},
      {"section end", [](dtpMount::Response& r) { r.sectionEndPageSide = 2; }, false},
      {"one entry more", [](dtpMount::Response& r) { r.mountInfos.emplace_back(); }, false},
      {"object", [](dtpMount::Response& r) { r.mountInfos[1].object.objectTypeID = L"Asset"; }, false},
      {"mount object name", [](dtpMount::Response& r) { r.mountInfos[1].mountObject.name = L"u.indd"; }, false},
      {"mount object path", [](dtpMount::Response& r) { r.mountInfos[1].mountObject.relativePath = L"x"; }, false},
      {"script handler text", [](dtpMount::Response& r) { r.mountInfos[1].scriptEventHandler = {L"b"}; }, false},
      {"script handler count", [](dtpMount::Response& r) { r.mountInfos[1].scriptEventHandler.clear(); }, false},
      {"gap", [](dtpMount::Response& r) { r.mountInfos[1].mountGap = 2.5; }, false},
      {"last split", [](dtpMount::Response& r) { r.mountInfos[1].minLastSplitSize = 1; }, false},
      {"column handling", [](dtpMount::Response& r) { r.mountInfos[0].columnHandlingModel = 2; }, false},
  };
  for (const Case& c : cases) {
    // A fresh copy for each row keeps the changes from adding up.
    dtpMount::Response other = base;
    c.change(other);
    // Compared from both sides, because equality must not depend on which response stands on the
    // left.
    EXPECT_EQ(base == other, c.equal) << c.name;
    EXPECT_EQ(other == base, c.equal) << c.name;
  }
}

// The request from hoseRequest() has an error message, "too high", and the expected line ends with
// the process ID without mentioning it.
TEST(dtpMountRecords, TheRequestLineLeavesThePreviousErrorsOut) {
  dtpMount::Request request = hoseRequest();
  // A negative page number is printed as it is.
  request.pageNumber = -3;
  request.processInternalID = L"run-1";
  EXPECT_EQ(request.toString(), L"Req: O=P-HOSE OT=Product P=-3 Pn=2 C=1 Cn=3 S=SEC-GARDEN Sn=4 pID=run-1");
}
