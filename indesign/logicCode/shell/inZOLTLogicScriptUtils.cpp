/*
 * Moves values between host script requests and C++ types and puts a common frame around script
 * methods. The typed readers all go through readScriptData; the single-value ones convert into a
 * local and assign the output last, so a failed read leaves the caller's value alone. String,
 * bool, real and int readers are thin layers over the PMString, bool16 and PMReal ones. The typed
 * return writers wrap their value in a ScriptData and share appendScriptReturnData.
 * runScriptMethod adds logging, timing and error translation to a handler, while
 * checkScriptRequest and getScriptTargetRef check what the call is aimed at.
 */
#include "inZOLTLogicScriptUtils.h"

#include <cmath>

#include "CAlert.h"
#include "IScriptUtils.h"
#include "ISession.h"
#include "InterfacePtr.h"
#include "UIDRef.h"
#include "dtpLogFunctions.h"
#include "dtpPerformance.h"
#include "dtpZOLTStringUtils.h"
#include "inZOLTHostGlue.h"
#include "inZOLTLogicUtils.h"
#include "indtpZOLTUtils.h"

namespace {

// The request's value for the ID, with the checks all readers share.
bool readScriptData(ScriptData& out, ScriptID id, IScriptRequestData* data, ErrorCode& error) {
  // error is written only on failure here, so a caller that returns it after a successful read
  // must have set it to kSuccess beforehand.
  if (!data || !data->HasRequestData(id)) {
    error = kZOLTLogicParameterError;
    return false;
  }
  if (data->ExtractRequestData(id, out) != kSuccess) {
    error = kZOLTLogicFailureError;
    return false;
  }
  return true;
}

}  // namespace

bool getScriptParamPMString(PMString& value, ScriptID id, IScriptRequestData* data, ErrorCode& error) {
  ScriptData scriptData;
  if (!readScriptData(scriptData, id, data, error)) return false;
  PMString read;
  if (scriptData.GetPMString(read) != kSuccess) {
    error = kZOLTLogicParameterError;
    return false;
  }
  value = read;
  return true;
}

bool getScriptParamString(std::wstring& value, ScriptID id, IScriptRequestData* data, ErrorCode& error) {
  PMString read;
  if (!getScriptParamPMString(read, id, data, error)) return false;
  value = fromPMString(read, false);
  return true;
}

bool getScriptParamBool16(bool16& value, ScriptID id, IScriptRequestData* data, ErrorCode& error) {
  ScriptData scriptData;
  if (!readScriptData(scriptData, id, data, error)) return false;
  bool16 read = false;
  if (scriptData.GetBoolean(read) != kSuccess) {
    error = kZOLTLogicParameterError;
    return false;
  }
  value = read;
  return true;
}

bool getScriptParamBool(bool& value, ScriptID id, IScriptRequestData* data, ErrorCode& error) {
  bool16 read = false;
  if (!getScriptParamBool16(read, id, data, error)) return false;
  // Only the value 1 counts as true.
  value = read == 1;
  return true;
}

bool getScriptParamPMReal(PMReal& value, ScriptID id, IScriptRequestData* data, ErrorCode& error) {
  ScriptData scriptData;
  if (!readScriptData(scriptData, id, data, error)) return false;
  PMReal read;
  if (scriptData.GetPMReal(read) != kSuccess) {
    error = kZOLTLogicParameterError;
    return false;
  }
  value = read;
  return true;
}

bool getScriptParamReal(double& value, ScriptID id, IScriptRequestData* data, ErrorCode& error) {
  PMReal read = 0;
  if (!getScriptParamPMReal(read, id, data, error)) return false;
  value = read.ToDouble();
  return true;
}

bool getScriptParamInt(int32& value, ScriptID id, IScriptRequestData* data, ErrorCode& error) {
  PMReal read = 0;
  if (!getScriptParamPMReal(read, id, data, error)) return false;
  // A script number need not fit: converting one that does not is undefined.
  double truncated = std::trunc(read.ToDouble());
  // The range is tested after truncation, so 2147483647.9 becomes 2147483647 and is accepted,
  // while 2147483648 is refused; -3.7 gives -3. isfinite is needed for NaN, which would slip
  // through both comparisons because each of them is false for it.
  if (!std::isfinite(truncated) || truncated < -2147483648.0 || truncated > 2147483647.0) {
    error = kZOLTLogicParameterError;
    return false;
  }
  value = int32(truncated);
  return true;
}

bool getScriptParamObject(IScript*& value, ScriptID id, IScriptRequestData* data, ErrorCode& error) {
  ScriptData scriptData;
  if (!readScriptData(scriptData, id, data, error)) return false;
  IScript* object = scriptData.QueryObject();
  if (!object) {
    error = kZOLTLogicParameterError;
    return false;
  }
  // The old object is released only once the new one is in hand, so a failed read keeps it. The
  // caller must pass null or a pointer whose reference it owns, and has to release the new object
  // itself.
  if (value) value->Release();
  value = object;
  return true;
}

bool getScriptParamPMStringList(std::vector<PMString>& values, ScriptID id, IScriptRequestData* data,
                                ErrorCode& error) {
  ScriptData scriptData;
  if (!readScriptData(scriptData, id, data, error)) return false;
  ScriptListData list;
  if (scriptData.GetList(list) != kSuccess) {
    // Takes over the reference returned by QueryUtils and releases it when the block ends.
    InterfacePtr<IScriptErrorUtils> errors(
        static_cast<IScriptErrorUtils*>(UtilsBoss::QueryUtils(PMIID(IScriptErrorUtils::kDefaultIID))));
    // For a value that is not a list, the host's error utility supplies the code; without the
    // utility it is a plain parameter error. The return value follows that code, so a kSuccess
    // from the utility counts as a read that appended nothing.
    error = errors ? errors->SetWrongParameterTypeErrorData(data, id, 0x770D) : kZOLTLogicParameterError;
    return error == kSuccess;
  }
  // Strings are appended as they are read, after whatever values already held. If the third
  // element is not a string, the first two stay in values although the result is false.
  for (const ScriptData& element : list) {
    PMString text;
    if (element.GetPMString(text) != kSuccess) {
      error = kZOLTLogicParameterError;
      return false;
    }
    values.push_back(text);
  }
  error = kSuccess;
  return true;
}

bool getScriptParamStringList(std::vector<std::wstring>& values, ScriptID id, IScriptRequestData* data,
                              ErrorCode& error) {
  // Reading into a local list first means that a failure adds nothing to values, unlike in the
  // PMString version.
  std::vector<PMString> read;
  if (!getScriptParamPMStringList(read, id, data, error)) return false;
  for (const PMString& text : read) values.push_back(fromPMString(text, false));
  return true;
}

bool hasScriptParam(IScriptRequestData* data, ScriptID id) { return data && data->HasRequestData(id); }

bool extractScriptParam(IScriptRequestData* data, ScriptID id, ScriptData& out) {
  // Unlike the typed readers this sets no error code and leaves the check of the value's type to
  // the caller.
  return data && data->ExtractRequestData(id, out) == kSuccess;
}

void appendScriptReturnData(IScriptRequestData* data, IScript* target, ScriptID id, const ScriptData& value) {
  // The one place where results are handed to the host; without a request the value is dropped
  // silently.
  if (data) data->AppendReturnData(target, id, value);
}

void appendScriptReturnString(IScriptRequestData* data, IScript* target, ScriptID id, const std::wstring& value) {
  ScriptData scriptData;
  scriptData.SetPMString(toPMString(value));
  appendScriptReturnData(data, target, id, scriptData);
}

void appendScriptReturnBool(IScriptRequestData* data, IScript* target, ScriptID id, bool value) {
  ScriptData scriptData;
  scriptData.SetBoolean(value);
  appendScriptReturnData(data, target, id, scriptData);
}

void appendScriptReturnReal(IScriptRequestData* data, IScript* target, ScriptID id, double value) {
  ScriptData scriptData;
  scriptData.SetPMReal(value);
  appendScriptReturnData(data, target, id, scriptData);
}

std::wstring getScriptMethodName(IScriptRequestData* data, ScriptID methodID) {
  // runScriptMethod uses the name as a timing label, so a failed lookup gives an empty name and
  // does not stop the method.
  if (!data) {
    dtpSoftwareAssert(DTP_SRC, "pData");
    return std::wstring();
  }
  InterfacePtr<IScriptUtils> utils(static_cast<IScriptUtils*>(UtilsBoss::QueryUtils(PMIID(IScriptUtils::kDefaultIID))));
  // One method ID can have different names in different scripting languages, so the info manager
  // is chosen by the client that made the request.
  IScriptInfoManager* scriptInfoManager = utils ? utils->GetScriptInfoManager(data->GetRequestClient()) : nil;
  if (!scriptInfoManager) {
    dtpSoftwareAssert(DTP_SRC, "scriptInfoManager");
    return std::wstring();
  }
  return fromPMString(scriptInfoManager->GetElementName(methodID, 4));
}

void serverLog(const std::wstring& message, bool isError) {
  dtpLogCategoryMessage(DTP_SRC, kLogDebug, "serverLog", "Message %ls, error %d", message.c_str(), isError ? 1 : 0);
  if (!indtpZOLTUtils::isServerMode()) return;
  if (isError)
    CAlert::ErrorAlert(toPMString(message));
  else
    CAlert::InformationAlert(toPMString(message));
}

void serverLog(const char* message, bool isError) { serverLog(dtpZOLTStringUtils::fromUTF8(message), isError); }

UIDRef getScriptTargetRef(IScript* target) {
  if (!target) return UIDRef::gNull;
  UIDRef ref = ::GetUIDRef(target);
  // A target whose object no longer exists is answered like a null target, so callers need just
  // one comparison with gNull.
  return ref.ExistsInDB() ? ref : UIDRef::gNull;
}

void displayErrorsOnScriptDocument(IScript* target) {
  UIDRef object = getScriptTargetRef(target);
  if (object == UIDRef::gNull) return;
  // The document is found through the target's database, so the script object may be any object
  // inside the document.
  UIDRef document = inZOLTLogicUtils::getDocumentUIDRef(object.GetDataBase());
  if (document != UIDRef::gNull) inZOLTLogicUtils::displayErrorsOnDocument(document);
}

ErrorCode runScriptMethod(const char* startLine, const char* endLine, ScriptID methodID, IScriptRequestData* data,
                          const std::function<ErrorCode()>& handler) {
  // Both lines are format strings: startLine receives the method ID, endLine the method ID and
  // then the result. Their placeholders must match these int32 arguments in number and type.
  dtpLogCategoryMessage(DTP_SRC, kLogDebug, "script", startLine, int32(methodID));
  // Open until the method returns, after its end line.
  dtpPerformance::Item timing(dtpPerformance::kScriptAction, getScriptMethodName(data, methodID));
  ErrorCode result = handler();
  // Translated before the end line is written, so the log shows the code that the script receives.
  if (result == 1) result = kZOLTLogicFailureError;
  dtpLogCategoryMessage(DTP_SRC, kLogDebug, "script", endLine, int32(methodID), int32(result));
  return result;
}

ErrorCode checkScriptRequest(IScriptRequestData* data, IScript* target) {
  if (!data) return kZOLTLogicFailureError;
  // Kept apart from the next check because getScriptTargetRef gives the same answer for a null
  // target and for a vanished object, while the two cases have different error codes.
  if (!target) return kZOLTLogicParameterError;
  if (getScriptTargetRef(target) == UIDRef::gNull) return kZOLTLogicFailureError;
  return kSuccess;
}
