/*
 * Keeps a table of the .jsx and .jsxbin scripts in the event-handler folder, each with the set of
 * events it does not receive. The single instance scans on first use and again when the
 * process-folder subject calls update. lookup makes one handler current by name, and getCurrent
 * finds it again. Handler pointers lead into the table, so a scan ends their validity.
 */
#include "dtpScriptFolderObserver.h"

#include <memory>

#include "FileUtils.h"
#include "IScriptUtils.h"
#include "ISession.h"
#include "InterfacePtr.h"
#include "dtpProcessFolder.h"
#include "dtpProcessFolderChange.h"
#include "dtpZOLTLogicEvent.h"
#include "dtpZOLTStringUtils.h"

namespace {

bool isFolder(const std::wstring& path) {
  return !path.empty() && FileUtils::IsDirectory(IDFile(dtpZOLTStringUtils::toUTF8(path)));
}

// The process folder's scripts sub-folder, or the host's own event-handler folder.
std::wstring handlerFolder() {
  // The process folder wins; the host's folder is asked for only when this one is empty or not a
  // directory.
  std::wstring folder = getProcessSubFolder(kScriptsFolder);
  if (isFolder(folder)) return folder;
  InterfacePtr<IScriptUtils> scripting(
      static_cast<IScriptUtils*>(UtilsBoss::QueryUtils(PMIID(IScriptUtils::kDefaultIID))));
  IDFile scripts;
  if (!scripting || !scripting->GetScriptsFolder(1, scripts)) return std::wstring();
  folder = dtpZOLTStringUtils::fromUTF8(scripts.path());
  appendPathComponent(folder, L"ZOLTEventHandlers");
  return isFolder(folder) ? folder : std::wstring();
}

}  // namespace

std::unique_ptr<dtpScriptFolderObserver>& dtpScriptFolderObserver::instanceSlot() {
  static std::unique_ptr<dtpScriptFolderObserver> instance;
  return instance;
}

dtpScriptFolderObserver& dtpScriptFolderObserver::getInstance() {
  auto& instance = instanceSlot();
  if (!instance) {
    // The constructor is private, so std::make_unique could not call it.
    instance.reset(new dtpScriptFolderObserver());
    instance->attach(&dtpProcessFolderChange::instance());
    instance->scan();
  }
  return *instance;
}

dtpScriptFolderObserver::dtpScriptFolderObserver() = default;

dtpScriptFolderObserver::~dtpScriptFolderObserver() = default;

void dtpScriptFolderObserver::update(Subject* subject) {
  if (subject == &dtpProcessFolderChange::instance()) scan();
}

void dtpScriptFolderObserver::scan() {
  handlers.clear();
  current.reset();
  // Counted before the early return below, so even a scan that finds no folder makes saved scan
  // numbers stale.
  ++scans;
  folder = handlerFolder();
  if (folder.empty()) return;

  // These come once per picked-up item, table row and table mount: no handler
  // receives them until it asks for them.
  dtpZOLTLogicEvent& event = dtpZOLTLogicEvent::getInstance();
  const std::set<std::wstring> initialFilter = {event.getEventName(dtpZOLTLogicEvent::kNotifyItemPickup),
                                                event.getEventName(dtpZOLTLogicEvent::kAfterSetRowData),
                                                event.getEventName(dtpZOLTLogicEvent::kPerformTableMountPlugin)};

  zhost::FolderTraverser entries(IDFile(dtpZOLTStringUtils::toUTF8(folder)));
  IDFile entry;
  while (entries.Next(&entry)) {
    if (FileUtils::IsDirectory(entry)) continue;
    std::string extension = FileUtils::GetExtension(entry).GetUTF8String();
    if (extension != "jsx" && extension != "jsxbin") continue;
    Handler& handler = handlers[dtpZOLTStringUtils::fromUTF8(entry.GetFileName().GetUTF8String())];
    handler.file = dtpZOLTStringUtils::fromUTF8(entry.path());
    // Each handler gets its own copy, so changing one script's filter leaves the others alone.
    handler.filter = initialFilter;
  }
}

dtpScriptFolderObserver::Handler* dtpScriptFolderObserver::lookup(const std::wstring& name) {
  // Reset first, so a failed lookup leaves no handler current instead of the previous one.
  current.reset();
  auto found = handlers.find(name);
  if (name.empty() || found == handlers.end()) return nullptr;
  current = name;
  return &found->second;
}

dtpScriptFolderObserver::Handler* dtpScriptFolderObserver::getCurrent() {
  if (!current) return nullptr;
  // The name is kept, not a pointer, because a scan destroys the entries.
  auto found = handlers.find(*current);
  return found == handlers.end() ? nullptr : &found->second;
}

void dtpScriptFolderObserver::restoreCurrent(const std::optional<std::wstring>& name, std::uint64_t scanNumber) {
  // With a name saved at scan 3 and a rescan to 4 during the nested run, this does nothing. An
  // empty optional restores "none current".
  if (scanNumber == scans) current = name;
}
