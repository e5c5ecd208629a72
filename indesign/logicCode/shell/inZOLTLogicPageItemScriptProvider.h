#pragma once
// The plug-in's members of page-item script objects: placing server content
// into the frame, placedata XML actions, and the frame's link data.

#include "CScriptProvider.h"

constexpr uint32 kinZOLTLogicPageItemScriptProviderImpl = 0xA7A09;
constexpr uint32 kinZOLTLogicPageItemDataHolderScriptProviderImpl = 0xA7A1A;
constexpr uint32 kinZOLTLogicPageItemScriptProviderBoss = 0xA7AE3;
constexpr uint32 kinZOLTLogicPageItemDataHolderScriptProviderBoss = 0xA7AE4;

class inZOLTLogicPageItemScriptProvider : public CScriptProvider {
 public:
  using CScriptProvider::CScriptProvider;
  ErrorCode HandleMethod(ScriptID methodID, IScriptRequestData* data, IScript* target) override;

 private:
  // placeKind becomes the text type of the attribute place entry.
  ErrorCode HandleEvent_PropertyPlace(ScriptID methodID, int32 placeKind, IScriptRequestData* data, IScript* target);
  ErrorCode HandleEvent_XMLAction(IScriptRequestData* data, IScript* target);
};

class inZOLTLogicPageItemDataHolderScriptProvider : public CScriptProvider {
 public:
  using CScriptProvider::CScriptProvider;
  ErrorCode AccessProperty(ScriptID propertyID, IScriptRequestData* data, IScript* target) override;
};
