// What the facades tell about linked frames and mounted plans: the link data
// of every linked frame as placed, the plan notes and cell texts of a plan,
// the versions that go with a page given to another plan, and the desktop
// client link of a frame's object.

#include <gmock/gmock.h>

#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <cstring>

#include "../support/LogFileTestFixture.h"
#include "../support/PlaceFixture.h"
#include "IinZOLTLogicCmd.h"
#include "IinZOLTLogicDocCmd.h"
#include "dtpInterfaceUtils.h"
#include "dtpZOLTPlaceDataHolder.h"
#include "inZOLTLogicCmd.h"
#include "inZOLTLogicDocCmd.h"
#include "inZOLTPageItemHelper.h"

namespace {

// The facade is queried from the document reference passed in, so its answers concern that
// document alone.
InterfacePtr<IinZOLTLogicDocCmd> linkQueryFacade(const UIDRef& doc) {
  return InterfacePtr<IinZOLTLogicDocCmd>(doc, PMIID(IinZOLTLogicDocCmd::kDefaultIID));
}

// Where a frame was mounted from.
struct PlanMount {
  // Written to the PL field of the frame's place data; the queries below filter on it.
  std::wstring plan;
  // Joined with objectType into the one object reference O.
  std::wstring objectID;
  std::wstring objectType;
  // Written to CID, the value that the map of plan notes and cell texts gives for an object.
  std::wstring cellID;
};

// Makes a 20 by 20 frame at the given left edge, ties it to a new ZOLTPLACE element under the
// document's root and then writes the place data. Callers step left by 30, so the frames never
// overlap. A failed write is recorded as a test failure, but the frame is still returned.
UIDRef mountedFrame(PageItemDocument& doc, const PlanMount& m, double left) {
  UIDRef frame = doc.frame(PMRect(left, 0, left + 20, 20));
  doc.mark(frame, doc.element(doc.rootElement(), "ZOLTPLACE"), "Image");
  dtpZOLTPlaceDataHolder place;
  place.PL = m.plan;
  place.O = dtpZOLTObjectRef(m.objectID, m.objectType);
  place.CID = m.cellID;
  place.CL = left;
  EXPECT_TRUE(inZOLTPageItemHelper(frame).setPlaceDataHolder(place));
  return frame;
}

}  // namespace

class FacadeLinkQueryTest : public PlaceFixture {};

// The list shows what is placed even where the server has nothing new, which
// the update data (compared with the server) leaves out.
TEST_F(FacadeLinkQueryTest, TheFrameListHoldsEveryLinkedFrameAsPlaced) {
  // The template's single text frame holds a reference with context EN and workspace Main, the
  // same pair the place data below carries.
  saveTemplate("name.indd", [](PageItemDocument& doc) {
    const UIDRef frame = zhost::Text::createTextFrame(doc.spreadLayer(), PMRect(36, 36, 300, 100));
    zhost::Text::insert(zhost::Text::story(frame), 0, "<ZOLTREF A=\"ProductName\" C=\"EN\" W=\"Main\" />");
  });
  // Because this frame is on the page too, a list of exactly one entry shows that frames without a
  // link are skipped.
  destination->frame(onPage(300, 300, 400, 400));  // not linked
  dtpPlaceData data;
  data.setContextID(dtpContextID(L"EN"));
  data.setWorkspaceID(dtpWorkspaceID(L"Main"));
  data.addObjectPlace(dtpZOLTObjectRef(L"P-SPADE", L"Product"));
  data.setLayer(L"Layer 1");
  data.setMountPosition(px(36), py(36));
  data.setMountType(1);
  // Must be the name the template was saved under above.
  data.setMountSource(L"name.indd");
  data.setEntryLimit(1);
  InterfacePtr<IinZOLTLogicDocCmd> facade = linkQueryFacade(destination->doc);
  // Stops the test on failure, since everything after it reads the data of the placed frame.
  ASSERT_TRUE(facade->placeDragDrop(data)) << logText();

  const std::vector<dtpFrameUpdateData> frames = facade->getFrameUpdateDataList();
  ASSERT_EQ(frames.size(), 1u);
  ASSERT_EQ(frames[0].items.size(), 1u);
  // The items are keyed by object and context together. Taking the first entry without a check is
  // fine only because the size was asserted just before.
  const auto& [key, items] = *frames[0].items.begin();
  EXPECT_EQ(key.object, dtpZOLTObjectRef(L"P-SPADE", L"Product"));
  EXPECT_EQ(key.context.getID(), L"EN");
  ASSERT_EQ(items.size(), 1u);
  EXPECT_EQ(items[0].kind, 1);
  EXPECT_FALSE(items[0].placedValue.empty());

  EXPECT_TRUE(facade->getDatabaseUpdateData(false).empty());
}

class FacadePlanQueryTest : public LogFileTest {
 protected:
  // Based on LogFileTest instead of PlaceFixture, because these tests build their frames by hand
  // and place nothing from a server.
  FacadePlanQueryTest() : LogFileTest("zoltplanquery", "planquery", {}) {}
};

TEST_F(FacadePlanQueryTest, AnotherVariantFindsThePlanNotesAndCellTextsOfThePlan) {
  // Cell C1 is used in both plans and the product frame sits in PLAN-1, so the result has to be
  // keyed by object ID, keep the plans apart and leave out objects that are neither a plan note
  // nor a cell text.
  PageItemDocument doc("notes");
  mountedFrame(doc, {L"PLAN-1", L"NOTE-1", L"PlanNote", L"C1"}, 0);
  mountedFrame(doc, {L"PLAN-1", L"TEXT-1", L"CellText", L"C2"}, 30);
  mountedFrame(doc, {L"PLAN-1", L"P-1", L"Product", L"C3"}, 60);
  mountedFrame(doc, {L"PLAN-2", L"NOTE-2", L"PlanNote", L"C1"}, 90);
  InterfacePtr<IinZOLTLogicDocCmd> facade = linkQueryFacade(doc.doc);

  using Texts = std::map<std::wstring, std::wstring>;
  // An empty plan ID matches the frames of every plan, while an ID that no frame carries gives an
  // empty map.
  struct Case {
    const wchar_t* plan;
    Texts expected;
  } cases[] = {
      {L"PLAN-1", {{L"NOTE-1", L"C1"}, {L"TEXT-1", L"C2"}}},
      {L"PLAN-2", {{L"NOTE-2", L"C1"}}},
      {L"", {{L"NOTE-1", L"C1"}, {L"NOTE-2", L"C1"}, {L"TEXT-1", L"C2"}}},
      {L"PLAN-3", {}},
  };
  for (const Case& c : cases) EXPECT_EQ(facade->mountAnotherVariant(c.plan), c.expected) << c.plan;
}

TEST_F(FacadePlanQueryTest, APageGivenToAPlanTakesTheVersionsOfTheDocumentsLayers) {
  // Describes one layer's mounted version; the workspace is the same throughout, so the layers
  // differ only in version and context.
  auto layer = [](const wchar_t* version, const wchar_t* context) {
    dtpLayerVersion mounted;
    mounted.versionID = version;
    mounted.versionContextID = dtpContextID(context);
    mounted.workspaceID = dtpWorkspaceID(L"Main");
    return mounted;
  };
  // Four layers give two versions: Base and Prices share VER-STD in EN and are merged, German adds
  // VER-DE, and Notes has no version and adds none.
  const dtpLayerVersionMap layers = {{L"Base", layer(L"VER-STD", L"EN")},
                                     {L"German", layer(L"VER-DE", L"DE")},
                                     {L"Notes", layer(L"", L"")},
                                     {L"Prices", layer(L"VER-STD", L"EN")}};
  const std::vector<dtpVersionDetail> versions = inZOLTLogicDocCmd::versionsOfLayers(layers);
  ASSERT_EQ(versions.size(), 2u);
  EXPECT_EQ(versions[0].versionObjectID, L"VER-STD");
  EXPECT_EQ(versions[0].contextID.getID(), L"EN");
  // Merging must not lose a layer's name: Prices still finds the version it shares with Base. A
  // layer without a version, such as Notes, finds a detail with an empty ID.
  EXPECT_EQ(dtpDocument::findVersionDetail(versions, L"Prices").versionObjectID, L"VER-STD");
  EXPECT_EQ(dtpDocument::findVersionDetail(versions, L"German").versionObjectID, L"VER-DE");
  EXPECT_EQ(dtpDocument::findVersionDetail(versions, L"German").contextID.getID(), L"DE");
  EXPECT_EQ(dtpDocument::findVersionDetail(versions, L"Notes").versionObjectID, L"");

  PageItemDocument doc("plan-page");
  // The page starts with a frame of PLAN-1, so the map read below shows that the new plan takes
  // the place of the old one.
  mountedFrame(doc, {L"PLAN-1", L"P-1", L"Product", L"C1"}, 0);
  dtpPagePlanState plan;
  plan.planID = L"PLAN-9";
  plan.planRef = dtpZOLTObjectRef(L"PLAN-9", L"PlannedPage");
  EXPECT_TRUE(linkQueryFacade(doc.doc)->setPlanOnPage(1, plan));
  // Read through a newly queried facade.
  EXPECT_EQ(linkQueryFacade(doc.doc)->getPageToPlanMap(), (dtpPageToPlanMap{{1, L"PLAN-9"}}));
}

// A desktop client stand-in listens on a socket of its own.
TEST_F(FacadePlanQueryTest, TheClientLinkNamesTheFramesContextAndWorkspace) {
  // mkdtemp writes the generated name over the X characters, so this has to be a writable array
  // and not a pointer to a literal.
  char folder[] = "/tmp/zolt-facade-link-XXXXXX";
  ASSERT_NE(mkdtemp(folder), nullptr);
  const std::string path = std::string(folder) + "/sock";
  // This setting outlives the local variables, which is why it is set back at the end of the test.
  dtpClientLinkTesting::setSocketPath(path);
  int listener = socket(AF_UNIX, SOCK_STREAM, 0);
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  std::strcpy(address.sun_path, path.c_str());
  ASSERT_EQ(bind(listener, reinterpret_cast<sockaddr*>(&address), sizeof(address)), 0);
  // Client and listener run in the same thread: the link is sent before accept is called, so the
  // connection has to wait in the listen queue and its bytes in the socket's buffer.
  ASSERT_EQ(listen(listener, 4), 0);
  // Takes one connection and reads until the client closes its end. accept blocks while no
  // connection is waiting, so call this only after a link was sent.
  auto received = [listener] {
    int fd = accept(listener, nullptr, nullptr);
    std::string data;
    char buffer[512];
    ssize_t n;
    while ((n = read(fd, buffer, sizeof(buffer))) > 0) data.append(buffer, static_cast<std::size_t>(n));
    close(fd);
    return data;
  };

  InterfacePtr<IinZOLTLogicCmd> logic(queryLogicCmd());
  struct Case {
    const wchar_t *context, *versionContext, *workspace;
    const char* link;
  } cases[] = {
      {L"DE", L"", L"Spring", "zolt://product?contextid=DE&workspaceid=Spring&editor=Product&id=P-1"},
      // A frame without its own context links in the context of its version.
      {L"", L"FR", L"Spring", "zolt://product?contextid=FR&workspaceid=Spring&editor=Product&id=P-1"},
  };
  // The first case has its own context DE in C and links with it; the second leaves C empty, so FR
  // is taken from MC.
  for (const Case& c : cases) {
    dtpZOLTPageItemDataHolder linkData;
    linkData.O = dtpZOLTObjectRef(L"P-1", L"Product");
    linkData.C = dtpContextID(c.context);
    linkData.MC = dtpContextID(c.versionContext);
    linkData.W = dtpWorkspaceID(c.workspace);
    EXPECT_TRUE(logic->openObjectInClient(linkData));
    EXPECT_EQ(received(), c.link);
  }
  // Data without an object gives no link, and received() is left out here because it would wait
  // for a connection.
  EXPECT_FALSE(logic->openObjectInClient(dtpZOLTPageItemDataHolder()));

  close(listener);
  dtpClientLinkTesting::setSocketPath("");
  // Closing a Unix socket leaves its file behind, so the folder is removed with its contents.
  std::filesystem::remove_all(folder);
}
