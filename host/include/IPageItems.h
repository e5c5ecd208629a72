#pragma once
// Kinds of page items, layers and locks, item commands and interactive objects
// (see "Layout model" in host/README.md).

#include <vector>

#include "ICommand.h"
#include "IGeometry.h"
#include "ILayout.h"
#include "PMString.h"
#include "UIDRef.h"

// Classes of page items.
constexpr uint32 kGroupItemBoss = 0x401;
constexpr uint32 kImageItemBoss = 0x7F11B;
constexpr uint32 kButtonBoss = 0x1450C;
constexpr uint32 kMultiStateObjectBoss = 0x7F11C;
constexpr uint32 kAppearanceItemBoss = 0x7F11D;
constexpr uint32 kBehaviorBoss = 0x7F11E;
constexpr uint32 kDataExchangeHandlerBoss = 0xF01;

// Item and layer commands.
constexpr uint32 kTransformCmdBoss = 0x2C44;
constexpr uint32 kSetBoundingBoxCmdBoss = 0x2C26;
constexpr uint32 kDeleteCmdBoss = 0xF02;
constexpr uint32 kCopyCmdBoss = 0xF0C;
constexpr uint32 kGroupCmdBoss = 0x7F131;
constexpr uint32 kSendToBackCmdBoss = 0x2C77;
constexpr uint32 kSendBackwardCmdBoss = 0x2C76;
constexpr uint32 kBringForwardCmdBoss = 0x7F132;
constexpr uint32 kRemoveFromHierarchyCmdBoss = 0x2C1A;
constexpr uint32 kLockPositionCmdBoss = 0x7F133;
constexpr uint32 kTextWrapCmdBoss = 0x7F134;
constexpr uint32 kFillSwatchCmdBoss = 0x7F139;
constexpr uint32 kFillTintCmdBoss = 0x7F13A;
constexpr uint32 kShowHideLayerCmdBoss = 0x308;
constexpr uint32 kLockLayerCmdBoss = 0x7F130;
constexpr uint32 kRenameLayerCmdBoss = 0x309;
constexpr uint32 kMoveToLayerCmdBoss = 0x30A;
constexpr uint32 kDeleteLayerCmdBoss = 0x30B;
constexpr uint32 kDuplicateLayerContentCmdBoss = 0x318;
constexpr uint32 kSetURLCmdBoss = 0x1561E;
constexpr uint32 kShowStateBehaviorCmdBoss = 0x15640;
constexpr uint32 kAdoptBehaviorCmdBoss = 0x156E6;
constexpr uint32 kCreateAppearanceItemCmdBoss = 0x7F148;
constexpr uint32 kNewAppearanceStateCmdBoss = 0x7F149;

// The event a button's behaviours answer when it is released.
constexpr int32 kMouseUpEvent = 0x15603;

// Page-item type utility (on the utilities object); each test answers 0 or 1.
class IPageItemTypeUtils : public IPMUnknown {
 public:
  static constexpr uint32 kDefaultIID = 0x2C38;
  virtual int32 IsTextFrame(const UIDRef& item) const = 0;
  virtual int32 IsGraphicFrame(const UIDRef& item) const = 0;
  virtual int32 IsGraphic(const UIDRef& item) const = 0;
  virtual int32 IsGroup(const UIDRef& item) const = 0;
  virtual int32 IsMultiStateObject(const UIDRef& item) const = 0;
  virtual int32 IsButton(const UIDRef& item) const = 0;
  // 1 for the interactive items: buttons and multi-state objects.
  virtual int32 IsInteractiveItem(IDataBase* db, UID item) const = 0;
};

class ILayerUtils : public IPMUnknown {
 public:
  static constexpr uint32 kDefaultIID = 0x30C;
  // The spread layer the item lies on, 0 when none.
  virtual UID GetLayerUID(const IHierarchy* item) const = 0;
  // Non-zero when every item lies on a visible layer.
  virtual int32 AreLayersVisible(const UIDList& items) const = 0;
};

class ILockPosition : public IPMUnknown {
 public:
  static constexpr uint32 kDefaultIID = 0x2C19;
  virtual bool IsLocked() const = 0;
};

class IItemLockData : public IPMUnknown {
 public:
  static constexpr uint32 kDefaultIID = 0x2C50;
  // which 1: the position lock (the only lock of the stand-in).
  virtual bool GetLock(int32 which = 1) const = 0;
};

class IGraphicFrameData : public IPMUnknown {
 public:
  static constexpr uint32 kDefaultIID = 0x16CD;
  // The frame's first child, 0 for an empty frame.
  virtual UID GetContentUID() const = 0;
};

// The path of a rectangle or graphic frame.
class IPathGeometry : public IPMUnknown {
 public:
  static constexpr uint32 kDefaultIID = 0x16CF;
  // The corners, clockwise from the top left, in inner coordinates.
  virtual std::vector<PMPoint> GetPoints() const = 0;
};

class IPathUtils : public IPMUnknown {
 public:
  static constexpr uint32 kDefaultIID = 0x2C39;
  // A new rectangular graphic frame under a spread layer (or without parent for
  // the null reference), its rectangle given in the space; recorded for undo.
  // The null reference on a locked layer or a parent that cannot hold items.
  virtual UIDRef CreateRectangleSpline(const UIDRef& parent, const PMRect& rect, int32 frameKind, int32 strokeKind,
                                       const CoordinateSpace& space, IDataBase* db = nil) = 0;
  // 2 for a rectangle whose sides follow its inner axes, 0 otherwise.
  virtual int32 ClassifyPath(const IPathGeometry* path) const = 0;
};

// Fill of an item.
class IGraphicStyle : public IPMUnknown {
 public:
  static constexpr uint32 kDefaultIID = 0x7F065;
  // The swatch UID, 0 for none.
  virtual UID GetFillSwatch() const = 0;
  virtual PMReal GetFillTint() const = 0;
  // Points; 0: the frame has no stroke.
  virtual PMReal GetStrokeWeight() const = 0;
};

// Text wrap of an item: mode 0 none, 1 bounding box, 2 jump object; offsets left, top, right, bottom.
class ITextWrap : public IPMUnknown {
 public:
  static constexpr uint32 kDefaultIID = 0x7F066;
  virtual int32 GetMode() const = 0;
  virtual PMRect GetOffsets() const = 0;
  virtual void Set(int32 mode, const PMRect& offsets) = 0;
};

// On the utilities object.
class ITextWrapUtils : public IPMUnknown {
 public:
  static constexpr uint32 kDefaultIID = 0x3734;
  // The target takes the source's wrap mode and offsets (undoable).
  virtual ErrorCode CopyTextWrap(const UIDRef& source, const UIDRef& target) = 0;
  // Text frames (or their multi-column items) whose text ignores the wrap of other items (undoable).
  virtual ErrorCode SetIgnoreWrap(const UIDList& textFrames, bool ignore) = 0;
};

class ISwatchList : public IPMUnknown {
 public:
  static constexpr uint32 kDefaultIID = 0x7FE90;
  virtual int32 GetNumSwatches() const = 0;
  // kInvalidUID outside 0..count-1.
  virtual UID GetNthSwatchUID(int32 n) const = 0;
};

class ISwatchUtils : public IPMUnknown {
 public:
  static constexpr uint32 kDefaultIID = 0x16108;
  // The swatch of that name in the document's swatch list, 0 when none.
  virtual UID FindSwatch(IDataBase* db, const PMString& name) const = 0;
  // The front document's swatch list (one reference), nil without a front document.
  virtual ISwatchList* QueryActiveSwatchList() const = 0;
};

class IGraphicAttributeUtils : public IPMUnknown {
 public:
  static constexpr uint32 kDefaultIID = 0x16D9;
  // New commands (one reference) that set the fill swatch or tint of the items.
  virtual ICommand* CreateFillSwatchCommand(UID swatch, const UIDList& items, bool flag1 = true, bool flag2 = true) = 0;
  virtual ICommand* CreateFillTintCommand(PMReal tint, const UIDList& items, bool flag1 = true, bool flag2 = true) = 0;
};

// Data of the transform command.
struct ReferencePoint {
  int32 kind = 0;  // as CoordinateSpace::Kind
  PMMatrix matrix;
  int32 setting = 0;
  bool hasPoint = false;
  PMPoint point;  // in the kind's coordinates
};

class ITransformCmdData : public IPMUnknown {
 public:
  static constexpr uint32 kDefaultIID = 0x2C28;
  // Mode 2: the matrix, taken in the space about the reference point, follows each item's transform.
  virtual void Set(const CoordinateSpace& space, const ReferencePoint& origin, const PMMatrix& matrix, int32 mode) = 0;
};

class IBoundsCmdData : public IPMUnknown {
 public:
  static constexpr uint32 kDefaultIID = 0x2C1D;
  // One rectangle per item (the last one serves the rest).
  virtual void Set(const std::vector<PMRect>& bounds, const CoordinateSpace& space, int32 mode = 0) = 0;
};

class IDataExchangeHandler : public IPMUnknown {
 public:
  static constexpr uint32 kDefaultIID = 0x7505;
  // A drag's content of one flavour (see "Drag and drop" in host/README.md):
  // the flavour, and whether it is empty (until handed to the drag controller).
  virtual uint32 GetFlavor() const { return 0; }
  virtual bool IsEmpty() const { return true; }
  virtual void Clear() {}
  virtual void SetFilled() {}
};

class ICopyCmdData : public IPMUnknown {
 public:
  static constexpr uint32 kDefaultIID = 0xF01;
  // Items of one database, the parent to copy under (same or another document).
  virtual void Set(const UIDList& items, const UIDRef& targetParent, IPMUnknown* handler) = 0;
  virtual void SetOffset(const PMPoint& offset) = 0;
};

class IDuplicateLayerCmdData : public IPMUnknown {
 public:
  static constexpr uint32 kDefaultIID = 0x30A;
  virtual void Set(const UIDRef& sourceLayer, const UIDRef& targetLayer) = 0;
};

class IArrangeUtils : public IPMUnknown {
 public:
  static constexpr uint32 kDefaultIID = 0x849;
  virtual ErrorCode BringToFront(const UIDList& items) = 0;
  // True when some item is not yet at the back of its parent.
  virtual bool CanSendBack(const UIDList& items) const = 0;
};

// Interactive objects.
class IAppearanceList : public IPMUnknown {
 public:
  static constexpr uint32 kDefaultIID = 0x1450F;
  virtual int32 GetStateCount() const = 0;
  virtual UID GetNthStateUID(int32 index) const = 0;
  virtual PMString GetStateName(UID state) const = 0;
  virtual int32 GetActiveState() const = 0;
  // Makes the state the hierarchy child (recorded for undo).
  virtual void SetActiveState(int32 index) = 0;
};

class IBehaviorList : public IPMUnknown {
 public:
  static constexpr uint32 kDefaultIID = 0x15601;
  virtual int32 GetCount() const = 0;
  virtual int32 GetNthEvent(int32 index) const = 0;
  virtual UID GetNthBehaviorUID(int32 index) const = 0;
};

class IBehaviorData : public IPMUnknown {
 public:
  static constexpr uint32 kDefaultIID = 0x15607;
  virtual PMString GetURL() const = 0;
  virtual void SetURL(const PMString& url) = 0;
  virtual UID GetTarget() const = 0;
  virtual int32 GetState() const = 0;
  virtual void SetTarget(UID target, int32 state) = 0;
};

// The event of the adopt command.
class IBehaviorEventData : public IPMUnknown {
 public:
  static constexpr uint32 kDefaultIID = 0x15605;
  virtual void SetEvent(int32 event) = 0;
  virtual int32 GetEvent() const = 0;
};

// Buttons and states made from page items (on the utilities object). Each
// operation processes a host command and answers its error code.
class IAppearanceItemFacade : public IPMUnknown {
 public:
  static constexpr uint32 kDefaultIID = 0x14537;
  // The items (top-level, one spread layer) become the content of a new object
  // of the class; result: that object.
  virtual ErrorCode CreateAppearanceItem(const UIDList& items, ClassID kind, UIDList* result) = 0;
  // Copies of the items become a new state of the multi-state object, inserted
  // at the position (-1: appended); result: the state.
  virtual ErrorCode CreateState(const UIDRef& multiState, const UIDList& items, int32 position, const PMString& name,
                                UIDList* result) = 0;
};

namespace zhost {
// Builders for tests and fixtures: no command, no undo.
class ZHOST_API PageItems {
 public:
  // A group of items of one spread layer, on top.
  static UIDRef group(const UIDList& items);
  static UIDRef button(const UIDRef& parent, const PMRect& bounds, const std::string& url);
  // A multi-state object with one state per rectangle list; the first state is active.
  static UIDRef multiStateObject(const UIDRef& parent, const std::vector<std::pair<std::string, std::vector<PMRect>>>& states);
  static UID addSwatch(IDataBase* db, const std::string& name);
  // The item's stroke weight in points (0: none); false for an item without graphic style.
  static bool setStrokeWeight(const UIDRef& item, PMReal weight);
};
}  // namespace zhost
