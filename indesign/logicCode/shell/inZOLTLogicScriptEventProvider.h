#pragma once
// The script event object: what an event-handler script reaches of the event
// being raised, as app.zoltLogicEvent: event values by name, the event's
// document and page items, and the mounted items' associations. One object per
// session, standing for the session workspace like the plug-in's own object.

#include "CScriptProvider.h"

constexpr uint32 kinZOLTLogicScriptEventProviderImpl = 0xA7A19;
constexpr uint32 kinZOLTLogicScriptEventProviderBoss = 0xA7AE5;

class inZOLTLogicScriptEventProvider : public PrefsScriptProvider {
 public:
  explicit inZOLTLogicScriptEventProvider(IPMUnknown* boss);
  ErrorCode HandleMethod(ScriptID methodID, IScriptRequestData* data, IScript* target) override;
  ErrorCode AccessProperty(ScriptID propertyID, IScriptRequestData* data, IScript* target) override;

 private:
  ErrorCode activeDocument(IScriptRequestData* data, IScript* target);
  ErrorCode allPageItems(IScriptRequestData* data, IScript* target);
  ErrorCode getValue(IScriptRequestData* data, IScript* target);
  ErrorCode setValue(IScriptRequestData* data);
  ErrorCode associate(IScriptRequestData* data);
  ErrorCode destroy(IScriptRequestData* data);
};
