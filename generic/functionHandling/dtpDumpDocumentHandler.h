#pragma once
// The document dump as the page items see it: they write their own content
// onto its stream, walk their children with its filter and hand nested items
// back to its writers. The dump of a whole document (pages, layers and the
// PAGEITEM element around each item) is not written yet; until it is, the two
// writers write nothing, and a caller may put its own in their place.

#include <cstdint>
#include <ostream>

#include "dtpPageItemIteratorFilter.h"

class dtpPageItem;
class dtpPageItemIterator;

class dtpDumpDocumentHandler {
 public:
  // Not owned: the stream must outlive the handler.
  dtpDumpDocumentHandler(std::ostream& out, bool writeIdentities);
  virtual ~dtpDumpDocumentHandler();
  dtpDumpDocumentHandler(const dtpDumpDocumentHandler&) = delete;
  dtpDumpDocumentHandler& operator=(const dtpDumpDocumentHandler&) = delete;

  std::ostream& getOutputStream() const { return out; }
  // Text frames, asset frames and groups.
  const dtpPageItemIteratorFilter& getFilter() const { return filter; }
  // Whether page-item IDs are written.
  bool getWriteIdentities() const { return writeIdentities; }

  // One element per item of the iterator, which may be null; the items are
  // the handler's and deleted by it.
  virtual void dumpPageItems(dtpPageItemIterator* iterator);
  // One element for the item; anchor is -1 for an item not anchored in text.
  virtual void dumpPageItem(dtpPageItem& item, int32_t anchor);

 private:
  std::ostream& out;
  dtpPageItemIteratorFilter filter;
  bool writeIdentities;
};
