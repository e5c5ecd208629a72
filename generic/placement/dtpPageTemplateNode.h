#pragma once
// The frame structure of one document page as a tree (page, groups,
// containers), written as PageTemplate XML with every page saved to the
// server and used by flat-plan mounting to match template pages.

#include <cstdint>
#include <string>
#include <vector>

#include "dtpPageItemIDData.h"

class dtpDocumentHelper;
class dtpPageItem;
class dtpXMLElement;

class dtpPageTemplateNode {
 public:
  enum Kind : int32_t { kPage = 0, kGroup = 1, kContainer = 2 };

  dtpPageTemplateNode() = default;
  // The tree of one page. Geometry is in millimetres, items relative to the
  // page's top-left corner, unless keepPoints asks for absolute points.
  dtpPageTemplateNode(dtpDocumentHelper* helper, int32_t pageIndex, bool keepPoints);

  // The node and its children as PageTemplate XML, without separators.
  std::wstring toXML() const;
  dtpXMLElement toXMLElement() const;
  // Sorts the children of every node, depth first, with ordersBefore.
  void sortTree();
  // Order key, then Y, then X, then layer name.
  static bool ordersBefore(const dtpPageTemplateNode& a, const dtpPageTemplateNode& b);
  // "Furniture" .. "Object" for the container types 1 to 7, empty for others.
  static const wchar_t* containerTypeName(int32_t containerType);

  int32_t kind = kPage;
  // The page's top-left corner; for groups and containers relative to it.
  double x = 0;
  double y = 0;
  double width = 0;
  double height = 0;
  dtpPageItemIDData pageItemID;  // none for the page
  int32_t containerType = 0;     // the item's frame type, link data "FT"
  int32_t pagesInSpread = 0;     // page only: the document's page count
  uint32_t spreadIndex = 0;      // page only: the page index plus 1
  std::vector<dtpPageTemplateNode> children;
  int32_t orderKey = 0;  // the item's frame type number, link data "FO"
  std::wstring id;       // link data "FID"
  std::wstring layer;
 private:
  // A group or container node of the item, with its own children.
  static dtpPageTemplateNode itemNode(dtpDocumentHelper* helper, dtpPageItem& item, const dtpPageTemplateNode& page,
                                      bool keepPoints);
};
