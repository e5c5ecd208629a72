#pragma once
// The named line styles of a document: rules and cell strokes of placed tables
// and the insets of their cells. Travels as text inside the document data: an
// element "IN" with one "ST" child per style, or, in the older format, "IN"
// followed by the "ST" elements.

#include <cstdint>
#include <string>
#include <vector>

#include "dtpXMLElement.h"

class dtpLineStyleMap {
 public:
  // One style: an element "ST" whose attributes are its properties. Further
  // attributes are kept, copied and compared like the known ones.
  class LineStyle : public dtpXMLElement {
   public:
    // Strings by field number: 0 "NA" name, 1 "COL" line colour, 2 "Gc" gap colour.
    // Numbers: 0 "WT" weight, 1 "LI", 2 "RI", 3 "AI", 4 "BI" insets, 5 "Ct"
    // colour tint, 6 "Gt" gap tint. "LT" is the host stroke type.
    static const wchar_t* stringKey(int field);
    static const wchar_t* numberKey(int field);

    // An element "ST"; takes the attributes of an "ST" element, dropping empty
    // ones, and none of any other element.
    explicit LineStyle(const dtpXMLElement& element);
    LineStyle(const LineStyle&) = default;
    LineStyle& operator=(const LineStyle&) = default;
    ~LineStyle() override;

    // Empty for another field number or a missing attribute.
    std::wstring getStringValue(int field) const;
    // 0 for another field number or a missing or unreadable attribute.
    double getNumericValue(int field) const;
    // 0 when ignoreType is set.
    uint32_t getLineType(bool ignoreType) const;
    bool operator==(const LineStyle& other) const;
  };

  using Styles = std::vector<LineStyle>;

  dtpLineStyleMap() = default;
  dtpLineStyleMap(const dtpLineStyleMap&) = default;
  dtpLineStyleMap& operator=(const dtpLineStyleMap&) = default;

  // Styles and insets; the format version does not count.
  bool operator==(const dtpLineStyleMap& other) const;

  // The first style of that name (an empty name finds the first style without
  // one), or styles.end().
  Styles::iterator find(const std::wstring& name);
  Styles::const_iterator find(const std::wstring& name) const;
  // Sets out to the named style's number when that is not 0.
  void getStyleNumber(const std::wstring& name, int field, double& out) const;

  // Format version 1 or more: the "IN" tree; below 1: the older format.
  std::wstring toString() const;
  // Replaces the styles and insets. The format version becomes 0 for text of
  // the older format and is kept otherwise. False when text of the older
  // format could not be read whole (a style without "/>", too long, too many
  // styles); what could be read is kept.
  bool fromString(const std::wstring& text);

  // Setters of a named style; nothing when there is none. Changing a style
  // moves the map to the current format.
  // kind 1 "COL", 2 "Gc".
  void set(const std::wstring& name, int kind, const std::wstring& text);
  void setNumber(const std::wstring& name, int field, double value);
  void setStrokeType(const std::wstring& name, bool keepType, uint32_t value);

  // Editing from the line-style dialog (UI plug-in only); both keep the styles
  // sorted by name and move the map to the current format.
  // A new style with that name, also when one exists.
  void addStyle(const std::wstring& name);
  // Replaces the styles of the same name in place and appends the others.
  void mergeStyles(const Styles& given);

  // Bounds of the older format's reading: more styles are not read, and a
  // style longer than this ends the reading.
  static constexpr std::size_t kMaxStyles = 1000;
  static constexpr std::size_t kMaxStyleLength = 16384;  // characters

  Styles styles;
  int32_t formatVersion = 1;
  double LI = 0;
  double RI = 0;
  double AI = 0;
  double BI = 0;
};
