/*
 * Writes a document as XML text to a stream: layers, document data, pages, then page items. The
 * constructor that takes a document drives the whole dump, while the other one just prepares a
 * handler for single items. dumpPageItems first collects the iterator's items and records their
 * locations, then sorts them and passes them to dumpPageItem, which lets the item add its own
 * content through the handler. The caches pages and locations link these steps: they are filled
 * first and read by the ordering and the writers later.
 */
#include "dtpDumpDocumentHandler.h"

#include <algorithm>
#include <memory>
#include <vector>

#include "dtpDocument.h"
#include "dtpDocumentHelper.h"
#include "dtpLogFunctions.h"
#include "dtpPageItem.h"
#include "dtpPageItemHelper.h"
#include "dtpPageItemIterator.h"
#include "dtpZOLTPageItemDataHolder.h"
#include "dtpZOLTPlaceDataHolder.h"
#include "dtpZOLTStringUtils.h"
#include "inZOLTPageFactory.h"

namespace {
// Has static lifetime because getItemLocation and locationOf return it by reference. It stands for
// page 0 with all bounds zero.
const dtpDumpDocumentHandler::ItemLocation kNoLocation;

std::string utf8(const std::wstring& text) { return dtpZOLTStringUtils::toUTF8(text); }

void writeRectElement(const dtpPageInfo::Rect& rect, std::ostream& out, const char* name) { rect.writeLine(out, name); }

// One item of an iteration with the place it was delivered in.
struct DeliveredItem {
  dtpPageItem* item = nullptr;
  // Position in the iteration, counted from 0. It differs between the entries of a list and so
  // settles the order within a page.
  size_t delivered = 0;
};

// Orders the items of one iteration: lower page first, and within a page the
// item delivered last first. Works on copies of the handler's caches.
class ItemOrder {
 public:
  ItemOrder(const std::map<int32_t, dtpPageInfo>& pages,
            const std::map<dtpPageItemIDData, dtpDumpDocumentHandler::ItemLocation>& locations)
      : pages(pages), locations(locations) {}

  // Strict ordering for std::sort. For two different entries exactly one direction is true, which
  // the check below tests by asking again with the arguments swapped. dumpPageItems leaves null
  // items out of the list.
  bool isItemAAboveB(const DeliveredItem& a, const DeliveredItem& b) const {
    // Runs on over all sorts in the process and serves just to number the debug lines.
    static int comparisons = 0;
    ++comparisons;
    dtpLogCategoryMessage(DTP_SRC, kLogDebug, "dumpDoc", "comparison %d pA:%lx, pB:%lx\n", comparisons,
                          reinterpret_cast<unsigned long>(a.item), reinterpret_cast<unsigned long>(b.item));
    if (a.item == nullptr || b.item == nullptr) {
      dtpLogMessage(DTP_SRC, kLogError, "invalid value pA:%lx, pB:%lx\n", reinterpret_cast<unsigned long>(a.item),
                    reinterpret_cast<unsigned long>(b.item));
      return true;
    }
    const bool result = above(a, b);
    dtpLogCheck(DTP_SRC, result != above(b, a), "contract failure, same result pA:%lx, pB:%lx\n",
                reinterpret_cast<unsigned long>(a.item), reinterpret_cast<unsigned long>(b.item));
    return result;
  }

 private:
  const dtpDumpDocumentHandler::ItemLocation& locationOf(const dtpPageItem* item) const {
    auto found = locations.find(dtpPageItemIDData(item));
    return found == locations.end() ? kNoLocation : found->second;
  }
  // Items delivered as 0 and 1 on page 0 and as 2 on page 1 come out in the order 1, 0, 2.
  bool above(const DeliveredItem& a, const DeliveredItem& b) const {
    const int32_t pageA = locationOf(a.item).page;
    const int32_t pageB = locationOf(b.item).page;
    if (pageA != pageB) return pageA < pageB;
    // The page cache is filled by dumpPages. A missing page is logged but does not change the
    // order.
    if (pages.find(pageA) == pages.end()) dtpLogMessage(DTP_SRC, kLogError, "Page %d not in cache - why?", pageA);
    return a.delivered > b.delivered;
  }

  std::map<int32_t, dtpPageInfo> pages;
  std::map<dtpPageItemIDData, dtpDumpDocumentHandler::ItemLocation> locations;
};
}  // namespace

dtpDumpDocumentHandler::dtpDumpDocumentHandler(std::ostream& out, bool writeIdentities)
    : out(out),
      filter(true, true, true, false, false, false, false, false, false, false),
      writeIdentities(writeIdentities) {}

dtpDumpDocumentHandler::dtpDumpDocumentHandler(std::ostream& out, bool writeIdentities, dtpDocument& document)
    : dtpDumpDocumentHandler(out, writeIdentities) {
  dtpDocumentHelper* helper = document.getDocumentHelper();
  // Without a host document not even the XML header is written.
  if (helper == nullptr) return;
  out << "<?xml version=\"1.0\" encoding=\"UTF-8\" ?>\n";
  out << "<DOCUMENT TYPE=\"InDesign\" PAGES=\"" << helper->getNumPages() << "\">\n";
  for (const std::wstring& layer : helper->getLayers(false)) {
    out << "<LAYER NAME=\"" << utf8(layer) << "\"";
    if (!document.canCreateOnLayer(layer, false)) out << " LOCKED=\"TRUE\"";
    out << "/>\n";
  }
  helper->getZOLTDocData().writeTo(out);
  out << "\n";
  // Must come before dumpPageItems, whose ordering looks up the pages cached here.
  dumpPages(*helper);
  std::unique_ptr<dtpPageItemIterator> items = inZOLTPageFactory::createPageItemIterator(filter, &document);
  // A virtual call inside a constructor reaches this class's own version, so an override in a
  // derived class takes no part in this dump.
  dumpPageItems(items.get());
  out << "</DOCUMENT>\n";
}

dtpDumpDocumentHandler::~dtpDumpDocumentHandler() = default;

void dtpDumpDocumentHandler::dumpPages(dtpDocumentHelper& document) {
  const int32_t count = document.getNumPages();
  for (int32_t i = 0; i < count; ++i) {
    dtpPageInfo info;
    document.getPageInfo(info, i);
    // The key is the index counted from 0, not the number from getPageNumber that goes into the
    // output.
    pages[i] = info;
    out << "<PAGE NUMBER=\"" << document.getPageNumber(i) << "\">\n";
    writeRectElement(info.bounds, out, "LOCATION");
    out << "\n";
    writeRectElement(info.margin, out, "MARGINS");
    out << "\n";
    for (const dtpPageInfo::Rect& column : info.columns) {
      writeRectElement(column, out, "COLUMN");
      out << "\n";
    }
    out << "</PAGE>\n";
  }
}

void dtpDumpDocumentHandler::dumpPageItems(dtpPageItemIterator* iterator) {
  if (iterator == nullptr) return;
  // Keeps the items alive until the last one is written, since order holds plain pointers to them.
  std::vector<std::unique_ptr<dtpPageItem>> owned;
  std::vector<DeliveredItem> order;
  while (iterator->next()) {
    std::unique_ptr<dtpPageItem> item(iterator->getCurrentItem());
    if (!item) continue;
    // Called for its effect on the cache: the page reported by the iterator is recorded now, and
    // the later lookup in dumpPageItem finds this entry instead of asking the item for its page.
    getItemLocation(item.get(), iterator->getPageIndex());
    // The size is read before the entry is added, so the first item gets 0.
    order.push_back({item.get(), order.size()});
    owned.push_back(std::move(item));
  }
  // Created after the loop because it copies the caches; a location recorded later would be
  // unknown to it and count as page 0.
  const ItemOrder ordering(pages, locations);
  std::sort(order.begin(), order.end(),
            [&ordering](const DeliveredItem& a, const DeliveredItem& b) { return ordering.isItemAAboveB(a, b); });
  for (const DeliveredItem& entry : order) dumpPageItem(*entry.item, -1);
}

// Looks up by the identity made from the item, not by its address, so another object with an equal
// identity shares the entry. The returned reference stays valid while nested items add theirs,
// because a std::map does not move its elements. An item without a helper gets kNoLocation and no
// entry.
const dtpDumpDocumentHandler::ItemLocation& dtpDumpDocumentHandler::getItemLocation(const dtpPageItem* item,
                                                                                    int32_t pageIndex) {
  const dtpPageItemHelper* helper = item ? item->getPageItemHelper() : nullptr;
  if (helper == nullptr) return kNoLocation;
  const dtpPageItemIDData identity(item);
  auto found = locations.find(identity);
  if (found != locations.end()) return found->second;
  ItemLocation location;
  location.page = pageIndex == kOwnPage ? helper->getPageIndex() : pageIndex;
  item->getBounds(location.left, location.top, location.right, location.bottom, false, false);
  return locations.emplace(identity, location).first->second;
}

// Four zero bounds mean overset just for an anchored item; an item not anchored in text is written
// as a LOCATION with zeros.
void dtpDumpDocumentHandler::writeLocation(const ItemLocation& location, std::ostream& out,
                                           const std::wstring& layerName, bool anchored) {
  // An item anchored in overset text has no bounds.
  const bool overset =
      anchored && location.left == 0 && location.top == 0 && location.right == 0 && location.bottom == 0;
  if (overset) {
    out << "<OVERSET";
  } else {
    out << "<LOCATION L=\"" << location.left << "\" T=\"" << location.top << "\" R=\"" << location.right
        << "\" B=\"" << location.bottom << "\"";
  }
  out << " LAYER=\"" << utf8(layerName) << "\" />\n";
}

void dtpDumpDocumentHandler::dumpPageItem(dtpPageItem& item, int32_t anchor) {
  const ItemLocation& location = getItemLocation(&item, kOwnPage);
  out << "<PAGEITEM";
  if (writeIdentities) out << " ID=\"" << utf8(dtpPageItemIDData(&item).toString()) << "\"";
  const std::string type = item.getTypeName();
  if (!type.empty()) out << " TYPE=\"" << type << "\"";
  if (anchor != -1) out << " ANCHOR=\"" << anchor << "\"";
  out << " >\n";
  writeLocation(location, out, item.getLayerName(), anchor != -1);
  const dtpPageItemHelper* helper = item.getPageItemHelper();
  // An item without a helper gets the text of a default holder, so the link data is written in
  // both cases.
  out << utf8(helper ? helper->getZOLTPageItemData().toString() : dtpZOLTPageItemDataHolder().toString()) << "\n";
  out << utf8(item.getPlaceDataHolder().toString()) << "\n";
  // Comes before the closing tag, so that whatever the item writes, nested items included, lies
  // inside its PAGEITEM element.
  item.dump(*this);
  out << "</PAGEITEM>\n";
}
