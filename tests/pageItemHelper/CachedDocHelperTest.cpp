// The document cache's host helper: opening a local document file, closing
// it unless a window shows it, copies, basic data, file paths and saving.

#include <memory>

#include "../support/LogFileTestFixture.h"
#include "CmdUtils.h"
#include "IAdornments.h"
#include "IDocument.h"
#include "IDocumentList.h"
#include "ISession.h"
#include "IinZOLTLogicDocPersistData.h"
#include "InterfacePtr.h"
#include "dtpDocumentHelper.h"
#include "dtpZOLTDocDataHolder.h"
#include "dtpZOLTStringUtils.h"
#include "inZOLTCachedDocHelper.h"
#include "inZOLTDocumentHelper.h"

namespace {
// Tests build a document file under root, open it through a helper, and then ask the host, not the
// helper, what became of it. Open documents, alerts, the log and the error code belong to the host
// and are shared by a test's steps, so the order of clearing, acting and checking matters.
class CachedDocHelperTest : public LogFileTest {
 protected:
  CachedDocHelperTest() : LogFileTest("zoltcacheddoc", "cacheddoc",
                    {{"inZOLTCachedDocHelper", "debug"}, {"indesign/logicCode/inZOLTCachedDocHelper.cpp", "debug"}}) {}

  std::wstring path(const char* name) const { return (root / name).wstring(); }
  // A saved and closed document of that name, with its link data.
  std::wstring savedDocument(const char* name, const dtpZOLTDocDataHolder& data = dtpZOLTDocDataHolder()) {
    // The order counts: link data are set before the save so that they reach the file, and the
    // document is closed so that a later open starts from the file alone.
    UIDRef doc = zhost::Documents::newDocument(name);
    InterfacePtr<IinZOLTLogicDocPersistData>(doc)->setDataHolder(data);
    std::wstring file = path(name);
    // EXPECT rather than ASSERT, because GoogleTest's ASSERT macros return without a value and
    // cannot be used in a function that returns a string.
    EXPECT_EQ(zhost::Documents::save(doc.GetDataBase(), (root / name).string()), kSuccess);
    zhost::Documents::close(doc.GetDataBase());
    return file;
  }
  // Asks the host by database, which gives a check that does not depend on the helper's own
  // isOpen.
  static bool isOpen(const UIDRef& ref) { return zhost::Documents::isOpen(ref.GetDataBase()); }
  // A null pointer or a helper of another type gives an empty UIDRef, since dynamic_cast yields
  // null for both. The caller keeps ownership.
  static UIDRef refOf(const std::unique_ptr<dtpDocumentHelper>& helper) {
    auto* host = dynamic_cast<inZOLTDocumentHelper*>(helper.get());
    return host ? host->getDocumentRef() : UIDRef();
  }
  static std::vector<std::string> alertTexts() {
    std::vector<std::string> texts;
    for (const auto& a : zhost::testing::alerts()) texts.push_back(a.text);
    return texts;
  }
  // Taking the log also empties it, so a second call sees only what was written since the first.
  // To look for two texts from the same stretch, keep the result of one takeLog.
  bool logged(const std::string& text) { return takeLog().find(text) != std::string::npos; }
};
}  // namespace

TEST_F(CachedDocHelperTest, OpensAFileAsOneDocument) {
  // Before any open, the queries answer false or null, and close(true) has to return although
  // there is neither a document nor a file to delete.
  std::unique_ptr<dtpCachedDocHelper> fresh(createCachedDocHelper());
  EXPECT_FALSE(fresh->isOpen());
  EXPECT_EQ(fresh->getDocumentHelper(), nullptr);
  EXPECT_EQ(fresh->openCopy(), nullptr);
  fresh->close(true);

  std::wstring file = savedDocument("Template");
  ASSERT_TRUE(fresh->open(file));
  EXPECT_TRUE(logged("Call to open template " + (root / "Template").string()));
  // The cast to a reference throws if the factory hands out another class, which fails the test
  // here instead of at a later call.
  auto& helper = dynamic_cast<inZOLTCachedDocHelper&>(*fresh);
  EXPECT_TRUE(isOpen(helper.getDocumentRef()));
  EXPECT_EQ(helper.getFile().path(), (root / "Template").string());
  EXPECT_TRUE(helper.isOpen());
  // Each helper handed out belongs to the caller, hence the unique_ptr. It has to refer to the
  // very document that open stored.
  std::unique_ptr<dtpDocumentHelper> documentHelper(helper.getDocumentHelper());
  EXPECT_EQ(refOf(documentHelper), helper.getDocumentRef());
  // Opening a template must not leave a step that the user could undo.
  EXPECT_EQ(zhost::CommandProcessor::undoCount(), 0);
}

TEST_F(CachedDocHelperTest, FilesThatCannotBeOpenedLeaveTheHelperEmpty) {
  // The temporary stream is destroyed at the end of this statement, so the text is on disk before
  // any open reads it.
  std::ofstream(root / "garbage") << "not a document\n";
  struct Case {
    const char* name;
    std::wstring path;
    std::size_t alerts;  // a failed open command is reported; no command for a missing file
  };
  const Case cases[] = {{"missing", path("missing"), 0}, {"empty path", L"", 0}, {"not a document", path("garbage"), 1}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The count below is exact, so alerts of an earlier row must not be carried over, whatever the
    // order of the rows.
    zhost::testing::clearAlerts();
    inZOLTCachedDocHelper helper;
    EXPECT_FALSE(helper.open(c.path));
    // A failed open stores neither the reference nor the file name, so the helper looks as if open
    // had never been called.
    EXPECT_EQ(helper.getDocumentRef(), UIDRef());
    EXPECT_TRUE(helper.getFile().path().empty());
    EXPECT_EQ(zhost::testing::alerts().size(), c.alerts);
    // The error code is global to the host: one left behind would outlast this helper and show up
    // in the next row.
    EXPECT_EQ(ErrorUtils::PMGetGlobalErrorCode(), kSuccess);
  }
  EXPECT_TRUE(zhost::Documents::all().empty());
}

TEST_F(CachedDocHelperTest, CloseLeavesDocumentsShownInAWindow) {
  struct Case {
    const char* name;
    int windows;
    bool deleteLocalFile;
    bool openAfter;
    bool fileAfter;
  };
  // The first row asks for the file to be deleted and still expects it to be there: a window
  // outranks deleteLocalFile. Without a window the flag decides about the file only, as the
  // document closes either way.
  const Case cases[] = {{"in a window", 1, true, true, true},
                        {"no window, file kept", 0, false, false, true},
                        {"no window, file deleted", 0, true, false, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::wstring file = savedDocument("Page");
    inZOLTCachedDocHelper helper;
    ASSERT_TRUE(helper.open(file));
    if (c.windows) zhost::LayoutWindows::open(helper.getDocumentRef());
    helper.close(c.deleteLocalFile);
    // Closing may only be scheduled by close, so waiting commands are run before the result is
    // checked.
    CmdUtils::ProcessScheduledCmds();
    EXPECT_EQ(helper.isOpen(), c.openAfter);
    EXPECT_EQ(std::filesystem::exists(root / "Page"), c.fileAfter);
    // The helper keeps its reference; only its document is gone.
    EXPECT_NE(helper.getDocumentRef(), UIDRef());
    // In the second row the file still exists, yet no copy is made: a document that is gone is not
    // replaced by its file.
    if (!c.openAfter) {
      EXPECT_EQ(helper.openCopy(), nullptr);
    }
    EXPECT_EQ(ErrorUtils::PMGetGlobalErrorCode(), kSuccess);
    // The row with a window leaves its document open, and the next row creates "Page" again.
    zhost::Documents::close(helper.getDocumentRef().GetDataBase());
  }
}

TEST_F(CachedDocHelperTest, CopiesOfSavedAndUnsavedDocuments) {
  std::wstring file = savedDocument("Master");
  inZOLTCachedDocHelper opened;
  ASSERT_TRUE(opened.open(file));

  // Saved once: an untitled copy of its file.
  std::unique_ptr<dtpDocumentHelper> copy(opened.openCopy());
  UIDRef copyRef = refOf(copy);
  ASSERT_TRUE(isOpen(copyRef));
  // A different database means a separate document, so changes to the copy cannot reach the opened
  // one.
  EXPECT_NE(copyRef.GetDataBase(), opened.getDocumentRef().GetDataBase());
  // Save state 0 stands for never saved; a first save makes it 1, as the ensureSaved test shows.
  EXPECT_EQ(InterfacePtr<IDocument>(copyRef)->GetSaveState(), 0);

  // Never saved: the remembered file is opened anew; a clone remembers none.
  UIDRef untitled = zhost::Documents::newDocument("Untitled");
  inZOLTCachedDocHelper withFile(untitled, IDFile((root / "Master").string()));
  std::unique_ptr<dtpDocumentHelper> reopened(withFile.openCopy());
  ASSERT_TRUE(isOpen(refOf(reopened)));
  // The name tells which source was used: it matches the document opened from "Master", not
  // "Untitled".
  EXPECT_EQ(InterfacePtr<IDocument>(refOf(reopened))->GetName(), InterfacePtr<IDocument>(opened.getDocumentRef())->GetName());

  std::unique_ptr<dtpCachedDocHelper> clone(withFile.clone());
  auto& cloned = dynamic_cast<inZOLTCachedDocHelper&>(*clone);
  EXPECT_EQ(cloned.getDocumentRef(), untitled);
  EXPECT_TRUE(cloned.getFile().path().empty());
  EXPECT_TRUE(clone->isOpen());
  // The clone shares the unsaved document but has no file, so there is nothing on disk to open a
  // copy from.
  EXPECT_EQ(clone->openCopy(), nullptr);

  // Without its document interface the application does not list it.
  zhost::testing::removeInterface(untitled, PMIID(IDocument::kDefaultIID));
  // The file is still remembered, but it is of no use once the document does not count as open.
  EXPECT_EQ(withFile.openCopy(), nullptr);
}

TEST_F(CachedDocHelperTest, BasicDataComeFromTheDocumentAndItsLinkData) {
  dtpZOLTDocDataHolder data;
  data.O = dtpZOLTObjectRef(L"D17", L"Template");
  data.V = L"v3";
  inZOLTCachedDocHelper helper;
  ASSERT_TRUE(helper.open(savedDocument("Linked", data)));
  dtpAssetDetail detail = helper.getBasicData();
  // The name comes from the document itself; the link data carry "Template" and do not override
  // it.
  EXPECT_EQ(detail.name, L"Linked");
  EXPECT_EQ(detail.assetRef, data.O);
  EXPECT_EQ(detail.version, L"v3");
  EXPECT_TRUE(detail.reservedFlag);
  EXPECT_TRUE(detail.content.empty());

  zhost::testing::removeInterface(helper.getDocumentRef(), PMIID(IinZOLTLogicDocPersistData::kDefaultIID));
  takeLog();
  // Only the part read from the missing interface stays empty. The name is still filled in, and
  // the gap is logged.
  detail = helper.getBasicData();
  EXPECT_TRUE(logged("docPersist"));
  EXPECT_EQ(detail.name, L"Linked");
  EXPECT_TRUE(detail.assetRef.isEmpty());

  detail = inZOLTCachedDocHelper().getBasicData();
  EXPECT_TRUE(logged("theDoc"));
  EXPECT_TRUE(detail.name.empty());
  EXPECT_TRUE(detail.reservedFlag);
}

// A name is refused only when it leads out of the folder; whatever stays in
// it, in a subfolder or with a backslash, is appended as given.
TEST_F(CachedDocHelperTest, FilePathsStayInsideTheFolder) {
  inZOLTCachedDocHelper helper;
  struct Case {
    // A wstring and not a pointer, so that a name can hold a null character: the last row has five
    // characters, and read as a C string it would end after the two dots.
    std::wstring name;
    const wchar_t* expected;  // empty: refused
  };
  // What counts is the depth after each part. "sub/../x" goes 1, 0, 1 and stays inside;
  // "sub/../../escape" goes 1, 0, -1 and is refused. A backslash does not separate parts, so
  // "..\\x" is one plain name.
  const Case cases[] = {
      {L"Template 1.zdoc", L"/tmp/cache/Template 1.zdoc"},
      {L"sub/name", L"/tmp/cache/sub/name"},
      {L"a\\b.zdoc", L"/tmp/cache/a\\b.zdoc"},
      {L"..\\x", L"/tmp/cache/..\\x"},
      {L"sub/../x", L"/tmp/cache/sub/../x"},
      {L"../escape", L""},
      {L"..", L""},
      {L"sub/../../escape", L""},
      {L"./../escape", L""},
      {std::wstring(L"..\0/x", 5), L""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(dtpZOLTStringUtils::toUTF8(c.name));
    EXPECT_EQ(helper.makeFilePath(L"/tmp/cache", c.name), c.expected);
  }
  // A folder that already ends in a slash gets no second one.
  EXPECT_EQ(helper.makeFilePath(L"/", L"a"), L"/a");
  // The loop never takes the log, so this one check covers all the rows.
  EXPECT_FALSE(logged("Refused")) << "a refusal is no log line";
}

TEST_F(CachedDocHelperTest, EnsureSavedSavesOnlyNeverSavedDocuments) {
  std::ofstream(root / "old.zdoc") << "stale\n";
  UIDRef untitled = zhost::Documents::newDocument("Fresh");
  inZOLTCachedDocHelper helper(untitled, IDFile());
  helper.ensureSaved(path("old.zdoc"));
  EXPECT_TRUE(logged("File " + (root / "old.zdoc").string() + " replaced to ensure document is saved"));
  EXPECT_EQ(InterfacePtr<IDocument>(untitled)->GetSaveState(), 1);
  std::string saved = readFile(root / "old.zdoc");
  // rfind with position 0 matches only at the start, so this is a prefix test: the stale text has
  // been replaced by a saved document.
  EXPECT_EQ(saved.rfind("zhost-document", 0), 0u);

  // Saved once: nothing happens, whatever changed since.
  zhost::Documents::addSpread(untitled.GetDataBase());
  // A different path is passed so that an unwanted second save would show up as a new file.
  helper.ensureSaved(path("other.zdoc"));
  EXPECT_FALSE(std::filesystem::exists(root / "other.zdoc"));
  EXPECT_EQ(readFile(root / "old.zdoc"), saved);
  EXPECT_FALSE(logged("replaced"));

  // A failed save is shown and leaves no host error behind.
  inZOLTCachedDocHelper another(zhost::Documents::newDocument("Another"), IDFile());
  another.ensureSaved(path("no-such-folder/a.zdoc"));
  // Alerts are not cleared in this test, so a count of one also shows that the two earlier calls
  // raised none.
  ASSERT_EQ(alertTexts().size(), 1u);
  EXPECT_NE(alertTexts()[0].find("SaveDocument as returned error"), std::string::npos);
  EXPECT_EQ(ErrorUtils::PMGetGlobalErrorCode(), kSuccess);
  // The state stays 0 after the failure, so the document still counts as never saved.
  EXPECT_EQ(InterfacePtr<IDocument>(another.getDocumentRef())->GetSaveState(), 0);
}

TEST_F(CachedDocHelperTest, OpenDocumentsAreFoundThroughTheApplication) {
  inZOLTCachedDocHelper first, second;
  ASSERT_TRUE(first.open(savedDocument("One")));
  ASSERT_TRUE(second.open(savedDocument("Two")));
  // Closed through the host, past the helper: isOpen has to ask the application each time and
  // cannot rely on having opened the document itself.
  zhost::Documents::close(first.getDocumentRef().GetDataBase());
  EXPECT_FALSE(first.isOpen());
  EXPECT_TRUE(second.isOpen());

  ISession* session = GetExecutionContextSession();
  zhost::testing::removeInterface(session, PMIID(IApplication::kDefaultIID));
  takeLog();
  // The second document is still open, but without the application interface there is no list to
  // find it in, so the answer is false and the gap is logged.
  EXPECT_FALSE(second.isOpen());
  EXPECT_TRUE(logged("app"));
}
