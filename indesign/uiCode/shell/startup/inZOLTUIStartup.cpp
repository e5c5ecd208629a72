/*
 * Runs the plug-in's automatic work from start-up to shut-down. Startup prepares the log and the
 * hooks, schedules the start-up command and installs the command interceptor, which Shutdown
 * removes. The command then adds the shortcuts and opens the connect dialog. While the host runs,
 * the signals named by the service provider reach the responder, which attaches the observer to
 * documents and detaches it, and the observer has changed items adorned. The replaceable callbacks
 * live in function-local statics shared by their setters and the code that calls them.
 */
#include "inZOLTUIStartup.h"

#include "CmdUtils.h"
#include "HostRegistry.h"
#include "IDocument.h"
#include "ISession.h"
#include "IinZOLTLogicCmd.h"
#include "IinZOLTLogicDocCmd.h"
#include "InterfacePtr.h"
#include "generic/uiModels/dtpLayerVersionController.h"
#include "dtpLog.h"
#include "dtpLogFunctions.h"
#include "indesign/uiCode/shell/bridge/dtpUIDBFacade.h"
#include "dtpZOLTAppDataHolder.h"
#include "inZOLTHostGlue.h"
#include "indesign/uiCode/shell/login/inZOLTUIConnectDBDialogController.h"
#include "inZOLTUIHooks.h"
#include "indesign/uiCode/shell/bridge/inZOLTUIUtils.h"
#include "indtpZOLTUtilsAppData.h"
#include "ui/ActiveContext.h"
#include "ui/CommandStateData.h"
#include "ui/Dialogs.h"
#include "ui/Scheduler.h"
#include "ui/Subject.h"

ZHOST_IMPLEMENTATION(inZOLTUIStartupShutdown, 0xA7B3F);
ZHOST_IMPLEMENTATION(inZOLTUIStartupCmd, 0xA7B40);
ZHOST_IMPLEMENTATION(inZOLTUIServiceProvider, 0xA7B5C);
ZHOST_IMPLEMENTATION(inZOLTUIResponder, 0xA7B5D);
ZHOST_IMPLEMENTATION(inZOLTUIObserver, 0xA7B5E);
ZHOST_IMPLEMENTATION(inZOLTUICommandInterceptor, 0xA7B7D);
// The bosses are defined in the plug-in's bosses.json.
ZHOST_SERVICE(zhost::ServiceKind::kStartupShutdown, 0xA7BF1);
ZHOST_SERVICE(zhost::ServiceKind::kResponder, 0xA7BF2);

namespace {
constexpr ClassID kStartupCmdBoss{0xA7B51};
constexpr ClassID kHierarchyCmdClass{0x2C01};
constexpr ClassID kUIPrefsCreator{0x1648E};

// Returns a reference to the stored function, so the setter replaces it in place. Being local to
// the function, the static is built on first use and can be set at any time, even during static
// initialisation. It starts empty, which makes Do use the UI utilities.
std::function<void()>& shortcutInstaller() {
  static std::function<void()> install;
  return install;
}
std::function<void(int32)>& dialogOpener() {
  static std::function<void(int32)> open;
  return open;
}
// A free function around the controller's check, so that the same default can serve both as the
// initial updater and as the one restored by the setter.
void checkLayerVersions(bool check) { dtpLayerVersionController::getInstance().checkLayerVersions(check); }

// Unlike the two callbacks above, this one starts with a working default.
std::function<void(bool)>& layerVersionUpdater() {
  static std::function<void(bool)> update = checkLayerVersions;
  return update;
}

InterfacePtr<ICommandProcessor> queryProcessor() {
  return InterfacePtr<ICommandProcessor>(GetExecutionContextSession(), PMIID(ICommandProcessor::kDefaultIID));
}

// The service's own interceptor and the host's command processor; false, with
// the assertion naming the missing one, when either is missing.
bool queryInterceptorAndProcessor(IPMUnknown* service, InterfacePtr<ICommandInterceptor>& interceptor,
                                  InterfacePtr<ICommandProcessor>& processor) {
  // The results are filled in as they are found: if only the processor is missing, the interceptor
  // is already set although false is returned. Callers therefore use the pair only on true.
  interceptor = InterfacePtr<ICommandInterceptor>(service, PMIID(ICommandInterceptor::kDefaultIID));
  if (!interceptor) {
    dtpSoftwareAssert(DTP_SRC, "cmdInterceptor");
    return false;
  }
  processor = queryProcessor();
  if (!processor) {
    dtpSoftwareAssert(DTP_SRC, "proc");
    return false;
  }
  return true;
}

}  // namespace

// ---- start-up and shut-down ----

void inZOLTUIStartupShutdown::Startup() {
  // The log is initialised ahead of every step here that can raise an assertion.
  dtpLog::getInstance().initialise();
  inZOLTUIHooks::install();
  // The report has to follow install, otherwise it would list hooks that are about to be filled.
  inZOLTUIHooks::reportUnset();
  InterfacePtr<ICommand> cmd(CmdUtils::CreateCommand(kStartupCmdBoss));
  // Without the command, start-up ends here and the interceptor is not installed either.
  if (!cmd) {
    dtpSoftwareAssert(DTP_SRC, "startup");
    return;
  }
  // The command is queued, not processed on the spot, so the shortcuts and the connect dialog are
  // left to its Do.
  CmdUtils::ScheduleCommand(cmd.get(), kHighestPriority);
  InterfacePtr<ICommandInterceptor> interceptor;
  InterfacePtr<ICommandProcessor> processor;
  if (queryInterceptorAndProcessor(this, interceptor, processor)) processor->InstallInterceptor(interceptor.get());
}

// Asks the same boss for the interceptor as Startup did, so that the one removed is the one
// installed. If the interceptor or the processor is missing, the helper asserts and nothing is
// removed.
void inZOLTUIStartupShutdown::Shutdown() {
  InterfacePtr<ICommandInterceptor> interceptor;
  InterfacePtr<ICommandProcessor> processor;
  if (queryInterceptorAndProcessor(this, interceptor, processor)) processor->RemoveInterceptor(interceptor.get());
}

// ---- start-up command ----

inZOLTUIStartupCmd::inZOLTUIStartupCmd(IPMUnknown* boss) : Command(boss) {}

// Passing an empty function brings the default shortcuts back, because Do tests the stored
// function before calling it.
void inZOLTUIStartupCmd::setShortcutInstaller(std::function<void()> install) {
  shortcutInstaller() = std::move(install);
}

void inZOLTUIStartupCmd::setDialogOpener(std::function<void(int32)> open) { dialogOpener() = std::move(open); }

PMString* inZOLTUIStartupCmd::CreateName() { return new PMString("0xa7b00kinZOLTUIStartupKey"); }

void inZOLTUIStartupCmd::Do() {
  // The first pair of parentheses fetches the stored function and the second calls it. Shortcuts
  // are added before the dialog is opened.
  if (shortcutInstaller())
    shortcutInstaller()();
  else
    inZOLTUIUtils::addShortcuts();
  const int32 rsrc = inZOLTUIConnectDBDialogController::kDialogRsrc;
  if (dialogOpener())
    dialogOpener()(rsrc);
  else
    inZOLTUIUtils::showDialog(rsrc, false);
}

// ---- responder ----

void inZOLTUIServiceProvider::GetName(PMString* name) {
  if (name) *name = PMString("inZOLTUI Responder Service");
}

// Respond handles exactly these IDs and drops others, so the two lists must be kept in step.
void inZOLTUIServiceProvider::GetServiceIDs(std::vector<uint32>& serviceIDs) {
  serviceIDs = {kAfterNewDocSignalResponderService, kAfterOpenDocSignalResponderService,
                kBeforeCloseDocSignalResponderService, kFrontViewChangedSignalResponderService};
}

int32 inZOLTUIServiceProvider::GetInstantiationPolicy() { return kInstantiateOnce; }

void inZOLTUIResponder::setLayerVersionUpdater(std::function<void(bool)> update) {
  layerVersionUpdater() = update ? std::move(update) : checkLayerVersions;
}

void inZOLTUIResponder::Respond(IPMUnknown* signalManager) {
  InterfacePtr<ISignalMgr> manager(signalManager, PMIID(ISignalMgr::kDefaultIID));
  // A signal manager without this interface is passed over silently; the missing interfaces
  // further down raise an assertion.
  if (!manager) return;
  const uint32 service = manager->GetServiceID();
  if (service == kAfterNewDocSignalResponderService || service == kAfterOpenDocSignalResponderService ||
      service == kBeforeCloseDocSignalResponderService) {
    const bool attach = service != kBeforeCloseDocSignalResponderService;
    InterfacePtr<IDocumentSignalData> docData(signalManager, PMIID(IDocumentSignalData::kDefaultIID));
    if (!docData) {
      dtpSoftwareAssert(DTP_SRC, "docData");
      return;
    }
    InterfacePtr<IDocument> document(docData->GetDocument());
    if (!document) {
      dtpSoftwareAssert(DTP_SRC, "doc");
      return;
    }
    InterfacePtr<IObserver> observer;
    InterfacePtr<ISubject> subject;
    // Attaching looks for the observer before the subject, detaching after it. With both missing,
    // an opened document therefore reports "observer" and a closing one "subject".
    if (attach) {
      observer.reset(static_cast<IObserver*>(QueryInterface(PMIID(IObserver::kDefaultIID))));
      if (!observer) {
        dtpSoftwareAssert(DTP_SRC, "observer");
        return;
      }
    }
    subject.reset(static_cast<ISubject*>(document->QueryInterface(PMIID(ISubject::kDefaultIID))));
    if (!subject) {
      dtpSoftwareAssert(DTP_SRC, "subject");
      return;
    }
    if (!attach) {
      observer.reset(static_cast<IObserver*>(QueryInterface(PMIID(IObserver::kDefaultIID))));
      if (!observer) {
        dtpSoftwareAssert(DTP_SRC, "observer");
        return;
      }
      // The arguments mirror those of AttachObserver below; a difference in protocol or interface
      // ID would leave the attachment in place.
      subject->DetachObserver(observer.get(), IID_IDOCUMENTCHANGEPROTOCOL, PMIID(IObserver::kDefaultIID));
      return;
    }
    subject->AttachObserver(observer.get(), IID_IDOCUMENTCHANGEPROTOCOL, PMIID(IObserver::kDefaultIID));
    return;
  }
  if (service != kFrontViewChangedSignalResponderService) return;
  const dtpZOLTAppDataHolder& preferences = indtpZOLTUtils::getZOLTAppDataHolder();
  // The updater runs before the front document is looked up, so a missing document stops only the
  // adorning.
  if (preferences.ASVU && layerVersionUpdater()) layerVersionUpdater()(true);
  InterfacePtr<ILayoutUIUtils> layout(
      static_cast<ILayoutUIUtils*>(UtilsBoss::QueryUtils(PMIID(ILayoutUIUtils::kDefaultIID))));
  // A nil layout interface is folded into the "doc" case, so that assertion can mean either one is
  // missing.
  IDocument* front = layout ? layout->GetFrontDocument() : nil;
  if (!front) {
    dtpSoftwareAssert(DTP_SRC, "doc");
    return;
  }
  InterfacePtr<IinZOLTLogicDocCmd> logicDocCmd(
      static_cast<IinZOLTLogicDocCmd*>(front->QueryInterface(PMIID(IinZOLTLogicDocCmd::kDefaultIID))));
  if (!logicDocCmd) {
    dtpSoftwareAssert(DTP_SRC, "logicDocCmd");
    return;
  }
  logicDocCmd->adornPageItems(indtpZOLTUtils::getZOLTAppDataHolder().SAD);
}

// ---- document observer ----

void inZOLTUIObserver::Update(const ClassID& theChange, ISubject*, const PMIID&, void* changedBy) {
  // The argument arrives untyped and the cast checks nothing; the test below matches the message
  // first and rules out null before the command is used.
  auto* cmd = static_cast<ICommand*>(changedBy);
  if (theChange != kDocumentChangedMessage || !cmd || cmd->GetCreatorID() != kHierarchyCmdClass) return;
  InterfacePtr<ICommandStateData> data(
      static_cast<ICommandStateData*>(cmd->QueryInterface(PMIID(ICommandStateData::kDefaultIID))));
  if (!data) {
    dtpSoftwareAssert(DTP_SRC, "cmdData");
    return;
  }
  const int32 state = data->GetState();
  // State 2 or 3 goes on to the adorning, while state 1, for example, returns quietly.
  if (state != 2 && state != 3) return;
  // With no item list, the logic plug-in is still called, with an empty list.
  const UIDList items = cmd->GetItemList() ? *cmd->GetItemList() : UIDList();
  InterfacePtr<IinZOLTLogicCmd> logic(
      static_cast<IinZOLTLogicCmd*>(UtilsBoss::QueryUtils(PMIID(IinZOLTLogicCmd::kDefaultIID))));
  if (!logic) {
    dtpSoftwareAssert(DTP_SRC, "logicCmd");
    return;
  }
  logic->adornPageItems(items, indtpZOLTUtils::getZOLTAppDataHolder().SAD);
}

// ---- command interceptor ----

ICommandInterceptor::InterceptResult inZOLTUICommandInterceptor::InterceptProcessCommand(ICommand* cmd) {
  // The creator is compared first, so the name is converted only for commands from this creator.
  if (!cmd || cmd->GetCreatorID() != kUIPrefsCreator) return kCmdNotHandled;
  if (fromPMString(cmd->GetName()) == L"Set UserInterface Prefs") dtpUIDBFacade::getInstance().clearUIData();
  // The result is the same after clearing, so the preferences command itself still takes its
  // normal course.
  return kCmdNotHandled;
}
