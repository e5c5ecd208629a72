#pragma once
// What one update of placed content may change: which attributes, assets and
// tables are refreshed, how forcefully, and for which object. Built in code or
// read from an "updateOptions" element; never written.

#include <cstdint>
#include <set>

#include "dtpAttribID.h"
#include "dtpZOLTObjectRef.h"

class dtpXMLElement;

class dtpUpdateOptions {
 public:
  // Every flag off, no sets, counts displayed, whole range (-1, -1).
  dtpUpdateOptions() = default;
  // The three all-flags and an update range; everything else as by default.
  dtpUpdateOptions(bool allAttr, bool allAsset, bool allTable, long rangeStart, long rangeEnd);
  // Update everything, template sections, repeat areas and attribute groups included.
  explicit dtpUpdateOptions(bool forced);
  // An element of another name gives the defaults.
  explicit dtpUpdateOptions(const dtpXMLElement& element);
  dtpUpdateOptions(const dtpUpdateOptions&) = default;
  dtpUpdateOptions& operator=(const dtpUpdateOptions&) = default;

  // An ID without attribute text is never included, whatever the all-flags say.
  // Attributes match on A and TP only; assets and tables also on AR.
  bool isAttrIncluded(const dtpAttribID& id) const;
  bool isAssetIncluded(const dtpAttribID& id) const;
  bool isTableIncluded(const dtpAttribID& id) const;
  // True when no object restriction is set.
  bool isObjectIncluded(const dtpZOLTObjectRef& ref) const;

  bool allAttr = false;
  bool allAsset = false;
  bool allTable = false;
  std::set<dtpAttribID> attribSet;  // "attribUpdate" type 0
  std::set<dtpAttribID> assetSet;   // type 1
  std::set<dtpAttribID> tableSet;   // type 2
  bool forced = false;
  bool dontUpdateValue = false;
  bool templateSection = false;
  bool repeatArea = false;
  bool forcedAttribGroups = false;  // not stored in the element
  bool tryTableContent = false;
  int32_t versionChange = 0;  // 2: every ID is relinked
  bool displayUpdateCount = true;
  dtpZOLTObjectRef objectRestriction;  // "O", "OT"
  int64_t rangeStart = -1;             // text range of a frame update; -1 the whole story
  int64_t rangeEnd = -1;
};
