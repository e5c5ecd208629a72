/*
 * Registers one responder, instantiated once, for several signals.
 */
#include "inZOLTUIServiceProvider.h"

#include "HostRegistry.h"

ZHOST_IMPLEMENTATION(inZOLTUIServiceProvider, 0xA7B5C);
// The boss is defined in the plug-in's bosses.json.
ZHOST_SERVICE(zhost::ServiceKind::kResponder, 0xA7BF2);

void inZOLTUIServiceProvider::GetName(PMString* name) {
  if (name) *name = PMString("inZOLTUI Responder Service");
}

// These IDs must match the ones Respond tests for: it ignores any other service, so a signal added
// here also needs a branch there.
void inZOLTUIServiceProvider::GetServiceIDs(std::vector<uint32>& serviceIDs) {
  serviceIDs = {kAfterNewDocSignalResponderService, kAfterOpenDocSignalResponderService,
                kBeforeCloseDocSignalResponderService, kFrontViewChangedSignalResponderService};
}

int32 inZOLTUIServiceProvider::GetInstantiationPolicy() { return kInstantiateOnce; }
