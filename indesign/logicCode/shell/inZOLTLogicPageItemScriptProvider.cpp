/*
 * Lets scripts put server content into a page item and read or replace the data stored on it.
 * HandleMethod picks one of two handlers; both wrap the target in a dtpPageItem, build a
 * dtpPlaceData and call place inside a command sequence that is ended only on success. A second
 * provider serves the link data property, reading it from the item but writing it through a
 * command. Bad requests and missing items give error codes, while a failed placing shows in the
 * script's return value.
 */
#include "inZOLTLogicPageItemScriptProvider.h"

#include <memory>

#include "CmdUtils.h"
#include "HostRegistry.h"
#include "ICommand.h"
#include "IinZOLTPageItemData.h"
#include "InterfacePtr.h"
#include "dtpAttribID.h"
#include "dtpDBInterface.h"
#include "dtpLogFunctions.h"
#include "dtpObjectDetailRequest.h"
#include "dtpObjectRetrievalInterface.h"
#include "dtpPageItem.h"
#include "dtpPlaceData.h"
#include "dtpVersionInterface.h"
#include "dtpXMLElement.h"
#include "dtpZOLTPageItemDataHolder.h"
#include "dtpZOLTPlaceDataHolder.h"
#include "inZOLTCommandSequence.h"
#include "inZOLTHostGlue.h"
#include "inZOLTLogicScriptUtils.h"
#include "inZOLTLogicUtils.h"
#include "inZOLTSetPageItemDataCmd.h"

namespace {

constexpr ScriptID kPropertyPlace = MakeScriptID("iSpa");
constexpr ScriptID kPropertyPlaceGraphic = MakeScriptID("iSpg");
constexpr ScriptID kPropertyPlaceText = MakeScriptID("iSpt");
constexpr ScriptID kXMLAction = MakeScriptID("iSaq");
// Serves both as the property's ID and as the key under which a put finds its new value.
constexpr ScriptID kLinkData = MakeScriptID("iSld");

constexpr ScriptID kObjectID = MakeScriptID("iSoD");
constexpr ScriptID kObjectTypeID = MakeScriptID("iSot");
constexpr ScriptID kAttributeID = MakeScriptID("iSaD");
constexpr ScriptID kX = MakeScriptID("iSxc");
constexpr ScriptID kY = MakeScriptID("iSyc");
constexpr ScriptID kVersionID = MakeScriptID("iSvD");
constexpr ScriptID kXMLText = MakeScriptID("iSxs");

const char* const kDragDropSequence = "0xa7a00kinZOLTLogicStringKeyDragDropCommand";

using zhost::ScriptElementKind;

// Copies the version record of the place data's one version ID.
void fillSingleVersion(dtpPlaceData& placeData) {
  // With no version there is nothing to look up and front() would be undefined; with several, no
  // single record would speak for them all, so the record is left as it is.
  if (placeData.getVersionIDs().size() != 1) return;
  dtpVersionDetail detail = dtpVersionInterface::getInstance().getVersionDetail(placeData.getVersionIDs().front());
  dtpVersionDetail& record = placeData.getVersionDetail();
  record.versionObjectID = detail.versionObjectID;
  record.contextID = detail.contextID;
  record.workspaceID = detail.workspaceID;
  record.mappings = detail.mappings;
}

// An object the server does not know would leave its bare tag in the frame
// as if it had been placed.
bool knownToServer(const dtpPlaceData& placeData) {
  // The request is made from the version record and the current object, so the caller must have
  // set both before asking.
  const dtpObjectDetailRequest request(placeData.getVersionDetail(), placeData.getCurrentObjectRef());
  const dtpObjectDetail detail = dtpObjectRetrievalInterface::getInstance().getSingleObjectDetail(request, true);
  return dtpDBInterface::isStatusOK(detail);
}

}  // namespace

// Three of the IDs share one handler and differ just in the placeKind they pass: 1 for
// propertyPlace, 2 for propertyPlaceGraphic, 3 for propertyPlaceText. An ID not listed goes to the
// base class, still inside the same start and end logging.
ErrorCode inZOLTLogicPageItemScriptProvider::HandleMethod(ScriptID methodID, IScriptRequestData* data,
                                                          IScript* target) {
  return runScriptMethod("Page Item script method ID %d start\n", "Page Item script method ID %d ended. Result %d\n",
                         methodID, data, [&]() -> ErrorCode {
                           switch (methodID) {
                             case kPropertyPlace:
                               return HandleEvent_PropertyPlace(methodID, 1, data, target);
                             case kPropertyPlaceGraphic:
                               return HandleEvent_PropertyPlace(methodID, 2, data, target);
                             case kPropertyPlaceText:
                               return HandleEvent_PropertyPlace(methodID, 3, data, target);
                             case kXMLAction:
                               return HandleEvent_XMLAction(data, target);
                             default:
                               return CScriptProvider::HandleMethod(methodID, data, target);
                           }
                         });
}

// Places one attribute of a server object into the target frame. The methodID serves to tag the
// return value, since three script methods end up here and the answer must carry the ID that was
// called.
ErrorCode inZOLTLogicPageItemScriptProvider::HandleEvent_PropertyPlace(ScriptID methodID, int32 placeKind,
                                                                       IScriptRequestData* data, IScript* target) {
  if (ErrorCode check = checkScriptRequest(data, target)) return check;
  ErrorCode error = kSuccess;
  std::wstring objectID, objectTypeID, attributeID, versionID;
  double x = 0, y = 0;
  // The chain stops at the first parameter that cannot be read, and error then holds that
  // parameter's code.
  if (!getScriptParamString(objectID, kObjectID, data, error) ||
      !getScriptParamString(objectTypeID, kObjectTypeID, data, error) ||
      !getScriptParamString(attributeID, kAttributeID, data, error) || !getScriptParamReal(x, kX, data, error) ||
      !getScriptParamReal(y, kY, data, error) || !getScriptParamString(versionID, kVersionID, data, error))
    return error;
  // The factory hands over a raw pointer, which unique_ptr deletes on each way out.
  std::unique_ptr<dtpPageItem> item(inZOLTLogicUtils::createPageItem(getScriptTargetRef(target)));
  if (!item) {
    dtpLogMessage(DTP_SRC, kLogError, "item not found for property place");
    return kZOLTLogicNoResultError;
  }
  dtpPlaceData placeData;
  placeData.setVersionDetail(dtpVersionInterface::getInstance().getVersionDetail(versionID));
  placeData.addAttribPlace(dtpZOLTObjectRef(objectID, objectTypeID), dtpAttribID(attributeID), placeKind);
  placeData.setMountPosition(x, y);
  inZOLTCommandSequence sequence(PMString(kDragDropSequence), true);
  // The server is asked first: for an unknown object && skips place, so the frame is left alone,
  // end() is not reached and the script gets false.
  bool placed = knownToServer(placeData) && item->place(placeData, placeData.getX(), placeData.getY());
  if (placed) sequence.end();
  appendScriptReturnBool(data, target, methodID, placed);
  return kSuccess;
}

// Serves two requests told apart by the root element's name: ZOLTPLACE asks for the item's stored
// place record and changes nothing, while any other root is taken as place data to carry out. The
// answer is a string in both cases.
ErrorCode inZOLTLogicPageItemScriptProvider::HandleEvent_XMLAction(IScriptRequestData* data, IScript* target) {
  if (ErrorCode check = checkScriptRequest(data, target)) return check;
  ErrorCode error = kSuccess;
  std::wstring xml;
  if (!getScriptParamString(xml, kXMLText, data, error)) return error;
  std::unique_ptr<dtpPageItem> item(inZOLTLogicUtils::createPageItem(getScriptTargetRef(target)));
  if (!item) {
    dtpLogMessage(DTP_SRC, kLogError, "item not found for xml action");
    return kZOLTLogicNoResultError;
  }
  dtpXMLElement request;
  request.parseTree(xml);
  if (request.name == L"ZOLTPLACE") {
    appendScriptReturnString(data, target, kXMLAction, item->getPlaceDataHolder().toString());
    return kSuccess;
  }
  dtpPlaceData placeData(xml);
  inZOLTCommandSequence sequence(PMString(kDragDropSequence), true);
  // Must come before place, so that the record already holds the looked-up context, workspace and
  // mappings when the placing starts.
  fillSingleVersion(placeData);
  bool placed = item->place(placeData, placeData.getX(), placeData.getY());
  if (placed) sequence.end();
  appendScriptReturnString(data, target, kXMLAction, placed ? L"OK" : L"failed");
  return kSuccess;
}

// Reads or replaces the frame's link data as text. A get goes straight to the item's interface,
// while a put loads the new value into a command for the host to run. A request that is neither
// succeeds without doing anything.
ErrorCode inZOLTLogicPageItemDataHolderScriptProvider::AccessProperty(ScriptID propertyID, IScriptRequestData* data,
                                                                      IScript* target) {
  if (propertyID != kLinkData) return CScriptProvider::AccessProperty(propertyID, data, target);
  UIDRef item = getScriptTargetRef(target);
  if (!data || item == UIDRef::gNull) return kZOLTLogicFailureError;
  if (data->IsPropertyGet()) {
    InterfacePtr<IinZOLTPageItemData> itemData(item, PMIID(IinZOLTPageItemData::kDefaultIID));
    if (!itemData) {
      dtpSoftwareAssert(DTP_SRC, "itemData");
      return kZOLTLogicFailureError;
    }
    appendScriptReturnString(data, target, kLinkData, itemData->getPageItemData().toString());
    return kSuccess;
  }
  if (!data->IsPropertyPut()) return kSuccess;
  ScriptData value;
  PMString text;
  if (!hasScriptParam(data, kLinkData) || !extractScriptParam(data, kLinkData, value) ||
      value.GetPMString(text) != kSuccess)
    return kZOLTLogicFailureError;
  // Queried on the item merely to prove it can hold link data; the pointer is not used further,
  // since the writing is left to the command.
  InterfacePtr<IinZOLTPageItemData> itemData(item, PMIID(IinZOLTPageItemData::kDefaultIID));
  if (!itemData) {
    dtpSoftwareAssert(DTP_SRC, "itemData");
    return kZOLTLogicFailureError;
  }
  dtpZOLTPageItemDataHolder holder(fromPMString(text));
  InterfacePtr<ICommand> setDataCmd(CmdUtils::CreateCommand(kinZOLTSetPageItemDataCmdBoss));
  if (!setDataCmd) {
    dtpSoftwareAssert(DTP_SRC, "setDataCmd");
    return kZOLTLogicFailureError;
  }
  // The command carries the same interface as the item, used here as the slot for the new value.
  // Both this value and the item list must be set before processCommand.
  InterfacePtr<IinZOLTPageItemData> setData(setDataCmd, PMIID(IinZOLTPageItemData::kDefaultIID));
  if (!setData) {
    dtpSoftwareAssert(DTP_SRC, "setData");
    return kZOLTLogicFailureError;
  }
  setData->setPageItemData(holder);
  setDataCmd->SetItemList(UIDList(item));
  return inZOLTLogicUtils::processCommand(setDataCmd) ? kSuccess : kZOLTLogicFailureError;
}

ZHOST_IMPLEMENTATION(inZOLTLogicPageItemScriptProvider, kinZOLTLogicPageItemScriptProviderImpl);
ZHOST_IMPLEMENTATION(inZOLTLogicPageItemDataHolderScriptProvider, kinZOLTLogicPageItemDataHolderScriptProviderImpl);
ZHOST_CLASS(kinZOLTLogicPageItemScriptProviderBoss, "kinZOLTLogicPageItemScriptProviderBoss",
            {{PMIID(IScriptProvider::kDefaultIID), ImplementationID(kinZOLTLogicPageItemScriptProviderImpl)}});
ZHOST_CLASS(kinZOLTLogicPageItemDataHolderScriptProviderBoss, "kinZOLTLogicPageItemDataHolderScriptProviderBoss",
            {{PMIID(IScriptProvider::kDefaultIID), ImplementationID(kinZOLTLogicPageItemDataHolderScriptProviderImpl)}});
// The parameter IDs stand in the order in which HandleEvent_PropertyPlace reads them; a new
// parameter has to be added in both places.
ZHOST_SCRIPT_PROVIDER(kinZOLTLogicPageItemScriptProviderBoss, "pageItem",
                      {{kPropertyPlace,
                        ScriptElementKind::kMethod,
                        "propertyPlace",
                        {kObjectID, kObjectTypeID, kAttributeID, kX, kY, kVersionID}},
                       {kPropertyPlaceGraphic,
                        ScriptElementKind::kMethod,
                        "propertyPlaceGraphic",
                        {kObjectID, kObjectTypeID, kAttributeID, kX, kY, kVersionID}},
                       {kPropertyPlaceText,
                        ScriptElementKind::kMethod,
                        "propertyPlaceText",
                        {kObjectID, kObjectTypeID, kAttributeID, kX, kY, kVersionID}},
                       {kXMLAction, ScriptElementKind::kMethod, "xmlAction", {kXMLText}}});
ZHOST_SCRIPT_PROVIDER(kinZOLTLogicPageItemDataHolderScriptProviderBoss, "pageItem",
                      {{kLinkData, ScriptElementKind::kProperty, "zoltLinkData", {}}});
