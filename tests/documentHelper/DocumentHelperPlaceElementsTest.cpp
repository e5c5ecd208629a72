// The place elements of a document through the document helper: cells
// mounted from plans, relinking records and plan marks, tidying story tags.

#include "DocumentHelperFixture.h"
#include "IIDXMLElement.h"
#include "ITextFrame.h"
#include "IinZOLTLogicPlaceDataHolder.h"
#include "dtpPlaceData.h"
#include "dtpXMLElement.h"
#include "inZOLTLogicUtils.h"

using layoutfixture::Doc;

namespace {
// Builds a small tree of elements in a real test document. Records are written as element
// attributes, page items are marked by child elements, and the tests read the attributes back
// after the helper has worked on them.
class DocumentHelperPlaceElements : public DocumentHelperTest {
 protected:
  static InterfacePtr<IIDXMLElement> root(const Doc& doc) {
    InterfacePtr<IXMLUtils> utils(static_cast<IXMLUtils*>(UtilsBoss::QueryUtils(PMIID(IXMLUtils::kDefaultIID))));
    return InterfacePtr<IIDXMLElement>(utils->QueryRootElement(doc.db()));
  }
  // Only the left edge varies: top 20, bottom 220 and a width of 100 are fixed, so a left of 10
  // gives a right of 110. The cell ID is the same for every record, so tests tell cells apart by
  // plan and left edge.
  static dtpZOLTPlaceDataHolder record(const wchar_t* object, const wchar_t* plan, double cellLeft,
                                       const wchar_t* section = L"") {
    dtpZOLTPlaceDataHolder r;
    r.O = dtpZOLTObjectRef(object, L"Product");
    r.PL = plan;
    r.CL = cellLeft, r.CT = 20, r.CR = cellLeft + 100, r.CB = 220;
    r.CID = L"cell";
    r.S = section;
    return r;
  }
  // A place element under the root, holding the record.
  static UIDRef placeElement(const Doc& doc, const dtpZOLTPlaceDataHolder& r) {
    UIDRef element = zhost::XMLElements::create(doc.db(), ::GetUID(root(doc)), "ZOLTPLACE");
    InterfacePtr<IIDXMLElement> e(element, PMIID(IIDXMLElement::kDefaultIID));
    // The record goes through its XML form, so the element holds the attributes that stored()
    // later parses back.
    inZOLTLogicUtils::setElementAttributes(e, r.toXMLElement());
    return element;
  }
  // The way back from placeElement(): a fresh record is parsed from the element's attributes, so a
  // comparison sees what the document holds now and not the record it was made from.
  static dtpZOLTPlaceDataHolder stored(const UIDRef& element) {
    InterfacePtr<IIDXMLElement> e(element, PMIID(IIDXMLElement::kDefaultIID));
    return dtpZOLTPlaceDataHolder(inZOLTLogicUtils::makeXMLElement(e));
  }
  // An element of the tag under the parent, marking the content when not 0.
  static UIDRef element(const Doc& doc, const UIDRef& parent, const char* tag, UID content = kInvalidUID) {
    // Without content the tag name is enough. An element that marks content goes through the XML
    // commands below, which take a tag UID.
    if (content == kInvalidUID) return zhost::XMLElements::create(doc.db(), parent.GetUID(), tag);
    InterfacePtr<IXMLUtils> utils(static_cast<IXMLUtils*>(UtilsBoss::QueryUtils(PMIID(IXMLUtils::kDefaultIID))));
    InterfacePtr<IXMLTagList> tags(utils->GetTagList(doc.db()), PMIID(IXMLTagList::kDefaultIID));
    UID tagUID = tags->GetTag(WideString(PMString(tag)));
    // The first use of a tag in a document has to create it; later calls with the same name find
    // it in the tag list.
    if (tagUID == kInvalidUID) {
      InterfacePtr<IXMLTagCommands> tagCommands(static_cast<IXMLTagCommands*>(UtilsBoss::QueryUtils(PMIID(IXMLTagCommands::kDefaultIID))));
      EXPECT_EQ(tagCommands->CreateTag(utils->GetTagList(doc.db()), WideString(PMString(tag)), 0, &tagUID), kSuccess);
    }
    InterfacePtr<IXMLElementCommands> commands(static_cast<IXMLElementCommands*>(UtilsBoss::QueryUtils(PMIID(IXMLElementCommands::kDefaultIID))));
    XMLReference made;
    EXPECT_EQ(commands->CreateElement(tagUID, content, XMLReference(doc.db(), parent.GetUID()), -1, 0, 1, &made),
              kSuccess);
    return UIDRef(made.GetDataBase(), made.GetUID());
  }
  static void helperSectionStart(const Doc& doc, int32 start) { inZOLTDocumentHelper(doc.ref).setSectionStart(start); }
  // Each call makes a new 80 by 80 frame, 10 points in from the top left corner of the first page.
  // Repeated calls give frames in the same place with different UIDs.
  UID frame(const Doc& doc) const {
    PMRect page = doc.bounds(doc.page(0));
    return doc.frame(doc.spreadLayer(doc.spread(0), 0), PMRect(page.Left() + 10, page.Top() + 10, page.Left() + 90,
                                                              page.Top() + 90))
        .GetUID();
  }
};
}  // namespace

TEST_F(DocumentHelperPlaceElements, CellsMountedFromPlansMergeByCell) {
  Doc doc = makeDocument({1});
  inZOLTDocumentHelper helper(doc.ref);
  // An empty plan name asks for the cells of all plans, so a document without place elements gives
  // an empty list.
  EXPECT_TRUE(helper.getItemsMountedFromPlan(L"").empty());

  placeElement(doc, record(L"P1", L"PL1", 10));
  placeElement(doc, record(L"P2", L"PL1", 10));
  placeElement(doc, record(L"P1", L"PL1", 10));  // already held: not added twice
  // The same rectangle as above but another plan, so it is a cell of its own.
  placeElement(doc, record(L"P3", L"PL2", 10));
  // The same plan as the first records but another rectangle, which also makes a separate cell.
  placeElement(doc, record(L"P4", L"PL1", 500));
  zhost::XMLElements::create(doc.db(), ::GetUID(root(doc)), "Other");

  dtpPlanCellMountList all = helper.getItemsMountedFromPlan(L"");
  // Five records give three cells, in the order in which each cell first appears: PL1 at 10 with
  // P1 and P2, PL2 at 10, and PL1 at 500.
  ASSERT_EQ(all.size(), 3u);
  EXPECT_EQ(all[0].plannedPage, L"PL1");
  EXPECT_EQ(all[0].objects, (std::vector<dtpZOLTObjectRef>{{L"P1", L"Product"}, {L"P2", L"Product"}}));
  EXPECT_EQ(all[1].plannedPage, L"PL2");
  EXPECT_EQ(all[2].objects, (std::vector<dtpZOLTObjectRef>{{L"P4", L"Product"}}));

  dtpPlanCellMountList one = helper.getItemsMountedFromPlan(L"PL2");
  ASSERT_EQ(one.size(), 1u);
  EXPECT_EQ(one[0].objects, (std::vector<dtpZOLTObjectRef>{{L"P3", L"Product"}}));
  EXPECT_DOUBLE_EQ(one[0].cellRight, 110);
}

TEST_F(DocumentHelperPlaceElements, RelinkRewritesMappedPlansAndSections) {
  Doc doc = makeDocument({1, 1, 1});
  // The three records cover the combinations against the maps used below: a has a mapped plan and
  // section, b has neither, c has only a mapped section.
  UIDRef a = placeElement(doc, record(L"P1", L"PL1", 10, L"S1"));
  UIDRef b = placeElement(doc, record(L"P2", L"PL9", 10, L"S9"));
  UIDRef c = placeElement(doc, record(L"P3", L"PL9", 10, L"S1"));
  auto text = [](const UIDRef& e) {
    return inZOLTLogicUtils::makeXMLElement(InterfacePtr<IIDXMLElement>(e, PMIID(IIDXMLElement::kDefaultIID)))
        .toString(0);
  };
  // The whole element is kept as text, so a change to any attribute of the unmapped record would
  // show, not only one to its plan or section.
  std::wstring untouched = text(b);
  inZOLTDocumentHelper helper(doc.ref);
  dtpPlaceData planned;
  planned.addObjectPlace(dtpZOLTObjectRef(L"P1", L"Product"));
  planned.setPlannedPage(dtpZOLTObjectRef(L"PL1", L"Planned Page"));
  // Pages are marked by number here and read by index in markOf, so number 1 is index 0. Page 3 is
  // left without a mark on purpose.
  helper.markPage(1, planned);
  planned.setPlannedPage(dtpZOLTObjectRef(L"PL9", L"Planned Page"));
  helper.markPage(2, planned);

  // One undoable step with the caller's sequence.
  EXPECT_EQ(undoEntriesOf([&] { helper.relinkDocument({{L"PL1", L"PLA"}, {L"", L"never"}}, {{L"S1", L"SB"}}); }), 1);
  EXPECT_EQ(stored(a).PL, L"PLA");
  EXPECT_EQ(stored(a).S, L"SB");
  EXPECT_EQ(stored(a).O, dtpZOLTObjectRef(L"P1", L"Product"));
  // Plan and section are mapped independently: PL9 is not in the plan map and stays, while S1
  // still becomes SB.
  EXPECT_EQ(stored(c).PL, L"PL9");
  EXPECT_EQ(stored(c).S, L"SB");
  EXPECT_EQ(text(b), untouched);
  auto markOf = [&](int32 i) {
    return InterfacePtr<IinZOLTLogicPlaceDataHolder>(doc.at(doc.page(i)))->getDataHolder();
  };
  EXPECT_EQ(markOf(0).PL, L"PLA");
  EXPECT_EQ(markOf(1).PL, L"PL9");
  EXPECT_EQ(markOf(2).PL, L"");  // an empty plan is never mapped
  EXPECT_EQ(markOf(2).O, dtpZOLTObjectRef());
}

TEST_F(DocumentHelperPlaceElements, TidyTagsDeletesTagsThatMarkNothing) {
  Doc doc = makeDocument({1});
  UIDRef rootRef = ::GetUIDRef(root(doc));
  // Three separate frames, so that each marking element below has a page item of its own.
  UID live = frame(doc), other = frame(doc), third = frame(doc);
  UIDRef emptyRef = element(doc, rootRef, "ZOLTREF");
  // Has no content itself, but its child marks a frame, and that is enough to keep it.
  UIDRef keptOther = element(doc, rootRef, "Story");
  element(doc, keptOther, "Part", live);
  // Its only cell marks nothing, so the table goes although it has a child.
  UIDRef deadTable = element(doc, rootRef, "ZOLTTABLE");
  element(doc, deadTable, "Cell");
  // One empty cell and one that marks a frame: a single live cell keeps the table.
  UIDRef liveTable = element(doc, rootRef, "ZOLTTABLE");
  element(doc, liveTable, "Cell");
  element(doc, liveTable, "Cell", other);
  UIDRef marking = element(doc, rootRef, "ZOLTREF", third);
  UIDRef nested = element(doc, rootRef, "Wrapper");
  element(doc, nested, "ZOLTGROUP");  // deleted, and then its now empty parent

  inZOLTDocumentHelper helper(doc.ref);
  abortAfter([&] { helper.tidyTags(); });
  // All six children of the root are back after the aborted run, so the deletions belong to the
  // caller's sequence. The next call then starts from the same tree.
  EXPECT_EQ(root(doc)->GetChildCount(), 6);
  helper.tidyTags();
  std::vector<UID> left;
  // The remaining children are compared in order, so the test also shows that the survivors keep
  // their sequence.
  for (int32 i = 0; i < root(doc)->GetChildCount(); ++i) left.push_back(root(doc)->GetNthChildUID(i));
  EXPECT_EQ(left, (std::vector<UID>{keptOther.GetUID(), liveTable.GetUID(), marking.GetUID()}));
  EXPECT_FALSE(doc.db()->IsValidUID(emptyRef.GetUID()));
  EXPECT_FALSE(doc.db()->IsValidUID(deadTable.GetUID()));
  EXPECT_TRUE(doc.db()->IsValidUID(third));
}

TEST_F(DocumentHelperPlaceElements, AnElementTheHostWillNotDeleteStaysWithoutAlert) {
  Doc doc = makeDocument({1});
  UIDRef story = zhost::Text::story(zhost::Text::createTextFrame(doc.spreadLayer(doc.spread(0), 0),
                                                                 PMRect(10, 10, 200, 60)));
  // A table element without cells that marks a whole story: untagging it is a
  // command, which the host refuses while an error is pending.
  UIDRef table = element(doc, ::GetUIDRef(root(doc)), "ZOLTTABLE", story.GetUID());
  ASSERT_TRUE(doc.db()->IsValidUID(table.GetUID()));
  // Alerts and log are emptied after the setup, so the checks at the end see only what tidyTags()
  // produced.
  zhost::testing::clearAlerts();
  takeLog();
  ErrorUtils::PMSetGlobalErrorCode(kFailure);
  inZOLTDocumentHelper(doc.ref).tidyTags();
  // The error code is global and would make the host refuse later commands too, so it is reset
  // before anything else runs.
  ErrorUtils::PMSetGlobalErrorCode(kSuccess);
  EXPECT_TRUE(doc.db()->IsValidUID(table.GetUID()));
  EXPECT_TRUE(alertTexts().empty());
  EXPECT_EQ(takeLog().find("Error deleting element"), std::string::npos);
}

TEST_F(DocumentHelperPlaceElements, PlacedItemsOfAPageByNumber) {
  Doc doc = makeDocument({1, 1, 1});
  // Numbering from 3 gives page indexes 0, 1 and 2 the numbers 3, 4 and 5, so a mix-up of index
  // and number would give wrong results below.
  helperSectionStart(doc, 3);
  // Frames are placed relative to the real page bounds, because each page lies on its own spread
  // at a different position.
  PMRect second = doc.bounds(doc.page(1));
  PMRect third = doc.bounds(doc.page(2));
  UID onFirst = frame(doc);
  UID onSecond = doc.frame(doc.spreadLayer(doc.spread(1), 0),
                           PMRect(second.Left() + 10, second.Top() + 10, second.Left() + 90, second.Top() + 90))
                     .GetUID();
  UID alsoOnSecond = doc.frame(doc.spreadLayer(doc.spread(1), 0),
                               PMRect(second.Left() + 100, second.Top() + 10, second.Left() + 190, second.Top() + 90))
                         .GetUID();
  // Items on the pasteboard belong to the nearest page of their spread.
  UID onThird = doc.frame(doc.spreadLayer(doc.spread(2), 0),
                          PMRect(third.Right() + 100, third.Top(), third.Right() + 200, third.Top() + 100))
                    .GetUID();
  // Last child on the page, first one elsewhere: counts once.
  UIDRef p1 = placeElement(doc, record(L"P1", L"PL", 10));
  // The element now reaches two pages: this child belongs to the third page, the next one to the
  // second.
  element(doc, p1, "Frame", onThird);
  element(doc, p1, "Frame", onSecond);
  // The same object placed twice gives one entry.
  UIDRef p1Again = placeElement(doc, record(L"P1", L"PL", 10));
  element(doc, p1Again, "Frame", alsoOnSecond);
  UIDRef p0 = placeElement(doc, record(L"P0", L"PL", 10));
  element(doc, p0, "Frame", onFirst);
  placeElement(doc, record(L"P9", L"PL", 10));  // marks nothing

  inZOLTDocumentHelper helper(doc.ref);
  // Number 4 is the second page. Two elements have a child there, but both hold P1, so the list
  // has one entry.
  EXPECT_EQ(helper.getPlacedItems(4), (std::vector<dtpZOLTObjectRef>{{L"P1", L"Product"}}));
  EXPECT_EQ(helper.getPlacedItems(3), (std::vector<dtpZOLTObjectRef>{{L"P0", L"Product"}}));
  // P1 is listed for this page as well, through its child on the pasteboard.
  EXPECT_EQ(helper.getPlacedItems(5), (std::vector<dtpZOLTObjectRef>{{L"P1", L"Product"}}));
  // The numbers end at 5, so 9 names no page and gives an empty list.
  EXPECT_TRUE(helper.getPlacedItems(9).empty());
}
