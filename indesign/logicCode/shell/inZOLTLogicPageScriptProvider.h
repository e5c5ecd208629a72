#pragma once
// The plug-in's members of page script objects: placing a server object at a
// position within the page's margins, placedata XML actions, and the page's
// place data.

#include "CScriptProvider.h"

constexpr uint32 kinZOLTLogicPageScriptProviderImpl = 0xA7A13;
constexpr uint32 kinZOLTLogicPageScriptProviderBoss = 0xA7AE2;

class inZOLTLogicPageScriptProvider : public CScriptProvider {
 public:
  using CScriptProvider::CScriptProvider;
  ErrorCode HandleMethod(ScriptID methodID, IScriptRequestData* data, IScript* target) override;
  ErrorCode AccessProperty(ScriptID propertyID, IScriptRequestData* data, IScript* target) override;

 private:
  ErrorCode handleEvent_ObjectPlace(IScriptRequestData* data, IScript* target);
  ErrorCode handleEvent_XMLAction(IScriptRequestData* data, IScript* target);
};
