#include "dtpRelinkAssetHandler.h"

#include <memory>

namespace {
std::unique_ptr<dtpRelinkAssetHandler>& instanceSlot() {
  static std::unique_ptr<dtpRelinkAssetHandler> instance;
  return instance;
}
}  // namespace

dtpRelinkAssetHandler& dtpRelinkAssetHandler::getInstance() {
  auto& slot = instanceSlot();
  if (!slot) slot = std::make_unique<dtpRelinkAssetHandler>();
  return *slot;
}

void dtpRelinkAssetHandler::resetForTesting() { instanceSlot().reset(); }

std::wstring dtpRelinkAssetHandler::getActionName() { return L"relinkAssets"; }

void dtpRelinkAssetHandler::addAssetToRelink(const dtpZOLTObjectRef& asset) {
  if (!asset.isEmpty()) assetsToRelink.insert(asset);
}

void dtpRelinkAssetHandler::setAssetRelinked(const dtpZOLTObjectRef& asset) {
  ++doneCount;
  assetsToRelink.erase(asset);
}
