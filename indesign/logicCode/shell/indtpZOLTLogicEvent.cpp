/*
 * Runs the handler scripts of a logic event and answers the event values that depend on the host.
 * raisePlatformEvent() looks a handler up in the script folder registry, which makes it the
 * current one, and handleScriptFile() then runs that current handler unless its filter holds the
 * event's name. Filter changes through setPlatformValue() also go to the current handler, while
 * the error and debug flags are shared by all events through platformState().
 */
#include "indtpZOLTLogicEvent.h"

#include <optional>

#include "FileUtils.h"
#include "IScriptUtils.h"
#include "ISession.h"
#include "InterfacePtr.h"
#include "dtpLogFunctions.h"
#include "dtpDocument.h"
#include "dtpPageItem.h"
#include "dtpPerformance.h"
#include "dtpScriptFolderObserver.h"
#include "dtpTemplateItem.h"
#include "dtpZOLTLogicEvent.h"
#include "dtpZOLTStringUtils.h"
#include "inZOLTDocumentHelper.h"
#include "inZOLTLogicUtils.h"
#include "inZOLTPageItemHelper.h"

namespace {

const char* const kCategory = "dtpZOLTLogicEvent";
const std::wstring kDefaultHandler = L"defaultHandler.jsx";

using PlatformState = indtpZOLTLogicEvent::PlatformState;

PlatformState& platform() { return indtpZOLTLogicEvent::platformState(); }

// A raise inside a handler script looks up handlers of its own; the outer
// script's filter changes must still reach the outer script afterwards.
class CurrentHandlerScope {
 public:
  CurrentHandlerScope()
      : registry(dtpScriptFolderObserver::getInstance()),
        saved(registry.getCurrentName()),
        scanNumber(registry.getScanNumber()),
        nested(platform().depth > 0) {
    // Raised only after nested has been read, so nested is true just for an event raised while
    // another is still being handled.
    ++platform().depth;
  }
  ~CurrentHandlerScope() {
    --platform().depth;
    // The outermost raise puts nothing back. A nested one restores the name it found, together
    // with the scan number read at the same moment.
    if (nested) dtpScriptFolderObserver::getInstance().restoreCurrent(saved, scanNumber);
  }
  // A copy would lower the depth a second time for the same raise.
  CurrentHandlerScope(const CurrentHandlerScope&) = delete;
  CurrentHandlerScope& operator=(const CurrentHandlerScope&) = delete;

 private:
  dtpScriptFolderObserver& registry;
  std::optional<std::wstring> saved;
  std::uint64_t scanNumber;
  bool nested;
};

// The host page-item helper of a page item, when it has one.
const inZOLTPageItemHelper* hostHelperOf(const dtpPageItem* item) {
  return item ? dynamic_cast<const inZOLTPageItemHelper*>(item->getPageItemHelper()) : nullptr;
}

}  // namespace

void indtpZOLTLogicEvent::raisePlatformEvent(dtpZOLTLogicEvent& event) {
  std::wstring eventName = event.getEventName(event.getType());
  CurrentHandlerScope scope;
  dtpScriptFolderObserver& registry = dtpScriptFolderObserver::getInstance();

  // The list may change while a script runs (value "handler"): walk a copy.
  const std::vector<std::wstring> names = event.getScriptEventHandlers();
  // The default handler stands in only when the event names no handlers at all; names that can't
  // be found don't bring it in.
  if (names.empty()) {
    if (registry.lookup(kDefaultHandler))
      handleScriptFile(eventName);
    else
      dtpLogCategoryMessage(DTP_SRC, kLogFinest, kCategory, "defaultHandler not found");
    return;
  }
  for (const std::wstring& name : names) {
    // The lookup has to come directly before the call: handleScriptFile() is given no handler and
    // takes the registry's current one.
    if (dtpScriptFolderObserver::getInstance().lookup(name))
      handleScriptFile(eventName);
    else
      dtpLogCategoryMessage(DTP_SRC, kLogDebug, kCategory, "%s script handler not found",
                            dtpZOLTStringUtils::toUTF8(name).c_str());
  }
}

void indtpZOLTLogicEvent::handleScriptFile(const std::wstring& eventName) {
  dtpScriptFolderObserver::Handler* handler = dtpScriptFolderObserver::getInstance().getCurrent();
  // A handler that filters this event is skipped quietly, as is one whose file no longer exists.
  if (!handler || handler->filter.count(eventName)) return;
  std::string path = dtpZOLTStringUtils::toUTF8(handler->file);
  if (!FileUtils::DoesFileExist(IDFile(path))) return;
  dtpPerformance::Item timing(dtpPerformance::kScriptCall, eventName);

  dtpLogCategoryMessage(DTP_SRC, kLogDebug, kCategory, "calling script file %s event %s\n", path.c_str(),
                        dtpZOLTStringUtils::toUTF8(eventName).c_str());
  const IDFile file(path);
  InterfacePtr<IScriptUtils> scripting(
      static_cast<IScriptUtils*>(UtilsBoss::QueryUtils(PMIID(IScriptUtils::kDefaultIID))));
  InterfacePtr<IScriptRunner> runner(scripting ? scripting->QueryScriptRunnerForFile(file) : nil);
  if (!runner) {
    dtpSoftwareAssert(DTP_SRC, "scriptRunner");
    return;
  }
  RunScriptParams params(runner);
  // Both flags are read before the script starts, so a script that sets them affects later runs,
  // nested ones included, but not its own.
  params.SetShowErrorAlert(platform().showError);
  params.SetInvokeDebugger(platform().invokeDebug);
  runner->RunFile(file, params);
  dtpLogCategoryMessage(DTP_SRC, kLogDebug, kCategory, "done script file %s\n", path.c_str());
}

bool indtpZOLTLogicEvent::getPlatformValue(dtpZOLTLogicEvent& event, const std::wstring& name, std::wstring& text) {
  if (name == L"showError") {
    text = platform().showError ? L"1" : L"0";
    return true;
  }
  if (name == L"invokeDebug") {
    text = platform().invokeDebug ? L"1" : L"0";
    return true;
  }
  if (name == L"pageItemID") {
    const auto* helper = hostHelperOf(event.getPageItem());
    // False means there is no answer here, either because the name is unknown or, as in this case,
    // because the page item has no host helper.
    if (!helper) return false;
    text = dtpZOLTStringUtils::fromULong(helper->getUIDRef().GetUID().Get());
    return true;
  }
  return false;
}

bool indtpZOLTLogicEvent::setPlatformValue(dtpZOLTLogicEvent&, const std::wstring& name, const std::wstring& value) {
  if (name == L"showError") {
    // Any value other than 0 switches the flag on, so the word false does too; invokeDebug follows
    // the same rule.
    platform().showError = value != L"0";
    return true;
  }
  if (name == L"invokeDebug") {
    platform().invokeDebug = value != L"0";
    return true;
  }
  if (name == L"setEventFilter" || name == L"clearEventFilter") {
    dtpScriptFolderObserver::Handler* handler = dtpScriptFolderObserver::getInstance().getCurrent();
    // A filter belongs to one handler, so without a current handler there is nothing to change and
    // the name is refused.
    if (!handler) return false;
    if (name == L"setEventFilter")
      handler->filter.insert(value);
    else
      handler->filter.erase(value);
    return true;
  }
  return false;
}

indtpZOLTLogicEvent::PlatformState& indtpZOLTLogicEvent::platformState() {
  // Built on first use and kept for the whole run, so flags set during one event still hold for
  // the next.
  static PlatformState state;
  return state;
}

void dtpZOLTLogicEvent::setDocument(dtpDocument* document) {
  auto* helper = document ? dynamic_cast<inZOLTDocumentHelper*>(document->getDocumentHelper()) : nullptr;
  // No document, or one with another kind of helper, clears the reference, and getDocumentRef()
  // then falls back on the items.
  documentRef = helper ? helper->getDocumentRef() : UIDRef::gNull;
}

UIDRef dtpZOLTLogicEvent::getDocumentRef() const {
  // The document set explicitly wins; next comes the first mount item that has a database, and the
  // event's own page item is asked last.
  if (documentRef != UIDRef::gNull) return documentRef;
  if (mountItems) {
    for (const dtpTemplateItem* node : *mountItems) {
      const auto* helper = node ? hostHelperOf(node->getPageItem()) : nullptr;
      if (helper && helper->getUIDRef().GetDataBase())
        return inZOLTLogicUtils::getDocumentUIDRef(helper->getUIDRef().GetDataBase());
    }
  }
  const auto* helper = hostHelperOf(pageItem);
  if (helper && helper->getUIDRef().GetDataBase())
    return inZOLTLogicUtils::getDocumentUIDRef(helper->getUIDRef().GetDataBase());
  // The null reference tells the caller that none of the three sources led to a document.
  return UIDRef::gNull;
}
