/*
 * Keeps the application preferences on the host's workspace and streams them as XML text.
 * ReadWrite serves saving and loading alike, and changes are announced to the host through
 * PreDirty.
 */
#include "inZOLTLogicAppPersistData.h"

#include "HostRegistry.h"
#include "IPMStream.h"
#include "ISession.h"
#include "inZOLTHostGlue.h"

const ImplementationID kinZOLTLogicAppPersistDataImpl{0xA7A10};

ZHOST_PERSIST_IMPLEMENTATION(inZOLTLogicAppPersistData, 0xA7A10);
ZHOST_ADD_IN(kWorkspaceBoss.Get(), {{PMIID(IinZOLTLogicAppPersistData::kDefaultIID), ImplementationID(0xA7A10)}});

inZOLTLogicAppPersistData::inZOLTLogicAppPersistData(IPMUnknown* boss) : CPMUnknown(boss) {}

void inZOLTLogicAppPersistData::setDataHolder(const dtpZOLTAppDataHolder& newHolder) {
  // Equal preferences return early, so the workspace is not marked as changed for nothing.
  if (newHolder == holder) return;
  // PreDirty must come before the change to persistent data.
  PreDirty(kInvalidImpl, true);
  holder = newHolder;
}

void inZOLTLogicAppPersistData::ReadWrite(IPMStream* stream, ImplementationID) {
  std::wstring text = holder.toXMLString();
  streamWideString(stream, text);
  holder.fromXMLString(text);
  // Stored text that does not come back unchanged is saved anew next time.
  if (stream->IsReading() && holder.toXMLString() != text) PreDirty(kInvalidImpl, true);
}
