// The document actions and the place entry over a real host document and the
// stand-in server: what each action reads from its request, what it changes
// and what it answers, also when the server fails half-way.
#include <gmock/gmock.h>

#include <set>

#include "../support/LogicEventObserver.h"
#include "../support/PlaceFixture.h"
#include "CmdUtils.h"
#include "dtpProcessFolderChange.h"
#include "dtpXMLActionHandler.h"
#include "performPlace.h"

namespace {

using ::testing::HasSubstr;
using ::testing::Not;

class DocumentActionsTest : public PlaceFixture {
 protected:
  // The base set-up runs first because saving the template relies on what it prepares. The tests
  // place this module, and the change action below names it as its mountSource.
  void SetUp() override {
    PlaceFixture::SetUp();
    // A module of one text frame that shows the product's name.
    saveTemplate("local.indd", [](PageItemDocument& doc) {
      const UIDRef frame = zhost::Text::createTextFrame(doc.spreadLayer(), PMRect(36, 36, 300, 100));
      zhost::Text::insert(zhost::Text::story(frame), 0, "<ZOLTREF A=\"ProductName\" C=\"EN\" />");
    });
  }
  // The document helper fills the set with page items that the caller must delete. The set still
  // holds the pointers afterwards, so its size may be read after the loop, but the items must not
  // be used again.
  std::size_t mountedItems(const std::wstring& product) const {
    std::set<dtpPageItem*> items;
    destDoc->getDocumentHelper()->getMountedItems(items, dtpZOLTObjectRef(product, L"Product"));
    for (dtpPageItem* item : items) delete item;
    return items.size();
  }
  // The bounds of the one frame mounted for the product.
  dtpPageInfo::Rect mountedBounds(const std::wstring& product) const {
    std::set<dtpPageItem*> items;
    destDoc->getDocumentHelper()->getMountedItems(items, dtpZOLTObjectRef(product, L"Product"));
    dtpPageInfo::Rect bounds;
    // An ASSERT macro cannot be used in a function that returns a value, so a wrong count is
    // reported and the function goes on. The check for an empty set then keeps begin() from being
    // dereferenced, and the default bounds are returned.
    EXPECT_EQ(items.size(), 1u);
    if (!items.empty()) (*items.begin())->getBounds(bounds.left, bounds.top, bounds.right, bounds.bottom, false, false);
    for (dtpPageItem* item : items) delete item;
    return bounds;
  }
  std::wstring act(const std::wstring& request) { return dtpXMLActionHandler::perform(destDoc.get(), request); }
};

TEST_F(DocumentActionsTest, ThePlaceEntryPlacesOneEntryPerCallUntilNoneIsLeft) {
  // The place data carries its own position through the calls: with two entries the index goes
  // from 0 to 1 to 2, and 2 is already past the end for the third call.
  dtpPlaceData data = moduleEntriesPlaceData({L"P-SPADE", L"P-RAKE"});
  EXPECT_TRUE(performPlace(destDoc.get(), data, L"")) << takeLog();
  EXPECT_EQ(data.getCurrentIndex(), 1u);
  EXPECT_TRUE(performPlace(destDoc.get(), data, L""));
  EXPECT_EQ(data.getCurrentIndex(), 2u);
  // Forgetting the earlier requests makes the counts below belong to the third call alone. One
  // request in total, and that one for the object, shows that nothing further was asked for.
  server->clearRequests();
  // Past the last entry the (empty) current object is still asked for; nothing is placed.
  EXPECT_FALSE(performPlace(destDoc.get(), data, L""));
  EXPECT_EQ(server->requestsTo("/IntegrationAPI/ObjectRetrievalWS").size(), 1u);
  EXPECT_EQ(server->requests().size(), 1u);
  EXPECT_GT(mountedItems(L"P-SPADE"), 0u);
  EXPECT_GT(mountedItems(L"P-RAKE"), 0u);

  // The module's frame lies low on its template page, so the second copy lands
  // below the first page, off it: moved on to the page added beside it, it
  // keeps the first copy's offset from the column.
  ASSERT_EQ(pageCount(), 2);
  const dtpPageInfo::Rect spade = mountedBounds(L"P-SPADE");
  const dtpPageInfo::Rect rake = mountedBounds(L"P-RAKE");
  dtpPageInfo second;
  ASSERT_TRUE(destDoc->getDocumentHelper()->getPageInfo(second, 1));
  EXPECT_GE(rake.left, second.bounds.left);
  EXPECT_LE(rake.right, second.bounds.right);
  // Positions are compared relative to each page's first column, since the pages lie at different
  // places. If a copy sits at 72 with its column at 36, the offset is 36, and a copy whose column
  // begins at 648 must sit at 684.
  EXPECT_DOUBLE_EQ(rake.left - pageColumns(1).columns.at(0).left, spade.left - pageColumns(0).columns.at(0).left);
}

TEST_F(DocumentActionsTest, AModuleObjectIsPaginatedAutomaticallyFromThePlacePosition) {
  // The log is started again with the engine's category, because the text of the pagination
  // request can be seen only there.
  startLog({{"dtpAutopage", "debug"}});
  dtpProcessFolderChange::announce();
  // The isModule flag in this answer is what sends the entry to automatic pagination instead of an
  // ordinary mount.
  server->answerRaw("/IntegrationAPI/ObjectRetrievalWS",
                    ZoltTestServer::envelope("<obj:getObjectListResponse><result><value objectType=\"Product\" "
                                             "isModule=\"true\"><status>OK</status><contextID>EN</contextID>"
                                             "<objectID>P-SPADE</objectID><workspaceID>Main</workspaceID></value>"
                                             "</result></obj:getObjectListResponse>"));
  const std::string publication = documentBytes("spring.indd");
  server->answerPublicationTemplate(base64Encode(publication.data(), publication.size()));
  // A version ID that would break the request's text if it were spliced in.
  placeData.getVersionDetail().versionObjectID = L"VER-STD\" actualDocID=\"X";
  EXPECT_TRUE(performPlace(destDoc.get(), placeData, L""));
  // Pagination uses up the entry just as ordinary placing does: the index moves on by one.
  EXPECT_EQ(placeData.getCurrentIndex(), 1u);
  const std::string log = takeLog();
  // The quotes inside the version ID must arrive as &quot;, so that the whole ID stays the value
  // of V. Unescaped, its first quote would end V and actualDocID would become an attribute of its
  // own.
  EXPECT_THAT(log, HasSubstr("params XML value <autopage2 V=\"VER-STD&quot; actualDocID=&quot;X\""));
}

// The object is asked for even without a document; a module found then is not
// paginated (there are no pages to mount on) and nothing is placed.
TEST_F(DocumentActionsTest, WithoutADocumentTheObjectIsStillAskedForAndNothingIsPlaced) {
  dtpPlaceData data = moduleEntriesPlaceData({L"P-SPADE"});
  // Cleared so that the single request counted below is the one performPlace sends.
  server->clearRequests();
  server->answerRaw("/IntegrationAPI/ObjectRetrievalWS",
                    ZoltTestServer::envelope("<obj:getObjectListResponse><result><value objectType=\"Product\" "
                                             "isModule=\"true\"><status>OK</status><contextID>EN</contextID>"
                                             "<objectID>P-SPADE</objectID><workspaceID>Main</workspaceID></value>"
                                             "</result></obj:getObjectListResponse>"));
  EXPECT_FALSE(performPlace(nullptr, data, L""));
  const auto asked = server->requestsTo("/IntegrationAPI/ObjectRetrievalWS");
  ASSERT_EQ(asked.size(), 1u);
  EXPECT_THAT(asked[0].body, HasSubstr("P-SPADE"));
  // Unlike a successful placement, the failed call leaves the index on its entry, so the same
  // entry is still the current one.
  EXPECT_EQ(data.getCurrentIndex(), 0u);
}

TEST_F(DocumentActionsTest, WhileRecordingEachPlaceRequestIsRecordedBeforeItIsPlaced) {
  startLog({{"commsState", "msgrecord"}, {"record", "debug"}});
  dtpProcessFolderChange::announce();
  dtpLog& log = dtpLog::getInstance();
  // Everything below depends on recording being switched on by the log options, so the test stops
  // here if it is not.
  ASSERT_TRUE(log.isRecording());
  // Both values are set to something the recording has to change: the pending flag must end as
  // false and the counter must go from 7 to 1. Left at their initial values they might prove
  // nothing.
  log.recordDocumentPending = true;
  log.downloadCounter = 7;
  dtpPlaceData data = moduleEntriesPlaceData({L"P-SPADE"});
  data.getVersionDetail().versionObjectID = L"VER-STD";
  data.addVersionID(L"VER-STD");
  server->clearRequests();
  // The result is left unchecked on purpose: what matters here is the record written for the
  // request, not whether the placing succeeds.
  performPlace(destDoc.get(), data, L"");

  const std::filesystem::path comms = getProcessSubFolder(kCommsFolder);
  std::vector<std::string> actions;
  std::string parameters;
  for (const auto& entry : std::filesystem::directory_iterator(comms)) {
    const std::string name = entry.path().filename().string();
    // Files are recognised by their endings only, as the front part of the name is not fixed by
    // this test. Actions are collected in a list so that a second record for the same call would
    // be noticed.
    if (name.ends_with("_Action.dat")) actions.push_back(readFile(entry.path()));
    if (name.ends_with("_ActionParameters.txt")) parameters = readFile(entry.path());
  }
  ASSERT_EQ(actions.size(), 1u);
  // The length is given because the literal contains zero bytes. Built without it, the string
  // would end at the first zero and hold one byte instead of four.
  EXPECT_EQ(actions[0], std::string("\x01\0\0\0", 4));
  EXPECT_THAT(parameters, ::testing::StartsWith("<placedata"));
  EXPECT_THAT(parameters, HasSubstr("P-SPADE"));
  EXPECT_FALSE(log.recordDocumentPending);
  EXPECT_EQ(log.downloadCounter, 1);
  // The record files name themselves in the log; the document copy does not.
  const std::string logged = logText();
  EXPECT_THAT(logged, HasSubstr("_Action.dat"));
  EXPECT_THAT(logged, Not(HasSubstr("_Document.indd")));
  // The version is asked for first, as the playback will ask for it.
  const auto requests = server->requests();
  ASSERT_FALSE(requests.empty());
  EXPECT_EQ(requests.front().path, "/IntegrationAPI/VersionWS");
}

TEST_F(DocumentActionsTest, AChangedPlacedItemIsTakenOutAndPlacedAgainOnlyWhenAsked) {
  // All cases share this one document and run in the order of the table. The case that only takes
  // the object out must stay last, because the ones before it expect P-SPADE to be mounted.
  dtpPlaceData data = moduleEntriesPlaceData({L"P-SPADE"});
  ASSERT_TRUE(performPlace(destDoc.get(), data, L""));
  ASSERT_GT(mountedItems(L"P-SPADE"), 0u);
  struct Case {
    const char* what;
    std::wstring request;
    std::wstring reply;
    bool placedAfter;
  };
  // The action needs exactly one object reference: none and two give the same "error in xml". A
  // single reference to an object that is not mounted gives "Error" instead. In all three cases
  // the mounted product stays untouched.
  const Case cases[] = {
      {"no object", L"<changePlacedItem replace=\"1\"></changePlacedItem>", L"error in xml", true},
      {"two objects",
       L"<changePlacedItem replace=\"1\"><objectref O=\"P-SPADE\" OT=\"Product\"/>"
       L"<objectref O=\"P-RAKE\" OT=\"Product\"/></changePlacedItem>",
       L"error in xml", true},
      {"an object not placed", L"<changePlacedItem replace=\"1\"><objectref O=\"P-RAKE\" OT=\"Product\"/></changePlacedItem>",
       L"Error", true},
      {"placed again",
       L"<changePlacedItem replace=\"1\" mountSource=\"local.indd\" mountType=\"1\">"
       L"<objectref O=\"P-SPADE\" OT=\"Product\"/></changePlacedItem>",
       L"OK", true},
      {"only taken out", L"<changePlacedItem replace=\"0\"><objectref O=\"P-SPADE\" OT=\"Product\"/></changePlacedItem>",
       L"OK", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(act(c.request), c.reply) << takeLog();
    // Only presence is compared, not the number of frames, so a product that was taken out and
    // placed again counts the same as one never touched.
    EXPECT_EQ(mountedItems(L"P-SPADE") > 0, c.placedAfter);
  }
}

TEST_F(DocumentActionsTest, AServerFaultHalfWayIsAlertedAndTheCallersSequenceUndoesTheChange) {
  dtpPlaceData data = moduleEntriesPlaceData({L"P-SPADE"});
  ASSERT_TRUE(performPlace(destDoc.get(), data, L""));
  // Identity is compared, not number: a frame that was removed and made again has another ID, so
  // the change shows even if the count is the same. The lambda deletes the items it is handed,
  // after reading their IDs.
  auto placedUIDs = [this] {
    std::set<dtpPageItem*> items;
    destDoc->getDocumentHelper()->getMountedItems(items, dtpZOLTObjectRef(L"P-SPADE", L"Product"));
    std::set<std::wstring> uids;
    for (dtpPageItem* item : items) {
      uids.insert(dtpPageItemIDData(item).toString());
      delete item;
    }
    return uids;
  };
  const std::set<std::wstring> before = placedUIDs();
  ASSERT_FALSE(before.empty());
  // The failure is set only after the first placement, which needs a working server. From here on
  // the change runs into the fault.
  server->failWithFault("*", "SOAP-ENV:Server", "catalogue offline", 0);

  // As the document's script method runs a request: inside one abortable sequence.
  IAbortableCmdSeq* sequence = CmdUtils::BeginAbortableCmdSeq();
  ASSERT_NE(sequence, nullptr);
  // The reply is not checked, because the test is about the state of the document and the alert.
  act(L"<changePlacedItem replace=\"1\" version=\"VER-STD\"><objectref O=\"P-SPADE\" OT=\"Product\"/>"
      L"</changePlacedItem>");
  // The action does not roll back by itself: after the fault the document is left changed.
  // Restoring it is up to whoever opened the command sequence.
  EXPECT_NE(placedUIDs(), before);
  EXPECT_TRUE(alerted("catalogue offline")) << testing::PrintToString(alertTexts());
  // Aborting undoes all that was done within the sequence, so the very same frames are back with
  // their old IDs, not merely equal ones.
  CmdUtils::AbortCommandSequence(sequence);
  server->resetFailures();
  EXPECT_EQ(placedUIDs(), before);
}

TEST_F(DocumentActionsTest, RelinkingAsksForTheLastNewVersionOfEachOldOne) {
  // VER-STD is mapped twice and the later entry wins, so VER-DE is asked for and VER-AT is not.
  // The new IDs of the PlanChange and of the unknown element must not reach the version service
  // either.
  EXPECT_EQ(act(L"<relinkDocument><VersionChange oldID=\"VER-STD\" newID=\"VER-AT\"/>"
                L"<VersionChange oldID=\"VER-STD\" newID=\"VER-DE\"/><Unknown oldID=\"X\" newID=\"VER-AT-SALE\"/>"
                L"<PlanChange oldID=\"P1\" newID=\"VER-DE-SALE\"/></relinkDocument>"),
            L"OK");
  const auto asked = server->requestsTo("/IntegrationAPI/VersionWS");
  ASSERT_EQ(asked.size(), 1u);
  EXPECT_THAT(asked[0].body, HasSubstr("VER-DE"));
  // The IDs are searched as whole element texts, such as ">VER-AT<". The plain search for VER-DE
  // above would also be met by VER-DE-SALE, which this loop rules out.
  for (const char* other : {"VER-AT", "VER-DE-SALE", "VER-AT-SALE"}) EXPECT_THAT(asked[0].body, ::testing::Not(HasSubstr(std::string(">") + other + "<")));
}

TEST_F(DocumentActionsTest, EventsErrorsAndClosingAlwaysAnswerOK) {
  // Declared before the observer, whose callback refers to it, so that it is destroyed after the
  // observer.
  std::vector<std::wstring> events;
  LogicEventObserver observer([&](dtpZOLTLogicEvent& event) {
    // The type check keeps other logic events out of the list, so exactly one entry proves that
    // the custom event was raised once.
    if (event.getType() == dtpZOLTLogicEvent::kCustomEvent) events.push_back(event.getEventName(event.getType()));
  });
  EXPECT_EQ(act(L"<customEvent eventName=\"pageChecked\"/>"), L"OK");
  EXPECT_THAT(events, ::testing::ElementsAre(L"pageChecked"));

  auto items = [this] {
    int count = 0;
    destDoc->forEachPageItem(dtpPageItemIteratorFilter(true, true, true, false, false, false, true, false, false, false),
                             [&](dtpPageItem&, const dtpPageItemIterator&) { ++count; });
    return count;
  };
  const int before = items();
  // Monitoring has to be on before the message is logged, as only then is the failure collected
  // for the action to show.
  dtpLog::getInstance().startMonitoring();
  dtpLogMessage(DTP_SRC, kLogError, "a monitored failure");
  EXPECT_EQ(act(L"<displayErrorsOnDocument/>"), L"OK");
  dtpLog::getInstance().stopMonitoring(true);
  // The one collected error adds exactly one page item to the document.
  EXPECT_EQ(items(), before + 1);

  const std::filesystem::path file = root / "closing.indd";
  // The document is saved, closed and opened again so that it is backed by a real file, which
  // andDelete can then remove. The first reference is not used after closing; the reopened
  // document has its own.
  UIDRef made = zhost::Documents::newDocument("closing.indd");
  ASSERT_EQ(zhost::Documents::save(made.GetDataBase(), file.string()), kSuccess);
  zhost::Documents::close(made.GetDataBase());
  UIDRef saved;
  ASSERT_EQ(zhost::Documents::open(file.string(), &saved), kSuccess);
  dtpDocument closing(new inZOLTDocumentHelper(saved));
  EXPECT_EQ(dtpXMLActionHandler::perform(&closing, L"<closeDocument andDelete=\"1\"/>"), L"OK");
  // The file goes once the host has finished closing.
  CmdUtils::ProcessScheduledCmds(0);
  // The checks come after the scheduled commands have run. The reply "OK" is given earlier, when
  // the file may still be there.
  EXPECT_FALSE(zhost::Documents::isOpen(saved.GetDataBase()));
  EXPECT_FALSE(std::filesystem::exists(file));
}

TEST_F(DocumentActionsTest, UpdateOptionsAnswerWhatTheUpdateReports) {
  dtpPlaceData data = moduleEntriesPlaceData({L"P-SPADE"});
  // The update needs something mounted to work on, so a failed placement ends the test here rather
  // than letting an update without any items answer "OK".
  ASSERT_TRUE(performPlace(destDoc.get(), data, L""));
  EXPECT_EQ(act(L"<updateOptions allAttr=\"1\" allAsset=\"1\" allTable=\"1\"/>"), L"OK");
}

}  // namespace
