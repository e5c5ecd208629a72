#pragma once
// The relinking of a document's assets to the server's current files. The
// asset frames register every asset they are about to relink and report each
// one relinked, so that the run can count them and name those left over.

#include <cstdint>
#include <set>
#include <string>

#include "dtpZOLTObjectRef.h"

class dtpRelinkAssetHandler {
 public:
  // Created on first use.
  static dtpRelinkAssetHandler& getInstance();
  // Drops the instance; the next getInstance makes a fresh one.
  static void resetForTesting();

  static std::wstring getActionName();

  // An empty reference is ignored.
  void addAssetToRelink(const dtpZOLTObjectRef& asset);
  // Counts the asset as done; it is no longer to relink.
  void setAssetRelinked(const dtpZOLTObjectRef& asset);

  int64_t getDoneCount() const { return doneCount; }
  const std::set<dtpZOLTObjectRef>& getAssetsToRelink() const { return assetsToRelink; }

 private:
  int64_t doneCount = 0;
  std::set<dtpZOLTObjectRef> assetsToRelink;
};
