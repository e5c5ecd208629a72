#pragma once
// Geometry, transformation and hierarchy of page items and spreads.

#include "IPMUnknown.h"
#include "PMMatrix.h"
#include "UIDRef.h"

class IGeometry : public IPMUnknown {
 public:
  static constexpr uint32 kDefaultIID = 0x7F030;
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
  virtual void AddChild(UID child) = 0;
  virtual void RemoveChild(UID child) = 0;
};

// A coordinate space handed to the host's geometry commands.
struct CoordinateSpace {
  int32 kind = 0;  // 0 pasteboard, 1 parent, 2 inner
  PMMatrix matrix;
};

ZHOST_API PMMatrix InnerToPasteboardMatrix(const ITransform* item);
ZHOST_API void TransformInnerRectToPasteboard(const ITransform* item, PMRect* rect);
ZHOST_API void TransformInnerPointToPasteboard(const ITransform* item, PMPoint* point);
ZHOST_API void TransformInnerRectToParent(const ITransform* item, PMRect* rect);
ZHOST_API void TransformPasteboardRectToInner(const ITransform* item, PMRect* rect);
ZHOST_API void TransformPasteboardPointToInner(const ITransform* item, PMPoint* point);
ZHOST_API void TransformPasteboardRectToParent(const ITransform* item, PMRect* rect);
