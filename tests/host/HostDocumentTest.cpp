/*
 * Checks documents of the host: layers and their undo, spread geometry, the text file format, and
 * saving and loading of documents and session data. Tests build a model through commands, save it
 * to a temporary folder, sometimes edit the text of the file, and open it again to compare. A file
 * that cannot be read in full must leave the open documents or the session as they were.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "CmdUtils.h"
#include "HostTestFixture.h"
#include "IDocument.h"
#include "IGeometry.h"
#include "ILayout.h"
#include "HostTestPlugIn.h"
#include "ISession.h"
#include "InterfacePtr.h"

namespace {
// Gives each test a folder of its own and removes it afterwards. The process ID and the test's
// name are part of the folder's name, so test programs running side by side do not share files.
class HostDocument : public zhost::testing::HostTest {
 protected:
  void SetUp() override {
    HostTest::SetUp();
    folder = std::filesystem::temp_directory_path() /
             ("zhost-doc-" + std::to_string(::getpid()) + "-" + ::testing::UnitTest::GetInstance()->current_test_info()->name());
    std::filesystem::create_directories(folder);
  }
  void TearDown() override {
    std::filesystem::remove_all(folder);
    HostTest::TearDown();
  }
  // Runs the layer command for one name and returns its error code. A refusal also leaves the
  // global error code set, which the caller has to reset.
  static ErrorCode addLayer(const UIDRef& doc, const char* name) {
    InterfacePtr<ICommand> cmd(CmdUtils::CreateCommand(ClassID(kNewLayerCmdBoss)));
    InterfacePtr<INewLayerCmdData> data(cmd, PMIID(INewLayerCmdData::kDefaultIID));
    PMString n(name);
    data->Set(doc, &n, 1, 0, 1, 0, 0, 1, 1);
    return CmdUtils::ProcessCommand(cmd);
  }
  // Reads the whole file into one string for exact comparison. A file that cannot be opened gives
  // an empty string.
  static std::string read(const std::filesystem::path& p) {
    std::ifstream f(p);
    std::stringstream s;
    s << f.rdbuf();
    return s.str();
  }
  std::filesystem::path folder;
};
}  // namespace

TEST_F(HostDocument, NewLayersGetSpreadLayersAndAbortRemovesThem) {
  UIDRef doc = zhost::Documents::newDocument("a");
  IDataBase* db = doc.GetDataBase();
  InterfacePtr<ILayerList> layers(doc, PMIID(ILayerList::kDefaultIID));
  ASSERT_EQ(layers->GetCount(), 1);
  EXPECT_FALSE(db->IsModified());

  IAbortableCmdSeq* seq = CmdUtils::BeginAbortableCmdSeq();
  ASSERT_EQ(addLayer(doc, "Products"), kSuccess);
  // The layer every new document starts with has index 0, so the added one is found at 1.
  EXPECT_EQ(layers->FindByName("Products"), 1);
  {
    InterfacePtr<ISpreadList> spreads(doc, PMIID(ISpreadList::kDefaultIID));
    InterfacePtr<ISpread> spread(db, spreads->GetNthSpreadUID(0), PMIID(ISpread::kDefaultIID));
    InterfacePtr<IDocumentLayer> products(layers->QueryLayer(1));
    // Adding a layer to the document must also have made its counterpart on the existing spread;
    // this query would otherwise come back empty. The braces release these interfaces before the
    // abort removes the objects.
    InterfacePtr<IHierarchy> spreadLayer(spread->QueryLayer(products, 0, false));
    ASSERT_TRUE(spreadLayer);
  }
  CmdUtils::AbortCommandSequence(seq);
  // The list was queried before the sequence began, and the same pointer must show the state after
  // the abort.
  EXPECT_EQ(layers->GetCount(), 1);
  EXPECT_EQ(layers->FindByName("Products"), -1);
  EXPECT_EQ(zhost::CommandProcessor::undoCount(), 0);

  ASSERT_EQ(addLayer(doc, "Kept"), kSuccess);
  EXPECT_EQ(zhost::CommandProcessor::undoCount(), 1);
  // An empty reference names no document. The refusal sets the global error code, so the next line
  // clears it.
  EXPECT_EQ(addLayer(UIDRef(), "Broken"), kWrongItemError);
  ErrorUtils::PMSetGlobalErrorCode(kSuccess);
}

TEST_F(HostDocument, SpreadGeometryMapsInnerToPasteboard) {
  UIDRef doc = zhost::Documents::newDocument("g");
  IDataBase* db = doc.GetDataBase();
  UID second = zhost::Documents::addSpread(db);
  InterfacePtr<ITransform> t(db, second, PMIID(ITransform::kDefaultIID));
  InterfacePtr<IGeometry> g(db, second, PMIID(IGeometry::kDefaultIID));
  // The second spread is 612 by 792 points, centred on 0 across and 1000 down: 306 to either side,
  // and 396 up and down give 604 and 1396.
  EXPECT_EQ(g->GetStrokeBoundingBox(InnerToPasteboardMatrix(t)), PMRect(-306, 604, 306, 1396));
  UIDRef item = zhost::Documents::createPageItem(UIDRef(db, second), PMRect(0, 0, 10, 10));
  InterfacePtr<ITransform> it(item, PMIID(ITransform::kDefaultIID));
  it->SetInnerToParentMatrix(PMMatrix(1, 0, 0, 1, 5, 5));
  PMRect r(0, 0, 10, 10);
  TransformInnerRectToPasteboard(it, &r);
  // The item is moved by 5 and 5 on a spread whose origin lies at (0, 1000), so its corner (0, 0)
  // lands on (5, 1005). The way back must give the first rectangle again.
  EXPECT_EQ(r, PMRect(5, 1005, 15, 1015));
  TransformPasteboardRectToInner(it, &r);
  EXPECT_EQ(r, PMRect(0, 0, 10, 10));
}

TEST_F(HostDocument, SaveIsDeterministicAndOpenRestoresTheModel) {
  UIDRef doc = zhost::Documents::newDocument("Catalogue \"2026\"");
  // The literal is split because the f of "fung" is a hex digit and would otherwise be read as
  // part of the escape before it.
  ASSERT_EQ(addLayer(doc, "Pr\xC3\xBC" "fung"), kSuccess);
  auto first = folder / "one.zdoc", second = folder / "two.zdoc";
  ASSERT_EQ(zhost::Documents::save(doc.GetDataBase(), first.string()), kSuccess);
  ASSERT_EQ(zhost::Documents::save(doc.GetDataBase(), second.string()), kSuccess);
  std::string text = read(first);
  EXPECT_EQ(text, read(second));
  // Searching backwards from position 0 can match only at the very start, so this tests that the
  // file begins with the header line.
  EXPECT_EQ(text.rfind("zhost-document 2\n", 0), 0u);
  EXPECT_NE(text.find("Pr\\u00FCfung"), std::string::npos);

  UIDRef opened;
  ASSERT_EQ(zhost::Documents::open(first.string(), &opened), kSuccess);
  InterfacePtr<ILayerList> layers(opened, PMIID(ILayerList::kDefaultIID));
  ASSERT_EQ(layers->GetCount(), 2);
  EXPECT_EQ(layers->FindByName("Pr\xC3\xBC" "fung"), 1);
  EXPECT_FALSE(opened.GetDataBase()->IsModified());
  ASSERT_EQ(zhost::Documents::save(opened.GetDataBase(), second.string()), kSuccess);
  // Saving the reopened document gives the same bytes as the first file, so nothing is lost,
  // renumbered or reordered by a round trip.
  EXPECT_EQ(read(second), text);
}

TEST_F(HostDocument, ObjectsFarAlongTheUIDsAreFoundAndForgotten) {
  ASSERT_TRUE(zhost::testing::registerLinkedPlugIn(PluginID(hosttest::kPrefix)));
  UIDRef doc = zhost::Documents::newDocument("far");
  const UID near = hosttest::newTestObject(doc.GetDataBase()).GetUID();
  auto path = folder / "far.zdoc";
  ASSERT_EQ(zhost::Documents::save(doc.GetDataBase(), path.string()), kSuccess);
  std::string text = read(path);
  const size_t next = text.find("\nnext ");
  ASSERT_NE(next, std::string::npos);
  // Replaces the whole "next" line, from its leading newline up to the following one. The reopened
  // document then gives its next object the UID 5000000, far from the objects already there.
  text.replace(next, text.find('\n', next + 1) - next, "\nnext 5000000");
  // The stream is a temporary, so the file is written and closed before it is opened as a
  // document.
  std::ofstream(path, std::ios::trunc) << text;

  UIDRef opened;
  ASSERT_EQ(zhost::Documents::open(path.string(), &opened), kSuccess);
  IDataBase* db = opened.GetDataBase();
  const UID far = hosttest::newTestObject(db).GetUID();
  ASSERT_EQ(far.Get(), 5000000u);
  // The object read from the file and the one made far beyond it must both be found, and both be
  // gone after deletion.
  for (UID uid : {near, far}) {
    EXPECT_TRUE(db->IsValidUID(uid)) << uid.Get();
    EXPECT_TRUE(InterfacePtr<hosttest::ITestValue>(db, uid, PMIID(hosttest::IID_ITESTVALUE))) << uid.Get();
    db->DeleteUID(uid);
    EXPECT_FALSE(db->IsValidUID(uid)) << uid.Get();
    EXPECT_FALSE(InterfacePtr<hosttest::ITestValue>(db, uid, PMIID(hosttest::IID_ITESTVALUE))) << uid.Get();
  }
}

TEST_F(HostDocument, UnreadableFilesOpenNothing) {
  UIDRef doc = zhost::Documents::newDocument("x");
  auto good = folder / "good.zdoc";
  ASSERT_EQ(zhost::Documents::save(doc.GetDataBase(), good.string()), kSuccess);
  std::string text = read(good);
  struct Case {
    const char* what;
    std::string content;
  } cases[] = {
      {"other version", "zhost-document 3" + text.substr(text.find('\n'))},
      {"not a document", "hello\n"},
      {"unknown class", text + "object 999 class 0x12345\n"},
      {"broken text", text + "  impl 0x7F210 t:\"open\n"},
      {"unknown line", text + "garbage\n"},
      {"name without its text", text.substr(0, text.find('\n') + 1) + "name\n"},
  };
  // Most of the cases add one fault to a good file, so reading gets some way before it fails. The
  // count shows that no partly read document stays open.
  const size_t before = zhost::Documents::all().size();
  for (const Case& c : cases) {
    auto p = folder / "bad.zdoc";
    std::ofstream(p) << c.content;
    UIDRef opened;
    EXPECT_EQ(zhost::Documents::open(p.string(), &opened), kFailure) << c.what;
    EXPECT_EQ(zhost::Documents::all().size(), before) << c.what;
  }
  // Passing null for the result is allowed when opening fails.
  EXPECT_EQ(zhost::Documents::open((folder / "missing.zdoc").string(), nullptr), kFailure);
}

TEST_F(HostDocument, SessionDataSurvivesSaveAndLoad) {
  ASSERT_TRUE(zhost::testing::registerLinkedPlugIn(PluginID(hosttest::kPrefix)));
  UIDRef workspace = GetExecutionContextSession()->GetWorkspaceRef();
  ASSERT_EQ(hosttest::setValue(workspace, 17, u"prefs"), kSuccess);
  auto file = folder / "prefs.zdoc";
  ASSERT_EQ(zhost::SessionPreferences::save(file.string()), kSuccess);
  // Changed after the save, so that 18 means the session was left alone and 17 that the file was
  // loaded.
  ASSERT_EQ(hosttest::setValue(workspace, 18), kSuccess);

  // A valid header and a root number, but no object for that root. The load fails, and the session
  // keeps its 18.
  std::ofstream(folder / "bad.zdoc") << "zhost-document 2\nroot 1\n";
  EXPECT_EQ(zhost::SessionPreferences::load((folder / "bad.zdoc").string()), kFailure);
  EXPECT_EQ(hosttest::valueOf(GetExecutionContextSession()->GetWorkspaceRef()), 18);
  EXPECT_EQ(zhost::SessionPreferences::load(folder.string() + "/missing"), kFailure);
  // A document is not a session database.
  auto doc = folder / "doc.zdoc";
  ASSERT_EQ(zhost::Documents::save(zhost::Documents::newDocument("d").GetDataBase(), doc.string()), kSuccess);
  EXPECT_EQ(zhost::SessionPreferences::load(doc.string()), kFailure);

  ASSERT_EQ(zhost::SessionPreferences::load(file.string()), kSuccess);
  // The workspace is asked for again after the load instead of using the reference from before.
  // Loading does not count as a change, so its database is unmodified.
  UIDRef loaded = GetExecutionContextSession()->GetWorkspaceRef();
  EXPECT_EQ(hosttest::valueOf(loaded), 17);
  EXPECT_FALSE(loaded.GetDataBase()->IsModified());
}
