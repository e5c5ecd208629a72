#pragma once
// Geometry, transformation and hierarchy of page items, pages and spreads.

#include "IPMUnknown.h"
#include "PMMatrix.h"
#include "UIDRef.h"

class IGeometry : public IPMUnknown {
 public:
  static constexpr uint32 kDefaultIID = 0x16C8;
  virtual PMRect GetPathBoundingBox() const = 0;
  virtual PMRect GetStrokeBoundingBox() const = 0;
  // The bounding box after the matrix.
  virtual PMRect GetStrokeBoundingBox(const PMMatrix& matrix) const = 0;
  virtual void SetPathBoundingBox(const PMRect& bounds) = 0;
};

class ITransform : public IPMUnknown {
 public:
  static constexpr uint32 kDefaultIID = 0x7F031;
  virtual PMMatrix GetInnerToParentMatrix() const = 0;
  virtual void SetInnerToParentMatrix(const PMMatrix& matrix) = 0;
};

class IHierarchy : public IPMUnknown {
 public:
  static constexpr uint32 kDefaultIID = 0x2C04;
  virtual UID GetParentUID() const = 0;
  virtual IHierarchy* QueryParent() const = 0;
  virtual int32 GetChildCount() const = 0;
  virtual UID GetChildUID(int32 index) const = 0;
  virtual IHierarchy* QueryChild(int32 index) const = 0;
  // -1 when the UID is no child.
  virtual int32 GetChildIndex(UID child) const = 0;
  // Appends (position -1) or inserts the child and makes this its parent.
  virtual void AddChild(UID child, int32 position = -1) = 0;
  virtual void RemoveChild(UID child) = 0;
  // The spread above this object, and the spread layer it lies on (0 when none).
  virtual UID GetSpreadUID() const = 0;
  virtual UID GetLayerUID() const = 0;
  // This object and its descendants, depth first, whose boss answers the interface.
  virtual void GetDescendents(UIDList* list, const PMIID& interfaceID) const = 0;
};

// A coordinate space handed to the host's geometry commands and utilities.
struct CoordinateSpace {
  enum Kind { kPasteboard = 0, kParent = 1, kInner = 2 };
  int32 kind = 0;
  PMMatrix matrix;
};

// Handed every top-level item of a spread; answers false to stop the walk.
class ItemManipulator {
 public:
  virtual ~ItemManipulator() = default;
  virtual bool ManipulateItem(IHierarchy* item) = 0;
};

// On the utilities object.
class IGeometryUtils : public IPMUnknown {
 public:
  static constexpr uint32 kDefaultIID = 0x2C5A;
  // Bounds in the space of the kind; flag 1 path, 0 stroke bounds (equal here).
  virtual PMRect GetItemBounds(const UIDRef& item, const CoordinateSpace& space, int32 flag = 0) const = 0;
};

class ITransformUtils : public IPMUnknown {
 public:
  static constexpr uint32 kDefaultIID = 0x2C59;
  // The item's scale relative to its parent; false for an object without transform.
  virtual bool GetItemScale(const UIDRef& item, PMReal* xScale, PMReal* yScale) const = 0;
};

ZHOST_API PMMatrix InnerToPasteboardMatrix(const ITransform* item);
ZHOST_API void TransformInnerRectToPasteboard(const ITransform* item, PMRect* rect);
ZHOST_API void TransformInnerPointToPasteboard(const ITransform* item, PMPoint* point);
ZHOST_API void TransformInnerRectToParent(const ITransform* item, PMRect* rect);
ZHOST_API void TransformPasteboardRectToInner(const ITransform* item, PMRect* rect);
ZHOST_API void TransformPasteboardPointToInner(const ITransform* item, PMPoint* point);
ZHOST_API void TransformPasteboardRectToParent(const ITransform* item, PMRect* rect);
