// Signals to responder services, the during-open-document signal with the
// document log it reads, and the plug-ins' start-up and shut-down services.

#include <algorithm>
#include <map>

#include "HostInternal.h"
#include "HostRegistry.h"
#include "HostTesting.h"
#include "IDocument.h"
#include "IDocumentLog.h"
#include "ISignalMgr.h"
#include "IStartupShutdownService.h"
#include "InterfacePtr.h"

namespace zhost {
namespace {

constexpr uint32 kDocumentLogImpl = 0x7F2F4;
constexpr uint32 kDocumentSignalDataImpl = 0x7F2F5;
constexpr uint32 kSignalMgrImpl = 0x7F2F6;
constexpr uint32 kSignalMgrBoss = 0x7F122;

// Carries the signal's ID to the responders. sendSignal writes fID on the concrete class, and
// responders read it through GetServiceID.
class SignalMgrImpl final : public CPMUnknown<ISignalMgr> {
 public:
  using CPMUnknown::CPMUnknown;
  uint32 GetServiceID() const override { return fID; }
  uint32 fID = 0;
};

// Holds an empty reference unless sendDocumentSignal fills it, so a signal sent straight through
// sendSignal may carry no document.
class DocumentSignalDataImpl final : public CPMUnknown<IDocumentSignalData> {
 public:
  using CPMUnknown::CPMUnknown;
  UIDRef GetDocument() const override { return fDocument; }
  UIDRef fDocument;
};

struct LogRecord {
  DocumentLogEntry entry;
  // An unreadable record still counts in GetEntryCount, but GetNthEntry fails on it.
  bool readable = true;
};
// Keyed by file path, so a log can be prepared before its document is opened.
std::map<std::string, std::vector<LogRecord>>& documentLogs() {
  static std::map<std::string, std::vector<LogRecord>> logs;
  return logs;
}

class DocumentLogImpl final : public CPMUnknown<IDocumentLog> {
 public:
  using CPMUnknown::CPMUnknown;
  int32 GetEntryCount() const override { return int32(records().size()); }
  // Returns false and leaves the entry alone for an index out of range, an unreadable record or a
  // null entry. With two records of which the second is unreadable, the count is 2, index 0
  // succeeds and index 1 fails. Callers must therefore check each result.
  bool GetNthEntry(int32 index, DocumentLogEntry* entry) const override {
    const std::vector<LogRecord>& all = records();
    if (index < 0 || index >= int32(all.size()) || !all[size_t(index)].readable || !entry) return false;
    entry->platform = all[size_t(index)].entry.platform;
    return true;
  }

 private:
  // Looks the log up afresh on each call by the path of the database this object lives in. The
  // static empty list lets it return a reference even when there is no database or no log for the
  // path.
  const std::vector<LogRecord>& records() const {
    static const std::vector<LogRecord> none;
    IDataBase* db = ::GetDataBase(this);
    auto found = db ? documentLogs().find(db->GetFilePath()) : documentLogs().end();
    return found == documentLogs().end() ? none : found->second;
  }
};

class DuringOpenDocProvider final : public CServiceProvider {
 public:
  using CServiceProvider::CServiceProvider;
  uint32 GetServiceID() override { return kDuringOpenDocSignalResponderService; }
};

template <class T>
HostImplementation* make(IPMUnknown* boss) {
  return new T(boss);
}

// Both flags only go from false to true; resetLifecycle alone sets them back. Startup and shutdown
// can thus each run once between resets.
struct Lifecycle {
  bool started = false;
  bool stopped = false;
  // One boss per start-up service from Startup to Shutdown, so that what
  // Startup installs from its boss (an interceptor) is what Shutdown removes.
  std::vector<InterfacePtr<IStartupShutdownService>> services;
  // Responders whose provider asks for one instance (kInstantiateOnce) keep it
  // for the host session, so that the observers on their bosses live on.
  std::map<uint32, InterfacePtr<IResponder>> keptResponders;
};
Lifecycle& lifecycle() {
  static Lifecycle l;
  return l;
}

// Takes the method to call as a member pointer, so Startup and Shutdown share the loop. The list
// is filled only while it is empty, and classes that yield no service are left out.
void forEachStartupService(void (IStartupShutdownService::*call)()) {
  auto& kept = lifecycle().services;
  if (kept.empty()) {
    for (ClassID cls : HostRegistry::instance().services(ServiceKind::kStartupShutdown)) {
      InterfacePtr<IStartupShutdownService> service(CreateObject2<IStartupShutdownService>(cls));
      if (service) kept.push_back(std::move(service));
    }
  }
  // Copied: a service may be called again only by a new session.
  auto services = kept;
  for (auto& service : services) (service.get()->*call)();
}

// Gives the kept responder of the class if there is one, otherwise a new one, which may be null.
// The policy is asked of the provider on the responder's own boss. Without such a provider, or
// with another policy, nothing is kept and each signal gets a fresh boss.
InterfacePtr<IResponder> responderOf(ClassID cls) {
  auto& kept = lifecycle().keptResponders;
  auto found = kept.find(cls.Get());
  if (found != kept.end()) return found->second;
  InterfacePtr<IResponder> responder(CreateObject2<IResponder>(cls));
  InterfacePtr<IK2ServiceProvider> provider(responder.get(), PMIID(IK2ServiceProvider::kDefaultIID));
  if (responder && provider && provider->GetInstantiationPolicy() == kInstantiateOnce) kept[cls.Get()] = responder;
  return responder;
}

}  // namespace

// Calls the responders one after another, in registry order, before it returns. The ID and the
// data from fill must be in place before the first responder runs, as all of them share this one
// manager.
void sendSignal(uint32 id, const std::function<void(IPMUnknown* manager)>& fill) {
  InterfacePtr<ISignalMgr> manager(CreateObject2<ISignalMgr>(ClassID(kSignalMgrBoss)));
  if (!manager) return;
  if (auto* m = dynamic_cast<SignalMgrImpl*>(manager.get())) m->fID = id;
  if (fill) fill(manager);
  for (ClassID cls : HostRegistry::instance().services(ServiceKind::kResponder)) {
    // The responder has to exist before it can say which signals it wants, so one is made or
    // fetched for each registered class, even those that turn out not to listen for this ID.
    InterfacePtr<IResponder> responder = responderOf(cls);
    if (!responder) continue;
    std::vector<uint32> signals = responder->GetSignals();
    if (std::find(signals.begin(), signals.end(), id) != signals.end()) responder->Respond(manager);
  }
}

// The document data sits on the same boss as the signal manager, so it can be queried from the
// manager. Capturing document by reference works because sendSignal calls fill before returning.
void sendDocumentSignal(uint32 id, const UIDRef& document) {
  sendSignal(id, [&document](IPMUnknown* manager) {
    InterfacePtr<IDocumentSignalData> data(manager, PMIID(IDocumentSignalData::kDefaultIID));
    if (auto* d = dynamic_cast<DocumentSignalDataImpl*>(data.get())) d->fDocument = document;
  });
}

// The same constant serves as the signal ID here and as the service ID that DuringOpenDocProvider
// reports.
void sendDuringOpenDocumentSignal(const UIDRef& document) {
  sendDocumentSignal(kDuringOpenDocSignalResponderService, document);
}

void registerSignalClasses() {
  HostRegistry& r = HostRegistry::instance();
  registerHostImplementations({
      {kDocumentLogImpl, "HostDocumentLog", &make<DocumentLogImpl>, false},
      {kDocumentSignalDataImpl, "HostDocumentSignalData", &make<DocumentSignalDataImpl>, false},
      {kSignalMgrImpl, "HostSignalMgr", &make<SignalMgrImpl>, false},
      {kDuringOpenDocSignalRespServiceImpl, "HostDuringOpenDocProvider", &make<DuringOpenDocProvider>, false},
  });
  // Both interfaces must stay on this one boss: sendDocumentSignal and the responders reach the
  // document data through the manager.
  r.registerClass(ClassEntry{ClassID(kSignalMgrBoss), "",
                             {{PMIID(ISignalMgr::kDefaultIID), ImplementationID(kSignalMgrImpl)},
                              {PMIID(IDocumentSignalData::kDefaultIID), ImplementationID(kDocumentSignalDataImpl)}},
                             true},
                  "host");
  r.registerClass(ClassEntry{ClassID(kDocBoss), "", {{PMIID(IDocumentLog::kDefaultIID), ImplementationID(kDocumentLogImpl)}}, true},
                  "host");
  ui::registerAppClasses();
}

// Replacing the whole struct releases the services and kept responders without calling Shutdown,
// and allows a new startup. It has to run while the plug-ins are still loaded, as it does in
// resetHost.
void resetLifecycle() {
  lifecycle() = Lifecycle();
  documentLogs().clear();
  ui::resetApp();
}

void PlugInManager::startup() {
  if (lifecycle().started) return;
  // Set before the services run, so a service that calls startup again from its Startup does not
  // start them twice.
  lifecycle().started = true;
  forEachStartupService(&IStartupShutdownService::Startup);
}

// Does nothing without an earlier startup or on a second call. A startup after it does nothing
// either, because started stays true until resetLifecycle.
void PlugInManager::shutdown() {
  if (!lifecycle().started || lifecycle().stopped) return;
  lifecycle().stopped = true;
  forEachStartupService(&IStartupShutdownService::Shutdown);
  // Frees the service bosses only after all have had their Shutdown. Kept responders stay until
  // resetLifecycle.
  lifecycle().services.clear();
}

namespace testing {
// Appends to the file's log, creating it on first use. The file name must equal the database's
// GetFilePath exactly, or the document will show an empty log.
void addDocumentLogEntry(const std::string& file, int32 platform, bool readable) {
  LogRecord record;
  record.entry.platform = platform;
  record.readable = readable;
  documentLogs()[file].push_back(record);
}
}  // namespace testing
}  // namespace zhost
