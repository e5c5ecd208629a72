#pragma once
// Pages, spreads, master spreads, sections and the commands that change them
// (see "Layout model" in host/README.md).

#include <vector>

#include "IGeometry.h"
#include "IPMUnknown.h"
#include "PMString.h"
#include "UIDRef.h"

// Host error codes of the layout model.
constexpr ErrorCode kOutOfRangeError = 0x7F0E1;
constexpr ErrorCode kLockedLayerError = 0x7F0E2;
constexpr ErrorCode kLockedPositionError = 0x7F0E3;
constexpr ErrorCode kClosedDocumentError = 0x7F0E4;
constexpr ErrorCode kImageFileError = 0x7F0E5;
constexpr ErrorCode kImageFormatError = 0x7F0E6;
constexpr ErrorCode kLastLayerError = 0x7F0E7;
constexpr ErrorCode kWrongItemError = 0x7F0E8;
constexpr ErrorCode kFileVersionError = 0x7F0E9;

// Classes.
constexpr uint32 kPageBoss = 0x7F118;
constexpr uint32 kMasterPagesBoss = 0x7F119;
constexpr uint32 kSectionBoss = 0x7F11A;
constexpr uint32 kNewPageCmdBoss = 0x508;
constexpr uint32 kDeletePageCmdBoss = 0x509;
constexpr uint32 kNewSpreadCmdBoss = 0x505;
constexpr uint32 kDeleteSpreadCmdBoss = 0x506;
constexpr uint32 kDuplicateSpreadCmdBoss = 0x52A;
constexpr uint32 kSetPageColumnsCmdBoss = 0x50D;
constexpr uint32 kSetPageSizeCmdBoss = 0x502;
constexpr uint32 kModifySectionSettingsCmdBoss = 0x4C04;
constexpr uint32 kMoveToSpreadCmdBoss = 0x541;
constexpr uint32 kNewSectionCmdBoss = 0x7F137;
constexpr uint32 kNewMasterSpreadCmdBoss = 0x7F138;

class IPageList : public IPMUnknown {
 public:
  static constexpr uint32 kDefaultIID = 0x52C;
  virtual int32 GetPageCount() const = 0;
  virtual UID GetNthPageUID(int32 index) const = 0;
  // -1 for a UID that is no document page.
  virtual int32 GetPageIndex(UID page) const = 0;
  // The page's number in its section's style, with the section prefix when asked.
  virtual void GetPageString(UID page, PMString* text, bool includePrefix) const = 0;
  // Index of the page's section in the section list, -1 for no page.
  virtual int32 GetSectionIndex(UID page) const = 0;
};

class IMasterSpreadList : public IPMUnknown {
 public:
  static constexpr uint32 kDefaultIID = 0x1401;
  virtual int32 GetMasterSpreadCount() const = 0;
  virtual UID GetNthMasterSpreadUID(int32 index) const = 0;
};

class IMasterSpread : public IPMUnknown {
 public:
  static constexpr uint32 kDefaultIID = 0x1402;
  virtual PMString GetPrefix() const = 0;
  virtual PMString GetBaseName() const = 0;
  // prefix "-" base name
  virtual PMString GetName() const = 0;
};

// The master of a page.
class IMasterPage : public IPMUnknown {
 public:
  static constexpr uint32 kDefaultIID = 0x1407;
  virtual UID GetMasterSpreadUID() const = 0;
  // -1: the master page is chosen by the page's kind.
  virtual int32 GetMasterPageIndex() const = 0;
  virtual void SetMasterSpreadUID(UID masterSpread, int32 masterPageIndex = -1) = 0;
  // True for pages of document spreads.
  virtual bool IsValid() const = 0;
};

class IMargins : public IPMUnknown {
 public:
  static constexpr uint32 kDefaultIID = 0x513;
  // which 1: this page's own margins (the only ones the stand-in has).
  virtual void GetMargins(PMReal* left, PMReal* top, PMReal* right, PMReal* bottom, int32 which = 1) const = 0;
};

class IColumns : public IPMUnknown {
 public:
  static constexpr uint32 kDefaultIID = 0x514;
  // 0 columns side by side, 1 stacked.
  virtual int32 GetOrientation(int32 which = 1) const = 0;
  // Two positions per column from the margin origin.
  virtual void GetColumns(std::vector<PMReal>* positions, int32 which = 1) const = 0;
};

// On the document's workspace.
class IPageSetupPrefs : public IPMUnknown {
 public:
  static constexpr uint32 kDefaultIID = 0x515;
  virtual PMReal GetWidth() const = 0;
  virtual PMReal GetHeight() const = 0;
  // Bleed distances: left, top, right, bottom.
  virtual PMRect GetBleed() const = 0;
};

class ISectionList : public IPMUnknown {
 public:
  static constexpr uint32 kDefaultIID = 0x4C02;
  virtual int32 GetSectionCount() const = 0;
  virtual UID GetNthSectionUID(int32 index) const = 0;
};

class ISection : public IPMUnknown {
 public:
  static constexpr uint32 kDefaultIID = 0x4C01;
  enum Style { kArabic = 0, kUpperRoman = 1, kLowerRoman = 2, kUpperLetters = 3, kLowerLetters = 4 };
  virtual PMString GetName() const = 0;
  virtual PMString GetPrefix() const = 0;
  virtual int32 GetStyle() const = 0;
  virtual int32 GetStartNumber() const = 0;
  virtual int16 GetFlags() const = 0;
  virtual UID GetStartPageUID() const = 0;
  virtual int32 GetPageCount() const = 0;
  // The page at a position inside the section, 0 past its end.
  virtual UID GetNthPageUID(int32 position) const = 0;
};

// On the utilities object.
class ILayoutUtils : public IPMUnknown {
 public:
  static constexpr uint32 kDefaultIID = 0x832;
  // 0 left, 1 single or inner, 2 right (README: page kind).
  virtual int32 GetPageType(const UIDRef& page) const = 0;
  virtual int32 GetPageArea(int32 positionInSpread, int32 pagesInSpread) const = 0;
  // The page the item lies on, 0 on the pasteboard.
  virtual UID GetOwnerPageUID(const IHierarchy* item) const = 0;
};

class IMasterItemsUtils : public IPMUnknown {
 public:
  static constexpr uint32 kDefaultIID = 0x1413;
  // Top-level items of the master page that shows on the page (area: its kind).
  virtual void GetMasterItemsOnPage(const UIDRef& page, int32 area, UIDList* items) const = 0;
};

// Alternate layouts: the stand-in has one layout per document, named after it.
class ILayoutNames : public IPMUnknown {
 public:
  static constexpr uint32 kDefaultIID = 0x4C0C;
  virtual void GetLayoutNames(const UIDRef& document, int32 which, std::vector<PMString>* names) const = 0;
};

// Units of measure (classes: points kPointsUnitBoss, millimetres 0x1205, inches kInchesUnitBoss).
constexpr uint32 kMillimetresUnitBoss = 0x1205;
constexpr uint32 kPointsUnitBoss = 0x7F125;
constexpr uint32 kInchesUnitBoss = 0x7F126;

class IUnitOfMeasure : public IPMUnknown {
 public:
  static constexpr uint32 kDefaultIID = 0x7F06D;
  virtual PMReal UnitsToPoints(PMReal value) const = 0;
  virtual PMReal PointsToUnits(PMReal value) const = 0;
};

// On the session.
class IMeasurementSystem : public IPMUnknown {
 public:
  static constexpr uint32 kDefaultIID = 0x1203;
  // The index of the unit class, -1 when the system has none.
  virtual int32 Location(ClassID unitClass) const = 0;
  // A new unit (one reference), or nil.
  virtual IUnitOfMeasure* QueryUnitOfMeasure(int32 index) const = 0;
};

// Command data.
class IBoolData : public IPMUnknown {
 public:
  static constexpr uint32 kDefaultIID = 0x1003;
  virtual void Set(bool value) = 0;
  virtual bool Get() const = 0;
};

class IUIDData : public IPMUnknown {
 public:
  static constexpr uint32 kDefaultIID = 0x1004;
  virtual void Set(const UIDRef& ref) = 0;
  virtual void Set(IDataBase* db, UID uid) = 0;
  virtual UIDRef GetRef() const = 0;
};

class IIntData : public IPMUnknown {
 public:
  static constexpr uint32 kDefaultIID = 0x1005;
  virtual void Set(int32 value) = 0;
  virtual int32 Get() const = 0;
};

class INewPageCmdData : public IPMUnknown {
 public:
  static constexpr uint32 kDefaultIID = 0x504;
  // count pages into the spread before position (its page count: at the end).
  virtual void Set(const UIDRef& spread, int32 count, int32 position, int32 reserved1 = 0, int32 reserved2 = 0,
                   int32 pageSize = 0) = 0;
};

class IApplyMasterCmdData : public IPMUnknown {
 public:
  static constexpr uint32 kDefaultIID = 0x533;
  // The invalid reference: no master.
  virtual void Set(const UIDRef& masterSpread, int32 option = 0) = 0;
  virtual void Set(IDataBase* db, UID masterSpread, int32 option = 0) = 0;
};

class IPageColumnsCmdData : public IPMUnknown {
 public:
  static constexpr uint32 kDefaultIID = 0x511;
  virtual void Set(const std::vector<PMReal>& positions, bool stacked, int32 which = 1) = 0;
};

class IPageSizeCmdData : public IPMUnknown {
 public:
  static constexpr uint32 kDefaultIID = 0x50E;
  virtual void Set(PMReal width, PMReal height, PMReal xScale = 1.0, PMReal yScale = 1.0, int32 option = 0) = 0;
};

class ISectionCmdData : public IPMUnknown {
 public:
  static constexpr uint32 kDefaultIID = 0x4C03;
  virtual void Set(const UIDRef& sectionList, UID startPage, int32 startNumber, const PMString& name,
                   const PMString& prefix, int32 style, int32 reserved1 = 0, int32 reserved2 = 0) = 0;
  virtual void SetFlags(int16 flags) = 0;
};

class INewSpreadCmdData : public IPMUnknown {
 public:
  static constexpr uint32 kDefaultIID = 0x516;
  // count spreads of pagesPerSpread pages each, before index at (-1: at the end).
  virtual void Set(const UIDRef& document, int32 count, int32 at, int32 reserved1, int32 pagesPerSpread,
                   int32 reserved2 = 0, int32 reserved3 = 0, int32 reserved4 = 0, int32 pageSetup = 0) = 0;
};

class IDuplicateSpreadCmdData : public IPMUnknown {
 public:
  static constexpr uint32 kDefaultIID = 0x50F;
  virtual void Set(const UIDRef& sourceSpread, const UIDRef& targetSpread) = 0;
};

// Data of the new-master-spread command (item list: the document).
class INewMasterCmdData : public IPMUnknown {
 public:
  static constexpr uint32 kDefaultIID = 0x7F064;
  virtual void Set(const PMString& prefix, const PMString& baseName, int32 pageCount) = 0;
};

namespace zhost {
// Shortcuts for tests and fixtures: no command, no undo.
class ZHOST_API Layout {
 public:
  static UIDRef spreadOfPage(const UIDRef& page);
  // The pasteboard bounds of a page, a spread or a page item.
  static PMRect pasteboardBounds(const UIDRef& object);
};
}  // namespace zhost
