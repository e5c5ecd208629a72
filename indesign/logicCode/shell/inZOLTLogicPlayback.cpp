/*
 * Connects a playback run to the host by replacing its open, place and release hooks, which share
 * one document owned by a function-local static.
 */
#include "inZOLTLogicPlayback.h"

#include <memory>

#include "dtpDocument.h"
#include "dtpLogFunctions.h"
#include "dtpPlaybackRun.h"
#include "inZOLTPageFactory.h"
#include "performPlace.h"

namespace {
std::unique_ptr<dtpDocument>& current() {
  static std::unique_ptr<dtpDocument> document;
  return document;
}
}  // namespace

void inZOLTLogicPlayback::installHooks() {
  dtpPlaybackRun::Hooks hooks = dtpPlaybackRun::getHooks();
  hooks.openDocument = [](const std::wstring& path) {
    std::unique_ptr<dtpDocument> opened = inZOLTPageFactory::openDocument(path, false);
    // The assignment destroys the document held before; when opening fails, that one stays
    // current.
    if (opened) current() = std::move(opened);
  };
  hooks.performPlace = [](dtpPlaceData& placeData) { performPlace(current().get(), placeData, std::wstring()); };
  hooks.releaseDocument = [] { current().reset(); };
  dtpPlaybackRun::setHooks(std::move(hooks));
}
