#include "dtpCatalogueCallHook.h"

#include <utility>

namespace {
std::function<void(struct soap*)>& catalogueHook() {
  static std::function<void(struct soap*)> hook;
  return hook;
}
}  // namespace

void setCatalogueCallHookForTesting(std::function<void(struct soap*)> hook) { catalogueHook() = std::move(hook); }

void dtpCatalogueCallHook(struct soap* soap) {
  if (soap && catalogueHook()) catalogueHook()(soap);
}
