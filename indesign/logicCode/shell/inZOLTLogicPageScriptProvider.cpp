/*
 * Lets scripts place server objects on a page and read or replace the page's stored place data.
 * Both placing handlers build a dtpPlaceData, shift page-relative positions to pasteboard
 * coordinates with pageOrigin, and hand the record to the document's placeDragDrop. When that
 * fails, the errors are shown on the script's document and the method still returns kSuccess. The
 * place data property is read from the page itself but written through a command that carries the
 * new record.
 */
#include "inZOLTLogicPageScriptProvider.h"

#include <set>

#include "CmdUtils.h"
#include "HostRegistry.h"
#include "ICommand.h"
#include "IGeometry.h"
#include "ILayout.h"
#include "IinZOLTLogicDocCmd.h"
#include "IinZOLTLogicPlaceDataHolder.h"
#include "InterfacePtr.h"
#include "dtpLogFunctions.h"
#include "dtpPlaceData.h"
#include "dtpVersionInterface.h"
#include "dtpXMLElement.h"
#include "dtpZOLTPlaceDataHolder.h"
#include "inZOLTDocumentHelper.h"
#include "inZOLTHostGlue.h"
#include "inZOLTLogicScriptUtils.h"
#include "inZOLTLogicSetPlaceDataHolderCmd.h"
#include "inZOLTLogicUtils.h"

namespace {

constexpr ScriptID kObjectPlace = MakeScriptID("iStp");
constexpr ScriptID kXMLAction = MakeScriptID("iSaq");
constexpr ScriptID kPlaceData = MakeScriptID("iSpd");

constexpr ScriptID kContextID = MakeScriptID("iScD");
constexpr ScriptID kWorkspaceID = MakeScriptID("iSwD");
constexpr ScriptID kObjectID = MakeScriptID("iSoD");
constexpr ScriptID kObjectTypeID = MakeScriptID("iSot");
constexpr ScriptID kUseFreeSpace = MakeScriptID("iSfo");
constexpr ScriptID kPlaceInGalley = MakeScriptID("iSpG");
constexpr ScriptID kMountSource = MakeScriptID("iStn");
constexpr ScriptID kSourceTemplate = MakeScriptID("iSst");
constexpr ScriptID kX = MakeScriptID("iSxc");
constexpr ScriptID kY = MakeScriptID("iSyc");
constexpr ScriptID kVersionID = MakeScriptID("iSvD");
constexpr ScriptID kXMLText = MakeScriptID("iSxs");

using zhost::ScriptElementKind;

// The page's index and the top-left corner of its margin box in pasteboard
// coordinates; 0xA7A00 when the page list or the page's geometry is missing.
ErrorCode pageOrigin(const UIDRef& page, inZOLTDocumentHelper& helper, double& x, double& y) {
  InterfacePtr<IPageList> pageList(helper.getDocumentRef(), PMIID(IPageList::kDefaultIID));
  if (!pageList) {
    dtpSoftwareAssert(DTP_SRC, "pageList");
    return kZOLTLogicFailureError;
  }
  double top = 0, left = 0, right = 0, bottom = 0;
  // Only left and top are used below; right and bottom are fetched because the call fills all
  // four.
  helper.getPageDimensions(top, left, right, bottom, pageList->GetPageIndex(page.GetUID()));
  InterfacePtr<IGeometry> pageGeom(page, PMIID(IGeometry::kDefaultIID));
  if (!pageGeom) {
    dtpSoftwareAssert(DTP_SRC, "pageGeom");
    return kZOLTLogicFailureError;
  }
  x = left;
  y = top;
  return kSuccess;
}

// Asserts on a missing interface itself, so callers need only test the pointer and return failure.
InterfacePtr<IinZOLTLogicDocCmd> queryDocCmd(const UIDRef& document) {
  InterfacePtr<IinZOLTLogicDocCmd> docCmd(document, PMIID(IinZOLTLogicDocCmd::kDefaultIID));
  if (!docCmd) dtpSoftwareAssert(DTP_SRC, "inZOLTLogicDocCmd");
  return docCmd;
}

// Overwrites four fields of the record and leaves anything else in it alone. The caller makes sure
// there is just one version, since one record cannot describe several.
void copyVersionRecord(dtpPlaceData& placeData, const std::wstring& versionID) {
  dtpVersionDetail detail = dtpVersionInterface::getInstance().getVersionDetail(versionID);
  dtpVersionDetail& record = placeData.getVersionDetail();
  record.versionObjectID = detail.versionObjectID;
  record.contextID = detail.contextID;
  record.workspaceID = detail.workspaceID;
  record.mappings = detail.mappings;
}

}  // namespace

ErrorCode inZOLTLogicPageScriptProvider::HandleMethod(ScriptID methodID, IScriptRequestData* data, IScript* target) {
  return runScriptMethod("Page script method ID %d start\n", "Page script method ID %d ended. Result %d\n", methodID,
                         data, [&]() -> ErrorCode {
                           switch (methodID) {
                             case kObjectPlace:
                               return handleEvent_ObjectPlace(data, target);
                             case kXMLAction:
                               return handleEvent_XMLAction(data, target);
                             default:
                               return CScriptProvider::HandleMethod(methodID, data, target);
                           }
                         });
}

// A get answers with the text of the page's own record. A put builds a record from the given text
// and has the host process a command that stores it on the page; any other kind of request
// succeeds without doing anything.
ErrorCode inZOLTLogicPageScriptProvider::AccessProperty(ScriptID propertyID, IScriptRequestData* data,
                                                        IScript* target) {
  if (propertyID != kPlaceData) return CScriptProvider::AccessProperty(propertyID, data, target);
  UIDRef page = getScriptTargetRef(target);
  if (!data || page == UIDRef::gNull) return kZOLTLogicFailureError;
  if (data->IsPropertyGet()) {
    InterfacePtr<IinZOLTLogicPlaceDataHolder> itemData(page, PMIID(IinZOLTLogicPlaceDataHolder::kDefaultIID));
    if (!itemData) {
      dtpSoftwareAssert(DTP_SRC, "itemData");
      return kZOLTLogicFailureError;
    }
    appendScriptReturnString(data, target, kPlaceData, itemData->getDataHolder().toString());
    return kSuccess;
  }
  if (!data->IsPropertyPut()) return kSuccess;
  ErrorCode error = kSuccess;
  std::wstring text;
  if (!getScriptParamString(text, kPlaceData, data, error)) return error;
  InterfacePtr<ICommand> setDataCmd(CmdUtils::CreateCommand(kinZOLTLogicSetPlaceDataHolderCmdBoss));
  if (!setDataCmd) {
    dtpSoftwareAssert(DTP_SRC, "setDataCmd");
    return kZOLTLogicFailureError;
  }
  // This interface sits on the command, not on the page: it holds the record until the command
  // runs, so the record and the item list must be set before processCommand.
  InterfacePtr<IinZOLTLogicPlaceDataHolder> setData(setDataCmd, PMIID(IinZOLTLogicPlaceDataHolder::kDefaultIID));
  if (!setData) {
    dtpSoftwareAssert(DTP_SRC, "setData");
    return kZOLTLogicFailureError;
  }
  setData->setDataHolder(dtpZOLTPlaceDataHolder(text));
  setDataCmd->SetItemList(UIDList(page));
  return inZOLTLogicUtils::processCommand(setDataCmd) ? kSuccess : kZOLTLogicFailureError;
}

// Places one object at a position given relative to the page's margin corner and answers with the
// Y of the place data. The parameters are read in a chain that stops at the first failure, whose
// code becomes the result.
ErrorCode inZOLTLogicPageScriptProvider::handleEvent_ObjectPlace(IScriptRequestData* data, IScript* target) {
  serverLog("Enter place object", false);
  ErrorCode result = kZOLTLogicNoResultError;
  ErrorCode error = kSuccess;
  std::wstring contextID, workspaceID, objectID, objectTypeID, mountSource, versionID;
  bool useFreeSpace = false, placeInGalley = false, sourceTemplate = false;
  double x = 0, y = 0;
  if (ErrorCode check = checkScriptRequest(data, target)) {
    result = check;
  } else if (!getScriptParamString(contextID, kContextID, data, error) ||
             !getScriptParamString(workspaceID, kWorkspaceID, data, error) ||
             !getScriptParamString(objectID, kObjectID, data, error) ||
             !getScriptParamString(objectTypeID, kObjectTypeID, data, error) ||
             !getScriptParamBool(useFreeSpace, kUseFreeSpace, data, error) ||
             !getScriptParamBool(placeInGalley, kPlaceInGalley, data, error) ||
             !getScriptParamString(mountSource, kMountSource, data, error) ||
             !getScriptParamBool(sourceTemplate, kSourceTemplate, data, error) ||
             !getScriptParamReal(x, kX, data, error) || !getScriptParamReal(y, kY, data, error) ||
             !getScriptParamString(versionID, kVersionID, data, error)) {
    result = error;
  } else {
    UIDRef page = getScriptTargetRef(target);
    inZOLTDocumentHelper helper(inZOLTLogicUtils::getDocumentUIDRef(page.GetDataBase()));
    double originX = 0, originY = 0;
    if (ErrorCode missing = pageOrigin(page, helper, originX, originY)) return missing;
    InterfacePtr<IinZOLTLogicDocCmd> docCmd = queryDocCmd(helper.getDocumentRef());
    if (!docCmd) return kZOLTLogicFailureError;
    dtpPlaceData placeData;
    // An empty mount source leaves the place data's template settings untouched. Otherwise the
    // given source overrides the default template, with mount type 2 when sourceTemplate is true
    // and 3 when it is false.
    if (!mountSource.empty()) {
      placeData.setOverrideDefaultTemplate(true);
      placeData.setMountSource(mountSource);
      placeData.setMountType(sourceTemplate ? 2 : 3);
    }
    placeData.setVersionDetail(dtpVersionInterface::getInstance().getVersionDetail(versionID));
    placeData.addObjectPlace(dtpZOLTObjectRef(objectID, objectTypeID));
    // Script coordinates start at the margin corner: with left 36 and top 48, a script's x 10 and
    // y 20 become 46 and 68.
    placeData.setMountPosition(x + originX, y + originY);
    // The four options are set in one call, so the snap and gap values are read back and passed in
    // again to keep them unchanged.
    placeData.setPlaceOptions(placeData.getSnapToColumn(), placeInGalley, useFreeSpace, placeData.getMultiplaceGap());
    // Compared after the version record is set, because that record brings its own workspace; the
    // script's workspace is applied only when the two differ.
    if (workspaceID != placeData.getVersionDetail().workspaceID.getID())
      placeData.setWorkspaceID(dtpWorkspaceID(workspaceID));
    if (!docCmd->placeDragDrop(placeData)) displayErrorsOnScriptDocument(target);
    // Read after the placing, so a Y that placeDragDrop changed is what the script gets; after a
    // failed placing the record's Y is returned as well.
    appendScriptReturnReal(data, target, kObjectPlace, placeData.getY());
    result = kSuccess;
  }
  serverLog("Done place object", false);
  return result;
}

// Carries out place data given as XML and answers with the root element of the record as it stands
// after placing. The answer is appended only on success; after a failure no string is appended.
ErrorCode inZOLTLogicPageScriptProvider::handleEvent_XMLAction(IScriptRequestData* data, IScript* target) {
  if (ErrorCode check = checkScriptRequest(data, target)) return check;
  ErrorCode error = kSuccess;
  std::wstring xml;
  if (!getScriptParamString(xml, kXMLText, data, error)) return error;
  UIDRef page = getScriptTargetRef(target);
  inZOLTDocumentHelper helper(inZOLTLogicUtils::getDocumentUIDRef(page.GetDataBase()));
  dtpXMLElement root;
  root.parseTree(xml);
  dtpPlaceData placeData(root);
  // Starts as false, so the position counts as page-relative unless the XML says otherwise.
  bool pasteboard = false;
  root.getBoolAttribute(L"isPasteboardLocation", pasteboard);
  if (!pasteboard) {
    double originX = 0, originY = 0;
    if (ErrorCode missing = pageOrigin(page, helper, originX, originY)) return missing;
    placeData.setMountPosition(placeData.getX() + originX, placeData.getY() + originY);
  }
  // The count is taken before the multiversionid entries are added below, so those additions do
  // not keep the record of a single version from being filled in.
  if (placeData.getVersionIDs().size() == 1) copyVersionRecord(placeData, placeData.getVersionIDs().front());
  // The set drops repeated IDs and yields them sorted: children with B, A, B add A and then B,
  // whatever their order in the XML.
  std::set<std::wstring> more;
  for (const dtpXMLElement& child : root.children) {
    if (child.name != L"multiversionid") continue;
    std::wstring id;
    child.getAttribute(L"versionid", id);
    more.insert(id);
  }
  for (const std::wstring& id : more) placeData.addVersionID(id);
  InterfacePtr<IinZOLTLogicDocCmd> docCmd = queryDocCmd(helper.getDocumentRef());
  if (!docCmd) return kZOLTLogicFailureError;
  if (docCmd->placeDragDrop(placeData)) {
    dtpXMLElement answer = placeData.toXMLElement();
    // The position is in pasteboard coordinates by now. With the flag set, a script that sends
    // this answer back does not have the page origin added a second time.
    answer.setAttribute(L"isPasteboardLocation", L"1");
    answer.children.clear();
    appendScriptReturnString(data, target, kXMLAction, answer.toString(0));
  } else {
    displayErrorsOnScriptDocument(target);
  }
  return kSuccess;
}

ZHOST_IMPLEMENTATION(inZOLTLogicPageScriptProvider, kinZOLTLogicPageScriptProviderImpl);
ZHOST_CLASS(kinZOLTLogicPageScriptProviderBoss, "kinZOLTLogicPageScriptProviderBoss",
            {{PMIID(IScriptProvider::kDefaultIID), ImplementationID(kinZOLTLogicPageScriptProviderImpl)}});
// The objectPlace parameters stand in the order the handler reads them. The xmlAction ID is also
// used for page items; the object name given here keeps the two registrations apart.
ZHOST_SCRIPT_PROVIDER(kinZOLTLogicPageScriptProviderBoss, "page",
                      {{kPlaceData, ScriptElementKind::kProperty, "zoltPlaceData", {}},
                       {kObjectPlace,
                        ScriptElementKind::kMethod,
                        "objectPlace",
                        {kContextID, kWorkspaceID, kObjectID, kObjectTypeID, kUseFreeSpace, kPlaceInGalley,
                         kMountSource, kSourceTemplate, kX, kY, kVersionID}},
                       {kXMLAction, ScriptElementKind::kMethod, "xmlAction", {kXMLText}}});
