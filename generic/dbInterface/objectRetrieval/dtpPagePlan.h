#pragma once
// The server's layout of one planned page: size, the documents and pages it
// refers to, its cells and its variants.

#include <string>
#include <vector>

#include "dtpPageCell.h"
#include "dtpPlanVariant.h"
#include "dtpZOLTObjectRef.h"

class dtpPagePlan {
 public:
  std::wstring status;
  dtpZOLTObjectRef publicationTemplateObjectID;  // "DTPDocument"
  dtpZOLTObjectRef actualPageObjectID;           // "Actual Page"
  dtpZOLTObjectRef pageTemplateObjectID;         // "DTPDocument"
  dtpZOLTObjectRef pickupPageID;                 // "Actual Page"
  double width = 0;
  double height = 0;
  // These three defaults are also what an object without a plan carries.
  int documentPageCount = 2;
  int pubTemplateSpreadIndexForLeftPage = 1;
  int pubTemplateSpreadIndexForRightPage = 1;
  dtpZOLTObjectRef pubPageID;  // "Actual Page"
  std::wstring pubPageVersionID;
  bool useMarkets = false;
  dtpZOLTObjectRef pubSectionObjectID;  // "PublicationSection"
  std::vector<std::wstring> versionObjectIDList;
  std::vector<dtpPageCell> cells;
  std::vector<dtpPlanVariant> planVariants;
};
