// The document and its file through the document helper: link data, saving,
// the file's bytes, opening, copies, adopting and closing.

#include "DocumentHelperFixture.h"
#include "IAdornments.h"
#include "IDocumentList.h"
#include "IinZOLTLogicDocPersistData.h"
#include "dtpZOLTDocDataHolder.h"
#include "indtpZOLTUtils.h"
#include "../support/FileLinks.h"

using layoutfixture::Doc;

namespace {
class DocumentHelperFiles : public DocumentHelperTest {
 protected:
  std::wstring path(const char* name) const { return (root / name).wstring(); }
  static std::string narrow(const std::wstring& w) { return std::filesystem::path(w).string(); }
  static bool isOpen(const UIDRef& ref) { return zhost::Documents::isOpen(ref.GetDataBase()); }
};
}  // namespace

TEST_F(DocumentHelperFiles, LinkDataStoredThroughItsCommand) {
  Doc doc = makeDocument({1}, "Catalogue");
  inZOLTDocumentHelper helper(doc.ref);
  EXPECT_EQ(helper.getDocumentName(), L"Catalogue");
  EXPECT_EQ(helper.getZOLTDocData(), dtpZOLTDocDataHolder());
  dtpZOLTDocDataHolder data;
  data.V = L"v1";
  data.O = dtpZOLTObjectRef(L"D1", L"Document");
  abortAfter([&] { helper.setZOLTDocData(data); });
  EXPECT_EQ(helper.getZOLTDocData(), dtpZOLTDocDataHolder());
  EXPECT_EQ(undoEntriesOf([&] { helper.setZOLTDocData(data); }), 1);
  EXPECT_EQ(helper.getZOLTDocData(), data);

  // Without the interface: one shared empty record, and an assertion.
  zhost::testing::removeInterface(doc.ref, PMIID(IinZOLTLogicDocPersistData::kDefaultIID));
  takeLog();
  const dtpZOLTDocDataHolder& first = helper.getZOLTDocData();
  EXPECT_EQ(&first, &helper.getZOLTDocData());
  EXPECT_EQ(first, dtpZOLTDocDataHolder());
  EXPECT_NE(takeLog().find("docPersist"), std::string::npos);
}

TEST_F(DocumentHelperFiles, SavingNeedsAFileFirst) {
  Doc doc = makeDocument({1, 2});
  inZOLTDocumentHelper helper(doc.ref);
  helper.saveDocument();
  EXPECT_EQ(alertTexts(), (std::vector<std::string>{"Document has never been saved - can't save it"}));
  EXPECT_TRUE(helper.getDocumentData().empty());

  ASSERT_TRUE(helper.saveDocumentAs(path("a.zdoc"), false));
  std::vector<unsigned char> saved = helper.getDocumentData();
  std::string onDisk = readFile(root / "a.zdoc");
  EXPECT_EQ(std::string(saved.begin(), saved.end()), onDisk);

  // Later saves go to that file.
  ASSERT_TRUE(helper.createLayer(L"More"));
  helper.saveDocument();
  EXPECT_NE(readFile(root / "a.zdoc"), onDisk);
  EXPECT_EQ(zhost::testing::alerts().size(), 1u);

  // Relative: inside the document folder, whose path has no closing separator.
  std::wstring folder = indtpZOLTUtils::getDocumentFolder();
  std::filesystem::create_directories(narrow(folder));
  ASSERT_TRUE(helper.saveDocumentAs(L"b.zdoc", true));
  EXPECT_TRUE(std::filesystem::exists(narrow(folder + L"/b.zdoc")));
  EXPECT_FALSE(std::filesystem::exists(narrow(folder + L"b.zdoc")));

  // A gone file: no bytes and no message.
  std::filesystem::remove(narrow(folder + L"/b.zdoc"));
  EXPECT_TRUE(helper.getDocumentData().empty());
  EXPECT_EQ(zhost::testing::alerts().size(), 1u);
}

// A planned page saved into the document folder under its own name: a link
// put at that name must not carry the document into another file.
TEST_F(DocumentHelperFiles, SavingReplacesALinkAtTheNameAndLeavesWhatItPointsTo) {
  const std::filesystem::path folder = narrow(indtpZOLTUtils::getDocumentFolder());
  std::filesystem::create_directories(folder);
  for (const auto& link : zolttest::kFileLinkKinds) {
    SCOPED_TRACE(link.kind);
    const std::filesystem::path victim = root / "victim.indd";
    const std::filesystem::path name = folder / "GardenFlat_2.indd";
    std::filesystem::remove(name);
    std::ofstream(victim, std::ios::trunc) << "victim";
    link.make(victim, name);
    Doc doc = makeDocument({1});
    inZOLTDocumentHelper helper(doc.ref);
    ASSERT_TRUE(helper.saveDocumentAs(L"GardenFlat_2.indd", true));
    EXPECT_EQ(readFile(victim), "victim");
    EXPECT_TRUE(std::filesystem::is_regular_file(std::filesystem::symlink_status(name)));
    EXPECT_EQ(std::filesystem::hard_link_count(name), 1u);
    std::vector<unsigned char> saved = helper.getDocumentData();
    EXPECT_EQ(std::string(saved.begin(), saved.end()), readFile(name));
    EXPECT_TRUE(zhost::testing::alerts().empty());
  }
}

TEST_F(DocumentHelperFiles, FailedSaveAsIsReported) {
  Doc doc = makeDocument({1});
  inZOLTDocumentHelper helper(doc.ref);
  EXPECT_FALSE(helper.saveDocumentAs(path("no-such-folder/a.zdoc"), false));
  ASSERT_EQ(zhost::testing::alerts().size(), 1u);
  EXPECT_NE(alertTexts()[0].find("SaveDocumentAs failed with error"), std::string::npos);
  EXPECT_EQ(ErrorUtils::PMGetGlobalErrorCode(), kSuccess);
  // The document keeps having no file.
  EXPECT_TRUE(helper.getDocumentData().empty());
}

// The host tells of a cancelled save-as through its error code 2: no message,
// and later commands still run.
TEST_F(DocumentHelperFiles, ACancelledSaveAsAnswersFalseQuietlyAndLeavesNoError) {
  Doc doc = makeDocument({1});
  inZOLTDocumentHelper helper(doc.ref);
  ErrorUtils::PMSetGlobalErrorCode(2);
  EXPECT_FALSE(helper.saveDocumentAs(path("a.zdoc"), false));
  EXPECT_TRUE(zhost::testing::alerts().empty());
  EXPECT_TRUE(helper.createLayer(L"After"));
  EXPECT_EQ(ErrorUtils::PMGetGlobalErrorCode(), kSuccess);
  ErrorUtils::PMSetGlobalErrorCode(kSuccess);
}

TEST_F(DocumentHelperFiles, OpenCopyAdoptAndClose) {
  Doc doc = makeDocument({1, 2}, "original");
  inZOLTDocumentHelper helper(doc.ref);
  EXPECT_EQ(helper.openCopy(), nullptr);
  EXPECT_EQ(alertTexts(), (std::vector<std::string>{"Document has never been saved - can't open copy"}));
  ASSERT_TRUE(helper.saveDocumentAs(path("a.zdoc"), false));

  // A copy is a second, untitled document.
  std::unique_ptr<dtpDocumentHelper> copy(helper.openCopy());
  ASSERT_NE(copy, nullptr);
  UIDRef copyRef = static_cast<inZOLTDocumentHelper*>(copy.get())->getDocumentRef();
  EXPECT_NE(copyRef.GetDataBase(), doc.db());
  EXPECT_EQ(copy->getNumPages(), 3);
  EXPECT_TRUE(copy->getDocumentData().empty());

  // Adopting finds the open document of the file, not the copy.
  inZOLTDocumentHelper adopted{UIDRef()};
  EXPECT_FALSE(adopted.adoptOpenDocument(path("other.zdoc")));
  EXPECT_FALSE(adopted.isValid());
  ASSERT_TRUE(adopted.adoptOpenDocument(path("a.zdoc")));
  EXPECT_EQ(adopted.getDocumentRef(), doc.ref);

  // Open binds a helper to a fresh document of the file; a bad file keeps the old binding.
  inZOLTDocumentHelper opened(doc.ref);
  ASSERT_TRUE(opened.open(path("a.zdoc"), true));
  EXPECT_NE(opened.getDocumentRef().GetDataBase(), doc.db());
  UIDRef before = opened.getDocumentRef();
  std::ofstream(root / "bad.zdoc") << "not a document\n";
  EXPECT_FALSE(opened.open(path("bad.zdoc"), true));
  EXPECT_EQ(opened.getDocumentRef(), before);
  EXPECT_EQ(ErrorUtils::PMGetGlobalErrorCode(), kSuccess);
  // Opened as a user opens it, the document has its layout window.
  EXPECT_EQ(InterfacePtr<IPresentationList>(opened.getDocumentRef(), PMIID(IPresentationList::kDefaultIID))->size(), 0);
  EXPECT_EQ(opened.openDocumentWindow(), 0);
  EXPECT_EQ(InterfacePtr<IPresentationList>(opened.getDocumentRef(), PMIID(IPresentationList::kDefaultIID))->size(), 1);

  // Closing with the local file: the file goes once the scheduled command runs.
  opened.closeDocument(1, true);
  EXPECT_FALSE(isOpen(before));
  EXPECT_TRUE(std::filesystem::exists(root / "a.zdoc"));
  EXPECT_EQ(CmdUtils::ProcessScheduledCmds(0), kSuccess);
  EXPECT_FALSE(std::filesystem::exists(root / "a.zdoc"));
  EXPECT_TRUE(isOpen(doc.ref));

  // An untitled document closes too; its delete command has no path.
  copy->close(true);
  EXPECT_FALSE(isOpen(copyRef));
  CmdUtils::ProcessScheduledCmds(0);
  ErrorUtils::PMSetGlobalErrorCode(kSuccess);
  EXPECT_TRUE(isOpen(doc.ref));
}
