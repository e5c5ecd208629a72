// WfmWS requests and replies against texts written from its wire description.
#include <gtest/gtest.h>

#include <string>

#include "SoapStandalone.h"
#include "SoapWire.h"
#include "WfmWSSoapBinding.h"

// Drives the binding's three operations through a SoapWire on its soap context, comparing the
// request text the wire recorded and checking the objects read from replies handed to it. A reply
// has to be given to the wire before the call that consumes it. Each block or loop pass builds its
// own binding and wire, so no recorded body, reply or error carries over. The last case needs no
// wire and writes a single object on its own.
TEST(WfmWSWire, RequestsOfTheThreeOperations) {
  {
    WfmWSSoapBinding b;
    SoapWire wire(b.soap);
    std::string user = "u", pass = "p";
    wfm__UserDetail ud;
    ud.soap_default(b.soap);
    ud.userName = &user;
    ud.password = &pass;
    wfm__TaskInfoArray* r = nullptr;
    b.getTaskList(&ud, "V1", r);
    // The password is expected before the user name although they are set the other way round: the
    // order comes from the serializer, not the caller. Comparing the whole body makes a swapped or
    // extra element fail.
    EXPECT_EQ(wire.lastBody(), SoapWire::request("<wfm:getTaskList><userDetail><password>p</password>"
                                                 "<userName>u</userName></userDetail><versionID>V1</versionID>"
                                                 "</wfm:getTaskList>"));
    EXPECT_EQ(wire.lastEndpoint(), "http://serverip:80/IntegrationAPI/WfmWS");
  }
  {
    WfmWSSoapBinding b;
    SoapWire wire(b.soap);
    wfm__TaskInfoStatus* r = nullptr;
    // A null user detail leaves its element out altogether, while an empty task ID is still
    // written, as an empty element.
    b.lockTask(nullptr, "", r);
    EXPECT_EQ(wire.lastBody(), SoapWire::request("<wfm:lockTask><taskID/></wfm:lockTask>"));
  }
  {
    // Bearer token: empty credentials; one variable with an empty description.
    WfmWSSoapBinding b;
    SoapWire wire(b.soap);
    // Unlike the null pointer above, a defaulted detail object still yields its element, with
    // nothing inside because both credential pointers are unset.
    wfm__UserDetail ud;
    ud.soap_default(b.soap);
    wfm__Variable var;
    var.soap_default(b.soap);
    var.name = "approved";
    var.type = 3;
    var.value = "yes";
    // The note is held by pointer, so pointing it at an empty string makes an empty note element
    // appear.
    std::string note;
    wfm__VariableArray vars;
    vars.soap_default(b.soap);
    vars.note = &note;
    vars.array.push_back(&var);
    wfm__TaskInfoStatus* r = nullptr;
    b.releaseTask(&ud, "T7", false, &vars, r);
    // The description and marking were never assigned, yet both are expected: members held by
    // value are written with their defaults, here an empty text and 0.
    EXPECT_EQ(wire.lastBody(),
              SoapWire::request("<wfm:releaseTask><userDetail></userDetail><taskID>T7</taskID>"
                                "<isCancel>false</isCancel><variables><note/><array><name>approved</name>"
                                "<type>3</type><value>yes</value><description/><marking>0</marking></array>"
                                "</variables></wfm:releaseTask>"));
  }
}

TEST(WfmWSWire, TaskInfoReadsAttributesAndChildrenInAnyOrder) {
  WfmWSSoapBinding b;
  SoapWire wire(b.soap);
  // The first value mixes its children out of the order the writer uses, splits the variables
  // around five other elements and spells one flag as 1 and the other as false. The second carries
  // only what it must, to show what absent parts become.
  wire.reply(SoapWire::envelope(
      "<wfm:getTaskListResponse><tasks><values priority=\"4\" zoltFlowSpecifics=\"1\" canRelease=\"false\""
      " nodeUserObjectType=\"PAGE\" plannedPageNumber=\"12\">"
      "<variables><name>v1</name><type>1</type><value>a</value><description>d</description><marking>2</marking>"
      "</variables>"
      "<deadline d=\"31\" m=\"12\" y=\"2026\" h=\"23\" tm=\"59\" s=\"58\"/>"
      "<startDate xsi:nil=\"true\"/>"
      "<startedBy>anna</startedBy><taskID>T1</taskID><nodeURL>http://n</nodeURL>"
      "<variables xsi:nil=\"true\"/>"
      "</values>"
      "<values priority=\"0\" zoltFlowSpecifics=\"false\" canRelease=\"true\"><taskID>T2</taskID>"
      "<startDate d=\"1\" m=\"0\" y=\"2027\" h=\"0\" tm=\"0\" s=\"0\"/></values>"
      "<status>OK</status></tasks></wfm:getTaskListResponse>"));
  wfm__TaskInfoArray* r = nullptr;
  ASSERT_EQ(b.getTaskList(nullptr, "V", r), SOAP_OK);
  ASSERT_NE(r, nullptr);
  EXPECT_EQ(r->status, "OK");
  ASSERT_EQ(r->values.size(), 2u);
  const wfm__TaskInfo& t1 = *r->values[0];
  EXPECT_EQ(t1.taskID, "T1");
  EXPECT_EQ(t1.startedBy, "anna");
  EXPECT_EQ(t1.priority, 4);
  EXPECT_TRUE(t1.zoltFlowSpecifics);
  EXPECT_FALSE(t1.canRelease);
  ASSERT_NE(t1.nodeUserObjectType, nullptr);
  EXPECT_EQ(*t1.nodeUserObjectType, "PAGE");
  ASSERT_NE(t1.plannedPageNumber, nullptr);
  EXPECT_EQ(*t1.plannedPageNumber, 12);
  // A nil date reads as a null pointer, the same as lockedBy below, whose element is missing
  // entirely.
  EXPECT_EQ(t1.startDate, nullptr);
  ASSERT_NE(t1.deadline, nullptr);
  EXPECT_EQ(t1.deadline->d, 31);
  EXPECT_EQ(t1.deadline->tm, 59);
  EXPECT_EQ(t1.deadline->s, 58);
  EXPECT_EQ(t1.lockedBy, nullptr);
  ASSERT_NE(t1.nodeURL, nullptr);
  // Both variables elements land in one vector in document order despite the siblings between
  // them. The nil one keeps its place as a null entry, so the size is 2 and code walking the
  // vector has to check each pointer.
  ASSERT_EQ(t1.variables.size(), 2u);
  EXPECT_EQ(t1.variables[0]->marking, 2);
  EXPECT_EQ(t1.variables[1], nullptr);
  const wfm__TaskInfo& t2 = *r->values[1];
  EXPECT_EQ(t2.nodeUserObjectType, nullptr);
  EXPECT_EQ(t2.plannedPageNumber, nullptr);
  ASSERT_NE(t2.startDate, nullptr);
  // The zeros arrive as sent: a month of 0 is neither rejected nor taken for an absent date.
  EXPECT_EQ(t2.startDate->m, 0);
  EXPECT_EQ(t2.deadline, nullptr);
}

TEST(WfmWSWire, FlagAndNumberTextsOfTaskInfo) {
  // Each row pairs a flag text and a priority text with the expected result code. Both accepted
  // flag spellings mean true, which is why one check serves the successful rows. The priorities
  // cover the 32-bit limits: -2147483648 is read, while 2147483648 and -2147483649 lie one past
  // either end and give SOAP_TYPE. An empty flag is told apart from a wrong word such as yes by
  // SOAP_EMPTY.
  struct Case {
    const char* flag;
    const char* priority;
    int status;
  } cases[] = {{"1", "1", SOAP_OK},        {"true", "-2147483648", SOAP_OK}, {"yes", "1", SOAP_TYPE},
               {"", "1", SOAP_EMPTY},      {"1", "2147483648", SOAP_TYPE},   {"1", "-2147483649", SOAP_TYPE}};
  for (const auto& c : cases) {
    WfmWSSoapBinding b;
    SoapWire wire(b.soap);
    wire.reply(SoapWire::envelope(std::string("<wfm:lockTaskResponse><s><status>OK</status><taskInfo priority=\"") +
                                  c.priority + "\" canRelease=\"0\" zoltFlowSpecifics=\"" + c.flag +
                                  "\"><taskID>T</taskID></taskInfo></s></wfm:lockTaskResponse>"));
    wfm__TaskInfoStatus* r = nullptr;
    ASSERT_EQ(b.lockTask(nullptr, "T", r), c.status) << c.flag << " " << c.priority;
    // The result is only looked into after success; the failing rows are finished once their code
    // has matched.
    if (c.status == SOAP_OK) {
      ASSERT_NE(r->taskInfo, nullptr);
      EXPECT_TRUE(r->taskInfo->zoltFlowSpecifics);
      EXPECT_EQ(r->taskInfo->priority, std::stoi(c.priority));
    }
  }
}

TEST(WfmWSWire, StatusReplyWithoutTaskAndWithoutPart) {
  {
    WfmWSSoapBinding b;
    SoapWire wire(b.soap);
    wire.reply(SoapWire::envelope("<wfm:releaseTaskResponse><s><status>locked by bob</status></s>"
                                  "</wfm:releaseTaskResponse>"));
    wfm__TaskInfoStatus* r = nullptr;
    ASSERT_EQ(b.releaseTask(nullptr, "T", true, nullptr, r), SOAP_OK);
    ASSERT_NE(r, nullptr);
    EXPECT_EQ(r->status, "locked by bob");
    EXPECT_EQ(r->taskInfo, nullptr);
    // The closing tag directly after isCancel shows that null variables add no element to the
    // request.
    EXPECT_NE(wire.lastBody().find("<isCancel>true</isCancel></wfm:releaseTask>"), std::string::npos);
  }
  // An empty response and a nil part both count as success with a null result, so a caller needs
  // to test the pointer even after SOAP_OK.
  const char* partless[] = {"<wfm:releaseTaskResponse/>",
                            "<wfm:releaseTaskResponse><s xsi:nil=\"true\"/></wfm:releaseTaskResponse>"};
  for (const char* response : partless) {
    WfmWSSoapBinding b;
    SoapWire wire(b.soap);
    wire.reply(SoapWire::envelope(response));
    wfm__TaskInfoStatus* r = nullptr;
    ASSERT_EQ(b.releaseTask(nullptr, "T", true, nullptr, r), SOAP_OK) << response;
    EXPECT_EQ(r, nullptr) << response;
  }
}

TEST(WfmWSWire, TaskInfoWritesAttributesFirstAndAbsentDatesAsNil) {
  WfmWSSoapBinding b;
  wfm__TaskInfo t;
  t.soap_default(b.soap);
  t.taskID = "T";
  t.priority = 2;
  t.canRelease = true;
  // The object keeps only the address of this number, so it has to live until the text is written.
  int page = 5;
  t.plannedPageNumber = &page;
  const std::string out = writtenAlone(b.soap, t, "taskInfo");
  // Unset strings come out as empty elements and null dates as nil ones, whereas the null
  // nodeUserObjectType leaves no attribute. Only the end of the text is compared, which leaves
  // open what the start tag holds before its attributes.
  const std::string tail =
      " priority=\"2\" zoltFlowSpecifics=\"false\" canRelease=\"true\" plannedPageNumber=\"5\">"
      "<taskID>T</taskID><procDescription/><description/><zoltDescription/><startedBy/>"
      "<startDate xsi:nil=\"true\"/><deadline xsi:nil=\"true\"/></taskInfo>";
  // Without this check a shorter output would make the unsigned subtraction below wrap round, and
  // substr would throw instead of the test failing plainly.
  ASSERT_GE(out.size(), tail.size());
  EXPECT_EQ(out.substr(out.size() - tail.size()), tail);
}
