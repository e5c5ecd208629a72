// The create-paragraph-style command: a new empty style at the top of a
// workspace's table, undoable; refused input creates nothing.

#include "IDocument.h"
#include "ISession.h"
#include "TextFixture.h"

namespace {
using layoutfixture::command;
using layoutfixture::query;
using textfixture::TextTest;

// Fixture for driving the command against a document's workspace. The helpers are static and take
// the owner as a UIDRef, so the same code runs against the document, the session or an owner that
// must be refused.
class ParagraphStyleCommandTest : public TextTest {
 protected:
  void SetUp() override {
    TextTest::SetUp();
    // Reads doc, so it comes after the base SetUp.
    workspace = UIDRef(doc.db(), query<IDocument>(doc.ref)->GetDocWorkSpace());
  }
  // Creates the style; 0 when refused.
  static UID create(const UIDRef& owner, const char* name, UID basedOn = kInvalidUID) {
    UIDList items(owner);
    // An owner without a database gives the command no item list at all, which is how the "no
    // item" case is produced.
    auto cmd = command(kCreateParaStyleCmdBoss, owner.GetDataBase() ? &items : nullptr);
    InterfacePtr<IStyleInfo> info(cmd, PMIID(IStyleInfo::kDefaultIID));
    info->SetName(PMString(name));
    // Left unset when no base is given, so the command's own default is what gets tested.
    if (basedOn != kInvalidUID) info->SetBasedOn(basedOn);
    lastError = textfixture::TextTest::run(cmd);
    // The lookup runs only after success, so a refused owner, such as one in a closed document, is
    // never searched. It matches the full path, so a style that landed inside a group would also
    // come back as kInvalidUID.
    return lastError == kSuccess ? find(owner, name) : kInvalidUID;
  }
  // Walks all descendants of the root but compares full paths, so "Body" finds the top-level style
  // and not the one in "Group". An owner without a style table gives an empty list and
  // kInvalidUID.
  static UID find(const UIDRef& owner, const std::string& path) {
    InterfacePtr<IStyleGroupManager> table(owner, PMIID(IStyleGroupManager::kDefaultIID));
    UIDList styles(owner.GetDataBase());
    if (table && table->GetRootHierarchy()) table->GetRootHierarchy()->GetDescendents(&styles, PMIID(IStyleInfo::kDefaultIID));
    for (UID style : styles)
      if (query<IStyleGroupHierarchy>(UIDRef(owner.GetDataBase(), style))->GetFullPath().GetUTF8String() == path)
        return style;
    return kInvalidUID;
  }
  // Counts styles at every depth, so one created inside a group would show up too.
  static int32 styleCount(const UIDRef& owner) {
    InterfacePtr<IStyleGroupManager> table(owner, PMIID(IStyleGroupManager::kDefaultIID));
    UIDList styles(owner.GetDataBase());
    if (table && table->GetRootHierarchy()) table->GetRootHierarchy()->GetDescendents(&styles, PMIID(IStyleInfo::kDefaultIID));
    return styles.Length();
  }

  // Result of the latest create call; the next call overwrites it, so check it straight away.
  static inline ErrorCode lastError = kSuccess;
  UIDRef workspace;
};

TEST_F(ParagraphStyleCommandTest, CreatesAnEmptyStyleAtTheTopAsOneUndoableStep) {
  UID heading = zhost::Documents::addParagraphStyle(workspace, {}, "Heading");
  zhost::Text::setStyleAttributes(UIDRef(doc.db(), heading), {{ClassID(kTextAttrIndentLeftBoss), AttributeValue::Real(12)}});
  // A style of the same name inside a group does not take the name.
  zhost::Documents::addParagraphStyle(workspace, {"Group"}, "Body");
  // Taken after the setup styles are added, so the difference measures the command alone.
  int32 before = zhost::CommandProcessor::undoCount();

  UID body = create(workspace, "Body");
  // Stops the test here on failure, because the lines below build references from this UID.
  ASSERT_NE(body, kInvalidUID);
  EXPECT_EQ(query<IStyleInfo>(UIDRef(doc.db(), body))->GetName().GetUTF8String(), "Body");
  EXPECT_EQ(query<IStyleInfo>(UIDRef(doc.db(), body))->GetBasedOn(), kInvalidUID);
  EXPECT_TRUE(query<ITextAttributes>(UIDRef(doc.db(), body))->GetAttributes().empty());
  ASSERT_EQ(zhost::CommandProcessor::undoCount(), before + 1);
  EXPECT_EQ(zhost::CommandProcessor::undoName(0).GetUTF8String(), "Create Paragraph Style");

  // Based on another style, it takes that style's values.
  UID sub = create(workspace, "Sub heading", heading);
  ASSERT_NE(sub, kInvalidUID);
  EXPECT_EQ(query<IStyleInfo>(UIDRef(doc.db(), sub))->GetBasedOn(), heading);
  UIDRef frameRef = frame(PMRect(0, 0, 120, 60));
  zhost::Text::insert(zhost::Text::story(frameRef), 0, std::string("ab"));
  zhost::Text::applyStyle(zhost::Text::story(frameRef), 0, 1, sub, ClassID(kParaAttrStrandBoss));
  AttributeValue indent;
  // "Sub heading" sets no indent itself, so the 12 read at position 0 can only have come through
  // "Heading".
  EXPECT_TRUE(query<IComposeScanner>(zhost::Text::story(frameRef))
                  ->QueryAttributeAt(0, ClassID(kTextAttrIndentLeftBoss), &indent));
  EXPECT_DOUBLE_EQ(indent.real.ToDouble(), 12);

  // The first undo removes "Sub heading", the second "Body". This relies on the frame, insert and
  // apply calls in between adding no undo steps.
  zhost::CommandProcessor::undo();
  zhost::CommandProcessor::undo();
  EXPECT_EQ(find(workspace, "Body"), kInvalidUID);
  EXPECT_EQ(find(workspace, "Sub heading"), kInvalidUID);

  // The session's workspace has a table of its own.
  UIDRef session = GetExecutionContextSession()->GetWorkspaceRef();
  EXPECT_NE(create(session, "Body"), kInvalidUID);
  EXPECT_EQ(find(workspace, "Body"), kInvalidUID);
}

TEST_F(ParagraphStyleCommandTest, RefusedInputCreatesNothing) {
  UID character = zhost::Text::addCharacterStyle(workspace, {}, "Strong");
  UIDRef story = zhost::Text::story(frame(PMRect(0, 0, 120, 60)));
  UIDRef closed = zhost::Documents::newDocument("closed");
  // The workspace UID must be fetched while the document is still open; the reference is then kept
  // past the close.
  UIDRef closedWorkspace(closed.GetDataBase(), query<IDocument>(closed)->GetDocWorkSpace());
  zhost::Documents::close(closed.GetDataBase());

  struct Case {
    const char* name;
    UIDRef owner;
    const char* styleName;
    UID basedOn;
    ErrorCode error;
  };
  const Case cases[] = {
      {"no item", UIDRef(), "New", kInvalidUID, kWrongItemError},
      {"not a workspace", story, "New", kInvalidUID, kWrongItemError},
      {"empty name", workspace, "", kInvalidUID, kWrongItemError},
      {"name taken", workspace, "[Basic Paragraph]", kInvalidUID, kWrongItemError},
      {"based on a character style", workspace, "New", character, kWrongItemError},
      {"closed document", closedWorkspace, "New", kInvalidUID, kClosedDocumentError},
  };
  // Both baselines follow the setup above, so any change comes from the refused calls.
  int32 styles = styleCount(workspace);
  int32 undo = zhost::CommandProcessor::undoCount();
  for (const Case& c : cases) {
    // Names the failing case in the output, since all cases share the same two checks.
    SCOPED_TRACE(c.name);
    EXPECT_EQ(create(c.owner, c.styleName, c.basedOn), kInvalidUID);
    EXPECT_EQ(lastError, c.error);
  }
  EXPECT_EQ(styleCount(workspace), styles);
  EXPECT_EQ(zhost::CommandProcessor::undoCount(), undo);
}
}  // namespace
