#include "dtpPageTemplateNode.h"

#include <algorithm>

#include "dtpDB_ID.h"
#include "dtpXMLElement.h"

const wchar_t* dtpPageTemplateNode::containerTypeName(int32_t containerType) {
  static const wchar_t* const names[] = {L"Furniture", L"GalleyText", L"KeyLetter", L"Asset",
                                         L"Module",    L"Text",       L"Object"};
  if (containerType < 1 || containerType > 7) return L"";
  return names[containerType - 1];
}

dtpXMLElement dtpPageTemplateNode::toXMLElement() const {
  dtpXMLElement element;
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
  if (a.orderKey != b.orderKey) return a.orderKey < b.orderKey;
  if (a.y != b.y) return a.y < b.y;
  if (a.x != b.x) return a.x < b.x;
  return dtpDB_ID::compareText(a.layer, b.layer) < 0;
}

void dtpPageTemplateNode::sortTree() {
  for (dtpPageTemplateNode& child : children) child.sortTree();
  std::stable_sort(children.begin(), children.end(), ordersBefore);
}
