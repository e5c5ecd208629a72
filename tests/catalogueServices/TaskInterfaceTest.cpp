/*
 * Checks the three task operations that go to WfmWS: listing the tasks of a version, locking a
 * task and releasing it. Most tests pair a look at the request text with a look at the dtpTaskInfo
 * built from the reply, which comes from the sample catalogue or is scripted with answer or
 * answerRaw. The scripted replies cover nil elements, unreadable values and responses without
 * content. Log and alert counts tell an empty result apart from a failed one, since both return an
 * empty list.
 */
#include "CatalogueServiceFixture.h"

namespace {

class TaskInterfaceTest : public CatalogueServiceFixture {
 protected:
  static dtpTaskInterface& tasks() { return dtpTaskInterface::getInstance(); }
  // Prints the raw tm fields, where the year counts from 1900 and the month from 0: "126-11-1
  // 9:0:0" is 1 December 2026, nine o'clock.
  static std::string date(const std::tm& time) {
    char text[64];
    std::snprintf(text, sizeof text, "%d-%d-%d %d:%d:%d", time.tm_year, time.tm_mon, time.tm_mday, time.tm_hour,
                  time.tm_min, time.tm_sec);
    return text;
  }
  // A task element; the attributes given replace the defaults of the same name.
  static std::string taskWith(const std::string& attributes, const std::string& content) {
    // The attributes must begin with a space, because they are put straight after the element
    // name. The space also belongs to the name searched for, so " priority=" is found only as the
    // start of an attribute and the default is not added a second time, which would make the XML
    // invalid.
    std::string all = attributes;
    for (const char* fallback : {" priority=\"1\"", " zoltFlowSpecifics=\"false\"", " canRelease=\"false\""}) {
      const std::string name = std::string(fallback).substr(0, std::string(fallback).find('='));
      if (all.find(name + "=") == std::string::npos) all += fallback;
    }
    return "<values" + all + ">" + content + "</values>";
  }
};

}  // namespace

TEST_F(TaskInterfaceTest, TaskListFromTheSampleCatalogue) {
  const std::vector<dtpTaskInfo> list = tasks().getTaskList(L"VER-STD");
  EXPECT_TRUE(contains(lastRequest("WfmWS"), "<wfm:getTaskList><userDetail><password>admin</password><userName>"
                                             "admin</userName></userDetail><versionID>VER-STD</versionID>"));
  ASSERT_EQ(list.size(), 2u);
  const dtpTaskInfo& first = list[0];
  EXPECT_EQ(first.status, L"OK");
  EXPECT_EQ(first.taskID.getID(), L"T-100");
  EXPECT_EQ(first.procDescription, L"Page production");
  EXPECT_EQ(first.description, L"Lay out Garden, page 1");
  EXPECT_EQ(first.zoltDescription, L"Garden, page 1");
  EXPECT_EQ(first.startedBy, L"editor");
  EXPECT_EQ(date(first.startDate), "126-11-1 9:0:0");
  EXPECT_EQ(date(first.deadline), "130-11-18 17:0:0");
  EXPECT_EQ(first.priority, 2);
  EXPECT_TRUE(first.zoltFlowSpecifics);
  EXPECT_TRUE(first.canRelease);
  EXPECT_FALSE(first.locked);
  EXPECT_EQ(first.nodeURL, L"zolt://Main/EN/PP-GARDEN-1");
  EXPECT_EQ(first.nodeName, L"Layout");
  EXPECT_EQ(first.nodeUserObjectType, L"Planned Page");
  EXPECT_EQ(first.publicationName, L"Spring Catalogue 2027");
  EXPECT_EQ(first.plannedPageNumber, 1);
  EXPECT_TRUE(first.lockedBy.empty());
  ASSERT_EQ(first.variables.size(), 1u);
  EXPECT_EQ(first.variables[0].name, L"approved");
  EXPECT_EQ(first.variables[0].type, 1);
  EXPECT_EQ(first.variables[0].value, L"false");
  EXPECT_EQ(first.variables[0].description, L"Layout approved");
  EXPECT_EQ(first.variables[0].marking, 0);
  // The contrast to the first task: locked by admin, without object type, page number or
  // variables. A value carried over from the first entry would show here.
  const dtpTaskInfo& second = list[1];
  EXPECT_EQ(second.lockedBy, L"admin");
  EXPECT_TRUE(second.nodeUserObjectType.empty());
  EXPECT_EQ(second.plannedPageNumber, 0);
  EXPECT_TRUE(second.variables.empty());

  const std::string log = logText();
  // The heading is expected once for the reply, the result text twice, matching the two tasks in
  // the list.
  EXPECT_EQ(count(log, "getTaskList\n"), 1u) << log;
  EXPECT_EQ(count(log, "dtpServiceResult(OK)"), 2u) << log;
}

TEST_F(TaskInterfaceTest, TaskRepliesAreReadAsSent) {
  answer("WfmWS", "<wfm:getTaskListResponse>",
         "<status>partial</status>" +
             taskWith(" zoltFlowSpecifics=\"1\"",
                      "<taskID>A</taskID><startDate d=\"5\" m=\"0\" y=\"1899\" h=\"1\" tm=\"2\" s=\"3\"/>"
                      "<deadline xsi:nil=\"true\"/><variables><name>v1</name><type>2</type><value>x</value>"
                      "<description/><marking>-1</marking></variables><variables xsi:nil=\"true\"/>"
                      "<variables><name>v2</name><type>0</type><value/><description/><marking>82</marking>"
                      "</variables>") +
             "<values xsi:nil=\"true\"/>" + taskWith("", "<publicationName>P</publicationName><taskID>B</taskID>"));
  const std::vector<dtpTaskInfo> list = tasks().getTaskList(L"V");
  // The nil element between A and B is dropped rather than turned into a blank task; the nil entry
  // among the variables of A is dropped in the same way.
  ASSERT_EQ(list.size(), 2u);
  EXPECT_EQ(list[0].status, L"OK") << "each task carries OK, not the array's status";
  EXPECT_EQ(list[0].taskID.getID(), L"A");
  // Year 1899 and month 0 both end up as 0 in the tm, while day, hour, minute and second arrive as
  // sent.
  EXPECT_EQ(date(list[0].startDate), "0-0-5 1:2:3");
  // A nil date leaves every printed field at zero. Day 0 does not exist in a calendar, so this
  // cannot be mistaken for a real deadline.
  EXPECT_EQ(date(list[0].deadline), "0-0-0 0:0:0");
  EXPECT_TRUE(list[0].zoltFlowSpecifics);
  ASSERT_EQ(list[0].variables.size(), 2u);
  // The marking -1 is read as 'D', which is 68, while 82 is kept, being the character code of 'R'.
  EXPECT_EQ(list[0].variables[0].marking, 'D');
  EXPECT_EQ(list[0].variables[1].marking, 'R');
  EXPECT_EQ(list[1].taskID.getID(), L"B");
  EXPECT_EQ(list[1].publicationName, L"P");

  struct Case {
    const char* name;
    std::string result;
  } failing[] = {
      {"boolean other than the four forms", taskWith(" canRelease=\"yes\"", "")},
      {"number out of range", taskWith(" priority=\"99999999999\"", "")},
  };
  // One unreadable attribute discards the whole reply, although its status is OK. XML Schema
  // booleans are true, false, 1 and 0, so "yes" fails; 99999999999 is beyond a 32-bit integer.
  // Alerts are cleared first so that each case counts its own.
  for (const auto& c : failing) {
    SCOPED_TRACE(c.name);
    zhost::testing::clearAlerts();
    answer("WfmWS", "<wfm:getTaskListResponse>", "<status>OK</status>" + c.result);
    EXPECT_TRUE(tasks().getTaskList(L"V").empty());
    EXPECT_EQ(alertTexts().size(), 1u);
  }
}

TEST_F(TaskInterfaceTest, TaskListEntriesAreLoggedOnlyForAnArray) {
  answer("WfmWS", "<wfm:getTaskListResponse>", "<status>OK</status>");
  EXPECT_TRUE(tasks().getTaskList(L"V").empty());
  EXPECT_EQ(count(logText(), "getTaskList\n"), 1u);
  server->answerRaw("/IntegrationAPI/WfmWS", ZoltTestServer::envelope("<wfm:getTaskListResponse/>"));
  EXPECT_TRUE(tasks().getTaskList(L"V").empty());
  // Still the one line from the reply before: a response element without content logs no heading,
  // and it raises no alert either.
  EXPECT_EQ(count(logText(), "getTaskList\n"), 1u);
  EXPECT_TRUE(alertTexts().empty());
}

TEST_F(TaskInterfaceTest, LockMarksTheReturnedTaskWhateverTheStatus) {
  dtpTaskInfo locked = tasks().lockTask(dtpTaskInfo::ID(L"T-100"));
  EXPECT_TRUE(contains(lastRequest("WfmWS"), "<taskID>T-100</taskID></wfm:lockTask>"));
  EXPECT_EQ(locked.status, L"OK");
  EXPECT_TRUE(locked.locked);
  EXPECT_EQ(locked.lockedBy, L"admin");
  EXPECT_EQ(locked.taskID.getID(), L"T-100");

  answer("WfmWS", "<wfm:lockTaskResponse>", "<status>Task is locked by editor</status>");
  locked = tasks().lockTask(dtpTaskInfo::ID(L"T-100"));
  EXPECT_EQ(locked.status, L"Task is locked by editor");
  // The mark is set even though the status reports a refusal and no task came back. A caller has
  // to read the status to learn whether the lock was granted.
  EXPECT_TRUE(locked.locked);
  EXPECT_TRUE(locked.taskID.isEmpty());

  server->answerRaw("/IntegrationAPI/WfmWS", ZoltTestServer::envelope("<wfm:lockTaskResponse/>"));
  locked = tasks().lockTask(dtpTaskInfo::ID(L"T-100"));
  // Without content in the response there is no result to mark, so the task stays in its default
  // state.
  EXPECT_FALSE(locked.locked);
  EXPECT_TRUE(locked.status.empty());
}

TEST_F(TaskInterfaceTest, ReleaseSendsNameTypeAndValueOfEachVariable) {
  const std::vector<dtpTaskInfo::Variable> variables = {{L"approved", 1, L"tr\u00fce", L"not sent", 82},
                                                        {L"note", 3, L"", L"", 68}};
  dtpTaskInfo released = tasks().releaseTask(dtpTaskInfo::ID(L"T-101"), true, variables, L"done & dusted");
  // Description and marking go out as empty and 0 whatever the caller filled in, here "not sent",
  // 82 and 68. The note element holds the comment text and is separate from the variable that
  // happens to be called note. The literal is split after \xbc because the following e would
  // otherwise be read as another hex digit.
  EXPECT_TRUE(contains(lastRequest("WfmWS"),
                       "<taskID>T-101</taskID><isCancel>true</isCancel><variables><note>done &amp; dusted</note>"
                       "<array><name>approved</name><type>1</type><value>tr\xc3\xbc" "e</value><description/>"
                       "<marking>0</marking></array><array><name>note</name><type>3</type><value/>"
                       "<description/><marking>0</marking></array></variables></wfm:releaseTask>"))
      << lastRequest("WfmWS");
  EXPECT_EQ(released.status, L"OK");
  EXPECT_EQ(released.taskID.getID(), L"T-101");
  EXPECT_FALSE(released.locked);

  answer("WfmWS", "<wfm:releaseTaskResponse>",
         "<status>OK</status><taskInfo priority=\"0\" zoltFlowSpecifics=\"false\" canRelease=\"true\"><taskID>T</taskID>"
         "<lockedBy>admin</lockedBy></taskInfo>");
  released = tasks().releaseTask(dtpTaskInfo::ID(L"T"), false, {}, L"");
  EXPECT_TRUE(contains(lastRequest("WfmWS"), "<isCancel>false</isCancel><variables><note/></variables>"))
      << lastRequest("WfmWS");
  // The name comes from the reply and the flag does not follow from it, so the two can disagree.
  EXPECT_EQ(released.lockedBy, L"admin");
  EXPECT_FALSE(released.locked) << "a release never marks the task locked";
}
