/*
 * Serves the script members of a document: it routes a method ID to its handler, reads and writes
 * the document's link data as one text property, and answers exports and XML requests. Unknown IDs
 * go on to the base class. The handlers that work through the document facade are defined in
 * inZOLTLogicDocScriptCommands.cpp, the export and XML handlers here. An XML request is sorted by
 * its root element name: names in fActions go to the export actions, the others to the general XML
 * handler. The registration at the end ties the names that scripts use to the IDs of the dispatch.
 */
#include "inZOLTLogicDocScriptProvider.h"

#include "HostRegistry.h"
#include "IinZOLTLogicDocPersistData.h"
#include "InterfacePtr.h"
#include "dtpDocument.h"
#include "dtpLog.h"
#include "dtpLogFunctions.h"
#include "dtpRequestMask.h"
#include "dtpXMLActionHandler.h"
#include "dtpXMLElement.h"
#include "dtpZOLTDocDataHolder.h"
#include "dtpZOLTStringUtils.h"
#include "inZOLTCommandSequence.h"
#include "inZOLTDocumentHelper.h"
#include "inZOLTHostGlue.h"
#include "inZOLTLogicDocScriptActions.h"
#include "inZOLTLogicScriptUtils.h"

namespace {

// Names the property and is also the key under which a put delivers the new text.
constexpr ScriptID kDocData = MakeScriptID("iSdd");
constexpr ScriptID kSaveToDB = MakeScriptID("iSsd");
constexpr ScriptID kUpdate = MakeScriptID("iSup");
constexpr ScriptID kLayerAction = MakeScriptID("iSla");
constexpr ScriptID kChangePlaced = MakeScriptID("iScp");
constexpr ScriptID kRelinkDocument = MakeScriptID("iSld");
constexpr ScriptID kMountPlannedPage = MakeScriptID("iSmp");
constexpr ScriptID kExportJPEG = MakeScriptID("iSej");
constexpr ScriptID kExportPDF = MakeScriptID("iSep");
constexpr ScriptID kXMLAction = MakeScriptID("iSaq");

constexpr ScriptID kPageIndex = MakeScriptID("Pgnb");
constexpr ScriptID kPreset = MakeScriptID("iSpt");
constexpr ScriptID kServerPath = MakeScriptID("iSph");
constexpr ScriptID kXMLText = MakeScriptID("iSxs");

const char* const kGeneralSequence = "0xa7a00kZOLTLogicGeneralCmdKey";

// The values stored in fActions. A new action needs an entry here, one in the constructor's map
// and a case in handleEvent_XMLAction; without the map entry its request goes to the general XML
// handler.
enum HostAction { kGetProof = 1, kGetDocInfo = 2, kSavePDFToPath = 3, kCreateFolio = 4 };

using zhost::ScriptElementKind;

}  // namespace

inZOLTLogicDocScriptProvider::inZOLTLogicDocScriptProvider(IPMUnknown* boss) : CScriptProvider(boss) {
  // The names are compared exactly, case included: a root element GetProof would not match
  // getProof.
  fActions = {{L"getProof", kGetProof},
              {L"getDocInfo", kGetDocInfo},
              {L"savePDFToPath", kSavePDFToPath},
              {L"createFolio", kCreateFolio}};
}

inZOLTLogicDocScriptProvider::~inZOLTLogicDocScriptProvider() { fActions.clear(); }

// The switch runs as a callback of runScriptMethod, which also receives the log texts for start
// and end. data and target are passed on untested, so each handler calls checkScriptRequest before
// it reads a parameter.
ErrorCode inZOLTLogicDocScriptProvider::HandleMethod(ScriptID methodID, IScriptRequestData* data, IScript* target) {
  return runScriptMethod("Doc script method ID %d start\n", "Doc script method ID %d ended. Result %d\n", methodID, data,
                         [&]() -> ErrorCode {
                           switch (methodID) {
                             case kSaveToDB:
                               return handleEvent_SaveToDB(data, target);
                             case kUpdate:
                               return handleEvent_Update(data, target);
                             case kLayerAction:
                               return handleEvent_LayerAction(data, target);
                             case kChangePlaced:
                               return handleEvent_ChangePlaced(data, target);
                             case kRelinkDocument:
                               return handleEvent_RelinkDocument(data, target);
                             case kMountPlannedPage:
                               return handleEvent_MountPlannedPage(data, target);
                             case kExportJPEG:
                               return handleEvent_ExportJPEG(data, target);
                             case kExportPDF:
                               return handleEvent_ExportPDF(data, target);
                             case kXMLAction:
                               return handleEvent_XMLAction(data, target);
                             default:
                               return CScriptProvider::HandleMethod(methodID, data, target);
                           }
                         });
}

ErrorCode inZOLTLogicDocScriptProvider::AccessProperty(ScriptID propertyID, IScriptRequestData* data,
                                                       IScript* target) {
  if (propertyID != kDocData) return CScriptProvider::AccessProperty(propertyID, data, target);
  UIDRef document = getScriptTargetRef(target);
  if (!data || document == UIDRef::gNull) return kZOLTLogicFailureError;
  // An access that is neither get nor put is answered as a success without touching the data.
  if (!data->IsPropertyGet() && !data->IsPropertyPut()) return kSuccess;
  InterfacePtr<IinZOLTLogicDocPersistData> itemData(document, PMIID(IinZOLTLogicDocPersistData::kDefaultIID));
  if (data->IsPropertyGet()) {
    if (!itemData) {
      dtpSoftwareAssert(DTP_SRC, "itemData");
      return kZOLTLogicFailureError;
    }
    appendScriptReturnString(data, target, kDocData, itemData->getDataHolder().toString());
    return kSuccess;
  }
  ScriptData value;
  PMString text;
  // A put needs the parameter to be present, extractable and a string. If one of these fails, the
  // call ends here and the stored link data stays as it was.
  if (!hasScriptParam(data, kDocData) || !extractScriptParam(data, kDocData, value) ||
      value.GetPMString(text) != kSuccess)
    return kZOLTLogicFailureError;
  if (!itemData) {
    dtpSoftwareAssert(DTP_SRC, "itemData");
    return kZOLTLogicFailureError;
  }
  // The text fills a new holder and nothing of the current one is merged in. A script that wants
  // to change one entry has to get the text, edit it and put it back whole.
  dtpZOLTDocDataHolder holder;
  holder.fromString(fromPMString(text));
  itemData->setDataHolder(holder);
  return kSuccess;
}

// Errors are carried in result instead of returned early, so the closing log line is written on
// failure too. An unreadable page index becomes kZOLTLogicNoResultError, whatever the getter
// reported.
ErrorCode inZOLTLogicDocScriptProvider::handleEvent_ExportJPEG(IScriptRequestData* data, IScript* target) {
  serverLog("Enter export to JPEG", false);
  ErrorCode result = checkScriptRequest(data, target);
  int32 pageIndex = 0;
  ErrorCode error = kSuccess;
  if (result == kSuccess && !getScriptParamInt(pageIndex, kPageIndex, data, error)) result = kZOLTLogicNoResultError;
  if (result == kSuccess) {
    inZOLTDocumentHelper helper(getScriptTargetRef(target));
    // Comes before the preview, so that the page is rendered from the fresh composition.
    helper.recomposeDocument();
    std::vector<unsigned char> preview =
        helper.getPagePreview(pageIndex, true, inZOLTLogicDocScriptActions::kDefaultZoom);
    // A script value is text, so the image bytes go out as base64, about four characters for three
    // bytes: 300 bytes make 400 characters. Base64 is plain ASCII, so reading it as UTF-8 loses
    // nothing.
    appendScriptReturnString(data, target, kExportJPEG,
                             dtpZOLTStringUtils::fromUTF8(base64Encode(preview.data(), preview.size())));
  }
  serverLog("Done export to JPEG", false);
  return result;
}

// Unlike the JPEG export this returns early, so a failed check or missing preset leaves no closing
// log line. The preset is mandatory and answered with kZOLTLogicParameterError.
ErrorCode inZOLTLogicDocScriptProvider::handleEvent_ExportPDF(IScriptRequestData* data, IScript* target) {
  serverLog("Enter export to PDF", false);
  if (ErrorCode check = checkScriptRequest(data, target)) return check;
  ErrorCode error = kSuccess;
  std::wstring preset;
  if (!getScriptParamString(preset, kPreset, data, error)) {
    serverLog("Export to PDF failed - bad parameter", false);
    return kZOLTLogicParameterError;
  }
  ErrorCode optionalError = kSuccess;
  std::wstring serverPath;
  // The server path is optional: the getter's result is ignored and its error kept apart, so a
  // missing path cannot fail the export.
  getScriptParamString(serverPath, kServerPath, data, optionalError);
  // The empty list at the end stands for no page numbers, which exports all pages.
  ErrorCode result = inZOLTLogicDocScriptActions::getPDFReturnData(getScriptTargetRef(target), data, target, kExportPDF,
                                                                   preset, serverPath, {});
  serverLog("Done export to PDF", false);
  return result;
}

ErrorCode inZOLTLogicDocScriptProvider::handleEvent_XMLAction(IScriptRequestData* data, IScript* target) {
  if (ErrorCode check = checkScriptRequest(data, target)) return check;
  ErrorCode error = kSuccess;
  std::wstring xml;
  if (!getScriptParamString(xml, kXMLText, data, error)) return error;
  UIDRef documentRef = getScriptTargetRef(target);
  // The helper is handed to the document and not deleted here. getProof uses it directly as well,
  // so it has to stay alive until the switch has returned.
  auto* helper = new inZOLTDocumentHelper(documentRef);
  dtpDocument document(helper);
  // Declared after the document, so it is destroyed before it: when the sequence is aborted on
  // return, the document is still there.
  inZOLTCommandSequence sequence(PMString(kGeneralSequence), true);
  dtpXMLElement request;
  // Parsed here for the root name and the export actions; the general handler receives the
  // original text instead.
  request.parseElement(xml);
  auto action = fActions.find(request.name);
  if (action == fActions.end()) {
    // The outcome of a general request is in the answered text, while the error code is kSuccess.
    // These requests end the sequence, which keeps their changes.
    appendScriptReturnString(data, target, kXMLAction, dtpXMLActionHandler::perform(&document, xml));
    sequence.end();
    return kSuccess;
  }
  // As every line that shows a request: no password value in it.
  if (dtpLog::getInstance().isEnabled(kLogDebug, "dtpXMLActionHandler"))
    dtpLogCategoryMessage(DTP_SRC, kLogDebug, "dtpXMLActionHandler", "xml data\n (%ls)\n",
                          maskRequestPasswords(xml).c_str());
  // The sequence is not ended: what these actions change for the export
  // (visible layers) is undone when it is aborted on return.
  switch (action->second) {
    case kGetProof:
      return inZOLTLogicDocScriptActions::xmlAction_getProof(data, target, kXMLAction, documentRef, *helper, request);
    case kGetDocInfo:
      return inZOLTLogicDocScriptActions::xmlAction_getDocInfo(data, target, kXMLAction, document, request);
    case kSavePDFToPath:
      return inZOLTLogicDocScriptActions::xmlAction_savePDFToPath(data, target, kXMLAction, documentRef, request);
    case kCreateFolio:
      return kZOLTLogicNoResultError;
    default:
      // Reached only by a number that is in fActions but has no case above; the four present
      // entries each have one.
      dtpLogMessage(DTP_SRC, kLogError, "Unknown XML Action (%d)", action->second);
      return kZOLTLogicNoResultError;
  }
}

ZHOST_IMPLEMENTATION(inZOLTLogicDocScriptProvider, kinZOLTLogicDocScriptProviderImpl);
ZHOST_CLASS(kinZOLTLogicDocScriptProviderBoss, "kinZOLTLogicDocScriptProviderBoss",
            {{PMIID(IScriptProvider::kDefaultIID), ImplementationID(kinZOLTLogicDocScriptProviderImpl)}});
// Binds script names to IDs and lists the parameters of each method. The literal codes repeat the
// keys that the handlers read, so a new parameter has to be added in both places. The lists do not
// mark what is optional: iSoD and iSot of update, iSvD of mountPlannedPage and the server path of
// exportPDF.
ZHOST_SCRIPT_PROVIDER(kinZOLTLogicDocScriptProviderBoss, "document",
                      {{kDocData, ScriptElementKind::kProperty, "zoltDocData", {}},
                       {kSaveToDB,
                        ScriptElementKind::kMethod,
                        "saveToDatabase",
                        {MakeScriptID("iScD"), MakeScriptID("iSoD"), MakeScriptID("iSot"), MakeScriptID("iSst")}},
                       {kUpdate,
                        ScriptElementKind::kMethod,
                        "update",
                        {MakeScriptID("iSaa"), MakeScriptID("iSag"), MakeScriptID("iSat"), MakeScriptID("iSel"),
                         MakeScriptID("iSal"), MakeScriptID("iSgl"), MakeScriptID("iStl"), MakeScriptID("iSfu"),
                         MakeScriptID("iSug"), MakeScriptID("iSts"), MakeScriptID("iSra"), MakeScriptID("iStt"),
                         MakeScriptID("iSoD"), MakeScriptID("iSot")}},
                       {kLayerAction,
                        ScriptElementKind::kMethod,
                        "layerAction",
                        {MakeScriptID("iSln"), MakeScriptID("iSvD"), MakeScriptID("iStt"), MakeScriptID("iSco"),
                         MakeScriptID("iSwD")}},
                       {kChangePlaced,
                        ScriptElementKind::kMethod,
                        "changePlaced",
                        {MakeScriptID("iSvD"), MakeScriptID("iSoD"), MakeScriptID("iSot"), MakeScriptID("iSfo"),
                         MakeScriptID("iSpG"), MakeScriptID("iStn"), MakeScriptID("iSst")}},
                       {kRelinkDocument,
                        ScriptElementKind::kMethod,
                        "relinkDocument",
                        {MakeScriptID("iSov"), MakeScriptID("iSnv"), MakeScriptID("iSop"), MakeScriptID("iSnp")}},
                       {kMountPlannedPage,
                        ScriptElementKind::kMethod,
                        "mountPlannedPage",
                        {MakeScriptID("iScD"), MakeScriptID("iSwD"), MakeScriptID("iSoD"), MakeScriptID("iSot"),
                         MakeScriptID("iSvD")}},
                       {kExportJPEG, ScriptElementKind::kMethod, "exportJPEG", {kPageIndex}},
                       {kExportPDF, ScriptElementKind::kMethod, "exportPDF", {kPreset, kServerPath}},
                       {kXMLAction, ScriptElementKind::kMethod, "xmlAction", {kXMLText}}});
