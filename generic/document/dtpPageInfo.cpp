/*
 * Builds the XML text of a page from the outside in: the page's opening tag, its rectangles, its
 * frames with their usages and oversets, an optional preview, then the closing tag. Each writer
 * returns finished lines and passes one more tab of indent to what it encloses. Rectangles are put
 * together by hand through a stream, while other elements go through dtpXMLElement, where toString
 * is called with 1 for the opening tag, 2 for the closing tag and 0 for an element without
 * children.
 */
#include "dtpPageInfo.h"

#include <locale>
#include <sstream>

#include "dtpXMLElement.h"
#include "dtpZOLTStringUtils.h"

namespace {
// Element and attribute names, made once at load.
const std::wstring kRect = L"Rect";
const std::wstring kLeft = L"L";
const std::wstring kTop = L"T";
const std::wstring kRight = L"R";
const std::wstring kBottom = L"B";
const std::wstring kUsage = L"Usage";
const std::wstring kOverset = L"Overset";
// The same letter as the top edge of a rectangle; the two never meet, because this one goes on
// usages and oversets.
const std::wstring kKind = L"T";
const std::wstring kObject = L"O";
const std::wstring kObjectType = L"OT";
const std::wstring kAttribute = L"A";
const std::wstring kText = L"TC";
const std::wstring kFrame = L"Frame";
const std::wstring kFrameType = L"FT";
const std::wstring kLayer = L"layer";
const std::wstring kPage = L"Page";
const std::wstring kNumber = L"N";
const std::wstring kMargin = L"Margin";
const std::wstring kColumn = L"Col";
const std::wstring kPreview = L"Preview";
const std::wstring kPreviewBytes = L"P";
const std::wstring kAssetDetail = L"AssetDetail";

// Default stream format of doubles, whatever the process locale.
template <typename Stream>
void putNumber(Stream& out, double value) {
  out << value;
}

// One template serves narrow and wide text, so writeLine and writeRect cannot drift apart in
// format.
template <typename Char>
std::basic_string<Char> rectText(const dtpPageInfo::Rect& rect, const Char* name) {
  std::basic_ostringstream<Char> out;
  // A new stream takes the global locale, under which 1.5 could come out as 1,5. The classic
  // locale fixes the point and leaves out digit grouping.
  out.imbue(std::locale::classic());
  // The name is written as it is, without escaping, so it must already be a valid element name.
  out << Char('<') << name;
  const double values[4] = {rect.left, rect.top, rect.right, rect.bottom};
  const char letters[4] = {'L', 'T', 'R', 'B'};
  for (int i = 0; i < 4; ++i) {
    out << Char(' ') << Char(letters[i]) << Char('=') << Char('"');
    // Default precision gives six significant digits: 1234.567 is written as 1234.57.
    putNumber(out, values[i]);
    out << Char('"');
  }
  out << Char(' ') << Char('/') << Char('>');
  return out.str();
}

// The usage's attribute: its ID alone when it has no other part.
std::wstring attributeText(const dtpAttribID& attribute) {
  return attribute.isPlainAttribID() ? attribute.getID() : attribute.toString();
}

// Usages and oversets carry the same five attributes; a change here affects both.
void setLinkAttributes(dtpXMLElement& element, int kind, const dtpZOLTObjectRef& object, const dtpAttribID& attribute,
                       const std::wstring& text) {
  element.setAttribute(kAttribute, attributeText(attribute));
  element.setAttribute(kObject, object.objectID);
  element.setAttribute(kObjectType, object.objectTypeID);
  element.setIntAttribute(kKind, kind);
  element.setAttribute(kText, text);
}
}  // namespace

// Only ever grows. A default rectangle already covers the origin: uniting it with 50, 60, 90, 80
// gives 0, 0, 90, 80, so a tight box must start from the first real rectangle.
void dtpPageInfo::Rect::unite(double otherLeft, double otherTop, double otherRight, double otherBottom) {
  if (otherLeft < left) left = otherLeft;
  if (otherTop < top) top = otherTop;
  if (otherRight > right) right = otherRight;
  if (otherBottom > bottom) bottom = otherBottom;
}

bool dtpPageInfo::Rect::intersects(const Rect& other) const {
  // Strict comparisons: 0-10 and 10-20 do not meet, since 10 is not greater than 10. A rectangle
  // of zero width that lies inside another still counts as intersecting.
  return other.right > left && right > other.left && other.bottom > top && bottom > other.top;
}

void dtpPageInfo::Rect::writeLine(std::ostream& out, const char* name) const { out << rectText(*this, name); }

std::wstring dtpPageInfo::writeRect(const Rect& rect, const std::wstring& indent, const wchar_t* name) {
  return indent + rectText(rect, name) + L"\n";
}

std::wstring dtpPageInfo::writeUsage(const Usage& usage, const std::wstring& indent) {
  dtpXMLElement element;
  element.setName(kUsage, true);
  setLinkAttributes(element, usage.kind, usage.objectRef, usage.attribID, usage.text);
  // The same element object yields both tags; the children's lines are added in between, so the
  // closing tag must come last.
  std::wstring text = indent + element.toString(1) + L"\n";
  const std::wstring inner = indent + L"\t";
  for (const dtpAssetDetail& asset : usage.assets) {
    dtpXMLElement detail;
    detail.setName(kAssetDetail, true);
    detail.setAttribute(kObject, asset.assetRef.objectID);
    detail.setAttribute(kObjectType, asset.assetRef.objectTypeID);
    text += inner + detail.toString(0) + L"\n";
  }
  // Areas are copied into a Rect by position, so the order left, top, right, bottom has to match
  // the member order of Rect.
  for (const dtpSpaceUsage::Area& area : usage.areas)
    text += writeRect({area.left, area.top, area.right, area.bottom}, inner, kRect.c_str());
  return text + indent + element.toString(2) + L"\n";
}

std::wstring dtpPageInfo::writeOverset(const Overset& overset, const std::wstring& indent) {
  dtpXMLElement element;
  element.setName(kOverset, true);
  setLinkAttributes(element, overset.kind, overset.objectRef, overset.attribID, overset.text);
  // Nothing is nested here, yet the element is written as two tags on two lines, in the same form
  // as a usage.
  return indent + element.toString(1) + L"\n" + indent + element.toString(2) + L"\n";
}

std::wstring dtpPageInfo::writeFrame(const Frame& frame, const std::wstring& indent) {
  // The placement record supplies the element with its attributes; it is then renamed, and frame
  // type and layer are added to what is there.
  dtpXMLElement element = frame.placeData.toXMLElement();
  element.setName(kFrame);
  element.setIntAttribute(kFrameType, frame.kind);
  element.setAttribute(kLayer, frame.layerName);
  std::wstring text = indent + element.toString(1) + L"\n";
  const std::wstring inner = indent + L"\t";
  text += writeRect({frame.left, frame.top, frame.right, frame.bottom}, inner, kRect.c_str());
  for (const Usage& usage : frame.rectEntries) text += writeUsage(usage, inner);
  for (const Overset& overset : frame.pointEntries) text += writeOverset(overset, inner);
  return text + indent + element.toString(2) + L"\n";
}

std::wstring dtpPageInfo::toXML(const std::vector<unsigned char>* previewBytes) const {
  dtpXMLElement page;
  page.setName(kPage, true);
  // A page that was never filled is written with number -1.
  page.setIntAttribute(kNumber, pageIndex);
  std::wstring text = page.toString(1) + L"\n";
  const std::wstring indent = L"\t";
  text += writeRect(bounds, indent, kRect.c_str());
  text += writeRect(margin, indent, kMargin.c_str());
  for (const Rect& column : columns) text += writeRect(column, indent, kColumn.c_str());
  for (const Frame& frame : frames) text += writeFrame(frame, indent);
  // A null pointer leaves out the preview element, whereas an empty vector writes it without its
  // data attribute, so the two cases stay distinguishable.
  if (previewBytes) {
    dtpXMLElement preview;
    preview.setName(kPreview, true);
    if (!previewBytes->empty())
      preview.setAttribute(kPreviewBytes, dtpZOLTStringUtils::fromUTF8(
                                              base64Encode(previewBytes->data(), previewBytes->size(), false)));
    text += indent + preview.toString(0) + L"\n";
  }
  return text + page.toString(2) + L"\n";
}

dtpPageItemIteratorFilter& getDefaultPageItemIteratorFilter() {
  // One shared object for all callers: changes to flags other than the four cleared below last
  // beyond the call.
  static dtpPageItemIteratorFilter filter(true, true, true, false, false, false, false, false, false, false);
  filter.tables = false;
  filter.enterGroups = false;
  filter.layerTest = false;
  filter.wholeTables = false;
  return filter;
}
