#pragma once
// The relinking of a document's assets to the server's current files. The
// asset frames register every asset they are about to relink and report each
// one relinked, so that the run can count them and name those left over.

#include <cstdint>
#include <set>
#include <string>

#include "dtpPageItemIteratorFilter.h"
#include "dtpZOLTObjectRef.h"

class dtpDocument;
class dtpPageItem;

class dtpRelinkAssetHandler {
 public:
  dtpRelinkAssetHandler();

  // Created on first use.
  static dtpRelinkAssetHandler& getInstance();
  // As made on first use again (defined with the tests).
  static void resetForTesting();

  static std::wstring getActionName();

  // An empty reference is ignored.
  void addAssetToRelink(const dtpZOLTObjectRef& asset);
  // Counts the asset as done; it is no longer to relink.
  void setAssetRelinked(const dtpZOLTObjectRef& asset);

  // Relinks every asset of the document and answers the "relinkAssets" reply
  // element. The user is told the outcome; with missingOnly only files that
  // are gone are relinked, and a run without failures is only logged.
  std::wstring perform(dtpDocument& document, bool missingOnly);
  // Asset frames, the cells of tables and the members of other items.
  void relinkItem(dtpPageItem* item, bool missingOnly);

  int64_t getDoneCount() const { return doneCount; }
  const std::set<dtpZOLTObjectRef>& getAssetsToRelink() const { return assetsToRelink; }

 private:
  dtpPageItemIteratorFilter filter;
  dtpPageItemIteratorFilter memberFilter;
  int64_t doneCount = 0;
  std::set<dtpZOLTObjectRef> assetsToRelink;
};
