#pragma once
// The host side of a text frame still to be made: where, on which layer and in
// which document it goes, making it once, and afterwards the helpers of the
// made frame. The order of the operations is fixed.

#include <string>

#include "dtpDocumentHelper.h"

class dtpDocument;
class dtpPageItem;
class dtpPageItemHelper;
class dtpPageItemTextHelper;

class dtpPageItemTextNewHelper {
 public:
  virtual ~dtpPageItemTextNewHelper() = default;
  // Pasteboard points; always true.
  virtual bool setLocation(const dtpDocPoint& topLeft, double right, double bottom) = 0;
  // Rectangle, layer and document of another page item.
  virtual bool setLocationFromItem(const dtpPageItem* item) = 0;
  virtual bool setLayer(const std::wstring& name, bool create) = 0;
  virtual bool setDocument(const dtpDocument* document) = 0;
  // True once the frame exists.
  virtual bool create() = 0;
  // On the spread layer and with the bounds of another item.
  virtual bool createFrom(const dtpPageItem* item) = 0;
  // New helpers of the made frame, owned by the caller; none before it is made.
  virtual dtpPageItemHelper* getPageItemHelper() const = 0;
  virtual dtpPageItemTextHelper* getTextHelper() const = 0;
};
