/*
 * Turns the link data of a document into XML text and back, and compares two such records. Both
 * writers take their attributes from buildElement and differ only in separators and encoding.
 * Reading goes over the text twice, first for the attributes and then for the version children,
 * and collects one success flag while keeping whatever could be read.
 */
#include "dtpZOLTDocDataHolder.h"

#include "dtpStoredRecord.h"
#include "dtpXMLElement.h"
#include "dtpZOLTStringUtils.h"

namespace {

const wchar_t* const kVersionTag = L"VERS";

dtpXMLElement versionElement(const std::wstring& version) {
  dtpXMLElement child;
  child.setName(kVersionTag);
  child.setAttribute(L"DV", version);
  return child;
}

}  // namespace

// The versions must agree in order as well as in content, and the four sizes count even while no
// size range is set.
bool dtpZOLTDocDataHolder::operator==(const dtpZOLTDocDataHolder& other) const {
  return C.compare(other.C) == 0 && W.compare(other.W) == 0 && O == other.O && PO == other.PO && V == other.V &&
         DL == other.DL && LS == other.LS && versions == other.versions && SI == other.SI &&
         sizeRangeSet == other.sizeRangeSet && Tiw == other.Tiw && Taw == other.Taw && Tih == other.Tih &&
         Tah == other.Tah;
}

// Leaves DL alone: until DL is kProductTemplate, hasSizeRange stays false and the numbers are not
// written.
void dtpZOLTDocDataHolder::setSizeRange(double minWidth, double maxWidth, double minHeight, double maxHeight) {
  Tiw = minWidth;
  Taw = maxWidth;
  Tih = minHeight;
  Tah = maxHeight;
  sizeRangeSet = true;
}

namespace {

dtpXMLElement buildElement(const dtpZOLTDocDataHolder& holder) {
  dtpXMLElement e;
  e.setName(L"ZOLTDOCDATA", true);
  e.setIDAttribute(L"C", holder.C);
  e.setIDAttribute(L"W", holder.W);
  e.setObjectRefAttributes(L"O", L"OT", holder.O);
  e.setObjectRefAttributes(L"PO", L"POT", holder.PO);
  e.setAttribute(L"V", holder.V);
  e.setIntAttribute(L"DL", holder.DL);
  e.setAttribute(L"LS", holder.LS.toString());
  e.setIntAttribute(L"SI", holder.SI);
  if (holder.hasSizeRange()) {
    e.setDoubleAttribute(L"Tiw", holder.Tiw);
    e.setDoubleAttribute(L"Taw", holder.Taw);
    e.setDoubleAttribute(L"Tih", holder.Tih);
    e.setDoubleAttribute(L"Tah", holder.Tah);
  }
  return e;
}

}  // namespace

std::wstring dtpZOLTDocDataHolder::toString() const {
  const dtpXMLElement e = buildElement(*this);
  std::wstring text = e.toString(1) + L"\n";
  // The element is written in two halves, form 1 opening it and form 2 closing it, with each
  // version as a complete child in form 0 between them.
  for (const std::wstring& version : versions) text += L"\t" + versionElement(version).toString(0) + L"\n";
  return text + e.toString(2);
}

void dtpZOLTDocDataHolder::writeTo(std::ostream& out) const {
  const dtpXMLElement e = buildElement(*this);
  std::wstring text = e.toString(1);
  for (const std::wstring& version : versions) text += versionElement(version).toString(0);
  text += e.toString(2);
  out << dtpZOLTStringUtils::toUTF8(text);
}

bool dtpZOLTDocDataHolder::fromString(const std::wstring& text) {
  dtpXMLElement e;
  bool whole = dtpStoredRecord::parseElement(text, e);
  e.getContextIDAttribute(L"C", C);
  e.getWorkspaceIDAttribute(L"W", W);
  e.getObjectRefAttributes(L"O", L"OT", O);
  e.getObjectRefAttributes(L"PO", L"POT", PO);
  e.getAttribute(L"V", V);
  DL = dtpStoredRecord::readInt(e, L"DL");
  // The call stands left of the && so that the line styles are read even when the element itself
  // was not whole.
  whole = LS.fromString(e.getAttributeRef(L"LS")) && whole;
  SI = dtpStoredRecord::readInt(e, L"SI");

  sizeRangeSet = false;
  // Needs DL, so it must come after DL is read. One of the four keys is enough to set the range,
  // and the missing ones read 0: Taw 200 alone gives 0, 200, 0, 0.
  if (DL == kProductTemplate &&
      (e.hasAttribute(L"Tiw") || e.hasAttribute(L"Taw") || e.hasAttribute(L"Tih") || e.hasAttribute(L"Tah"))) {
    sizeRangeSet = true;
    Tiw = dtpStoredRecord::readDouble(e, L"Tiw");
    Taw = dtpStoredRecord::readDouble(e, L"Taw");
    Tih = dtpStoredRecord::readDouble(e, L"Tih");
    Tah = dtpStoredRecord::readDouble(e, L"Tah");
  }

  versions.clear();
  // The scan comes before the test of whole, so the versions are still collected when, for
  // instance, only the line styles were unreadable.
  return dtpStoredRecord::scanChildren(text, e,
                                       [this](const dtpXMLElement& child) {
                                         if (child.name != kVersionTag) return;
                                         const std::wstring& version = child.getAttributeRef(L"DV");
                                         if (!version.empty()) versions.push_back(version);
                                       }) &&
         whole;
}
