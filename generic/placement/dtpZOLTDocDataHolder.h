#pragma once
// The link data of a whole document: server context and workspace, the object
// it was saved as and under, its version and save kind, the size range of a
// product template, the table line styles and a list of versions. Stored on
// the document as the text of its element "ZOLTDOCDATA".

#include <cstdint>
#include <ostream>
#include <string>
#include <vector>

#include "dtpContextID.h"
#include "dtpLineStyleMap.h"
#include "dtpWorkspaceID.h"
#include "dtpZOLTObjectRef.h"

class dtpZOLTDocDataHolder {
 public:
  // Save kind (DL) of a product template, the one kind with a size range.
  static constexpr int32_t kProductTemplate = 1;

  dtpZOLTDocDataHolder() = default;
  dtpZOLTDocDataHolder(const dtpZOLTDocDataHolder&) = default;
  dtpZOLTDocDataHolder& operator=(const dtpZOLTDocDataHolder&) = default;

  bool operator==(const dtpZOLTDocDataHolder& other) const;
  bool operator!=(const dtpZOLTDocDataHolder& other) const { return !(*this == other); }

  // A size range is stored and the document is a product template.
  bool hasSizeRange() const { return sizeRangeSet && DL == kProductTemplate; }
  void setSizeRange(double minWidth, double maxWidth, double minHeight, double maxHeight);

  // Opening tag, a line feed, one tab-indented "VERS" line per version, the
  // closing tag.
  std::wstring toString() const;
  // Reads the element into this holder. The size range keeps its numbers
  // unless the text gives a product template's. False when the text could not
  // be read whole (not an element, children cut off, line styles
  // unreadable): what was read is kept.
  bool fromString(const std::wstring& text);
  // The same element as UTF-8, without separators, for the document dump.
  void writeTo(std::ostream& out) const;

  bool sizeRangeSet = false;
  dtpContextID C;
  dtpWorkspaceID W;
  dtpZOLTObjectRef O;   // "O", "OT": the object the document was saved as
  dtpZOLTObjectRef PO;  // "PO", "POT": the object it was saved under
  std::wstring V;       // a version ID stored with the document
  int32_t DL = 0;       // save kind
  int32_t SI = 0;       // last section number given out (SID of the page-item link data)
  double Tiw = 0;       // template size range: minimum and maximum width and height
  double Taw = 0;
  double Tih = 0;
  double Tah = 0;
  dtpLineStyleMap LS;                 // table line styles, stored as their text
  std::vector<std::wstring> versions;  // "VERS" children, "DV"
};
