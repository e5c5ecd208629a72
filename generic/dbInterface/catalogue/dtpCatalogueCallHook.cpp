/*
 * Passes a call's context to the installed function; a null context or an empty slot does nothing.
 */
#include "dtpCatalogueCallHook.h"

#include <utility>

std::function<void(struct soap*)>& dtpCatalogueCallHookSlot() {
  static std::function<void(struct soap*)> hook;
  return hook;
}

void dtpCatalogueCallHook(struct soap* soap) {
  if (soap && dtpCatalogueCallHookSlot()) dtpCatalogueCallHookSlot()(soap);
}
