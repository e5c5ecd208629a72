/*
 * Builds a tree of a document page's frames and turns it into PageTemplate XML. The constructor
 * reads the page's geometry first and then walks its items, and itemNode calls itself for the
 * members of each item. Siblings leave construction sorted by order key alone; sortTree applies
 * the finer order of ordersBefore when a caller needs ties settled. toXMLElement writes the
 * children in whatever order they have at that moment, so sorting has to come before it.
 */
#include "dtpPageTemplateNode.h"

#include <algorithm>

#include <memory>

#include "dtpDB_ID.h"
#include "dtpDocumentHelper.h"
#include "dtpPageItem.h"
#include "dtpPageItemIterator.h"
#include "dtpPageItemIteratorFilter.h"
#include "dtpXMLElement.h"
#include "inZOLTPageFactory.h"

namespace {

// Text, asset, group and table items, whole tables, groups not entered: their
// members come from the child iterators.
const dtpPageItemIteratorFilter kTreeFilter(true, true, true, true, false, false, true, false, false, false);

// Nodes with equal keys end up in no guaranteed order, because std::sort is not stable.
void sortByOrderKey(std::vector<dtpPageTemplateNode>& nodes) {
  std::sort(nodes.begin(), nodes.end(), [](const dtpPageTemplateNode& a, const dtpPageTemplateNode& b) {
    return a.orderKey < b.orderKey;
  });
}

}  // namespace

// The helper must not be null, as it is used from the initializer list on. The page geometry has
// to be complete before the items are read, since itemNode subtracts this node's x and y; if the
// page info cannot be read they stay 0.
dtpPageTemplateNode::dtpPageTemplateNode(dtpDocumentHelper* helper, int32_t pageIndex, bool keepPoints)
    : kind(kPage), pagesInSpread(helper->getNumPages()), spreadIndex(static_cast<uint32_t>(pageIndex + 1)) {
  dtpPageInfo info;
  if (helper->getPageInfo(info, pageIndex)) {
    x = info.bounds.left;
    y = info.bounds.top;
    width = info.bounds.right - info.bounds.left;
    height = info.bounds.bottom - info.bounds.top;
    if (!keepPoints)
      for (double* value : {&x, &y, &width, &height}) helper->convertDTPToMillimetres(*value);
  }
  // The iterator and the items it hands out are owned here and freed by the unique_ptr.
  std::unique_ptr<dtpPageItemIterator> items(helper->createPageItemIteratorForNthPage(kTreeFilter, pageIndex));
  while (items->next()) {
    std::unique_ptr<dtpPageItem> item(items->getCurrentItem());
    if (item && item->getPageItemHelper()) children.push_back(itemNode(helper, *item, *this, keepPoints));
  }
  sortByOrderKey(children);
}

dtpPageTemplateNode dtpPageTemplateNode::itemNode(dtpDocumentHelper* helper, dtpPageItem& item,
                                                  const dtpPageTemplateNode& page, bool keepPoints) {
  dtpPageTemplateNode node;
  node.kind = item.isGroupItem() ? kGroup : kContainer;
  node.pageItemID = dtpPageItemIDData(&item);
  const dtpZOLTPageItemDataHolder& linkData = item.getZOLTPageItemData();
  node.id = linkData.FID;
  // The kind of frame is its frame type and its place among the frames its
  // frame type number: read from "MC" (a context ID) every container lost
  // its Type, and ordered by "FT" the frames stood in the order of their kinds.
  node.containerType = linkData.FT;
  node.orderKey = linkData.FO;
  node.layer = item.getLayerName();
  double left = 0, top = 0, right = 0, bottom = 0;
  // Without bounds all four values stay 0, and the page offset is not subtracted either.
  if (item.getBounds(left, top, right, bottom, false, false)) {
    node.x = left;
    node.y = top;
    node.width = right - left;
    node.height = bottom - top;
    if (!keepPoints) {
      // Conversion comes before the subtraction because page.x and page.y are already in
      // millimetres here: an item at 35 mm on a page starting at 10 mm gets x = 25.
      for (double* value : {&node.x, &node.y, &node.width, &node.height}) helper->convertDTPToMillimetres(*value);
      node.x -= page.x;
      node.y -= page.y;
    }
  }
  // Members receive the page, not this node, so their positions are relative to the page even deep
  // inside a group. No iterator means no children.
  if (std::unique_ptr<dtpPageItemIterator> members = inZOLTPageFactory::createChildIterator(kTreeFilter, &item)) {
    while (members->next()) {
      std::unique_ptr<dtpPageItem> member(members->getCurrentItem());
      if (member && member->getPageItemHelper()) node.children.push_back(itemNode(helper, *member, page, keepPoints));
    }
  }
  sortByOrderKey(node.children);
  return node;
}

const wchar_t* dtpPageTemplateNode::containerTypeName(int32_t containerType) {
  static const wchar_t* const names[] = {L"Furniture", L"GalleyText", L"KeyLetter", L"Asset",
                                         L"Module",    L"Text",       L"Object"};
  // The type counts from 1 and the table from 0, so type 3 gives names[2], "KeyLetter". The result
  // is never null and points to static text that the caller must not free.
  if (containerType < 1 || containerType > 7) return L"";
  return names[containerType - 1];
}

dtpXMLElement dtpPageTemplateNode::toXMLElement() const {
  dtpXMLElement element;
  // A page has no X and Y in the XML, as its items are measured from its corner; a group has them
  // but neither Type nor layer.
  if (kind == kPage) {
    element.setName(L"PageTemplate");
    element.setAttribute(L"FormatVersion", L"1.0");
    element.setIntAttribute(L"PagesInSpread", pagesInSpread);
    element.setULongAttribute(L"SpreadIndex", spreadIndex);
  } else {
    if (kind == kGroup) {
      element.setName(L"Group");
    } else {
      element.setName(L"Container");
      element.setAttribute(L"Type", containerTypeName(containerType));
      element.setAttribute(L"layer", layer);
    }
    element.setDoubleAttribute(L"X", x);
    element.setDoubleAttribute(L"Y", y);
  }
  element.setAttribute(L"Id", id);
  element.setDoubleAttribute(L"Width", width);
  element.setDoubleAttribute(L"Height", height);
  for (const dtpPageTemplateNode& child : children) element.addChild(child.toXMLElement());
  return element;
}

std::wstring dtpPageTemplateNode::toXML() const { return toXMLElement().toString(3); }

bool dtpPageTemplateNode::ordersBefore(const dtpPageTemplateNode& a, const dtpPageTemplateNode& b) {
  // Coordinates are compared exactly on purpose: with a tolerance, a could equal b and b equal c
  // while a differs from c, which std::stable_sort does not allow.
  if (a.orderKey != b.orderKey) return a.orderKey < b.orderKey;
  if (a.y != b.y) return a.y < b.y;
  if (a.x != b.x) return a.x < b.x;
  return dtpDB_ID::compareText(a.layer, b.layer) < 0;
}

void dtpPageTemplateNode::sortTree() {
  for (dtpPageTemplateNode& child : children) child.sortTree();
  // Siblings equal in all four criteria keep their present order.
  std::stable_sort(children.begin(), children.end(), ordersBefore);
}
