// The PDF export command, its data and the session's PDF presets (see "PDF
// export" in host/README.md).

#include <string>
#include <vector>

#include "CmdUtils.h"
#include "HostInternal.h"
#include "HostRegistry.h"
#include "ICommand.h"
#include "IDataBase.h"
#include "ILayout.h"
#include "IPDFExport.h"
#include "ISession.h"
#include "InterfacePtr.h"
#include "LayoutInternal.h"
#include "Rendering.h"
#include "ScriptingInternal.h"

namespace zhost {
namespace {

using layout::fail;
using layout::make;

// These numbers appear twice in registerPDFExportClasses, once in the implementation table and
// once in the class entries, and the two places must agree. The last is a class ID: addPDFPreset
// creates its objects from it.
constexpr uint32 kPDFExportPrefsImpl = 0x7F910;
constexpr uint32 kPDFSecurityPrefsImpl = 0x7F911;
constexpr uint32 kPDFStyleListImpl = 0x7F912;
constexpr uint32 kSysFileDataImpl = 0x7F913;
constexpr uint32 kUIFlagDataImpl = 0x7F914;
constexpr uint32 kOutputPagesImpl = 0x7F915;
constexpr uint32 kPDFExportCmdImpl = 0x7F916;
constexpr uint32 kPresetNameImpl = 0x7F917;
constexpr uint32 kPDFPresetBoss = 0x7F918;

// One implementation serves the export command, the presets and the session workspace, so settings
// can be copied from one of them to another with CopyPrefs.
class PDFExportPrefs final : public CPMUnknown<IPDFExportPrefs> {
 public:
  using CPMUnknown::CPMUnknown;
  // The fields are read straight from the other object, so it has to be this same class. For null
  // or another implementation the cast gives null and the current settings stay as they are.
  void CopyPrefs(const IPDFExportPrefs* other) override {
    if (const auto* o = dynamic_cast<const PDFExportPrefs*>(other)) {
      fCompatibility = o->fCompatibility;
      fEmbedFonts = o->fEmbedFonts;
    }
  }
  void SetPDFExCompatibilityLevel(int32 level) override { fCompatibility = level; }
  void SetPDFExEmbedFonts(int32 embed) override { fEmbedFonts = embed; }

 private:
  int32 fCompatibility = 0;
  int32 fEmbedFonts = 0;
};

class PDFSecurityPrefs final : public CPMUnknown<IPDFSecurityPrefs> {
 public:
  using CPMUnknown::CPMUnknown;
  // There are no settings in this class, so a copy has nothing to carry over; the call is still
  // available on the command and on the workspace.
  void CopyPrefs(const IPDFSecurityPrefs*) override {}
};

// The preset's name.
class PresetName final : public CPMUnknown<IStringData> {
 public:
  using CPMUnknown::CPMUnknown;
  void Set(const PMString& text) override { fText = text; }
  const PMString& Get() const override { return fText; }

 private:
  PMString fText;
};

// The session's presets in the order they were added. An index is a position in fPresets, and
// since add appends, an index handed out earlier keeps pointing at the same preset.
class PDFStyleList final : public CPMUnknown<IPDFExptStyleListMgr> {
 public:
  using CPMUnknown::CPMUnknown;
  int32 GetNumStyles() const override { return int32(fPresets.size()); }
  // Compares the UTF-8 bytes, so case matters and "Print" does not find "print". When two presets
  // share a name the lower index wins; no match gives -1.
  int32 GetStyleIndexByName(const PMString& name) const override {
    for (std::size_t i = 0; i < fPresets.size(); ++i) {
      // The name is read from the preset object at each lookup and not cached in the list, so a
      // changed name is found at once. A preset without a name interface is passed over.
      InterfacePtr<IStringData> presetName(fPresets[i], PMIID(IStringData::kDefaultIID));
      if (presetName && presetName->Get().GetUTF8String() == name.GetUTF8String()) return int32(i);
    }
    return -1;
  }
  // Takes the result of GetStyleIndexByName as it is: -1, like an index past the end, gives an
  // empty UIDRef.
  UIDRef GetNthStyleRef(int32 index) const override {
    return index >= 0 && std::size_t(index) < fPresets.size() ? fPresets[std::size_t(index)] : UIDRef();
  }
  // Not in the interface; addPDFPreset casts to this class to reach it.
  void add(const UIDRef& preset) { fPresets.push_back(preset); }

 private:
  std::vector<UIDRef> fPresets;
};

// The target file of the export. It must be set before the command runs, because Do refuses an
// empty path.
class SysFileData final : public CPMUnknown<ISysFileData> {
 public:
  using CPMUnknown::CPMUnknown;
  void Set(const IDFile& file) override { fFile = file; }
  const IDFile& GetSysFile() const override { return fFile; }

 private:
  IDFile fFile;
};

class UIFlagData final : public CPMUnknown<IUIFlagData> {
 public:
  using CPMUnknown::CPMUnknown;
  void Set(int32 flags) override { fFlags = flags; }
  int32 Get() const override { return fFlags; }

 private:
  int32 fFlags = 1;
};

class OutputPages final : public CPMUnknown<IOutputPages> {
 public:
  using CPMUnknown::CPMUnknown;
  // Starts a new page list and drops pages from an earlier use, so it has to come before the first
  // AppendOutputPageUIDRef.
  void InitializeFrom(IDataBase* db) override {
    fDB = db;
    fPages.clear();
  }
  void AppendOutputPageUIDRef(const UIDRef& page) override { fPages.push_back(page); }
  void SetName(const PMString& name) override { fName = name; }
  int32 GetOutputPageCount() const override { return int32(fPages.size()); }

  IDataBase* fDB = nil;
  // In the order of the AppendOutputPageUIDRef calls, which is also the order in which Do hands
  // the pages to the renderer. Public because Do reads it directly.
  std::vector<UIDRef> fPages;
  PMString fName;
};

// The one slot shared by Do and watchPDFExports. It is returned by reference so that the latter
// can replace it, and being a local static it is built on first use. It is empty until a watcher
// is set.
std::function<void(const std::string&, bool)>& exportWatcher() {
  static std::function<void(const std::string&, bool)> watcher;
  return watcher;
}

// Writes the output pages of the item list's document to the target file.
class PDFExportCmd final : public Command {
 public:
  explicit PDFExportCmd(IPMUnknown* boss) : Command(boss) {}

 protected:
  // The checks come first: each one ends the command through fail before the watcher hears of the
  // export or the renderer is called.
  void Do() override {
    const UIDList* items = GetItemList();
    // The list must hold exactly one item, and that item only serves to name the document. None or
    // two leave db null and the command fails.
    IDataBase* db = items && items->Length() == 1 ? items->GetDataBase() : nil;
    if (!db) return fail(kWrongItemError, "PDF export: no document");
    InterfacePtr<ISysFileData> file(this, PMIID(ISysFileData::kDefaultIID));
    InterfacePtr<IOutputPages> output(this, PMIID(IOutputPages::kDefaultIID));
    // The page list is read from the concrete class. A missing interface gives null here as well,
    // so the test of pages below covers both cases.
    auto* pages = dynamic_cast<OutputPages*>(output.get());
    if (!file || file->GetSysFile().path().empty() || !pages) return fail(kWrongItemError, "PDF export: no file");
    std::vector<UID> uids;
    for (const UIDRef& page : pages->fPages) {
      // Only the UID is passed on, and it is just a number within one database: page 12 of another
      // document would be taken for object 12 of this one. An empty page list passes this loop and
      // reaches the renderer empty.
      if (page.GetDataBase() != db) return fail(kWrongItemError, "PDF export: a page of another document");
      uids.push_back(page.GetUID());
    }
    const std::string path = file->GetSysFile().path();
    // Calling an empty std::function throws, hence the test. The watcher is called before the
    // renderer starts and again after it returns, the second time whatever the error code is.
    if (exportWatcher()) exportWatcher()(path, false);
    ErrorCode code = Rendering::exportPDFPages(db, uids, path);
    if (exportWatcher()) exportWatcher()(path, true);
    if (code != kSuccess) fail(code, "PDF export failed");
  }
  PMString* CreateName() override { return new PMString("Export PDF"); }
};

// The session pointer is borrowed and stays raw, while the queried workspace goes into an
// InterfacePtr that releases it. Without a session the result is empty, so callers test it.
InterfacePtr<IWorkspace> sessionWorkspace() {
  ISession* session = GetExecutionContextSession();  // no reference added
  return InterfacePtr<IWorkspace>(session ? session->QueryWorkspace() : nil);
}

}  // namespace

void registerPDFExportClasses() {
  HostRegistry& r = HostRegistry::instance();
  const std::string host = "host";
  registerHostImplementations({
      {kPDFExportPrefsImpl, "HostPDFExportPrefs", &make<PDFExportPrefs>, false},
      {kPDFSecurityPrefsImpl, "HostPDFSecurityPrefs", &make<PDFSecurityPrefs>, false},
      {kPDFStyleListImpl, "HostPDFStyleList", &make<PDFStyleList>, false},
      {kSysFileDataImpl, "HostSysFileData", &make<SysFileData>, false},
      {kUIFlagDataImpl, "HostUIFlagData", &make<UIFlagData>, false},
      {kOutputPagesImpl, "HostOutputPages", &make<OutputPages>, false},
      {kPDFExportCmdImpl, "HostPDFExportCmd", &make<PDFExportCmd>, false},
      {kPresetNameImpl, "HostPDFPresetName", &make<PresetName>, false},
  });
  auto on = [](uint32 iid, uint32 impl) { return std::make_pair(PMIID(iid), ImplementationID(impl)); };
  // The command and its data sit on one boss. That is why Do can ask its own object for the file
  // and the pages, and why a caller fills them in through the command before running it.
  r.registerClass(ClassEntry{ClassID(kPDFExportCmdBoss),
                             "kPDFExportCmdBoss",
                             {on(ICommand::kDefaultIID, kPDFExportCmdImpl),
                              on(IPDFExportPrefs::kDefaultIID, kPDFExportPrefsImpl),
                              on(IPDFSecurityPrefs::kDefaultIID, kPDFSecurityPrefsImpl),
                              on(ISysFileData::kDefaultIID, kSysFileDataImpl),
                              on(IUIFlagData::kDefaultIID, kUIFlagDataImpl),
                              on(IOutputPages::kDefaultIID, kOutputPagesImpl)},
                             false},
                  host);
  // A preset carries its own export settings next to its name, so the object behind GetNthStyleRef
  // can serve as the source of CopyPrefs.
  r.registerClass(ClassEntry{ClassID(kPDFPresetBoss),
                             "kPDFPresetBoss",
                             {on(IPDFExportPrefs::kDefaultIID, kPDFExportPrefsImpl),
                              on(IStringData::kDefaultIID, kPresetNameImpl)},
                             false},
                  host);
  // Puts the session's settings and the preset list on the workspace, where
  // QuerySessionPreferences and addPDFPreset look for them.
  r.registerClass(ClassEntry{kWorkspaceBoss,
                             "",
                             {on(IPDFExportPrefs::kDefaultIID, kPDFExportPrefsImpl),
                              on(IPDFSecurityPrefs::kDefaultIID, kPDFSecurityPrefsImpl),
                              on(IPDFExptStyleListMgr::kDefaultIID, kPDFStyleListImpl)},
                             true},
                  host);
}

namespace testing {
// Replaces the previous watcher; an empty function switches the reports off.
void watchPDFExports(std::function<void(const std::string& path, bool written)> watcher) {
  exportWatcher() = std::move(watcher);
}

// Does nothing without a session workspace. Names are not checked for duplicates: a second preset
// of the same name gets its own index, but a lookup by name still returns the first.
void addPDFPreset(const std::string& name) {
  InterfacePtr<IWorkspace> workspace = sessionWorkspace();
  if (!workspace) return;
  IDataBase* db = ::GetDataBase(workspace);
  // The preset is created in the workspace's own database, and it gets its name before it enters
  // the list, so a lookup does not meet it unnamed.
  UID preset = db->NewUID(ClassID(kPDFPresetBoss));
  InterfacePtr<IStringData> presetName(db, preset, PMIID(IStringData::kDefaultIID));
  presetName->Set(PMString(name));
  InterfacePtr<IPDFExptStyleListMgr> list(workspace, PMIID(IPDFExptStyleListMgr::kDefaultIID));
  if (auto* styles = dynamic_cast<PDFStyleList*>(list.get())) styles->add(UIDRef(db, preset));
}
}  // namespace testing

}  // namespace zhost

// Returns a reference of its own that the caller must release; the workspace reference taken here
// ends with the function. The result is nil without a workspace.
IPMUnknown* QuerySessionPreferences(PMIID interfaceID) {
  InterfacePtr<IWorkspace> workspace = zhost::sessionWorkspace();
  return workspace ? workspace->QueryInterface(interfaceID) : nil;
}
