/*
 * Serves two kinds of signal in one method. After a document is made or opened, the observer on
 * the responder's own boss is attached to the document's subject, and before the document closes
 * it is detached again. A front-view change takes the other path: it runs the layer version check
 * if ASVU is set, then has the front document's logic interface adorn the page items.
 */
#include "inZOLTUIResponder.h"

#include "HostRegistry.h"
#include "IDocument.h"
#include "IinZOLTLogicDocCmd.h"
#include "ISession.h"
#include "InterfacePtr.h"
#include "dtpLogFunctions.h"
#include "dtpZOLTAppDataHolder.h"
#include "generic/uiModels/dtpLayerVersionController.h"
#include "indtpZOLTUtilsAppData.h"
#include "ui/ActiveContext.h"
#include "ui/Observer.h"
#include "ui/Subject.h"

ZHOST_IMPLEMENTATION(inZOLTUIResponder, 0xA7B5D);

void inZOLTUIResponder::Respond(IPMUnknown* signalManager) {
  InterfacePtr<ISignalMgr> manager(signalManager, PMIID(ISignalMgr::kDefaultIID));
  const uint32 service = manager->GetServiceID();
  if (service == kAfterNewDocSignalResponderService || service == kAfterOpenDocSignalResponderService ||
      service == kBeforeCloseDocSignalResponderService) {
    // Of the three document signals only before-close gives false, so new and opened documents
    // share the attaching path.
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
      // Detaching names the same observer, protocol and interface ID as the attaching call below.
      // The two calls must change together, or the observer would stay registered on the subject.
      subject->DetachObserver(observer.get(), IID_IDOCUMENTCHANGEPROTOCOL, PMIID(IObserver::kDefaultIID));
      return;
    }
    subject->AttachObserver(observer.get(), IID_IDOCUMENTCHANGEPROTOCOL, PMIID(IObserver::kDefaultIID));
    return;
  }
  if (service != kFrontViewChangedSignalResponderService) return;
  const dtpZOLTAppDataHolder& preferences = indtpZOLTUtils::getZOLTAppDataHolder();
  // This comes before the front document is looked up, so the check runs even when there is no
  // front document to adorn.
  if (preferences.ASVU) dtpLayerVersionController::getInstance().checkLayerVersions(true);
  InterfacePtr<ILayoutUIUtils> layout(
      static_cast<ILayoutUIUtils*>(UtilsBoss::QueryUtils(PMIID(ILayoutUIUtils::kDefaultIID))));
  // Missing layout utilities and a missing front document both end in the "doc" assertion below.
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
