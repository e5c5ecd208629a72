#pragma once
// The structure of a document as XML text: page count, layers, link data,
// every page with its rectangles and every page item with its identity,
// kind, location, layer, link data, place data and own content. The page
// items write their own content onto the handler's stream, walk their
// children with its filter and hand nested items back to its writers.

#include <cstdint>
#include <map>
#include <ostream>
#include <string>

#include "dtpPageInfo.h"
#include "dtpPageItemIDData.h"
#include "dtpPageItemIteratorFilter.h"

class dtpDocument;
class dtpDocumentHelper;
class dtpPageItem;
class dtpPageItemIterator;

class dtpDumpDocumentHandler {
 public:
  // Where an item was met and its plain bounds.
  struct ItemLocation {
    int32_t page = 0;
    double left = 0;
    double top = 0;
    double right = 0;
    double bottom = 0;
  };

  // The page index that asks for the item's own page.
  static constexpr int32_t kOwnPage = INT32_MIN;

  // Writes the whole dump of the document, which must have a host document.
  // The stream must outlive the handler.
  dtpDumpDocumentHandler(std::ostream& out, bool writeIdentities, dtpDocument& document);
  // Writes nothing by itself: for the dump of single items.
  dtpDumpDocumentHandler(std::ostream& out, bool writeIdentities);
  virtual ~dtpDumpDocumentHandler();
  dtpDumpDocumentHandler(const dtpDumpDocumentHandler&) = delete;
  dtpDumpDocumentHandler& operator=(const dtpDumpDocumentHandler&) = delete;

  std::ostream& getOutputStream() const { return out; }
  // Text frames, asset frames and groups.
  const dtpPageItemIteratorFilter& getFilter() const { return filter; }
  // Whether page-item IDs are written.
  bool getWriteIdentities() const { return writeIdentities; }

  // One PAGEITEM element per item of the iterator, which may be null: by page,
  // and within a page last delivered first. The items are the handler's.
  virtual void dumpPageItems(dtpPageItemIterator* iterator);
  // One PAGEITEM element; anchor is -1 for an item not anchored in text.
  virtual void dumpPageItem(dtpPageItem& item, int32_t anchor);

  void dumpPages(dtpDocumentHelper& document);
  // The first location asked for an item stays its location.
  const ItemLocation& getItemLocation(const dtpPageItem* item, int32_t pageIndex);
  static void writeLocation(const ItemLocation& location, std::ostream& out, const std::wstring& layerName,
                            bool anchored);

 private:
  std::map<int32_t, dtpPageInfo> pages;
  std::ostream& out;
  dtpPageItemIteratorFilter filter;
  bool writeIdentities;
  std::map<dtpPageItemIDData, ItemLocation> locations;
};
