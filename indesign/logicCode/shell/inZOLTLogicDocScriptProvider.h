#pragma once
// The plug-in's members of document script objects: saving to the server,
// updating, layer versions, replacing and relinking content, mounting plans,
// JPEG and PDF exports, the document's link data and document XML actions.

#include <map>
#include <string>

#include "CScriptProvider.h"

constexpr uint32 kinZOLTLogicDocScriptProviderImpl = 0xA7A0E;
constexpr uint32 kinZOLTLogicDocScriptProviderBoss = 0xA7AE1;

class inZOLTLogicDocScriptProvider : public CScriptProvider {
 public:
  explicit inZOLTLogicDocScriptProvider(IPMUnknown* boss);
  ~inZOLTLogicDocScriptProvider() override;
  ErrorCode HandleMethod(ScriptID methodID, IScriptRequestData* data, IScript* target) override;
  ErrorCode AccessProperty(ScriptID propertyID, IScriptRequestData* data, IScript* target) override;

 private:
  ErrorCode handleEvent_SaveToDB(IScriptRequestData* data, IScript* target);
  ErrorCode handleEvent_Update(IScriptRequestData* data, IScript* target);
  ErrorCode handleEvent_LayerAction(IScriptRequestData* data, IScript* target);
  ErrorCode handleEvent_ChangePlaced(IScriptRequestData* data, IScript* target);
  ErrorCode handleEvent_RelinkDocument(IScriptRequestData* data, IScript* target);
  ErrorCode handleEvent_MountPlannedPage(IScriptRequestData* data, IScript* target);
  ErrorCode handleEvent_ExportJPEG(IScriptRequestData* data, IScript* target);
  ErrorCode handleEvent_ExportPDF(IScriptRequestData* data, IScript* target);
  ErrorCode handleEvent_XMLAction(IScriptRequestData* data, IScript* target);

  // The XML actions answered here rather than by the document dispatcher.
  std::map<std::wstring, int> fActions;
};
