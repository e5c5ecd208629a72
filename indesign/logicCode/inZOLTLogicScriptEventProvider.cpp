#include "inZOLTLogicScriptEventProvider.h"

#include <string>

#include "ScriptRunner.h"
#include "dtpLogFunctions.h"
#include "dtpPerformance.h"
#include "dtpZOLTLogicEvent.h"
#include "dtpZOLTStringUtils.h"

namespace {

const char* const kObjectName = "zoltLogicEvent";
const char* const kCategory = "dtpZOLTLogicEvent";

// Error codes returned to scripts.
constexpr ErrorCode kZOLTLogicFailureError = 0xA7A00;
constexpr ErrorCode kZOLTLogicParameterError = 0xA7A01;
constexpr ErrorCode kZOLTLogicNoResultError = 0xA7A03;

// Script texts may hold any character: the log gets them as UTF-8.
std::string utf8(const std::wstring& text) { return dtpZOLTStringUtils::toUTF8(text); }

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
  dtpLogCategoryMessage(DTP_SRC, kLogDebug, kCategory, "enter getValue(%s)\n", utf8(name).c_str());
  std::wstring value = dtpZOLTLogicEvent::getInstance().getValue(name);
  call.result = zhost::ScriptValue::string(dtpZOLTStringUtils::toUTF8(value));
  dtpLogCategoryMessage(DTP_SRC, kLogDebug, kCategory, "done getValue(%s)\n", utf8(name).c_str());
  return kSuccess;
}

ErrorCode setValue(zhost::ScriptCall& call) {
  std::wstring name, value;
  if (!stringParameter(call, 0, name) || !stringParameter(call, 1, value)) {
    call.errorMessage = "setValue needs the value name and the value as texts";
    return kZOLTLogicParameterError;
  }
  if (!dtpZOLTLogicEvent::getInstance().setValue(name, value)) {
    dtpLogCategoryMessage(DTP_SRC, kLogError, kCategory, "Unable to set value %s to %s", utf8(name).c_str(),
                          utf8(value).c_str());
    return kZOLTLogicNoResultError;
  }
  return kSuccess;
}

ErrorCode readOnly(zhost::ScriptCall& call) {
  call.errorMessage = "the property is read-only";
  return kZOLTLogicFailureError;
}

// The host object a script passed; false when the parameter is missing or no
// host object of that type.
bool objectParameter(const zhost::ScriptCall& call, std::size_t index, const char* type, UIDRef& ref) {
  if (index >= call.arguments.size()) return false;
  const zhost::ScriptValue& value = call.arguments[index];
  if (value.kind() != zhost::ScriptValue::kObject || value.objectType() != type) return false;
  ref = value.objectRef();
  return true;
}

ErrorCode activeDocument(zhost::ScriptCall& call) {
  dtpLogCategoryMessage(DTP_SRC, kLogDebug, kCategory, "enter activeDocument\n");
  call.result = zhost::ScriptValue::object(inZOLTLogicScriptEventProvider::kDocumentType,
                                           dtpZOLTLogicEvent::getInstance().getDocumentRef());
  dtpLogCategoryMessage(DTP_SRC, kLogDebug, kCategory, "done activeDocument\n");
  return kSuccess;
}

ErrorCode allPageItems(zhost::ScriptCall& call) {
  dtpLogCategoryMessage(DTP_SRC, kLogDebug, kCategory, "enter allPageItems\n");
  // The mounted items, the event's page item and the items mounted for the
  // current place entry all come through host page-item helpers, which the
  // event cannot reach yet: the list is empty.
  call.result = zhost::ScriptValue::list({});
  dtpLogCategoryMessage(DTP_SRC, kLogDebug, kCategory, "done allPageItems\n");
  return kSuccess;
}

std::int32_t mountItemCount() {
  const dtpZOLTLogicEvent::MountItems* items = dtpZOLTLogicEvent::getInstance().getMountItemsConst();
  return items ? std::int32_t(items->size()) : -1;
}

ErrorCode associate(zhost::ScriptCall& call) {
  UIDRef item;
  if (call.arguments.empty() || call.arguments[0].kind() != zhost::ScriptValue::kNumber ||
      !objectParameter(call, 1, inZOLTLogicScriptEventProvider::kPageItemType, item)) {
    call.errorMessage = "associate needs an index and a page item";
    return kZOLTLogicParameterError;
  }
  auto index = std::int32_t(call.arguments[0].asNumber());
  // Associating needs the generic page item of the host item and the template
  // item at the index; neither reaches the event yet, so it cannot succeed.
  dtpLogCategoryMessage(DTP_SRC, kLogError, kCategory, "Failed to associate index %d, list size %d", index,
                        mountItemCount());
  return kZOLTLogicNoResultError;
}

ErrorCode destroy(zhost::ScriptCall& call) {
  UIDRef item;
  if (!objectParameter(call, 0, inZOLTLogicScriptEventProvider::kPageItemType, item)) {
    call.errorMessage = "destroy needs a page item";
    return kZOLTLogicParameterError;
  }
  // No template item can take the item over yet: nothing accepts it.
  dtpLogCategoryMessage(DTP_SRC, kLogError, kCategory, "Item not destroyed, %d, %d",
                        std::int32_t(item.GetUID().Get()), mountItemCount());
  return kZOLTLogicNoResultError;
}

// Script methods are timed under their script names.
zhost::ScriptMember timed(const char* name, ErrorCode (*method)(zhost::ScriptCall&)) {
  return [name, method](zhost::ScriptCall& call) {
    dtpPerformance::Item timing(dtpPerformance::kScriptAction, std::string(name));
    return method(call);
  };
}

}  // namespace

void inZOLTLogicScriptEventProvider::define() {
  zhost::ScriptObjectModel& model = zhost::ScriptObjectModel::instance();
  if (model.hasObject(kObjectName)) return;
  model.defineMethod(kObjectName, "getValue", timed("getValue", getValue));
  model.defineMethod(kObjectName, "setValue", timed("setValue", setValue));
  model.defineProperty(kObjectName, "activeDocument", activeDocument, readOnly);
  model.defineProperty(kObjectName, "allPageItems", allPageItems, readOnly);
  model.defineMethod(kObjectName, "associate", timed("associate", associate));
  model.defineMethod(kObjectName, "destroy", timed("destroy", destroy));
}
