#pragma once
// One server reference of a table cell: where part of the cell's value came
// from. Page-item link data keeps the same record as its "CELLREF" entries.

#include <string>
#include <vector>

#include "dtpAttribID.h"
#include "dtpZOLTObjectRef.h"

class dtpAssetDetail;

class dtpCellOrigin {
 public:
  dtpCellOrigin();
  dtpCellOrigin(const dtpZOLTObjectRef& object, const dtpAttribID& attribute, int start, int end, int kind,
                const std::wstring& compositeAttributeTypeID, const std::wstring& compositeAttributeObjectID);
  dtpCellOrigin(const dtpCellOrigin& other);
  dtpCellOrigin(dtpCellOrigin&& other) noexcept;
  dtpCellOrigin& operator=(const dtpCellOrigin& other);
  dtpCellOrigin& operator=(dtpCellOrigin&& other) noexcept;
  ~dtpCellOrigin();

  // Asset references (kinds 2 and 3) and values that may carry assets (1 and 5)
  // are told apart by kind; the model treats every other kind alike.
  bool isAssetKind() const { return kind == 2 || kind == 3; }
  bool isValueKind() const { return kind == 1 || kind == 5; }

  int kind = 0;   // the server reference type
  int start = 0;  // position range in the cell text
  int end = 0;
  dtpAttribID attribute;
  dtpZOLTObjectRef object;
  std::vector<dtpAssetDetail> assets;
  std::wstring compositeAttributeObjectID;
  std::wstring compositeAttributeTypeID;
};
