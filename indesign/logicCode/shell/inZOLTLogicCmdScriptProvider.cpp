/*
 * Turns calls on the application's script object into logons, preference changes and opened
 * documents. HandleMethod routes a method ID to its handler, which checks the request, reads the
 * parameters by their script IDs, does the work through the facade, the preferences or the
 * document cache, and appends the return value to the request data. The handlers keep no state of
 * their own between calls; what lasts lives in the stored preferences, the document cache and the
 * host's documents. The script IDs are used both in the handlers and in the registration table at
 * the end, so the two must be changed together.
 */
#include "inZOLTLogicCmdScriptProvider.h"

#include <algorithm>
#include <memory>

#include "CmdUtils.h"
#include "HostRegistry.h"
#include "ICommand.h"
#include "IinZOLTLogicAppPersistData.h"
#include "IinZOLTLogicCmd.h"
#include "ISession.h"
#include "InterfacePtr.h"
#include "dtpCachedDoc.h"
#include "dtpLog.h"
#include "dtpLogFunctions.h"
#include "dtpObjectRetrievalInterface.h"
#include "dtpProcessFolder.h"
#include "dtpXMLActionHandler.h"
#include "dtpXMLElement.h"
#include "dtpZOLTAppDataHolder.h"
#include "dtpZOLTStringUtils.h"
#include "inZOLTCompatUtils.h"
#include "inZOLTDocumentHelper.h"
#include "inZOLTHostGlue.h"
#include "inZOLTLogicScriptUtils.h"
#include "inZOLTLogicUtils.h"
#include "inZOLTSetAppDataCmd.h"
#include "indtpZOLTUtils.h"

namespace {

// Method IDs, the case labels in HandleMethod. Two methods with the same code would be a duplicate
// case there and would not compile.
constexpr ScriptID kConnect = MakeScriptID("iSdc");
constexpr ScriptID kLoadPreferences = MakeScriptID("iSlp");
constexpr ScriptID kGetPreference = MakeScriptID("iSgp");
constexpr ScriptID kSetPreference = MakeScriptID("Stsv");
constexpr ScriptID kOpenDBDoc = MakeScriptID("iSod");
constexpr ScriptID kMountPlannedPage = MakeScriptID("iSmp");
constexpr ScriptID kXMLAction = MakeScriptID("iSaq");

// Parameter IDs, the keys by which the handlers pull values out of the request. A parameter
// missing from its method's entry in the table at the end cannot be matched to a script's
// argument.
constexpr ScriptID kServer = MakeScriptID("iSsr");
constexpr ScriptID kUser = MakeScriptID("iSus");
constexpr ScriptID kPassword = MakeScriptID("iSpw");
constexpr ScriptID kProxyServer = MakeScriptID("iSps");
constexpr ScriptID kProxyPort = MakeScriptID("iSpn");
constexpr ScriptID kProxyUser = MakeScriptID("iSpu");
constexpr ScriptID kProxyPassword = MakeScriptID("iSpp");
constexpr ScriptID kFileName = MakeScriptID("iSfn");
constexpr ScriptID kPreferenceKey = MakeScriptID("iSpf");
constexpr ScriptID kPropertyName = MakeScriptID("pnam");
constexpr ScriptID kPropertyValue = MakeScriptID("Xatv");
constexpr ScriptID kContextID = MakeScriptID("iScD");
constexpr ScriptID kWorkspaceID = MakeScriptID("iSwD");
constexpr ScriptID kObjectID = MakeScriptID("iSoD");
constexpr ScriptID kObjectTypeID = MakeScriptID("iSot");
constexpr ScriptID kDocOption = MakeScriptID("iSdo");
constexpr ScriptID kVersionID = MakeScriptID("iSvD");
constexpr ScriptID kXMLText = MakeScriptID("iSxs");

// The object that scripts reach as app.zoltLogicPlugin, and its property.
constexpr ScriptID kPluginObject = MakeScriptID("iSLc");
// Differs from the object's ID only in the case of one letter, iSlc against iSLc, so the two are
// easily mixed up.
constexpr ScriptID kPluginProperty = MakeScriptID("iSlc");
constexpr uint32 kPreferenceObjectClass = 0x770A;
// Far beyond any preferences file, one element of a few kilobytes.
constexpr std::size_t kMaxPreferencesBytes = std::size_t{1} << 20;

using zhost::ScriptElementKind;

std::string utf8(const std::wstring& text) { return dtpZOLTStringUtils::toUTF8(text); }

// The preferences stored on the session workspace; result 1 when the
// workspace or its data is missing.
ErrorCode queryAppData(InterfacePtr<IinZOLTLogicAppPersistData>& appData, UIDRef& workspaceRef) {
  // A missing session gives a default UIDRef, whose database is null, so the one test below
  // catches both a missing session and a missing workspace.
  ISession* session = inZOLTCompatUtils::getExecutionContextSession();
  workspaceRef = session ? session->GetWorkspaceRef() : UIDRef();
  if (!workspaceRef.GetDataBase()) {
    dtpSoftwareAssert(DTP_SRC, "workspace");
    return 1;
  }
  // The query goes into a local pointer, so appData changes only on success. By then workspaceRef
  // has already been written.
  InterfacePtr<IinZOLTLogicAppPersistData> logicAppData(workspaceRef, PMIID(IinZOLTLogicAppPersistData::kDefaultIID));
  if (!logicAppData) {
    dtpSoftwareAssert(DTP_SRC, "logicAppData");
    return 1;
  }
  appData = logicAppData;
  // The callers test the result with "if (ErrorCode result = ...)", which relies on success being
  // zero.
  return kSuccess;
}

// The file of loadPreferences: "Local_HOME_config" is config.xml in the process folder.
std::wstring preferenceFile(const std::wstring& name) {
  if (name == L"Local_HOME_config") return getProcessSubFolderFile(kProcessFolder, L"config.xml");
  // Any other name is taken as the path itself. The comparison above is exact, so a different
  // spelling or case of the special name also ends up here as a path.
  return name;
}

}  // namespace

inZOLTLogicCmdScriptProvider::inZOLTLogicCmdScriptProvider(IPMUnknown* boss) : PrefsScriptProvider(boss) {
  DefinePreference(kPluginObject, kPluginProperty, ClassID(kPreferenceObjectClass));
}

ErrorCode inZOLTLogicCmdScriptProvider::HandleMethod(ScriptID methodID, IScriptRequestData* data, IScript* target) {
  // The lambda captures by reference, so it must have run by the time HandleMethod returns. The
  // first text takes the method ID, the second the ID and the result, and their placeholders have
  // to match.
  return runScriptMethod("Cmd script method ID %d start\n", "Cmd script method ID %d ended. Result %d\n", methodID,
                         data, [&]() -> ErrorCode {
                           switch (methodID) {
                             case kConnect:
                               return handleEvent_Connect(data, target);
                             case kLoadPreferences:
                               return handleEvent_LoadPreferences(data, target);
                             case kGetPreference:
                               return handleEvent_GetPreference(data, target);
                             case kSetPreference:
                               return handleEvent_SetPreference(data, target);
                             case kOpenDBDoc:
                               return handleEvent_OpenDBDoc(data, target);
                             case kMountPlannedPage:
                               return handleEvent_MountPlannedPage(data, target);
                             case kXMLAction:
                               return handleEvent_XMLAction(data, target);
                             default:
                               // An unknown ID is answered with 1 and without a return value. A
                               // new method needs a case here as well as an entry in the table at
                               // the end.
                               return 1;
                           }
                         });
}

ErrorCode inZOLTLogicCmdScriptProvider::handleEvent_Connect(IScriptRequestData* data, IScript* target) {
  if (!data || !target) return kZOLTLogicParameterError;
  ErrorCode error = kSuccess;
  std::wstring server, user;
  PMString password;
  // The chain stops at the first parameter that cannot be read, so the error returned belongs to
  // that one.
  if (!getScriptParamString(server, kServer, data, error) || !getScriptParamString(user, kUser, data, error) ||
      !getScriptParamPMString(password, kPassword, data, error))
    return error;
  // The proxy is optional: its server alone is enough.
  ErrorCode proxyError = kSuccess;
  // Read errors for these values go into proxyError, which is never returned, so a missing proxy
  // value cannot make the call fail.
  std::wstring proxyServer, proxyUser;
  int32 proxyPort = 0;
  PMString proxyPassword;
  // Without a proxy server the other three are not read at all: a port or proxy user given alone
  // is ignored, and authenticate gets port 0 and empty texts.
  if (getScriptParamString(proxyServer, kProxyServer, data, proxyError)) {
    getScriptParamInt(proxyPort, kProxyPort, data, proxyError);
    getScriptParamString(proxyUser, kProxyUser, data, proxyError);
    getScriptParamPMString(proxyPassword, kProxyPassword, data, proxyError);
  }
  dtpLog::getInstance().startMonitoring();
  // QueryUtils hands over a reference, which the InterfacePtr takes and releases on every way out
  // of the method.
  InterfacePtr<IinZOLTLogicCmd> logicCmd(
      static_cast<IinZOLTLogicCmd*>(UtilsBoss::QueryUtils(PMIID(IinZOLTLogicCmd::kDefaultIID))));
  if (!logicCmd) {
    dtpSoftwareAssert(DTP_SRC, "inZOLTLogicCmd");
    return kZOLTLogicFailureError;
  }
  // The passwords go on in the form the connect dialog gives them, the base64
  // text of their UTF-8 bytes: handed on as given, a script's password reached
  // the server in another form than the dialog's on every request outside
  // "/restapi" (the logon, the build check) and was decoded into garbage for
  // those under it, so one of the two roads failed on any one server.
  const std::string plain = password.GetUTF8String(), proxyPlain = proxyPassword.GetUTF8String();
  // The sizes are byte counts of the UTF-8 text, not character counts: the password "é" is two
  // bytes and goes on as "w6k=". An absent proxy password is encoded from zero bytes and stays
  // empty.
  bool connected = logicCmd->authenticate(server, user, base64Encode(plain.data(), plain.size()), proxyServer,
                                          proxyPort, proxyUser, base64Encode(proxyPlain.data(), proxyPlain.size()));
  // A refused logon is an answer, not an error: the script tests it, and the
  // server's reason is in the log.
  appendScriptReturnBool(data, target, kConnect, connected);
  return kSuccess;
}

// Replaces the stored preferences as a whole with those of a file: find the workspace, read the
// bytes, join the lines, parse them into a fresh holder and store that through a host command.
// Each failure before the command runs returns early and leaves the stored preferences as they
// were.
ErrorCode inZOLTLogicCmdScriptProvider::handleEvent_LoadPreferences(IScriptRequestData* data, IScript* target) {
  if (!data || !target) return kZOLTLogicParameterError;
  InterfacePtr<IinZOLTLogicAppPersistData> appData;
  UIDRef workspaceRef;
  // Supplies the workspace the command will act on, and ends the call before any file is read if
  // the session has no preferences to replace.
  if (ErrorCode result = queryAppData(appData, workspaceRef)) return result;
  ErrorCode error = kSuccess;
  std::wstring fileName;
  if (!getScriptParamString(fileName, kFileName, data, error)) return error;
  // A script names the file: a FIFO there would hang the host and a link to
  // an endless device fill its memory. Only a regular file is read, without
  // waiting at the open, and none beyond a bound no preferences reach.
  std::string bytes;
  // The bound is 1 << 20, or 1048576 bytes. Any outcome other than a complete read ends the call,
  // so no partial text is ever parsed.
  if (dtpLog::readRecordedFile(utf8(preferenceFile(fileName)), kMaxPreferencesBytes, bytes, true) !=
      dtpLog::RecordedFile::read)
    return 1;
  std::string text;
  // Joins the lines without their breaks: "ab\r\ncd\n" has its first break at 3 and a carriage
  // return at 2, so "ab" is added and start becomes 4; then "cd" is added, start becomes 7, the
  // size, and the loop ends with "abcd".
  for (std::size_t start = 0; start < bytes.size();) {
    // On a last line without a break, find returns npos and min turns it into the size, so the
    // line runs to the end of the bytes. It also keeps end + 1 below from wrapping round to 0.
    std::size_t end = std::min(bytes.find('\n', start), bytes.size());
    // The test end > start must come first: for an empty line at the very beginning, end - 1 would
    // wrap below zero.
    std::size_t lineEnd = end > start && bytes[end - 1] == '\r' ? end - 1 : end;
    text.append(bytes, start, lineEnd - start);
    start = end + 1;
  }
  // A file that does not read as preferences would store the defaults in
  // place of every preference the user has (server, process folder, ...).
  dtpZOLTAppDataHolder holder;
  // The holder starts fresh, so nothing is merged in from the current preferences, unlike in
  // setPreference, which changes one value in a copy of them.
  if (!holder.fromFileText(text)) return 1;
  // Has to be worked out before the command runs, because afterwards the current preferences would
  // already name the new folder and no change would be seen.
  bool folderChanged =
      !isSameFolder(indtpZOLTUtils::getZOLTAppDataHolder().getProcessFolder(), holder.getProcessFolder());
  InterfacePtr<ICommand> setDataCmd(CmdUtils::CreateCommand(kinZOLTSetAppDataCmdBoss));
  if (!setDataCmd) {
    dtpSoftwareAssert(DTP_SRC, "setDataCmd");
    return 1;
  }
  // This is the command's own copy of the preferences interface, not the workspace's. It carries
  // the new value, while the item list names the workspace that is to receive it.
  InterfacePtr<IinZOLTLogicAppPersistData> setData(setDataCmd, PMIID(IinZOLTLogicAppPersistData::kDefaultIID));
  if (!setData) {
    dtpSoftwareAssert(DTP_SRC, "setData");
    return 1;
  }
  setData->setDataHolder(holder);
  setDataCmd->SetItemList(UIDList(workspaceRef));
  if (!inZOLTLogicUtils::processCommand(setDataCmd)) return 1;
  // Runs only once the new preferences are stored, and only for a different folder. The cached
  // documents are released first, so the temporary folders are not cleaned while the cache still
  // holds them.
  if (folderChanged) {
    dtpCachedDoc::releaseAll();
    indtpZOLTUtils::cleanTemporaryFolders();
  }
  return kSuccess;
}

ErrorCode inZOLTLogicCmdScriptProvider::handleEvent_GetPreference(IScriptRequestData* data, IScript* target) {
  if (!data || !target) return kZOLTLogicParameterError;
  InterfacePtr<IinZOLTLogicAppPersistData> appData;
  UIDRef workspaceRef;
  if (ErrorCode result = queryAppData(appData, workspaceRef)) return result;
  ErrorCode error = kSuccess;
  std::wstring key;
  if (!getScriptParamString(key, kPreferenceKey, data, error)) return error;
  std::wstring value;
  // An unknown key is answered with an empty text and success, so a script cannot tell it from a
  // preference that is empty. Clearing also drops anything a failed lookup may have left in value.
  if (!appData->getDataHolder().getPreference(key, value)) value.clear();
  appendScriptReturnString(data, target, kGetPreference, value);
  return kSuccess;
}

// Changes one preference by way of the XML form: copy the current holder, turn it into an element,
// change one attribute, read the element back and store the result. The key is therefore an
// attribute name, and it is not compared with a list of known names here.
ErrorCode inZOLTLogicCmdScriptProvider::handleEvent_SetPreference(IScriptRequestData* data, IScript* target) {
  if (!data || !target) return kZOLTLogicNoResultError;
  ErrorCode error = kSuccess;
  std::wstring key, value;
  if (!getScriptParamString(key, kPropertyName, data, error) || !getScriptParamString(value, kPropertyValue, data, error))
    return error;
  // A copy, so the current preferences stay as they are until the changed holder is stored at the
  // end.
  dtpZOLTAppDataHolder holder(indtpZOLTUtils::getZOLTAppDataHolder());
  dtpXMLElement element = holder.toXML();
  // An absent attribute is the empty value.
  std::wstring current;
  // Setting the value that is already there returns success without storing anything. This
  // includes setting an absent attribute to empty, because current is still empty then.
  if ((element.hasAttribute(key) ? element.getAttribute(key, current) : current) == value) return kSuccess;
  // Removing the attribute follows the same rule that absent and empty are one value, so no empty
  // attribute is written.
  if (value.empty())
    element.removeAttribute(key);
  else
    element.setAttribute(key, value);
  holder.fromXML(element);
  indtpZOLTUtils::setZOLTAppDataHolder(holder);
  return kSuccess;
}

ErrorCode inZOLTLogicCmdScriptProvider::setDocScriptReturnValue(const dtpDocument* document, IScriptRequestData* data,
                                                                IScript* target, ScriptID methodID) {
  // The cast also gives null for a helper of another type, so the one test below covers a missing
  // document, a missing helper and a wrong kind of helper.
  const auto* helper = document ? dynamic_cast<const inZOLTDocumentHelper*>(document->getDocumentHelper()) : nullptr;
  if (!helper) {
    dtpSoftwareAssert(DTP_SRC, "pDoc != 0 && pDoc->getDocumentHelper() != 0");
    return kZOLTLogicNoResultError;
  }
  // The script object belongs to the host document that the helper refers to; the dtpDocument
  // itself is not handed to the script.
  InterfacePtr<IScript> docScript(helper->getDocumentRef(), PMIID(IScript::kDefaultIID));
  if (!docScript) {
    dtpSoftwareAssert(DTP_SRC, "docScript");
    return kZOLTLogicNoResultError;
  }
  ScriptData value;
  value.SetObject(docScript);
  appendScriptReturnData(data, target, methodID, value);
  return kSuccess;
}

namespace {

// The cached document's link data with its save kind cleared, stored on the
// document the script gets.
void clearSaveKind(dtpDocument& document) {
  // Works on a copy, so the change takes effect only through the setZOLTDocData call at the end.
  dtpZOLTDocDataHolder docData(document.getZOLTDocData());
  docData.DL = 0;
  document.setZOLTDocData(docData);
}

// The publication template that the object's page plan names, through the cache.
std::unique_ptr<dtpCachedDoc> openPlanPublicationTemplate(const dtpContextID& contextID,
                                                          const dtpWorkspaceID& workspaceID,
                                                          const dtpZOLTObjectRef& objectRef) {
  // The two trailing texts stay empty. The mount handler fills the first of them with a version
  // ID, while here no particular version is asked for.
  dtpObjectDetailRequest request(workspaceID, contextID, objectRef, contextID, std::wstring(), std::wstring());
  std::vector<dtpObjectDetail> details =
      dtpObjectRetrievalInterface::getInstance().getObjectDetailList(std::vector<dtpObjectDetailRequest>{request});
  // The size test must come first, since front() on an empty list is undefined. More than one
  // detail is refused as well, and the null result makes the caller report
  // kZOLTLogicNoResultError.
  if (details.size() != 1 || details.front().pagePlan.publicationTemplateObjectID.isEmpty()) return nullptr;
  return dtpCachedDoc::open(contextID, workspaceID, details.front().pagePlan.publicationTemplateObjectID, 0);
}

}  // namespace

// The option chooses the source: 0 and 4 open the object itself, 1 and 2 the publication template
// of its page plan, 3 the template found from a version. Options 0, 1 and 4 return the cached
// document and call keepOpen, while 2 and 3 return a dtpDocument built from it. The result starts
// as "no result", so an open that yields nothing needs no branch of its own.
ErrorCode inZOLTLogicCmdScriptProvider::handleEvent_OpenDBDoc(IScriptRequestData* data, IScript* target) {
  ErrorCode result = kZOLTLogicNoResultError;
  if (!data || !target) return kZOLTLogicParameterError;
  ErrorCode error = kSuccess;
  std::wstring contextID, workspaceID, objectID, objectTypeID;
  int32 docOption = 0;
  if (!getScriptParamString(contextID, kContextID, data, error) ||
      !getScriptParamString(workspaceID, kWorkspaceID, data, error) ||
      !getScriptParamString(objectID, kObjectID, data, error) ||
      !getScriptParamString(objectTypeID, kObjectTypeID, data, error) ||
      !getScriptParamInt(docOption, kDocOption, data, error))
    return error;
  dtpContextID context(contextID);
  dtpWorkspaceID workspace(workspaceID);
  dtpZOLTObjectRef objectRef(objectID, objectTypeID);
  serverLog("Enter open db doc", false);
  std::unique_ptr<dtpCachedDoc> cached;
  switch (docOption) {
    case 0:
    case 4:
      // Options 0 and 4 differ only in the last argument, which is 0 for the first and 1 for the
      // second.
      cached = dtpCachedDoc::open(context, workspace, objectRef, docOption == 4 ? 1 : 0);
      if (cached) {
        // The unique_ptr ends with this method while the script goes on using the document, so
        // keepOpen has to be called before the return.
        dtpCachedDoc::keepOpen(*cached);
        result = setDocScriptReturnValue(cached.get(), data, target, kOpenDBDoc);
      }
      break;
    case 1:
      cached = openPlanPublicationTemplate(context, workspace, objectRef);
      if (cached) {
        dtpCachedDoc::keepOpen(*cached);
        // Acts on the cached document itself, and before the script gets it. Options 2 and 3 clear
        // it on a separate dtpDocument instead.
        clearSaveKind(*cached);
        result = setDocScriptReturnValue(cached.get(), data, target, kOpenDBDoc);
      }
      break;
    case 2:
    case 3:
      cached = docOption == 2 ? openPlanPublicationTemplate(context, workspace, objectRef)
                              : dtpCachedDoc::openPublicationTemplateFromVersion(context, workspace, objectRef);
      if (cached) {
        // Built from the cached document and local to this block, so it is destroyed before cached
        // is. The script object is fetched while both are still alive.
        dtpDocument document(*cached);
        clearSaveKind(document);
        result = setDocScriptReturnValue(&document, data, target, kOpenDBDoc);
      }
      break;
    default:
      dtpLogMessage(DTP_SRC, kLogError, "invalid docOption %d", docOption);
      break;
  }
  // The cases break and do not return, so this entry closes the "Enter" entry for failed opens and
  // invalid options too. Parameter errors return before either is written.
  serverLog("Done open db doc", false);
  return result;
}

// Take variants V1 and V2, where V2 has the price variants P1 and P2. The ID V1 leaves V1 alone
// with all its price variants; P2 leaves V2 with only P2 in it and changes the ID to V2. An ID
// that matches nothing leaves both the plan and the ID unchanged.
void inZOLTLogicCmdScriptProvider::selectPlanVariant(dtpObjectDetail& detail, std::wstring& versionObjectID) {
  std::vector<dtpPlanVariant>& variants = detail.pagePlan.planVariants;
  for (const dtpPlanVariant& variant : variants) {
    if (variant.versionObjectID == versionObjectID) {
      // The match is copied into a new vector before the assignment, because variant refers into
      // the vector being replaced. The loop's iterators are invalid afterwards, so the method must
      // return at once.
      variants = std::vector<dtpPlanVariant>{dtpPlanVariant(variant)};
      return;
    }
    for (const dtpPlanVariant& price : variant.priceVariants) {
      if (price.versionObjectID != versionObjectID) continue;
      // A full copy, so its price list can be cut down while the loops still walk the original,
      // from which price is read.
      dtpPlanVariant parent(variant);
      parent.priceVariants = std::vector<dtpPlanVariant>{price};
      // Written before the plan's list is replaced, which ends the life of variant and price. From
      // here on only parent is used.
      versionObjectID = parent.versionObjectID;
      variants = std::vector<dtpPlanVariant>{parent};
      return;
    }
  }
}

// Fetches the object's plan, narrows it to the requested version or variant, has the facade build
// the document and returns that document's script object.
ErrorCode inZOLTLogicCmdScriptProvider::handleEvent_MountPlannedPage(IScriptRequestData* data, IScript* target) {
  if (ErrorCode check = checkScriptRequest(data, target)) return check;
  ErrorCode error = kSuccess;
  std::wstring contextID, workspaceID, objectID, objectTypeID;
  if (!getScriptParamString(contextID, kContextID, data, error) ||
      !getScriptParamString(workspaceID, kWorkspaceID, data, error) ||
      !getScriptParamString(objectID, kObjectID, data, error) ||
      !getScriptParamString(objectTypeID, kObjectTypeID, data, error))
    return error;
  // The version is optional, so its read error is kept apart and not returned. Without one,
  // versionID is expected to be empty in the tests below.
  ErrorCode optionalError = kSuccess;
  std::wstring versionID;
  getScriptParamString(versionID, kVersionID, data, optionalError);
  dtpContextID context(contextID);
  dtpWorkspaceID workspace(workspaceID);
  dtpObjectDetailRequest request(workspace, context, dtpZOLTObjectRef(objectID, objectTypeID), context, versionID,
                                 std::wstring());
  dtpObjectDetail detail = dtpObjectRetrievalInterface::getInstance().getSingleObjectDetail(request, true);
  std::vector<std::wstring>& versions = detail.pagePlan.versionObjectIDList;
  // Only a version that the plan lists narrows it: from A, B and C the ID B leaves just B, while
  // an unlisted D leaves all three.
  if (!versionID.empty() && std::find(versions.begin(), versions.end(), versionID) != versions.end())
    versions = std::vector<std::wstring>{versionID};
  InterfacePtr<IinZOLTLogicCmd> logicCmd(
      static_cast<IinZOLTLogicCmd*>(UtilsBoss::QueryUtils(PMIID(IinZOLTLogicCmd::kDefaultIID))));
  if (!logicCmd) {
    dtpSoftwareAssert(DTP_SRC, "inZOLTLogicCmd");
    return kZOLTLogicFailureError;
  }
  UIDRef document;
  if (detail.pagePlan.useMarkets) {
    // Must run before the document is built, because it changes both arguments of the next call:
    // the plan is cut to one variant, and a price variant's ID is replaced by its parent's.
    selectPlanVariant(detail, versionID);
    document = logicCmd->createDocFromVariantPlan(detail, versionID);
  } else {
    // The version ID is not passed here; the choice reaches the facade through the narrowed
    // version list in detail.
    document = logicCmd->createDocFromPlan(detail, context, workspace);
  }
  if (document == UIDRef::gNull) return kZOLTLogicNoResultError;
  InterfacePtr<IScript> docScript(document, PMIID(IScript::kDefaultIID));
  if (!docScript) {
    dtpSoftwareAssert(DTP_SRC, "docScript");
    return kZOLTLogicNoResultError;
  }
  ScriptData value;
  value.SetObject(docScript);
  appendScriptReturnData(data, target, kMountPlannedPage, value);
  return kSuccess;
}

ErrorCode inZOLTLogicCmdScriptProvider::handleEvent_XMLAction(IScriptRequestData* data, IScript* target) {
  if (ErrorCode check = checkScriptRequest(data, target)) return check;
  ErrorCode error = kSuccess;
  std::wstring xml;
  if (!getScriptParamString(xml, kXMLText, data, error)) return error;
  // The handler's text goes back to the script as it is and the method reports success whatever it
  // says, so a script must look in that text to learn how the action went.
  appendScriptReturnString(data, target, kXMLAction, dtpXMLActionHandler::perform(xml));
  return kSuccess;
}

// Ties the implementation ID to the class; the boss below then offers it as its IScriptProvider.
// In the table that follows, a method whose ID has no case in HandleMethod could be called by
// scripts but would always give 1.
ZHOST_IMPLEMENTATION(inZOLTLogicCmdScriptProvider, kinZOLTLogicCmdScriptProviderImpl);
ZHOST_CLASS(kinZOLTLogicCmdScriptProviderBoss, "kinZOLTLogicCmdScriptProviderBoss",
            {{PMIID(IScriptProvider::kDefaultIID), ImplementationID(kinZOLTLogicCmdScriptProviderImpl)}});
// The JavaScript names of the application object; parameters in the order scripts pass them.
ZHOST_SCRIPT_PROVIDER(kinZOLTLogicCmdScriptProviderBoss, "zoltLogicPluginObject",
                      {{kPluginObject, ScriptElementKind::kObject, "zoltLogicPluginObject", {}},
                       {kPluginProperty, ScriptElementKind::kProperty, "zoltLogicPlugin", {}},
                       {kConnect,
                        ScriptElementKind::kMethod,
                        "connectToDatabase",
                        {kServer, kUser, kPassword, kProxyServer, kProxyPort, kProxyUser, kProxyPassword}},
                       {kLoadPreferences, ScriptElementKind::kMethod, "loadPreferences", {kFileName}},
                       {kGetPreference, ScriptElementKind::kMethod, "getPreference", {kPreferenceKey}},
                       {kSetPreference, ScriptElementKind::kMethod, "setPreference", {kPropertyName, kPropertyValue}},
                       {kOpenDBDoc,
                        ScriptElementKind::kMethod,
                        "openDocumentFromZoltDb",
                        {kContextID, kWorkspaceID, kObjectID, kObjectTypeID, kDocOption}},
                       {kMountPlannedPage,
                        ScriptElementKind::kMethod,
                        "mountPlannedPage",
                        {kContextID, kWorkspaceID, kObjectID, kObjectTypeID, kVersionID}},
                       {kXMLAction, ScriptElementKind::kMethod, "xmlAction", {kXMLText}}});
