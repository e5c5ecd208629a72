#include "inZOLTLogicScriptEventProvider.h"

#include <string>

#include "ScriptRunner.h"
#include "dtpLogFunctions.h"
#include "dtpZOLTLogicEvent.h"
#include "dtpZOLTStringUtils.h"

namespace {

const char* const kObjectName = "zoltLogicEvent";
const char* const kCategory = "dtpZOLTLogicEvent";

// Error codes returned to scripts.
constexpr ErrorCode kZOLTLogicParameterError = 0xA7A01;
constexpr ErrorCode kZOLTLogicNoResultError = 0xA7A03;

// A text parameter by position; false when it is missing or not a text.
bool stringParameter(const zhost::ScriptCall& call, std::size_t index, std::wstring& out) {
  if (index >= call.arguments.size() || call.arguments[index].kind() != zhost::ScriptValue::kString) return false;
  out = dtpZOLTStringUtils::fromUTF8(call.arguments[index].asString());
  return true;
}

ErrorCode getValue(zhost::ScriptCall& call) {
  std::wstring name;
  if (!stringParameter(call, 0, name)) {
    call.errorMessage = "getValue needs the value name as a text";
    return kZOLTLogicParameterError;
  }
  dtpLogCategoryMessage(DTP_SRC, kLogDebug, kCategory, "enter getValue(%ls)\n", name.c_str());
  std::wstring value = dtpZOLTLogicEvent::getInstance().getValue(name);
  call.result = zhost::ScriptValue::string(dtpZOLTStringUtils::toUTF8(value));
  dtpLogCategoryMessage(DTP_SRC, kLogDebug, kCategory, "done getValue(%ls)\n", name.c_str());
  return kSuccess;
}

ErrorCode setValue(zhost::ScriptCall& call) {
  std::wstring name, value;
  if (!stringParameter(call, 0, name) || !stringParameter(call, 1, value)) {
    call.errorMessage = "setValue needs the value name and the value as texts";
    return kZOLTLogicParameterError;
  }
  if (!dtpZOLTLogicEvent::getInstance().setValue(name, value)) {
    dtpLogCategoryMessage(DTP_SRC, kLogError, kCategory, "Unable to set value %ls to %ls", name.c_str(),
                          value.c_str());
    return kZOLTLogicNoResultError;
  }
  return kSuccess;
}

}  // namespace

void inZOLTLogicScriptEventProvider::define() {
  zhost::ScriptObjectModel& model = zhost::ScriptObjectModel::instance();
  if (model.hasObject(kObjectName)) return;
  model.defineMethod(kObjectName, "getValue", getValue);
  model.defineMethod(kObjectName, "setValue", setValue);
}
