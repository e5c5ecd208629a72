/*
 * Checks the helper functions of inZOLTCompatUtils: paragraph style lookup, file operations,
 * string conversion and coordinate transforms. The fixture supplies a fresh document, its
 * workspace, which owns the styles, and a temporary folder that is deleted again afterwards.
 * Failures are expected as return values, such as kInvalidUID, false or a null file, and for
 * missing style tables also as a log entry. The tests are independent of one another, but the
 * steps within the file and transform tests build on each other.
 */
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "../foundation/dtpLogTestFixture.h"
#include "HostTestFixture.h"
#include "IDocument.h"
#include "InterfacePtr.h"
#include "inZOLTCompatUtils.h"
#include "inZOLTHostGlue.h"

namespace fs = std::filesystem;

namespace {
class CompatUtils : public dtpLogTestFixture {
 protected:
  void SetUp() override {
    dtpLogTestFixture::SetUp();
    zhost::testing::resetHost();
    dtpLog::getInstance().initialise();
    doc = zhost::Documents::newDocument("styles");
    InterfacePtr<IDocument> document(doc, PMIID(IDocument::kDefaultIID));
    workspace = UIDRef(doc.GetDataBase(), document->GetDocWorkSpace());
    // Process id and test name are part of the folder name, so test processes running side by side
    // do not delete each other's files.
    folder = fs::temp_directory_path() /
             ("zolt-compat-" + std::to_string(::getpid()) + ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::create_directories(folder);
  }
  void TearDown() override {
    fs::remove_all(folder);
    zhost::testing::resetHost();
    dtpLogTestFixture::TearDown();
  }
  UID find(const char* name) {
    InterfacePtr<IPMUnknown> owner(workspace, PMIID(IPMUnknown::kDefaultIID));
    PMString n(name);
    // Marks the name as literal text, so that it is compared as written and not treated as a key
    // for translation.
    n.SetTranslatable(false);
    return inZOLTCompatUtils::getParaStyleUID(owner, n);
  }
  UIDRef doc, workspace;
  fs::path folder;
};
}  // namespace

TEST_F(CompatUtils, ParagraphStylesByNameOrGroupPath) {
  UID plainBody = zhost::Documents::addParagraphStyle(workspace, {}, "Body");
  UID productBody = zhost::Documents::addParagraphStyle(workspace, {"Product"}, "Body");
  UID price = zhost::Documents::addParagraphStyle(workspace, {"Product", "Detail"}, "Price");
  struct Case {
    const char* name;
    UID expected;
  } cases[] = {
      {"Body", plainBody},                              // the first in the host's order wins
      {"Product:Body", productBody},                    // group path with ":"
      {"Product\xEE\x80\x8B" "Body", productBody},      // the host's own separator
      {"Product:Detail:Price", price},
      {"Price", price},
      {"Detail:Price", kInvalidUID},
      {"Missing", kInvalidUID},
  };
  // A bare name is also found inside groups, as Price shows, but a path has to start at the
  // outermost group: Product:Detail:Price matches and Detail:Price does not. In the case with the
  // host's separator the literal is split because the B of Body would be read as a hex digit.
  for (const Case& c : cases) EXPECT_EQ(find(c.name), c.expected) << c.name;

  InterfacePtr<IPMUnknown> owner(workspace, PMIID(IPMUnknown::kDefaultIID));
  EXPECT_NE(inZOLTCompatUtils::getDefaultParaStyleUID(owner), kInvalidUID);
  // Objects without a style table answer 0.
  InterfacePtr<IPMUnknown> document(doc, PMIID(IPMUnknown::kDefaultIID));
  // The document is a valid object but has no styles of its own. Each function logs a different
  // missing interface, so the last error has to be read directly after its call.
  EXPECT_EQ(inZOLTCompatUtils::getParaStyleUID(document, PMString("Body")), kInvalidUID);
  EXPECT_NE(dtpLog::getInstance().getLastError().find(L"paraStyleGroupManager"), std::wstring::npos);
  EXPECT_EQ(inZOLTCompatUtils::getDefaultParaStyleUID(document), kInvalidUID);
  EXPECT_NE(dtpLog::getInstance().getLastError().find(L"paraStyleNameTable"), std::wstring::npos);
  EXPECT_EQ(inZOLTCompatUtils::getParaStyleUID(nullptr, PMString("Body")), kInvalidUID);
}

TEST_F(CompatUtils, FilesDeletedRenamedAndOpened) {
  fs::path a = folder / "a.txt", b = folder / "b.txt";
  std::ofstream(a) << "a";
  std::ofstream(b) << "b";
  EXPECT_TRUE(inZOLTCompatUtils::renameFile(a.wstring(), b.wstring())) << "over an existing target";
  EXPECT_FALSE(fs::exists(a));
  // The source is gone after the first rename, so this one fails. The target must survive that,
  // which the read of 'a' below confirms, along with the earlier replacement of "b".
  EXPECT_FALSE(inZOLTCompatUtils::renameFile(a.wstring(), b.wstring()));
  PMString name("b.txt");
  // With a name given, the first argument is the folder; without one, as in the call further down,
  // it is the file itself. The caller closes the returned file.
  FILE* f = inZOLTCompatUtils::openFile(IDFile(folder.string()), "r", &name);
  ASSERT_NE(f, nullptr);
  EXPECT_EQ(std::fgetc(f), 'a');
  std::fclose(f);
  EXPECT_EQ(inZOLTCompatUtils::openFile(IDFile((folder / "none").string()), "r"), nullptr);
  EXPECT_TRUE(inZOLTCompatUtils::deleteFile(b.wstring()));
  EXPECT_FALSE(inZOLTCompatUtils::deleteFile(b.wstring()));
  EXPECT_EQ(inZOLTCompatUtils::toPosixPath(IDFile("/tmp/a b/c")).GetUTF8String(), "/tmp/a b/c");
}

TEST_F(CompatUtils, WideStringsKeepEveryCharacter) {
  // Covers empty text, plain ASCII, accented letters and U+2028, which does not fit into one byte.
  // Only the round trip is checked, not the form in between.
  for (const std::wstring& text : {std::wstring(), std::wstring(L"Body"), std::wstring(L"\u00e9t\u00e9 \u2028")})
    EXPECT_EQ(fromWideString(inZOLTCompatUtils::toWideString(text)), text);
}

TEST_F(CompatUtils, CoordinateSpacesAndTransforms) {
  CoordinateSpace inner = inZOLTCompatUtils::makeCoordinateSpaceKind2();
  CoordinateSpace pasteboard = inZOLTCompatUtils::makeCoordinateSpaceKind0();
  EXPECT_EQ(inner.kind, 2);
  EXPECT_EQ(pasteboard.kind, 0);
  EXPECT_EQ(inner.matrix, PMMatrix());
  EXPECT_EQ(inZOLTCompatUtils::getSetBoundsMode(), 1);
  EXPECT_EQ(inZOLTCompatUtils::getXMLContentType(), 1);

  UID spread = zhost::Documents::addSpread(doc.GetDataBase());
  InterfacePtr<ITransform> t(doc.GetDataBase(), spread, PMIID(ITransform::kDefaultIID));
  PMPoint p(1, 2);
  inZOLTCompatUtils::transformInnerPointToPasteboard(t, &p);
  // The spread lies 1000 units down the pasteboard, so y goes from 2 to 1002 and x stays. The
  // point is changed in place, and the reverse call therefore starts from this result.
  EXPECT_EQ(p, PMPoint(1, 1002));
  inZOLTCompatUtils::transformPasteboardPointToInner(t, &p);
  EXPECT_EQ(p, PMPoint(1, 2));
}
