// The page records of a save, one per page and version: which frames, placed
// objects and layers each version has, the plan each page carries, and the
// document information XML made from them.

#include <set>
#include <string>
#include <vector>

#include "../support/LogicEventObserver.h"
#include "SaveDocumentFixture.h"
#include "dtpPagePlanState.h"

namespace {
using Layers = std::set<std::wstring>;

// Saves documents with placed frames and reads the page records back out of the documentWrite
// request. placedFrame prepares a frame with its object, versions and place. savePageData then
// runs the save, notes the visible layers at each logic event and returns the request body, which
// the tests take apart by element name. They rely on the order of the records: page by page and,
// within a page, sorted by version with the empty version first. Page numbers in a plan state
// count from 1, unlike the page indexes of the host, which count from 0.
dtpPagePlanState planState(int page, const std::wstring& plan, int state) {
  dtpPagePlanState record;
  record.pageNumber = page;
  record.planID = plan;
  record.state = state;
  return record;
}

// A document whose first page has one changed plan note.
struct ChangedNoteHelper : inZOLTDocumentHelper {
  using inZOLTDocumentHelper::inZOLTDocumentHelper;
  // Replaces the helper's own look-up, so the first page has a changed note without any plan being
  // set up. The four edges all differ, so a mix-up of sides would show in the request.
  dtpNoteChangeList getNoteChanges(int32_t pageIndex) override {
    if (pageIndex != 0) return {};
    dtpNoteChange change;
    change.cellLeft = 10;
    change.cellTop = 20;
    change.cellBottom = 40;
    change.cellRight = 30;
    change.noteID = L"note-1";
    change.replaced = true;
    change.text = L"New note";
    return {change};
  }
};
}  // namespace

// Layer arguments count from 0, the layer a new document already has; layers added by a test
// follow as 1, 2 and so on.
class SavePageRecordsTest : public SaveDocumentTest {
 protected:
  // A frame on the layer showing the object in the versions, at the section position.
  UIDRef placedFrame(int32 layer, const std::wstring& objectID, const Layers& versions, double top = 0,
                     const std::wstring& section = L"", int64_t position = 0, const std::wstring& plan = L"") {
    // Frames are 40 high, so callers that step the top by 50 get frames that do not overlap.
    UIDRef frame = doc->frame(PMRect(0, top, 50, top + 40), 0, layer);
    dtpZOLTPageItemDataHolder data;
    data.O = dtpZOLTObjectRef(objectID, L"Product");
    data.C = dtpContextID(L"EN");
    data.versions = versions;
    inZOLTPageItemHelper(frame).setZOLTPageItemData(data);
    dtpZOLTPlaceDataHolder place;
    place.S = section;
    place.NS = position;
    place.PL = plan;
    // Without a section or a plan the frame gets no place record at all, and a position given
    // alone is dropped.
    if (!section.empty() || !plan.empty()) setPlace(frame, place);
    return frame;
  }
  // Saves the page data; the visible layers at each page record's event are kept.
  std::string savePageData(const std::vector<dtpPagePlanState>& states = {}) {
    const dtpZOLTObjectRef section = dtpZOLTObjectRef::createPublicationSectionObjectRef(L"SEC-GARDEN");
    const dtpContextID context(L"EN");
    // Cleared for each save, so the list holds one entry for each page record of the latest one.
    shown.clear();
    server->clearRequests();
    // Must exist before the save starts. It reads the layers while a record is being made, since
    // they are put back by the time the save returns.
    LogicEventObserver observer([this](dtpZOLTLogicEvent&) {
      shown.push_back(document->getDocumentHelper()->getLayers(true));
    });
    dtpSaveDocToDBHandler handler(document.get(), dtpSaveDocToDBHandler::kPageData, &section, &context, true, 0,
                                  false);
    EXPECT_TRUE(handler.performSave(L"", states, nullptr));
    const std::vector<std::string> writes = writeCalls("documentWrite");
    // Without a write the result is empty text, in which no pages are found, so the caller's count
    // fails instead of an access to a missing element.
    return writes.empty() ? std::string() : writes.front();
  }
  // Counts in the first attribute value of the record, which holds the page description. That XML
  // travels as escaped text, so a frame starts with "&lt;Frame "; the blank at the end keeps
  // longer element names out.
  static std::size_t frameCount(const std::string& page) {
    std::size_t count = 0;
    const std::string text = element(page, "attribValue");
    for (auto at = text.find("&lt;Frame "); at != std::string::npos; at = text.find("&lt;Frame ", at + 1)) ++count;
    return count;
  }
  static std::vector<std::string> placedObjects(const std::string& page) {
    std::vector<std::string> objects;
    for (const std::string& placed : elements(page, "placedItems")) objects.push_back(element(placed, "objectID"));
    return objects;
  }

  std::vector<Layers> shown;
};

TEST_F(SavePageRecordsTest, EachVersionOfAPageGetsItsRecordWithItsFramesObjectsAndLayers) {
  openDocument("catalogue.indd");
  for (const char* layer : {"Products", "Products DE", "Notes"}) ASSERT_NE(doc->newLayer(layer, false), kInvalidUID);
  // A state that none of the records uses, so the last check can tell whether the save put it
  // back.
  document->getDocumentHelper()->setVisibleLayers({L"Notes"});
  placedFrame(1, L"P-SPADE", {L"VER-STD"}, 0, L"SEC-A", 1);
  placedFrame(1, L"P-SPADE", {L"VER-STD"}, 50, L"SEC-A", 2);
  placedFrame(1, L"P-SPADE", {L"VER-STD"}, 100, L"SEC-A", 1);
  placedFrame(1, L"P-CAN", {}, 150);  // on a layer of VER-STD
  placedFrame(2, L"P-RAKE", {L"VER-DE"});
  placedFrame(0, L"P-HOSE", {});  // on a layer no version maps
  // Names VER-STD but lies on a layer that is turned on for none of the records, so neither the
  // frame nor its object is expected below.
  placedFrame(3, L"P-NOTE", {L"VER-STD"});

  const std::string write = savePageData({planState(1, L"PP-X", 0)});
  const std::vector<std::string> pages = elements(write, "pages");
  ASSERT_EQ(pages.size(), 3u);
  const std::vector<std::string> versions = {"", "VER-DE", "VER-STD"};
  // VER-STD has the three spade frames and the one of P-CAN, four in all, yet its objects are two,
  // because an object is listed once however many frames show it.
  const std::vector<std::size_t> frames = {1, 1, 4};
  const std::vector<std::vector<std::string>> objects = {{"P-HOSE"}, {"P-RAKE"}, {"P-SPADE", "P-CAN"}};
  for (std::size_t i = 0; i < pages.size(); ++i) {
    SCOPED_TRACE(versions[i]);
    EXPECT_EQ(element(pages[i], "versionObjectID"), versions[i]);
    // The plan is given once for page 1 and must be on all three records of that page.
    EXPECT_EQ(element(pages[i], "plannedPageObjectID"), "PP-X");
    EXPECT_EQ(frameCount(pages[i]), frames[i]);
    EXPECT_EQ(placedObjects(pages[i]), objects[i]);
    EXPECT_FALSE(element(pages[i], "content").empty());
  }
  // Two positions of one object in one section; the third repeats the first.
  const std::string spade = elements(pages[2], "placedItems").front();
  // Positions 1, 2 and 1 were placed, which leaves two entries, both naming SEC-A.
  EXPECT_EQ(elements(spade, "sectionID"), (std::vector<std::string>{"SEC-A", "SEC-A"}));
  EXPECT_NE(spade.find("nthInSection=\"1\""), std::string::npos);
  EXPECT_NE(spade.find("nthInSection=\"2\""), std::string::npos);

  EXPECT_EQ(shown, (std::vector<Layers>{{L"Layer 1"}, {L"Products DE"}, {L"Products"}}));
  EXPECT_EQ(document->getDocumentHelper()->getLayers(true), Layers{L"Notes"});
}

TEST_F(SavePageRecordsTest, EveryVersionRecordOfAPageCarriesItsChangedNotes) {
  openDocument("notes.indd");
  // Has to follow openDocument, which makes a document with the plain helper; the new one works on
  // the same host document.
  document = std::make_unique<dtpDocument>(new ChangedNoteHelper(doc->doc));
  for (const char* layer : {"Products", "Products DE"}) ASSERT_NE(doc->newLayer(layer, false), kInvalidUID);
  placedFrame(1, L"P-SPADE", {L"VER-STD"});
  placedFrame(2, L"P-RAKE", {L"VER-DE"});
  const std::vector<std::string> pages = elements(savePageData(), "pages");
  ASSERT_EQ(pages.size(), 2u);
  for (const std::string& page : pages) {
    const std::vector<std::string> notes = elements(page, "noteSettings");
    ASSERT_EQ(notes.size(), 1u);
    EXPECT_EQ(notes[0], "<newText>New note</newText>");
    // The elements helper returns content without attributes, so the opening tag is cut out by
    // hand, from its name up to the closing bracket.
    const std::size_t start = page.find("<noteSettings ");
    const std::string tag = page.substr(start, page.find('>', start) - start);
    for (const char* attribute : {"l=\"10\"", "t=\"20\"", "r=\"30\"", "b=\"40\"", "status=\"true\"",
                                  "noteID=\"note-1\""})
      EXPECT_NE(tag.find(attribute), std::string::npos) << attribute << " in " << tag;
  }
}

TEST_F(SavePageRecordsTest, APriceVariantShowsTheLayersOfItsParentVariantToo) {
  openDocument("variants.indd");
  for (const char* layer : {"Products DE", "Sale"}) ASSERT_NE(doc->newLayer(layer, false), kInvalidUID);
  placedFrame(1, L"P-RAKE", {L"VER-DE"});
  placedFrame(2, L"P-RAKE", {L"VER-DE-SALE"});

  const std::string write = savePageData({planState(1, L"PP-GARDEN-1", 0)});
  EXPECT_EQ(elements(write, "pages").size(), 2u);
  // The record of VER-DE shows its own layer alone, while VER-DE-SALE adds its layer to that of
  // VER-DE.
  EXPECT_EQ(shown, (std::vector<Layers>{{L"Products DE"}, {L"Products DE", L"Sale"}}));
  std::size_t planRequests = 0;
  for (const auto& request : server->requestsTo("/IntegrationAPI/ObjectRetrievalWS"))
    if (request.body.find("PP-GARDEN-1") != std::string::npos) ++planRequests;
  // Both records belong to the planned page, but the plan is fetched from the server once for the
  // whole save.
  EXPECT_EQ(planRequests, 1u);
}

TEST_F(SavePageRecordsTest, APlanOverSeveralPagesGoesWithItsFirstPage) {
  struct Case {
    const char* name;
    std::vector<dtpPagePlanState> states;
    std::vector<std::string> plans;  // of the five pages
  };
  // A plan is named on the first page that has it and left empty on later ones, even when a page
  // between them has none: PB on pages 3 and 5 appears on 3 alone. State 1 is left out, while 0, 2
  // and 3 are accepted. If a page is listed twice, the later entry counts, so page 2 gets PC. The
  // plans in the document are used only when no states are passed; a list with nothing but bad
  // states leaves all pages without a plan.
  const Case cases[] = {
      {"a run of one plan",
       {planState(1, L"PA", 0), planState(3, L"PB", 0), planState(4, L"PB", 2), planState(5, L"PB", 3)},
       {"PA", "", "PB", "", ""}},
      {"a page without plan inside the run", {planState(3, L"PB", 0), planState(5, L"PB", 0)}, {"", "", "PB", "", ""}},
      {"bad states are left out", {planState(1, L"PA", 1), planState(2, L"PB", 0), planState(2, L"PC", 0)},
       {"", "PC", "", "", ""}},
      {"only bad states", {planState(1, L"PA", 1)}, {"", "", "", "", ""}},
      {"no states: the document's plans", {}, {"", "PD", "", "", ""}},
  };
  openDocument("plans.indd");
  // A new document has one page, and each added spread brings one more, which makes five.
  for (int i = 0; i < 4; ++i) zhost::Documents::addSpread(doc->db());
  ASSERT_EQ(document->getDocumentHelper()->getNumPages(), 5);
  // A planned frame on the second page.
  const UIDRef frame = doc->frame(PMRect(0, 0, 50, 40), 1);
  dtpZOLTPlaceDataHolder place;
  // This plan must not appear in the cases that pass states, although the frame is there in all of
  // them.
  place.PL = L"PD";
  setPlace(frame, place);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<std::string> plans;
    for (const std::string& page : elements(savePageData(c.states), "pages"))
      plans.push_back(element(page, "plannedPageObjectID"));
    EXPECT_EQ(plans, c.plans);
  }
}

TEST_F(SavePageRecordsTest, APageTemplateTakesTheFramesOfItsFirstVersionAndReportsMore) {
  openDocument("template.indd");
  for (const char* layer : {"Products", "Products DE"}) ASSERT_NE(doc->newLayer(layer, false), kInvalidUID);
  placedFrame(1, L"P-SPADE", {L"VER-STD"});
  // The versions have different numbers of frames, one and two, so the count below tells which
  // version was taken.
  placedFrame(2, L"P-RAKE", {L"VER-DE"}, 50);
  placedFrame(2, L"P-CAN", {L"VER-DE"}, 100);
  const dtpZOLTObjectRef section = dtpZOLTObjectRef::createPublicationSectionObjectRef(L"SEC-GARDEN");
  const dtpContextID context(L"EN");
  dtpSaveDocToDBHandler handler(document.get(), dtpSaveDocToDBHandler::kPageTemplate, &section, &context, true, 0,
                                false);
  EXPECT_TRUE(handler.performSave(L"", {}, nullptr));
  // The second version is reported to the user but does not make the save fail.
  EXPECT_TRUE(alerted("Page template has 2 versions, should only have 1"));
  const std::vector<std::string> pages = elements(writeCalls("documentWrite").at(0), "pages");
  ASSERT_EQ(pages.size(), 1u);
  // VER-DE comes first: its two frames.
  EXPECT_EQ(frameCount(pages[0]), 2u);
  // A template's record carries the page description without placed objects and without a version.
  EXPECT_TRUE(placedObjects(pages[0]).empty());
  EXPECT_TRUE(element(pages[0], "versionObjectID").empty());
}

TEST_F(SavePageRecordsTest, TheDocumentInformationListsEachPageRecordWithItsDescriptionAndObjects) {
  openDocument("info.indd");
  ASSERT_NE(doc->newLayer("Products", false), kInvalidUID);
  placedFrame(1, L"P-SPADE", {L"VER-STD"}, 0, L"", 0, L"PP-X");
  // The information is built without a section or a context, as nothing is written to the server.
  const dtpZOLTObjectRef none;
  const dtpContextID noContext;
  dtpSaveDocToDBHandler handler(document.get(), dtpSaveDocToDBHandler::kPageData, &none, &noContext, true, 0, false);
  std::wstring xml = handler.getPageSaveInfo(50);

  const std::wstring previewStart = L"Preview=\"";
  const std::size_t at = xml.find(previewStart);
  ASSERT_NE(at, std::wstring::npos);
  const std::size_t end = xml.find(L'"', at + previewStart.size());
  // A JPEG in standard base64.
  EXPECT_EQ(xml.compare(at + previewStart.size(), 4, L"/9j/"), 0);
  // The image data are cut down to one character between the quotes, so the comparison below does
  // not depend on how the preview is encoded.
  xml.replace(at + previewStart.size(), end - at - previewStart.size(), L"#");
  // Here the attributes are in alphabetical order and there are no tabs or line ends. Coordinates
  // start at the middle of the page: 612 by 792 points give -306 to 306 and -396 to 396, and
  // margins of 36 leave 270 and 360. The plan comes from the frame's place record, since no states
  // are passed.
  EXPECT_EQ(xml,
            L"<VSDI ><PageInfo PlanID=\"PP-X\" Preview=\"#\" Version=\"VER-STD\" >"
            L"<Page N=\"1\" >"
            L"<Rect B=\"396\" L=\"-306\" R=\"306\" T=\"-396\" />"
            L"<Margin B=\"360\" L=\"-270\" R=\"270\" T=\"-360\" />"
            L"<Col B=\"360\" L=\"-270\" R=\"270\" T=\"-360\" />"
            L"<Frame PL=\"PP-X\" layer=\"Products\" ><Rect B=\"40\" L=\"0\" R=\"50\" T=\"0\" />"
            L"<Usage T=\"2\" ><Rect B=\"40\" L=\"0\" R=\"50\" T=\"0\" /></Usage></Frame>"
            L"</Page>"
            L"<PlacedItem ObjectID=\"P-SPADE\" ObjectTypeID=\"Product\" />"
            L"</PageInfo></VSDI>");
  EXPECT_TRUE(server->requestsTo(kWriteService).empty());
  EXPECT_NE(logText().find("<VSDI >"), std::string::npos);

  dtpDocument noHost;
  dtpSaveDocToDBHandler empty(&noHost, dtpSaveDocToDBHandler::kPageData, &none, &noContext, true, 0, false);
  // Without a host document the result is empty text, not an empty VSDI element.
  EXPECT_EQ(empty.getPageSaveInfo(200), L"");
}
