/*
 * Registers the plug-in's error codes with the host and supplies the text shown for them. A code
 * leads through the error table to a string key, and the key through the string table to the
 * English text. GetUserErrorString then adds the last error held by the log.
 */
#include "inZOLTLogicErrorStringService.h"

#include "HostRegistry.h"
#include "dtpLog.h"
#include "inZOLTHostGlue.h"

namespace {
// Used for the registration and by the constructor; both must name the same table or the codes are
// not found.
constexpr int32 kErrorStringTable = 650;
}

ZHOST_IMPLEMENTATION(inZOLTLogicErrorStringService, kinZOLTLogicErrorStringServiceImpl);
ZHOST_CLASS(kinZOLTLogicErrorStringServiceBoss, "kinZOLTLogicErrorStringServiceBoss",
            {{PMIID(IErrorStringService::kDefaultIID), ImplementationID(kinZOLTLogicErrorStringServiceImpl)}});
ZHOST_SERVICE(zhost::ServiceKind::kErrorString, kinZOLTLogicErrorStringServiceBoss);
// Each key must be spelled exactly as in the string table below, since the text is found by it.
ZHOST_ERROR_STRINGS(kErrorStringTable, {{kZOLTLogicFailureError, "0xa7a00kZOLTLogicFailureErrorKey"},
                                        {kZOLTLogicParameterError, "0xa7a00kZOLTLogicParameterErrorKey"},
                                        {kZOLTLogicNoResultError, "0xa7a00kZOLTLogicNoResultErrorKey"}});
ZHOST_STRINGS({{"0xa7a00kZOLTLogicFailureErrorKey", "The zoltlink operation failed"},
               {"0xa7a00kZOLTLogicParameterErrorKey", "A parameter of the zoltlink operation is missing or wrong"},
               {"0xa7a00kZOLTLogicNoResultErrorKey", "The zoltlink operation gave no result"}});

inZOLTLogicErrorStringService::inZOLTLogicErrorStringService(IPMUnknown* boss)
    : CErrorStringService(boss, PluginID(0xA7A00), kErrorStringTable) {}

// With "disk full" as last error, the failure code reads "The zoltlink operation failed (disk
// full)". With no last error the text of the base class is returned as it is.
PMString inZOLTLogicErrorStringService::GetUserErrorString(ErrorCode code, int32 context) {
  PMString text = CErrorStringService::GetUserErrorString(code, context);
  std::wstring lastError = dtpLog::getInstance().getLastError();
  if (!lastError.empty()) {
    // The key of the table entry must be resolved before text is appended to it.
    text.Translate();
    text.Append(" (");
    text.Append(toPMString(lastError));
    text.Append(")");
  }
  return text;
}
