#pragma once
// What a frame still to be made keeps until it is created: its pasteboard
// rectangle, its document and the layer it goes on. Shared by the helpers of
// new asset frames and new text frames.

#include <string>

#include "PMRect.h"
#include "UIDRef.h"

class dtpDocument;
struct dtpDocPoint;

class inZOLTNewFrameSettings {
 protected:
  // Stores the rectangle; an empty one raises sizeAlert and grows to the least size.
  void storeLocation(const dtpDocPoint& topLeft, double right, double bottom, const char* sizeAlert);
  // Takes the host document of the generic document; false without one.
  bool storeDocument(const dtpDocument* document);
  void storeLayer(const std::wstring& name, bool create);
  // The parent and the parent's rectangle of a new frame on the layer; false
  // for a missing or locked layer or a corner on no spread.
  bool findParent(UIDRef& parent, PMRect& rect) const;

  UIDRef fDocument;
  double fLeft = 0, fRight = 0, fTop = 0, fBottom = 0;
  std::wstring fLayerName;
  bool fCreateLayer = false;
  bool fLocationSet = false;
};
