// The two command facades as the user interface and scripts reach them: from
// the host's utilities and from a document, with their empty answers when the
// document or the page item they need is missing.

#include "../support/LogFileTestFixture.h"
#include "../support/PageItemDocument.h"
#include "IAdornments.h"
#include "IDocumentList.h"
#include "HostRegistry.h"
#include "IXMLUtils.h"
#include "ITextFrame.h"
#include "ISession.h"
#include "IinZOLTLogicCmd.h"
#include "IinZOLTLogicDocCmd.h"
#include "dtpZOLTStringUtils.h"
#include "inZOLTDocumentHelper.h"
#include "inZOLTLogicCmd.h"

namespace fs = std::filesystem;

namespace {

InterfacePtr<IinZOLTLogicDocCmd> docFacade(const UIDRef& doc) {
  return InterfacePtr<IinZOLTLogicDocCmd>(doc, PMIID(IinZOLTLogicDocCmd::kDefaultIID));
}

}  // namespace

class LogicFacadeTest : public LogFileTest {
 protected:
  LogicFacadeTest() : LogFileTest("zoltfacade", "facade", {{"inZOLTLogicDocCmd", "error"}}) {}
};

TEST_F(LogicFacadeTest, TheApplicationFacadeIsOnTheUtilitiesAndTheDocumentFacadeOnEveryDocument) {
  InterfacePtr<IinZOLTLogicCmd> logic(queryLogicCmd());
  ASSERT_TRUE(logic);
  EXPECT_FALSE(logic->isConnected());
  EXPECT_EQ(logic->getMainWorkspaceID().getID(), L"Main");

  PageItemDocument doc("facade");
  EXPECT_TRUE(docFacade(doc.doc));
}

// A document root that no longer answers the document interface stands for
// an object that is not a document: every operation gives its empty answer.
TEST_F(LogicFacadeTest, WithoutADocumentEveryOperationAnswersItsEmptyResult) {
  PageItemDocument doc("not-a-document");
  UIDRef frame = doc.frame(PMRect(0, 0, 100, 100));
  InterfacePtr<IinZOLTLogicDocCmd> facade = docFacade(doc.doc);
  ASSERT_TRUE(facade);
  zhost::testing::removeInterface(doc.doc, PMIID(0xE02));
  takeLog();

  std::vector<dtpPagePlanState> states;
  EXPECT_FALSE(facade->saveDocToDB(0, dtpZOLTObjectRef(), dtpContextID(), false, states));
  dtpPlaceData place;
  EXPECT_FALSE(facade->placeDragDrop(place));
  EXPECT_FALSE(facade->canUpdateLayer(L"Layer 1"));
  EXPECT_TRUE(facade->fixInvalidTransformations({}));
  EXPECT_FALSE(facade->mountPlannedPage(dtpObjectDetail()));
  EXPECT_FALSE(facade->ensureUniqueFrameIDs());
  EXPECT_FALSE(facade->mountPlanVariants(dtpObjectDetail(), {}));
  EXPECT_TRUE(facade->getUnmountedVariants());
  EXPECT_TRUE(facade->getLayerMap().empty());
  EXPECT_TRUE(facade->getPageItemDataHolders().empty());
  EXPECT_TRUE(facade->getMountedItems().empty());
  EXPECT_EQ(facade->getDocDataHolder(), dtpZOLTDocDataHolder());
  EXPECT_EQ(facade->dumpDocumentToString(false), L"");
  EXPECT_FALSE(facade->canSetFrameID(frame, L"F1"));
  EXPECT_TRUE(facade->getFrameUpdateDataList().empty());
  EXPECT_TRUE(facade->mountAnotherVariant(L"").empty());
  EXPECT_FALSE(facade->setPlanOnPage(1, dtpPagePlanState()));
  facade->adornPageItems(true);
  std::string log = logText();
  // The wrapped document's maker reports it, whichever operation asked.
  EXPECT_NE(log.find("createDocument, doc"), std::string::npos) << log;
  EXPECT_NE(log.find("adornPageItems, doc"), std::string::npos) << log;
  for (const char* operation : {"saveDocToDB, doc", "mountPlannedPage, doc", "canSetFrameID, doc"})
    EXPECT_EQ(log.find(operation), std::string::npos) << operation << "\n" << log;
  InterfacePtr<IPageItemAdornmentList> adornments(frame, PMIID(IPageItemAdornmentList::kDefaultIID));
  EXPECT_EQ(adornments ? adornments->GetCount() : 0, 0);
}

// Every text frame of the document, one inside a group too, gets the mark and
// loses it again; a frame of no kind the mark is for stays as it is.
TEST_F(LogicFacadeTest, AdorningMarksTheDocumentsFramesInsideGroupsTooAndTakesTheMarkOff) {
  PageItemDocument doc("adorned");
  const UIDRef loose = zhost::Text::createTextFrame(doc.spreadLayer(), PMRect(0, 0, 100, 50));
  const UIDRef grouped = zhost::Text::createTextFrame(doc.spreadLayer(), PMRect(0, 100, 100, 150));
  doc.group({grouped, doc.frame(PMRect(0, 200, 100, 250))});
  auto count = [](const UIDRef& item) {
    InterfacePtr<IPageItemAdornmentList> list(item, PMIID(IPageItemAdornmentList::kDefaultIID));
    return list ? list->GetCount() : 0;
  };
  InterfacePtr<IinZOLTLogicDocCmd> facade = docFacade(doc.doc);
  facade->adornPageItems(true);
  EXPECT_EQ(count(loose), 1);
  EXPECT_EQ(count(grouped), 1);
  facade->adornPageItems(false);
  EXPECT_EQ(count(loose), 0);
  EXPECT_EQ(count(grouped), 0);
}

// The line styles of a document file: from the open document when it is open,
// else from the file opened unseen and closed again; a file named without a
// valid path gives none, and one that will not open an alert.
TEST_F(LogicFacadeTest, LineStylesComeFromTheOpenDocumentOrItsFile) {
  auto styles = [](const wchar_t* name) {
    dtpZOLTDocDataHolder holder;
    EXPECT_TRUE(holder.LS.fromString(std::wstring(L"<IN VER=\"1\"><ST NA=\"") + name + L"\" WT=\"0.5\" /></IN>"));
    return holder;
  };
  const fs::path saved = root / "styled.indd";
  {
    PageItemDocument doc("styled");
    docFacade(doc.doc)->setDocDataHolder(styles(L"Hairline"), false);
    ASSERT_EQ(zhost::Documents::save(doc.db(), saved.string()), kSuccess);
    zhost::Documents::close(doc.db());
  }
  PageItemDocument asker("asker");
  InterfacePtr<IinZOLTLogicDocCmd> facade = docFacade(asker.doc);
  InterfacePtr<IDocumentList> open(InterfacePtr<IApplication>(GetExecutionContextSession(),
                                                              PMIID(IApplication::kDefaultIID))
                                       ->QueryDocumentList());
  const int32 openBefore = open->GetDocCount();

  const dtpLineStyleMap fromFile = facade->getLineStylesFrom(IDFile(saved.string()));
  EXPECT_EQ(fromFile, styles(L"Hairline").LS);
  EXPECT_EQ(open->GetDocCount(), openBefore) << "closed again";

  struct Case {
    const char* name;
    IDFile file;
    bool alerted;
  };
  const fs::path relative = fs::relative(saved);
  ASSERT_FALSE(relative.is_absolute());
  ASSERT_TRUE(fs::exists(relative));
  for (const Case& c : {Case{"a path that is not absolute, to a file that exists", IDFile(relative.string()), false},
                        Case{"a missing file", IDFile((root / "missing.indd").string()), true}}) {
    SCOPED_TRACE(c.name);
    zhost::testing::clearAlerts();
    EXPECT_EQ(facade->getLineStylesFrom(c.file), dtpLineStyleMap());
    EXPECT_EQ(open->GetDocCount(), openBefore);
    // A failed open is reported once, in its own words.
    std::vector<std::string> alerted;
    for (const auto& alert : zhost::testing::alerts()) alerted.push_back(alert.text);
    EXPECT_EQ(alerted, c.alerted ? std::vector<std::string>{"Doc open failed"} : std::vector<std::string>{});
  }

  // Open, the document's own styles count, not the file's.
  UIDRef reopened;
  ASSERT_EQ(zhost::Documents::open(saved.string(), &reopened), kSuccess);
  docFacade(reopened)->setDocDataHolder(styles(L"Dotted"), false);
  EXPECT_EQ(facade->getLineStylesFrom(IDFile(saved.string())), styles(L"Dotted").LS);
  zhost::Documents::close(reopened.GetDataBase());
}

TEST_F(LogicFacadeTest, OperationsOnAPageItemThatIsNoneAnswerEmpty) {
  InterfacePtr<IinZOLTLogicCmd> logic(queryLogicCmd());
  PageItemDocument doc("items");
  dtpPlaceData place;
  for (const UIDRef& item : {UIDRef(), doc.doc}) {
    EXPECT_FALSE(logic->createTag(item, 0, 1, 0, place));
    EXPECT_FALSE(logic->canTagTextRange(item, 0, 1));
    EXPECT_EQ(logic->clearGroupMemberFrameIDs(item), 0);
    EXPECT_TRUE(logic->getPageItemFrameUpdateData(item, 0, 1).empty());
    EXPECT_EQ(logic->getTextRangePageItemData(item, 0, 1), dtpZOLTPageItemDataHolder());
  }
}

// A story "a".."t" inside the user's own element "para" (markers at 0 and 25),
// with a ZOLTREF (markers 5 and 13) holding a ZOLTCOND (markers 7 and 10). Only
// ZOLT elements are tags: the range may cross "para", not them.
TEST_F(LogicFacadeTest, ARangeCanBeTaggedWhenItCutsNoZOLTElement) {
  PageItemDocument doc("tagging");
  const UIDRef frame = zhost::Text::createTextFrame(doc.spreadLayer(), PMRect(0, 0, 400, 100));
  const UIDRef story = zhost::Text::story(frame);
  ASSERT_TRUE(zhost::Text::insert(story, 0, std::string("abcdefghijklmnopqrst")));
  InterfacePtr<IXMLElementCommands> elements(
      static_cast<IXMLElementCommands*>(UtilsBoss::QueryUtils(PMIID(IXMLElementCommands::kDefaultIID))));
  XMLReference made;
  ASSERT_EQ(elements->CreateElement(WideString("para"), story, 0, 20, XMLReference(), 1, &made), kSuccess);
  ASSERT_EQ(elements->CreateElement(WideString("ZOLTREF"), story, 5, 10, XMLReference(), 1, &made), kSuccess);
  ASSERT_EQ(elements->CreateElement(WideString("ZOLTCOND"), story, 7, 9, XMLReference(), 1, &made), kSuccess);
  InterfacePtr<IinZOLTLogicCmd> logic(queryLogicCmd());

  struct Case {
    int32 start, end;
    bool taggable;
  } cases[] = {
      {2, 4, true},     // before the reference
      {2, 20, true},    // around the whole reference
      {5, 14, true},    // the reference's bounds
      {6, 13, true},    // the reference's content, around the condition
      {8, 10, true},    // the condition's content
      {20, 26, true},   // out of "para", which is no tag
      {2, 6, false},    // into the reference
      {4, 8, false},    // into the reference's content
      {12, 20, false},  // out of the reference
      {6, 9, false},    // into the condition
      {9, 12, false},   // out of the condition
  };
  for (const Case& c : cases)
    EXPECT_EQ(logic->canTagTextRange(frame, c.start, c.end), c.taggable) << c.start << ".." << c.end;
}

// A tag still written as text in the story (its opening tag at 2..16, content
// "cd" at 17..18, closing tag at 19..28) is a tag as much as a host element.
TEST_F(LogicFacadeTest, ATagWrittenAsTextCannotBeCutEither) {
  PageItemDocument doc("textTags");
  const UIDRef frame = zhost::Text::createTextFrame(doc.spreadLayer(), PMRect(0, 0, 400, 100));
  ASSERT_TRUE(zhost::Text::insert(zhost::Text::story(frame), 0, std::string("ab<ZOLTREF A=\"x\">cd</ZOLTREF>ef")));
  InterfacePtr<IinZOLTLogicCmd> logic(queryLogicCmd());

  struct Case {
    int32 start, end;
    bool taggable;
  } cases[] = {
      {0, 2, true},     // before the tag
      {2, 29, true},    // the tag's bounds
      {17, 19, true},   // its content
      {29, 31, true},   // after it
      {1, 5, false},    // into the tag
      {16, 18, false},  // from inside the opening tag
      {18, 30, false},  // out of its content
  };
  for (const Case& c : cases)
    EXPECT_EQ(logic->canTagTextRange(frame, c.start, c.end), c.taggable) << c.start << ".." << c.end;
}

TEST_F(LogicFacadeTest, TheDumpIsWrittenToAFileOrAnsweredAsText) {
  PageItemDocument doc("dumped");
  doc.frame(PMRect(0, 0, 100, 100));
  InterfacePtr<IinZOLTLogicDocCmd> facade = docFacade(doc.doc);
  const std::wstring text = facade->dumpDocumentToString(false);
  EXPECT_NE(text.find(L"Layer 1"), std::wstring::npos) << dtpZOLTStringUtils::toUTF8(text);

  const fs::path file = root / "dump.txt";
  facade->dumpDocument(file.wstring(), false);
  EXPECT_EQ(readFile(file), dtpZOLTStringUtils::toUTF8(text));

  takeLog();
  const fs::path nowhere = root / "missing" / "dump.txt";
  facade->dumpDocument(nowhere.wstring(), false);
  EXPECT_FALSE(fs::exists(nowhere));
  EXPECT_NE(takeLog().find("Failed to open file '" + nowhere.string() + "'"), std::string::npos);
}

// Plan variants of a document whose items belong to no plan.
TEST_F(LogicFacadeTest, VariantsOfADocumentWithoutPlacedPlans) {
  PageItemDocument doc("variants");
  doc.newLayer("Variant DE", false);
  InterfacePtr<IinZOLTLogicDocCmd> facade = docFacade(doc.doc);
  inZOLTDocumentHelper helper(doc.doc);
  dtpObjectDetail plan;
  plan.objectRef = dtpZOLTObjectRef(L"PP-1", L"Planned Page");
  for (const wchar_t* id : {L"VER-STD", L"VER-DE"}) {
    dtpPlanVariant variant;
    variant.versionObjectID = id;
    variant.name = id;
    plan.pagePlan.planVariants.push_back(variant);
  }

  EXPECT_EQ(facade->getVariantChoices(plan).size(), 2u) << "no item uses a variant";
  EXPECT_TRUE(facade->getVariantsForPlan(plan).empty());
  EXPECT_TRUE(facade->getUnmountedVariants());
  EXPECT_FALSE(facade->mountPlanVariants(plan, {}));
  EXPECT_FALSE(facade->isMarkedAsPlace(plan.objectRef, UIDList(doc.db())));

  facade->showVariant(L"VER-DE");
  EXPECT_TRUE(helper.getLayers(true).empty()) << "no item carries the variant: every layer hidden";
  facade->showVariant(L"");
  EXPECT_EQ(helper.getLayers(true), helper.getLayers(false));
  EXPECT_EQ(helper.getLayers(true).size(), 2u);
}
