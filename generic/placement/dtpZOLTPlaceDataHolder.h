#pragma once
// How a page item came to be where it is: the object placed, the position, the
// planned page and cell, the mount source and type, the section and the
// automatic-pagination mount object. Stored on page items as the element
// "ZOLTPLACE", so that items can be found again as mounted from a plan,
// placed again with the same place data, or recognised as marked drop places.

#include <cstdint>
#include <set>
#include <string>
#include <vector>

#include "dtpZOLTObjectRef.h"

class dtpPlaceData;
class dtpXMLElement;

class dtpZOLTPlaceDataHolder {
 public:
  // Object types of server documents beside those of dtpZOLTObjectRef (the
  // server document, price, product, page and master template types).
  static constexpr const wchar_t* kDocumentTypeName = L"InDesign Document";  // older server documents
  static constexpr const wchar_t* kOtherDocumentTypeName = L"Quark Document";

  // What was mounted into one planned cell: the cell's objects, its planned
  // page, rectangle and ID, and the mount source and type.
  struct PlanCellMount {
    std::vector<dtpZOLTObjectRef> objects;
    std::wstring plannedPage;
    double cellLeft = 0;
    double cellTop = 0;
    double cellRight = 0;
    double cellBottom = 0;
    std::wstring cellID;
    std::wstring mountSource;
    int32_t mountType = 0;
  };

  dtpZOLTPlaceDataHolder() = default;
  explicit dtpZOLTPlaceDataHolder(const dtpXMLElement& element);
  // The text is read as one element; what cannot be read is logged.
  explicit dtpZOLTPlaceDataHolder(const std::wstring& text);
  // The current entry of the place data at its position, marked with an offset.
  dtpZOLTPlaceDataHolder(const dtpPlaceData& placeData, double xOffset, double yOffset);
  // The index-th object of the mount; an empty record past the last object.
  dtpZOLTPlaceDataHolder(const PlanCellMount& mount, std::size_t index);
  dtpZOLTPlaceDataHolder(const dtpZOLTPlaceDataHolder&) = default;
  dtpZOLTPlaceDataHolder& operator=(const dtpZOLTPlaceDataHolder&) = default;

  // Every field, doubles exactly.
  bool operator==(const dtpZOLTPlaceDataHolder& other) const;
  bool operator!=(const dtpZOLTPlaceDataHolder& other) const { return !(*this == other); }
  // The same object from the same planned page, cell corner and section
  // position; where it ended up and how it was mounted do not count.
  bool isSamePlacement(const dtpZOLTPlaceDataHolder& other) const;

  static const wchar_t* getElementName() { return L"ZOLTPLACE"; }
  dtpXMLElement toXMLElement() const;
  std::wstring toString() const;

  // Makes the place data place this record again, for the given versions.
  void toPlaceData(dtpPlaceData& placeData, const std::set<std::wstring>& versionIDs) const;
  PlanCellMount toPlanCellMount() const;

  dtpZOLTObjectRef O;  // "O", "OT": the object placed
  double X = 0;        // place position
  double Y = 0;
  std::wstring PL;  // planned page the item was mounted from
  double CL = 0;    // planned cell rectangle, whole numbers
  double CT = 0;
  double CR = 0;
  double CB = 0;
  std::wstring CID;  // planned cell
  std::wstring T;    // mount source: the template the item was mounted from
  int32_t MT = 0;    // mount type; only with a mount source
  std::wstring S;    // publication section
  int64_t NS = 0;    // index within the section
  double Xd = 0;     // offset the item was marked with
  double Yd = 0;
  dtpZOLTObjectRef AMO;  // "AMO", "AMOT": automatic-pagination mount object
};
