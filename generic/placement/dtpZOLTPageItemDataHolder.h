#pragma once
// The link data of one placed frame: which server object and attribute it
// shows, in which context, workspace and version, and how placement and
// pagination may treat it (split, keep with next, delete when empty, fit,
// asset sizing, grouping, frame type and ID). Stored on the page item as the
// text of its element "ZOLTPAGEDATA", with "VERS" and "CELLREF" children.
//
// A value type: copied whole, compared field by field.

#include <cstdint>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "dtpAttribID.h"
#include "dtpCellOrigin.h"
#include "dtpContextID.h"
#include "dtpWorkspaceID.h"
#include "dtpZOLTObjectRef.h"

class dtpZOLTPageItemDataHolder {
 public:
  // Frame types ("FT") as the frame-template palette offers them.
  enum FrameType : int32_t {
    kNoFrame = 0,
    kFurniture = 1,
    kGalleyTextFrame = 2,
    kKeyLetter = 3,
    kImageLocation = 4,
    kModuleLocation = 5,
    kTextLocation = 6,
    kObjectLocation = 7,
    kContinuationNoteBeforeSplit = 8,
    kContinuationNoteAfterSplit = 9,
    kPriceLocation = 12,
    kShowDetail = 13,
    kHideDetail = 14,
    kDetailView = 15,
    kURLButton = 16
  };

  // ASO 4 and AS 100, everything else empty, 0 or false.
  dtpZOLTPageItemDataHolder();
  // As fromString: a key missing from the text reads 0 (ASO and AS too).
  explicit dtpZOLTPageItemDataHolder(const std::wstring& text);
  dtpZOLTPageItemDataHolder(const dtpZOLTPageItemDataHolder&) = default;
  dtpZOLTPageItemDataHolder& operator=(const dtpZOLTPageItemDataHolder&) = default;
  // Not virtual: the holder is a value, never deleted through a base.
  ~dtpZOLTPageItemDataHolder() = default;

  virtual void setLocked(bool locked) { IL = locked; }
  virtual bool isLocked() const { return IL; }

  std::wstring toString() const;
  // Replaces every field. False when the text could not be read whole (not an
  // element, a child cut off): the fields read so far are kept, so that the
  // caller can keep the stored text rather than write back a reduced record.
  bool fromString(const std::wstring& text);

  // Every field, the attribute ID with all its parts, doubles exactly.
  bool operator==(const dtpZOLTPageItemDataHolder& other) const;
  bool operator!=(const dtpZOLTPageItemDataHolder& other) const { return !(*this == other); }

  // ---- context, workspace and version ----
  // C, or MC when C is empty.
  const dtpContextID& getContextID() const;
  // Each answers whether the stored ID changed.
  bool setContextID(const dtpContextID& id);
  bool setVersionContextID(const dtpContextID& id);
  bool setWorkspaceID(const dtpWorkspaceID& id);
  bool setOverrideWorkspaceID(const dtpWorkspaceID& id);
  // OW, else W, else the main workspace of the server connection.
  dtpWorkspaceID getWorkspaceID() const;
  // MO, else the only version of the set, else empty.
  std::wstring getVersionID() const;
  // MO, MC, W and C; a version the set does not hold replaces the whole set.
  // True when anything changed.
  bool setVersionInfo(const std::wstring& versionID, const dtpContextID& versionContext,
                      const dtpWorkspaceID& workspace, const dtpContextID& context);
  // Empties MO and the version set; true when either held anything.
  bool clearVersionInfo();
  // MC, the effective workspace, C, the version set and MO of the other holder.
  void copyContextFrom(const dtpZOLTPageItemDataHolder& other);
  const std::vector<dtpCellOrigin>& getCellOrigins() const { return cellOrigins; }
  void setCellOrigins(const std::vector<dtpCellOrigin>& origins) { cellOrigins = origins; }

  // ---- split, keep with next, asset sizing ----
  // Split values: 0 not set, 1 may split, 2 may split unless the caller restricts it.
  int32_t getCSValue() const { return CS; }
  // Values outside 0..2 store 0.
  void setCSValue(int32_t value);
  // CSF 2 makes an unset CSBO 2; CSF 1 makes CSBO 1.
  void setCSFValue(int32_t value);
  // CSBO 2 lifts CSF 1 to 2; CSBO 0 clears CSF.
  void setCSBOValue(int32_t value);
  // The values the split tests use: a record with only the older CS splits as
  // a frame when it shows one object and between objects when it shows those
  // of a source reference (DS).
  int32_t getCSFValue() const;
  int32_t getCSBOValue() const;
  // Only while no split value is set.
  bool isKeepWithNext() const;
  void setKeepWithNext(bool keep) { KWN = keep; }

  // Options 5 and 9 scale by AS percent, the others are limited to AMS percent;
  // a value outside 5..500 gives 100 or no limit.
  void setAssetSizeOption(int32_t option, std::optional<double> value = std::nullopt);
  int32_t getAssetSizeOption() const { return ASO; }
  double getAssetSizeValue() const;

  // ---- the stored fields, by their keys ----
  std::set<std::wstring> versions;  // "VERS" children
  dtpZOLTObjectRef O;               // "O", "OT": the object shown
  // "A", "Nth", "TFM", "DS", "NF": only these parts of the attribute are stored.
  dtpAttribID A;
  dtpZOLTObjectRef RO;  // "RO", "ROT": the asset placed
  std::wstring RV;      // asset version
  dtpZOLTObjectRef PO;  // "PO", "POT": owner of the source reference
  bool D = false;       // delete the frame when it gets no content
  bool FH = false;      // fit the frame height to its content
  bool MAA = false;     // several assets across, not down
  double MAX = 0;
  double GAP = 0;     // between several assets
  int64_t SID = 0;    // shared by the frames of one source reference
  int32_t GA = 0;     // group alignment: 0 none, 1 keep the left gap, 2 keep right edges
  int32_t FT = 0;     // FrameType
  int32_t FO = 0;     // frame type number; orders the items of a page template
  int32_t SR = 0;     // state: note state of a note frame; 1 once paginated
  std::wstring NID;   // planned cell of a note frame
  std::wstring FID;   // user-given frame ID, unique in the document
  int32_t IA = 0;     // asset alignment
  bool AMB = false;   // aligns with the mounted items of its own version
  bool RTL = false;
  dtpContextID C;
  dtpContextID MC;    // context of the version mounted with
  dtpWorkspaceID W;
  dtpWorkspaceID OW;  // in place of W when set
  std::vector<dtpCellOrigin> cellOrigins;  // "CELLREF" children of a table frame
  std::wstring MO;    // version mounted from
  bool IL = false;    // locked
  bool KWN = false;   // keep with next

 private:
  int32_t CS = 0;
  int32_t CSF = 0;
  int32_t CSBO = 0;
  int32_t ASO = 4;
  double AS = 100;
  double AMS = 0;
};
