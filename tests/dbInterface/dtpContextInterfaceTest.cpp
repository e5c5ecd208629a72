/*
 * Checks how context and workspace lists are fetched from the test server, kept by dtpDBInterface
 * and looked up by ID, and how the service records print themselves. The fixture supplies the
 * server, the logon and the recorded alerts; calls() counts requests per service, which is how the
 * tests tell a kept list from a new fetch. The last test needs no server and compares the
 * toString() and print() forms of the records.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <cwchar>

#include "dtpContextInterface.h"
#include "dtpLogonTestFixture.h"
#include "dtpWorkspaceInterface.h"

namespace {

class dtpContextInterfaceTest : public dtpLogonTestFixture {};

// Returns what record.print() writes to a stream, by way of a temporary file that is read back.
template <class Record>
std::wstring printed(const Record& record) {
  std::FILE* file = std::tmpfile();
  record.print(file);
  // Reading from a stream just written to needs a reposition in between, and the text has to be
  // read from its start.
  std::rewind(file);
  std::wstring text;
  // The loop ends at WEOF, which fgetwc returns at the end of the file and also for bytes it
  // cannot decode in the current locale.
  for (wint_t c; (c = std::fgetwc(file)) != WEOF;) text.push_back(static_cast<wchar_t>(c));
  std::fclose(file);
  return text;
}

}  // namespace

TEST_F(dtpContextInterfaceTest, ListsComeFromTheServerOncePerConnection) {
  startServiceLog();
  auto& db = dtpDBInterface::getInstance();
  ASSERT_TRUE(logon());
  const auto& contexts = db.getContextDetail();
  ASSERT_EQ(contexts.size(), 2u);
  EXPECT_EQ(contexts[0].toString(), L"dtpContextDetail(OK, EN, English)");
  EXPECT_EQ(contexts[1].contextID.getID(), L"DE");

  const auto& workspaces = db.getWorkspaceDetail();
  ASSERT_EQ(workspaces.size(), 3u);
  EXPECT_EQ(workspaces[1].toString(), L"dtpWorkspaceDetail(OK, Spring2027, Spring 2027)");
  EXPECT_FALSE(workspaces[0].terminated);
  EXPECT_TRUE(workspaces[2].terminated) << "terminated workspaces are listed like the others";

  EXPECT_EQ(db.getContextName(dtpContextID(L"DE")), L"Deutsch");
  EXPECT_EQ(db.getWorkspaceName(dtpWorkspaceID(L"Archive2025")), L"Archive 2025");
  EXPECT_EQ(db.getContextName(dtpContextID(L"FR")), L"");
  // Two lists and three names were asked for above. One call per service shows that the names come
  // from the kept lists and that an unknown ID such as FR causes no new fetch.
  EXPECT_EQ(calls("ContextWS"), 1u);
  EXPECT_EQ(calls("WorkspaceWS"), 1u);
}

TEST_F(dtpContextInterfaceTest, WithoutConnectionNothingIsAsked) {
  startServiceLog();
  auto& db = dtpDBInterface::getInstance();
  EXPECT_TRUE(db.getWorkspaceDetail().empty());
  EXPECT_TRUE(db.getContextDetail().empty());
  EXPECT_FALSE(db.isContextListValid());
  EXPECT_TRUE(server->requests().empty());
}

TEST_F(dtpContextInterfaceTest, FailedFetchStaysEmptyUntilReload) {
  startServiceLog();
  auto& db = dtpDBInterface::getInstance();
  ASSERT_TRUE(logon());
  server->failWithFault("/IntegrationAPI/WorkspaceWS", "SOAP-ENV:Client", "no access");
  EXPECT_TRUE(db.getWorkspaceDetail().empty());
  EXPECT_TRUE(alerted("SOAP FAULT: SOAP-ENV:Client no access"));
  EXPECT_TRUE(db.getWorkspaceDetail().empty());
  // The second read found the list empty without asking again: a failed fetch counts as done, so
  // the user is not alerted at each access.
  EXPECT_EQ(calls("WorkspaceWS"), 1u);
  // reload() drops that state. The fault answered one request only, so the next fetch brings the
  // three workspaces.
  db.reload();
  EXPECT_EQ(db.getWorkspaceDetail().size(), 3u);
}

TEST_F(dtpContextInterfaceTest, RepliesAreTakenAsTheyCome) {
  startServiceLog();
  ASSERT_TRUE(logon());
  // The reply departs from the usual form on purpose: the list element is called other, the first
  // value has no status, and the second has an unknown member and a status that is not OK. Both
  // values must still become records, the missing status being empty.
  server->answerRaw("/IntegrationAPI/ContextWS",
                    ZoltTestServer::envelope("<context:getContextListResponse><other>"
                                             "<value><id>X</id><name>Without status</name></value>"
                                             "<value><unexpected>1</unexpected><id>Y</id><name>Ypsilon</name>"
                                             "<status>Locked</status></value>"
                                             "</other></context:getContextListResponse>"));
  auto contexts = getContextList(dtpDBInterface::getInstance().getConnection());
  ASSERT_EQ(contexts->size(), 2u);
  EXPECT_EQ((*contexts)[0].status, L"");
  EXPECT_EQ((*contexts)[1].toString(), L"dtpContextDetail(Locked, Y, Ypsilon)");

  // An empty result is a valid list without entries, so it must raise no alert.
  server->answerRaw("/IntegrationAPI/WorkspaceWS",
                    ZoltTestServer::envelope("<workspace:getWorkspaceListResponse><result/>"
                                             "</workspace:getWorkspaceListResponse>"));
  EXPECT_TRUE(getWorkspaceList(dtpDBInterface::getInstance().getConnection())->empty());
  EXPECT_TRUE(alertTexts().empty());
}

TEST(dtpServiceRecordsTest, PrintedForms) {
  dtpContextDetail context(L"OK", dtpContextID(L"Context1"), L"English");
  EXPECT_EQ(printed(context), L"dtpContextDetail(OK, Context1, English)\n");
  dtpWorkspaceDetail workspace(L"OK", dtpWorkspaceID(L"Main"), L"Main", true);
  EXPECT_EQ(printed(workspace), L"dtpWorkspaceDetail(OK, Main, Main)\n");

  dtpVersionDetail version;
  version.versionObjectID = L"V1";
  version.contextID = dtpContextID(L"EN");
  version.workspaceID = dtpWorkspaceID(L"Main");
  EXPECT_EQ(version.toString(), L"dtpVersionDetail(V1, EN, Main);\n");
  // print() leaves out the workspace and the semicolon that toString() writes.
  EXPECT_EQ(printed(version), L"dtpVersionDetail(V1, EN)\n");
  version.mappings[L"B"] = dtpVersionDetail::Mapping(L"DocB", L"V2", dtpContextID(L"DE"), dtpWorkspaceID(L"W"));
  // A goes in after B but is printed first: mappings are listed by key, not in the order they were
  // added.
  version.mappings[L"A"] = dtpVersionDetail::Mapping(L"DocA", L"V1", dtpContextID(L"EN"), dtpWorkspaceID(L"Main"));
  EXPECT_EQ(version.toString(),
            L"dtpVersionDetail(V1, EN, Main);\n"
            L"  dtpVersionDetail::Mapping(A, DocA, V1, EN, Main)\n"
            L"  dtpVersionDetail::Mapping(B, DocB, V2, DE, W)\n");
  EXPECT_EQ(printed(version),
            L"dtpVersionDetail(V1, EN)\n"
            L"dtpVersionDetail::Mapping(A, DocA, V1, EN)\n"
            L"dtpVersionDetail::Mapping(B, DocB, V2, DE)\n");

  dtpConvDetail conv(L"OK", 3, 7, L"lt", L"\\<", L"", true);
  EXPECT_EQ(printed(conv), L"dtpConvDetail(OK, 3, 7, lt, \\<, , true)\n");
  // toString() gives only the status here, while print() above writes all seven values.
  EXPECT_EQ(conv.toString(), L"dtpServiceResult(OK)");
  dtpConvDetail defaults;
  EXPECT_TRUE(defaults.wrapInTags);
}
