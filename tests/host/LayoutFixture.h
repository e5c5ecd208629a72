/*
 * Gives layout tests a temporary folder and a thin layer over the host's commands. Apart from
 * frame(), Doc's editing methods follow one path: command() creates a command, data() reaches the
 * interface that holds its arguments, and run() processes it and hands back a plain result. Doc
 * itself keeps nothing but the document's reference, so a lookup by index asks the document again
 * and follows earlier edits.
 */
#pragma once
// Builds layout documents through the host's own commands, for the layout tests.

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "CmdUtils.h"
#include "HostTestFixture.h"
#include "IDocument.h"
#include "ILayout.h"
#include "IPageItems.h"
#include "ISession.h"
#include "InterfacePtr.h"

namespace layoutfixture {

// A host test with a temporary folder of its own, removed afterwards.
class FolderTest : public zhost::testing::HostTest {
 protected:
  void SetUp() override {
    HostTest::SetUp();
    const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
    // The process id keeps two processes that run the same test apart: test Foo of suite BarTest
    // in process 4711 gets zhost-BarTest-4711-Foo.
    folder = std::filesystem::temp_directory_path() /
             (std::string("zhost-") + info->test_suite_name() + "-" + std::to_string(::getpid()) + "-" + info->name());
    std::filesystem::create_directories(folder);
  }
  void TearDown() override {
    std::filesystem::remove_all(folder);
    HostTest::TearDown();
  }
  // A file that cannot be opened reads as an empty string, just like an empty file, so two equal
  // results do not prove that either file exists.
  static std::string read(const std::filesystem::path& p) {
    std::ifstream f(p);
    std::stringstream s;
    s << f.rdbuf();
    return s.str();
  }
  std::filesystem::path folder;
};
// Doc's methods dereference the result at once, so ref must name an object that has the interface.
template <class I>
InterfacePtr<I> query(const UIDRef& ref) {
  return InterfacePtr<I>(ref, PMIID(I::kDefaultIID));
}

template <class D>
InterfacePtr<D> data(ICommand* cmd, uint32 iid = D::kDefaultIID) {
  return InterfacePtr<D>(cmd, PMIID(iid));
}

// Processes the command and answers its result, resetting the global error of a failure.
inline ErrorCode run(ICommand* cmd) {
  ErrorCode e = CmdUtils::ProcessCommand(cmd);
  // The global code outlives the command, so without the reset a refusal that a test expects would
  // still be set during its next steps.
  if (e != kSuccess) ErrorUtils::PMSetGlobalErrorCode(kSuccess);
  return e;
}

// Without items the command's item list is left alone; newPages, newSpread and newLayer name their
// target through the data interface instead.
inline InterfacePtr<ICommand> command(uint32 cls, const UIDList* items = nullptr) {
  InterfacePtr<ICommand> cmd(CmdUtils::CreateCommand(ClassID(cls)));
  if (cmd && items) cmd->SetItemList(*items);
  return cmd;
}

struct Doc {
  UIDRef ref;
  IDataBase* db() const { return ref.GetDataBase(); }
  UIDRef at(UID uid) const { return UIDRef(db(), uid); }
  UID spread(int32 i) const { return query<ISpreadList>(ref)->GetNthSpreadUID(i); }
  UID page(int32 i) const { return query<IPageList>(ref)->GetNthPageUID(i); }
  int32 pages() const { return query<IPageList>(ref)->GetPageCount(); }
  UID layer(int32 i) const { return query<ILayerList>(ref)->GetNthLayerUID(i); }
  UID master(int32 i) const { return query<IMasterSpreadList>(ref)->GetNthMasterSpreadUID(i); }
  // The content spread layer of a document layer on a spread.
  UIDRef spreadLayer(UID spreadUID, int32 layerIndex) const {
    InterfacePtr<ISpread> s(db(), spreadUID, PMIID(ISpread::kDefaultIID));
    InterfacePtr<IDocumentLayer> l(db(), layer(layerIndex), PMIID(IDocumentLayer::kDefaultIID));
    InterfacePtr<IHierarchy> h(s->QueryLayer(l));
    return ::GetUIDRef(h);
  }
  std::string pageString(int32 i, bool prefix) const {
    PMString s;
    query<IPageList>(ref)->GetPageString(page(i), &s, prefix);
    return s.GetUTF8String();
  }

  ErrorCode newPages(UID spreadUID, int32 count, int32 position, UID masterUID = kInvalidUID) const {
    auto cmd = command(kNewPageCmdBoss);
    data<INewPageCmdData>(cmd)->Set(at(spreadUID), count, position);
    if (masterUID != kInvalidUID) data<IApplyMasterCmdData>(cmd)->Set(db(), masterUID);
    return run(cmd);
  }
  ErrorCode newSpread(int32 pagesPerSpread) const {
    auto cmd = command(kNewSpreadCmdBoss);
    data<INewSpreadCmdData>(cmd)->Set(ref, 1, -1, 0, pagesPerSpread);
    return run(cmd);
  }
  UID newMaster(const char* prefix, const char* base, int32 pageCount) const {
    UIDList items(ref);
    auto cmd = command(kNewMasterSpreadCmdBoss, &items);
    data<INewMasterCmdData>(cmd)->Set(PMString(prefix), PMString(base), pageCount);
    // The item list is read only after a successful run, when its first entry is the UID to
    // answer.
    return run(cmd) == kSuccess ? (*cmd->GetItemList())[0] : kInvalidUID;
  }
  ErrorCode newSection(int32 pageIndex, int32 start, const char* prefix, int32 style) const {
    UIDList items(ref);
    auto cmd = command(kNewSectionCmdBoss, &items);
    data<ISectionCmdData>(cmd)->Set(UIDRef(), page(pageIndex), start, PMString(""), PMString(prefix), style);
    return run(cmd);
  }
  UID newLayer(const char* name, bool locked = false) const {
    auto cmd = command(kNewLayerCmdBoss);
    // Set gets the address of n, so n has to live until run() has returned.
    PMString n(name);
    data<INewLayerCmdData>(cmd)->Set(ref, &n, true, locked, true, false, 0, true, true);
    return run(cmd) == kSuccess ? (*cmd->GetItemList())[0] : kInvalidUID;
  }
  ErrorCode layerFlag(uint32 cls, UID layerUID, bool value) const {
    UIDList items(db(), layerUID);
    auto cmd = command(cls, &items);
    data<IBoolData>(cmd)->Set(value);
    return run(cmd);
  }
  // A rectangle on a spread layer, in pasteboard coordinates.
  UIDRef frame(const UIDRef& parent, const PMRect& pasteboard) const {
    InterfacePtr<ITransform> t(parent, PMIID(ITransform::kDefaultIID));
    PMRect inner = pasteboard;
    // The transform of the spread that holds parent converts a copy of the rectangle, so
    // createPageItem gets it in that spread's inner coordinates.
    UID spreadUID = query<IHierarchy>(parent)->GetSpreadUID();
    InterfacePtr<ITransform> st(db(), spreadUID, PMIID(ITransform::kDefaultIID));
    TransformPasteboardRectToInner(st, &inner);
    return zhost::Documents::createPageItem(parent, inner);
  }
  PMRect bounds(UID uid) const { return zhost::Layout::pasteboardBounds(at(uid)); }
  ErrorCode move(UID item, double dx, double dy) const {
    UIDList items(db(), item);
    auto cmd = command(kTransformCmdBoss, &items);
    // The matrix only translates: with dx 10 and dy 0, the point (5, 5) goes to (15, 5).
    data<ITransformCmdData>(cmd)->Set(CoordinateSpace(), ReferencePoint(), PMMatrix(1, 0, 0, 1, dx, dy), 2);
    return run(cmd);
  }
};

// Doc has no destructor, so the document is not closed when the returned value goes out of scope.
inline Doc newDocument(const char* name) { return Doc{zhost::Documents::newDocument(name)}; }
}  // namespace layoutfixture
