// The UI services as the logic side's alert path reaches them: the item an
// alert is about gets selected, and the four-text alert answers the button
// the user pressed, or the default when it is closed without one.

#include "IGeometry.h"
#include "ISession.h"
#include "IDocument.h"
#include "ITableCommands.h"
#include "ITableFrame.h"
#include "ITaggedText.h"
#include "IPageItems.h"
#include "ITextFrame.h"
#include "ITextModel.h"
#include "IinZOLTUIServices.h"
#include "HostTesting.h"
#include "InterfacePtr.h"
#include "UiUtilsFixture.h"
#include "dtpLogFunctions.h"
#include "dtpPageItemIDData.h"
#include "generic/uiModels/dtpDiagnosticDisplay.h"
#include "ui/ActiveContext.h"
#include "ui/Driver.h"
#include "ui/Selection.h"
#include "ui/ToolBox.h"

using zhost::ui::Driver;
using zhost::ui::Step;
using zhost::ui::Target;

namespace {

// Finds the parent for new page items: the first child of the document's first spread.
UIDRef servicesSpreadLayer(const UIDRef& document) {
  InterfacePtr<ISpreadList> spreads(document, PMIID(ISpreadList::kDefaultIID));
  InterfacePtr<IHierarchy> spread(document.GetDataBase(), spreads->GetNthSpreadUID(0), PMIID(IHierarchy::kDefaultIID));
  return UIDRef(document.GetDataBase(), spread->GetChildUID(0));
}

ISelectionManager* servicesSelection() {
  return GetExecutionContextSession()->GetActiveContext()->GetContextSelection();
}

// Asks the current selection for the suites that offer the wanted interface and takes the first.
// With none the result is a null pointer, so callers assert it before use. The kind of selection
// is checked beforehand, since it decides which target can be found.
template <class I>
InterfacePtr<I> servicesTarget() {
  InterfacePtr<IIntegratorTarget> integrator(servicesSelection(), PMIID(IIntegratorTarget::kDefaultIID));
  auto suites = integrator->GetTarget(PMIID(I::kDefaultIID));
  if (suites->empty()) return {};
  return InterfacePtr<I>(suites->front(), PMIID(I::kDefaultIID));
}

// Identifies the layout tool by its class, which is what the tests compare. It needs the tool box
// interface to be present.
ClassID activeToolClass() {
  InterfacePtr<IToolBoxUtils> tools(
      static_cast<IToolBoxUtils*>(UtilsBoss::QueryUtils(PMIID(IToolBoxUtils::kDefaultIID))));
  InterfacePtr<ITool> tool(tools->QueryActiveTool(kToolTypeLayout));
  return ::GetClass(tool.get());
}

InterfacePtr<IinZOLTUIServices> queryServices() {
  return InterfacePtr<IinZOLTUIServices>(
      static_cast<IinZOLTUIServices*>(UtilsBoss::QueryUtils(PMIID(IinZOLTUIServices::kDefaultIID))));
}

}  // namespace

class UIServicesTest : public UiUtilsTest {
 protected:
  void SetUp() override {
    UiUtilsTest::SetUp();
    document = makeDocument("alerts", 1);
    graphic = zhost::Documents::createPageItem(servicesSpreadLayer(document), PMRect(0, 300, 100, 400));
    textFrame = zhost::Text::createTextFrame(servicesSpreadLayer(document), PMRect(0, 0, 300, 200));
    story = zhost::Text::story(textFrame);
    // The text is 24 characters long, so the table inserted next at index 24 stands right behind
    // it and takes the range 24 to 25. The text selection test expects exactly these numbers:
    // changing the sentence means changing them too. A failed assertion in set-up keeps the test
    // body from running.
    ASSERT_TRUE(zhost::Text::insert(story, 0, std::string("Alert about this table: ")));
    table = zhost::TextTables::insertTable(story, 24, 2, 2, 20, 100);
    ASSERT_TRUE(table.ExistsInDB());
  }
  UIDRef document, graphic, textFrame, story, table;
};

TEST_F(UIServicesTest, TheChoiceAlertSelectsItsItemShowsTheFourTextsAndAnswersThePressedButton) {
  // Starts with a text selection, so the layout selection found later must have been made by the
  // alert.
  ASSERT_TRUE(zhost::ui::selectText(story, 0, 5));
  // The press has to be queued first, because the call below does not return until the dialog has
  // been answered.
  Driver::queue(Step::press(Target::dialog(2350), 0xA7BC2));
  const int answer = dtpAskChoice(DTP_SRC, "0xa7b00kQuestionKey", "Keep", "Replace", "Skip",
                                  dtpPageItemIDData(graphic), 7, true);
  // The pressed button gives 2. The default passed in was 7, which none of the three buttons could
  // give, so the two cannot be confused.
  EXPECT_EQ(answer, 2);
  EXPECT_TRUE(Driver::failures().empty());
  EXPECT_EQ(shownAlertTexts(), (std::vector<std::string>{"0xa7b00kQuestionKey", "Keep", "Replace", "Skip"}));

  ASSERT_EQ(servicesSelection()->GetSelectionKind(), ISelectionManager::kLayoutSelection);
  InterfacePtr<ILayoutTarget> layout = servicesTarget<ILayoutTarget>();
  ASSERT_TRUE(layout);
  EXPECT_EQ(layout->GetUIDList().Length(), 1);
  EXPECT_EQ(layout->GetUIDList().GetRef(0), graphic);
  EXPECT_EQ(activeToolClass(), ClassID(kPointerToolBoss));

  // Only the four texts are answered.
  InterfacePtr<IinZOLTUIServices> services = queryServices();
  // The valid indexes are 0 to 3. These are the nearest ones outside on either side, and both
  // answer null.
  for (int index : {-1, 4}) EXPECT_EQ(services->getAlertText(index), nullptr) << index;
}

TEST_F(UIServicesTest, AnAlertClosedWithoutAnAnswerGivesTheDefault) {
  // Closes the dialog without pressing a button, which leaves the call with the default of 3
  // passed below.
  Driver::queue(Step::closeDialog(Target::dialog(2350), false));
  EXPECT_EQ(dtpAskChoice(DTP_SRC, "0xa7b00kQuestionKey", "A", "B", "C", dtpPageItemIDData(graphic), 3, true), 3);
  EXPECT_TRUE(Driver::failures().empty());
}

// A table stands for its range of the story and its frames are anchored in
// it: both are selected as that text with the text tool. Text frames and
// graphics are selected in the layout with the pointer.
TEST_F(UIServicesTest, ItemsOfTextAreSelectedAsTheirTextAndOtherItemsInTheLayout) {
  InterfacePtr<ITableLayout> layout(table, PMIID(ITableLayout::kDefaultIID));
  ASSERT_TRUE(layout);
  ASSERT_GT(layout->GetFrameCount(), 0);
  // The frame is taken from the table's layout and has its own UID, different from the table's,
  // yet it must lead to the same text range.
  const UIDRef tableFrame(table.GetDataBase(), layout->GetNthFrameUID(0));
  struct Case {
    const char* name;
    UIDRef item;
    bool asText;
  };
  const Case cases[] = {{"table", table, true},
                        {"table frame", tableFrame, true},
                        {"text frame", textFrame, false},
                        {"graphic", graphic, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Each case starts from the opposite kind of selection: the graphic before a text item, text
    // before a layout item. A selection left unchanged would therefore fail the check of its kind.
    if (c.asText)
      ASSERT_TRUE(zhost::ui::selectPageItems(UIDList(graphic)));
    else
      ASSERT_TRUE(zhost::ui::selectText(story, 0, 5));
    // Answer 2 is the cancel button, hence the false result. The item must be selected whichever
    // way the question is answered.
    zhost::testing::queueAlertAnswer(2);
    EXPECT_FALSE(dtpAskOkCancelForItem(DTP_SRC, "0xa7b00kQuestionKey", dtpPageItemIDData(c.item)));
    if (c.asText) {
      ASSERT_EQ(servicesSelection()->GetSelectionKind(), ISelectionManager::kTextSelection);
      InterfacePtr<ITextTarget> text = servicesTarget<ITextTarget>();
      ASSERT_TRUE(text);
      EXPECT_EQ(text->GetTextModel(), story);
      // The range covers the single character that stands for the table, directly after the 24
      // characters of the sentence, and is the same for the table and for its frame.
      EXPECT_EQ(text->GetStart(), 24);
      EXPECT_EQ(text->GetEnd(), 25);
      EXPECT_EQ(activeToolClass(), ClassID(kIBeamToolBoss));
    } else {
      ASSERT_EQ(servicesSelection()->GetSelectionKind(), ISelectionManager::kLayoutSelection);
      InterfacePtr<ILayoutTarget> target = servicesTarget<ILayoutTarget>();
      ASSERT_TRUE(target);
      // The length is checked first so that the item is known to be selected alone, with nothing
      // left from before.
      ASSERT_EQ(target->GetUIDList().Length(), 1);
      EXPECT_EQ(target->GetUIDList().GetRef(0), c.item);
      EXPECT_EQ(activeToolClass(), ClassID(kPointerToolBoss));
    }
  }
  EXPECT_TRUE(takeAssertions().empty());
}

// Without the tool box the tool stays as it was; the item is selected all the same.
TEST_F(UIServicesTest, AMissingToolBoxIsReportedAndTheItemStillSelected) {
  // Takes the interface from the utilities class, so every query for it fails from here on. That
  // includes activeToolClass, which is why this test checks the kind of selection and not the
  // tool.
  zhost::testing::removeInterfaceFromClass(ClassID(kUtilsBoss), PMIID(IToolBoxUtils::kDefaultIID));
  struct Case {
    const char* name;
    UIDRef item;
    ISelectionManager::Kind kind;
  };
  // The order matters: the table leaves a text selection behind, so the graphic has to replace it
  // to pass.
  const Case cases[] = {{"table", table, ISelectionManager::kTextSelection},
                        {"graphic", graphic, ISelectionManager::kLayoutSelection}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    queryServices()->selectPageItem(c.item);
    EXPECT_EQ(servicesSelection()->GetSelectionKind(), c.kind);
    // Reading the assertions also empties the list, so each item must report the missing tool box
    // once for itself.
    EXPECT_EQ(takeAssertions(), (std::vector<std::string>{"toolBoxUtils"}));
  }
}

TEST_F(UIServicesTest, SelectingNothingClearsTheSelection) {
  // Something must be selected first, or an empty selection afterwards would prove nothing.
  ASSERT_TRUE(zhost::ui::selectPageItems(UIDList(graphic)));
  queryServices()->selectPageItem(UIDRef::gNull);
  EXPECT_EQ(servicesSelection()->GetSelectionKind(), ISelectionManager::kNoSelection);
  EXPECT_TRUE(takeAssertions().empty());
}

TEST_F(UIServicesTest, DiagnosticMessagesGoToTheDiagnosticsModelAndReturn) {
  // The model is one shared instance. It is reset here so that the last line is this test's own,
  // and again at the end so that the note does not show up in other tests.
  dtpDiagnosticDisplay::Model::resetForTesting();
  queryServices()->sendDiagnosticMessage(L"stage note");
  const auto& lines = dtpDiagnosticDisplay::Model::getInstance().logLines;
  ASSERT_FALSE(lines.empty());
  // Searched for within the line, since the model may add text of its own around the message.
  EXPECT_NE(lines.back().find(L"stage note"), std::wstring::npos);
  dtpDiagnosticDisplay::Model::resetForTesting();
}
