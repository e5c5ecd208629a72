/*
 * Exercises multi-state objects and buttons, and the life of a document as a file: saving,
 * reopening, closing and opening by command. The tests build a document with the fixture's Doc
 * helper, change it through commands or utility calls, and read the result back through interfaces
 * queried from a UIDRef. A UIDRef pairs a database with a UID, so a UID taken from one document
 * can be looked up in a reopened copy of it. Steps within a test build on each other, so their
 * order matters.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "HostTestPlugIn.h"
#include "LayoutFixture.h"

using namespace layoutfixture;

namespace {
// The empty subclass gives these tests a suite name of their own; gtest wants one fixture class
// for a whole suite.
class HostLayoutFile : public FolderTest {};
}  // namespace

TEST_F(HostLayoutFile, MultiStateObjectsShowTheirActiveStateAndButtonsKeepURLs) {
  Doc doc = newDocument("interactive");
  UIDRef layer = doc.spreadLayer(doc.spread(0), 0);
  // The states differ in their right edge, 10 for the first and 60 for the union of the second
  // one's two rectangles, so the object's bounds tell which state is showing.
  UIDRef mso = zhost::PageItems::multiStateObject(
      layer, {{"Overview", {PMRect(0, 0, 10, 10)}}, {"Detail", {PMRect(0, 0, 40, 40), PMRect(50, 50, 60, 60)}}});
  auto states = query<IAppearanceList>(mso);
  ASSERT_EQ(states->GetStateCount(), 2);
  auto hierarchy = query<IHierarchy>(mso);
  // Only the active state hangs in the hierarchy. The other is reached through the appearance
  // list, so the child count stays 1 when the states switch.
  ASSERT_EQ(hierarchy->GetChildCount(), 1);
  EXPECT_EQ(hierarchy->GetChildUID(0), states->GetNthStateUID(0));
  EXPECT_EQ(states->GetStateName(states->GetNthStateUID(1)).GetUTF8String(), "Detail");
  EXPECT_EQ(doc.bounds(mso.GetUID()).Right(), 10);

  // The switch runs inside an abortable sequence, so the abort has to bring back both the active
  // index and the child in the hierarchy.
  IAbortableCmdSeq* seq = CmdUtils::BeginAbortableCmdSeq();
  states->SetActiveState(1);
  EXPECT_EQ(hierarchy->GetChildUID(0), states->GetNthStateUID(1));
  EXPECT_EQ(hierarchy->GetChildCount(), 1);
  EXPECT_EQ(doc.bounds(mso.GetUID()).Right(), 60);
  CmdUtils::AbortCommandSequence(seq);
  EXPECT_EQ(states->GetActiveState(), 0);
  EXPECT_EQ(hierarchy->GetChildUID(0), states->GetNthStateUID(0));

  UIDRef button = zhost::PageItems::button(layer, PMRect(100, 100, 150, 120), "https://example.test/a");
  auto behaviors = query<IBehaviorList>(button);
  ASSERT_EQ(behaviors->GetCount(), 1);
  // The URL belongs to a behavior object with its own UID, so the command gets that object and not
  // the button.
  UIDRef behavior = doc.at(behaviors->GetNthBehaviorUID(0));
  UIDList behaviorItem(behavior);
  auto setURL = command(kSetURLCmdBoss, &behaviorItem);
  data<IBehaviorData>(setURL)->SetURL(PMString("https://example.test/b"));
  ASSERT_EQ(run(setURL), kSuccess);
  EXPECT_EQ(query<IBehaviorData>(behavior)->GetURL().GetUTF8String(), "https://example.test/b");
  // One undo takes back just the URL command; the button and its behavior stay and can still be
  // queried.
  ASSERT_TRUE(zhost::CommandProcessor::undo());
  EXPECT_EQ(query<IBehaviorData>(behavior)->GetURL().GetUTF8String(), "https://example.test/a");

  // QueryUtils hands back an untyped interface, so the ID passed in must be that of the type in
  // the cast.
  InterfacePtr<IPageItemTypeUtils> types(
      static_cast<IPageItemTypeUtils*>(UtilsBoss::QueryUtils(PMIID(IPageItemTypeUtils::kDefaultIID))));
  struct {
    UIDRef item;
    // Each row expects 1 in exactly one of these columns: the kinds exclude each other.
    int32 graphicFrame, group, mso, button;
  } kinds[] = {{doc.frame(layer, PMRect(0, 0, 5, 5)), 1, 0, 0, 0}, {mso, 0, 0, 1, 0}, {button, 0, 0, 0, 1}};
  for (auto& k : kinds) {
    EXPECT_EQ(types->IsGraphicFrame(k.item), k.graphicFrame);
    EXPECT_EQ(types->IsGroup(k.item), k.group);
    EXPECT_EQ(types->IsMultiStateObject(k.item), k.mso);
    EXPECT_EQ(types->IsButton(k.item), k.button);
    EXPECT_EQ(types->IsTextFrame(k.item), 0);
  }
}

TEST_F(HostLayoutFile, TheLayoutSurvivesSaveAndReopen) {
  ASSERT_TRUE(zhost::testing::registerLinkedPlugIn(PluginID(hosttest::kPrefix)));
  Doc doc = newDocument("saved");
  ASSERT_EQ(doc.newSpread(2), kSuccess);
  // The section starts at page index 1 with number 7, so index 1 is vii and index 2, read from the
  // copy below, is viii.
  ASSERT_EQ(doc.newSection(1, 7, "B-", ISection::kLowerRoman), kSuccess);
  UID layer = doc.newLayer("Products", true);
  UID master = doc.newMaster("C", "Catalogue", 2);
  ASSERT_NE(master, kInvalidUID);
  UIDRef frame = doc.frame(doc.spreadLayer(doc.spread(1), 0), PMRect(-300, 700, -200, 800));
  ASSERT_EQ(hosttest::setValue(frame, 7, u"kept"), kSuccess);
  zhost::PageItems::multiStateObject(doc.spreadLayer(doc.spread(0), 0), {{"one", {PMRect(0, 0, 1, 1)}}});
  ASSERT_EQ(doc.move(frame.GetUID(), 3, 4), kSuccess);

  auto first = folder / "one.zdoc", second = folder / "two.zdoc";
  ASSERT_EQ(zhost::Documents::save(doc.db(), first.string()), kSuccess);
  std::string text = read(first);
  // A reverse search from position 0 can match only at the very start, which makes this a
  // starts-with check.
  EXPECT_EQ(text.rfind("zhost-document 2\n", 0), 0u);
  UIDRef opened;
  ASSERT_EQ(zhost::Documents::open(first.string(), &opened), kSuccess);
  // The original is still open beside the copy. Saved UIDs are kept, so the original's frame,
  // layer and master UIDs find their counterparts here.
  Doc copy{opened};
  EXPECT_EQ(copy.pages(), 3);
  EXPECT_EQ(copy.pageString(2, true), "B-viii");
  // The saved frame had been moved by 3 and 4: -300 + 3 = -297 and 700 + 4 = 704.
  EXPECT_EQ(copy.bounds(frame.GetUID()), PMRect(-297, 704, -197, 804));
  EXPECT_EQ(hosttest::valueOf(copy.at(frame.GetUID())), 7);
  EXPECT_TRUE(query<IDocumentLayer>(copy.at(layer))->IsLocked());
  EXPECT_EQ(query<IMasterSpread>(copy.at(master))->GetName().GetUTF8String(), "C-Catalogue");
  EXPECT_EQ(query<IMasterPage>(copy.at(copy.page(0)))->GetMasterSpreadUID(), copy.master(0));
  ASSERT_EQ(zhost::Documents::save(copy.db(), second.string()), kSuccess);
  // Equal text means that loading lost nothing that is written, and that the output depends
  // neither on the file's path nor on a varying order.
  EXPECT_EQ(read(second), text);

  // The format before the layout model is refused with its own code; nothing opens.
  std::ofstream(folder / "old.zdoc") << "zhost-document 1" << text.substr(text.find('\n'));
  // The temporary stream above closes at the end of its statement, so the old file is complete
  // before it is opened. The count is relative because two documents are already open.
  const size_t open = zhost::Documents::all().size();
  EXPECT_EQ(zhost::Documents::open((folder / "old.zdoc").string(), nullptr), kFileVersionError);
  EXPECT_EQ(zhost::Documents::all().size(), open);
  // The refusal is reported by the return value alone; the global error code stays clear.
  EXPECT_EQ(ErrorUtils::PMGetGlobalErrorCode(), kSuccess);
}

TEST_F(HostLayoutFile, ItemsOfClosedDocumentsAreRefused) {
  Doc doc = newDocument("closing");
  // The frame and the page are resolved before the close, so the checks below work with references
  // that outlive their document.
  UIDRef frame = doc.frame(doc.spreadLayer(doc.spread(0), 0), PMRect(0, 0, 10, 10));
  UIDRef page = doc.at(doc.page(0));
  zhost::Documents::close(doc.db());
  EXPECT_FALSE(zhost::Documents::isOpen(frame.GetDataBase()));
  EXPECT_FALSE(frame.ExistsInDB());
  EXPECT_FALSE(query<IGeometry>(frame));
  struct {
    const char* what;
    std::function<ErrorCode()> act;
  } cases[] = {
      {"move", [&] { return doc.move(frame.GetUID(), 1, 1); }},
      {"delete",
       [&] {
         UIDList items(frame);
         return run(command(kDeleteCmdBoss, &items));
       }},
      {"new page", [&] { return doc.newPages(zhost::Layout::spreadOfPage(page).GetUID(), 1, 0); }},
      {"copy",
       [&] {
         // Here the target is open and only the source is closed, so the error has to come from
         // checking the source.
         Doc other = newDocument("other");
         auto copy = command(kCopyCmdBoss);
         data<ICopyCmdData>(copy)->Set(UIDList(frame), other.spreadLayer(other.spread(0), 0), nullptr);
         return run(copy);
       }},
  };
  for (auto& c : cases) EXPECT_EQ(c.act(), kClosedDocumentError) << c.what;
  // Bounds have no error code to return, so a closed item gives an empty rectangle.
  EXPECT_EQ(zhost::Layout::pasteboardBounds(frame), PMRect());
}

TEST_F(HostLayoutFile, DocumentsSaveThroughTheirFileAndOpenByCommand) {
  Doc doc = newDocument("filed");
  InterfacePtr<IDocumentFileHandler> files(
      static_cast<IDocumentFileHandler*>(UtilsBoss::QueryUtils(PMIID(IDocumentFileHandler::kDefaultIID))));
  EXPECT_EQ(query<IDocument>(doc.ref)->GetSaveState(), 0);
  EXPECT_FALSE(files->CanSave(doc.ref));
  EXPECT_EQ(files->Save(doc.ref), kFailure);
  // Cleared by hand so that the expected failure does not carry over into the next save.
  ErrorUtils::PMSetGlobalErrorCode(kSuccess);
  auto path = folder / "filed.zdoc";
  ASSERT_EQ(files->SaveAs(doc.ref, IDFile(path.string())), kSuccess);
  EXPECT_EQ(query<IDocument>(doc.ref)->GetSaveState(), 1);
  EXPECT_EQ(doc.db()->GetFilePath(), path.string());
  // The added page tells the two saves apart: the opened files below must have 2 pages, which they
  // would not if Save had written nothing.
  ASSERT_EQ(doc.newSpread(1), kSuccess);
  ASSERT_EQ(files->Save(doc.ref), kSuccess);

  // Mode 0 opens the file itself, with save state 1; mode 2 opens its content as a document
  // without a file, with state 0. The last row's state is not compared, because the loop leaves a
  // failed open early.
  struct {
    const char* what;
    std::string file;
    int32 mode;
    ErrorCode expected;
    int32 saveState;
  } cases[] = {{"the file", path.string(), 0, kSuccess, 1},
               {"a copy", path.string(), 2, kSuccess, 0},
               {"no file", (folder / "none.zdoc").string(), 0, kFailure, 0}};
  for (auto& c : cases) {
    // Counted anew in each round, since the documents opened by earlier rows stay open.
    const size_t open = zhost::Documents::all().size();
    auto cmd = command(kOpenDocCmdBoss);
    data<IOpenFileCmdData>(cmd)->Set(IDFile(c.file), 0, c.mode);
    ASSERT_EQ(run(cmd), c.expected) << c.what;
    if (c.expected != kSuccess) {
      EXPECT_EQ(zhost::Documents::all().size(), open) << c.what;
      continue;
    }
    // The command delivers the opened document through its own item list.
    ASSERT_EQ(cmd->GetItemList()->Length(), 1);
    Doc opened{cmd->GetItemList()->GetRef(0)};
    EXPECT_EQ(opened.pages(), 2) << c.what;
    EXPECT_EQ(query<IDocument>(opened.ref)->GetSaveState(), c.saveState) << c.what;
  }
  files->Close(doc.ref);
  EXPECT_FALSE(zhost::Documents::isOpen(doc.db()));
  EXPECT_FALSE(files->CanClose(doc.ref));
}
