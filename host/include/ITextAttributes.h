#pragma once
// Text attributes, paragraph and character styles, the attribute strands and
// the compose scanner (see "Text" in host/README.md).

#include <map>
#include <vector>

#include "ITextModel.h"
#include "PMReal.h"

// Strand classes.
constexpr uint32 kParaAttrStrandBoss = 0x236;
constexpr uint32 kCharAttrStrandBoss = 0x7F501;
constexpr uint32 kWaxStrandBoss = 0x7F502;
constexpr uint32 kCharStyleBoss = 0x7F506;

// Paragraph attributes.
constexpr uint32 kTextAttrIndentLeftBoss = 0x1B16;
constexpr uint32 kTextAttrIndentFirstLineBoss = 0x1B17;
constexpr uint32 kTextAttrIndentRightBoss = 0x1B18;
constexpr uint32 kTextAttrIndentToTabBoss = 0x1A401;
constexpr uint32 kTextAttrTabStopsBoss = 0x1B29;
constexpr uint32 kTextAttrBreakBeforeBoss = 0x1B37;
// Character attributes.
constexpr uint32 kTextAttrFontBoss = 0x7F510;
constexpr uint32 kTextAttrPointSizeBoss = 0x7F511;
constexpr uint32 kTextAttrFontStyleBoss = 0x7F512;
constexpr uint32 kTextAttrColorBoss = 0x7F513;
constexpr uint32 kTextAttrUnderlineBoss = 0x7F514;

struct TabStop {
  PMReal position;  // from the column's left edge
  int32 alignment = 0;
  WideString leader;
  bool operator==(const TabStop&) const = default;
};

// The value of one attribute.
struct AttributeValue {
  enum Kind { kBool, kInt, kReal, kText, kTabStops } kind = kInt;
  bool boolean = false;
  int32 integer = 0;
  PMReal real;
  WideString text;
  std::vector<TabStop> tabStops;

  static AttributeValue Bool(bool b) { AttributeValue v; v.kind = kBool; v.boolean = b; return v; }
  static AttributeValue Int(int32 i) { AttributeValue v; v.kind = kInt; v.integer = i; return v; }
  static AttributeValue Real(PMReal r) { AttributeValue v; v.kind = kReal; v.real = r; return v; }
  static AttributeValue Text(const WideString& t) { AttributeValue v; v.kind = kText; v.text = t; return v; }
  static AttributeValue Tabs(std::vector<TabStop> t) { AttributeValue v; v.kind = kTabStops; v.tabStops = std::move(t); return v; }
  bool operator==(const AttributeValue& o) const {
    return kind == o.kind && boolean == o.boolean && integer == o.integer && real.ToDouble() == o.real.ToDouble() &&
           text == o.text && tabStops == o.tabStops;
  }
};

// Attribute values by attribute class.
typedef std::map<ClassID, AttributeValue> AttributeBossList;

// Text attributes of a story (its defaults) or of a style (its own values).
class ITextAttributes : public IPMUnknown {
 public:
  static constexpr uint32 kDefaultIID = 0x21B;
  // Nil when not set here.
  virtual const AttributeValue* QueryByClassID(ClassID attribute) const = 0;
  virtual const AttributeBossList& GetAttributes() const = 0;
  // The style this one is based on, 0 for none (and for stories).
  virtual UID GetBasedOn() const = 0;
};

// The paragraph strand (class 0x236).
class IParagraphStrand : public IPMUnknown {
 public:
  static constexpr uint32 kDefaultIID = 0x208;
  // The first index of the paragraph holding the index, and its length (return included).
  virtual TextIndex FindParagraphStart(TextIndex at, int32* length = nil) const = 0;
  virtual int32 GetParagraphCount() const = 0;
};

// The paragraph (class 0x236) or character (class 0x7F501) attribute strand.
class IAttributeStrand : public IPMUnknown {
 public:
  static constexpr uint32 kDefaultIID = 0x20A;
  // The style at the index (0 for none) and the run of equal style and overrides that holds it.
  virtual UID GetStyleUID(TextIndex at, TextIndex* runStart = nil, int32* runLength = nil) const = 0;
  virtual AttributeBossList GetLocalOverrides(TextIndex at) const = 0;
};

// Effective attribute values (overrides, styles, story defaults).
class IComposeScanner : public IPMUnknown {
 public:
  static constexpr uint32 kDefaultIID = 0x233;
  struct AttributeRun {
    TextIndex start;
    int32 length;
    AttributeValue value;
    bool present;
  };
  // False when nothing sets the attribute at the index.
  virtual bool QueryAttributeAt(TextIndex at, ClassID attribute, AttributeValue* value) const = 0;
  // The runs of equal value of [start, end) (an empty range: the run at start).
  virtual std::vector<AttributeRun> QueryAttributeRuns(TextIndex start, TextIndex end, ClassID attribute) const = 0;
};

// The workspace's character styles (same shape as the paragraph style table, 0xCA0C).
constexpr uint32 IID_ICHARSTYLEGROUPMANAGER = 0x7F521;
