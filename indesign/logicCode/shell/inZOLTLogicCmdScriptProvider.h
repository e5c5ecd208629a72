#pragma once
// The plug-in's application-level script object (app.zoltLogicPlugin):
// connecting, preferences, server documents, plan documents and global XML
// actions.

#include <string>

#include "CScriptProvider.h"

class dtpDocument;
class dtpObjectDetail;

constexpr uint32 kinZOLTLogicCmdScriptProviderImpl = 0xA7A0A;
constexpr uint32 kinZOLTLogicCmdScriptProviderBoss = 0xA7AE0;

class inZOLTLogicCmdScriptProvider : public PrefsScriptProvider {
 public:
  explicit inZOLTLogicCmdScriptProvider(IPMUnknown* boss);
  ErrorCode HandleMethod(ScriptID methodID, IScriptRequestData* data, IScript* target) override;

  // Returns the document's script object as the method's result: 0, or 0xA7A03
  // without document, helper or scripting interface.
  static ErrorCode setDocScriptReturnValue(const dtpDocument* document, IScriptRequestData* data, IScript* target,
                                           ScriptID methodID);
  // Narrows the plan's variants to the one whose version (or a price
  // variant's version) is the ID; a price variant's ID becomes its parent's.
  static void selectPlanVariant(dtpObjectDetail& detail, std::wstring& versionObjectID);

 private:
  ErrorCode handleEvent_Connect(IScriptRequestData* data, IScript* target);
  ErrorCode handleEvent_LoadPreferences(IScriptRequestData* data, IScript* target);
  ErrorCode handleEvent_GetPreference(IScriptRequestData* data, IScript* target);
  ErrorCode handleEvent_SetPreference(IScriptRequestData* data, IScript* target);
  ErrorCode handleEvent_OpenDBDoc(IScriptRequestData* data, IScript* target);
  ErrorCode handleEvent_MountPlannedPage(IScriptRequestData* data, IScript* target);
  ErrorCode handleEvent_XMLAction(IScriptRequestData* data, IScript* target);
};
