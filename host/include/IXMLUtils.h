#pragma once
// Utilities that read and change a document's XML structure, elements over story
// text included, and the XML import into an element.

#include <string>
#include <utility>
#include <vector>

#include "FileUtils.h"
#include "IIDXMLElement.h"

using TextIndex = int32;

constexpr uint32 kImportXMLCmdBoss = 0xBF0D;
constexpr uint32 kXMLImportDataBoss = 0xBF9C;
// Import failures: unreadable or malformed files, files too large or too deep.
constexpr ErrorCode kXMLImportError = 0x7F0F4;

// On the utilities object.
class IXMLUtils : public IPMUnknown {
 public:
  static constexpr uint32 kDefaultIID = 0xBF1D;
  // The document's root element (one reference), or nil.
  virtual IIDXMLElement* QueryRootElement(IDataBase* db) const = 0;
  virtual UIDRef GetTagList(IDataBase* db) const = 0;
  // The XML reference data of an object (one reference), or nil.
  virtual IXMLReferenceData* QueryXMLReferenceData(const UIDRef& object) const = 0;
  // The XML reference data of the content that holds a story's text index (one
  // reference), or nil for an index outside the story.
  virtual IXMLReferenceData* QueryXMLReferenceData(const UIDRef& story, TextIndex index) const = 0;
  // The indexes of an element's start and end markers; a story element spans the story.
  virtual ErrorCode GetElementMarkerPositions(const XMLReference& element, TextIndex* start, TextIndex* end) const = 0;
  // The innermost text element whose markers enclose the index, else the story's
  // element; the null reference for an untagged story or an index outside it.
  virtual XMLReference GetElementAt(const UIDRef& story, TextIndex index) const = 0;
  // The story that holds the structure's own text; the null reference, since
  // elements keep their text in the stories they mark.
  virtual UIDRef GetBackingStory(IDataBase* db) const = 0;
};

class IXMLTagCommands : public IPMUnknown {
 public:
  static constexpr uint32 kDefaultIID = 0xBF3D;
  // A new tag in the tag list; kWrongItemError when the name is empty or taken.
  virtual ErrorCode CreateTag(const UIDRef& tagList, const WideString& name, int32 color, UID* created) = 0;
};

class IXMLElementCommands : public IPMUnknown {
 public:
  static constexpr uint32 kDefaultIID = 0xBF30;
  // A new element under the parent at the index (-1 or past the end: appended),
  // marking the content when its UID is not 0.
  virtual ErrorCode CreateElement(UID tag, UID content, const XMLReference& parent, int32 index, int32 flag1,
                                  int32 flag2, XMLReference* created) = 0;
  // A new element over the story's characters start..end - 1, bracketed by two
  // markers; the parent may be the null reference (see host/README.md).
  virtual ErrorCode CreateElement(UID tag, const UIDRef& story, TextIndex start, TextIndex end,
                                  const XMLReference& parent, int32 flag, XMLReference* created) = 0;
  // The same with a tag found or made by name.
  virtual ErrorCode CreateElement(const WideString& tagName, const UIDRef& story, TextIndex start, TextIndex end,
                                  const XMLReference& parent, int32 flag, XMLReference* created) = 0;
  virtual ErrorCode MoveElement(const XMLReference& element, const XMLReference& parent, int32 index,
                                int32 flag = -1) = 0;
  // Deletes the element with its children; the content stays, unmarked (text
  // loses only the markers).
  virtual ErrorCode DeleteElement(const XMLReference& element, bool flag = true) = 0;
  // Gives the element the tag of the name, found or made.
  virtual ErrorCode SetElementTag(const XMLReference& element, const WideString& tagName) = 0;
};

// On the host's utilities object. Each answers kFailure when the element is
// missing, when the attribute to create exists, or the one to change or delete does not.
class IXMLAttributeCommands : public IPMUnknown {
 public:
  static constexpr uint32 kDefaultIID = 0xBF3C;
  virtual ErrorCode CreateAttribute(const UIDRef& element, const WideString& name, const WideString& value,
                                    int32 flags) = 0;
  virtual ErrorCode SetAttributeValue(const UIDRef& element, const WideString& name, const WideString& value) = 0;
  virtual ErrorCode DeleteAttribute(const UIDRef& element, const WideString& name) = 0;
};

// A command's data that is another object (the XML import command's import data).
class IPMUnknownData : public IPMUnknown {
 public:
  static constexpr uint32 kDefaultIID = 0x1018;
  // Keeps one reference to the object (nil lets it go).
  virtual void SetPMUnknown(IPMUnknown* object) = 0;
  // The object without a reference of its own, or nil.
  virtual IPMUnknown* GetPMUnknown() const = 0;
};

// On the import data object and on a document's workspace.
class IXMLImportOptions : public IPMUnknown {
 public:
  static constexpr uint32 kDefaultIID = 0xBF27;
  // False drops text of blanks, tabs and line ends only; true by default.
  virtual bool GetImportWhitespace() const = 0;
  virtual void SetImportWhitespace(bool keep) = 0;
  virtual void CopyOptions(const IXMLImportOptions* from) = 0;
};

// On the import data object: what to import and where.
class IImportXMLData : public IPMUnknown {
 public:
  static constexpr uint32 kDefaultIID = 0xBF60;
  virtual void Set(IDataBase* db, const IDFile& file, const XMLReference& element) = 0;
  virtual IDataBase* GetDataBase() const = 0;
  virtual IDFile GetImportFile() const = 0;
  virtual XMLReference GetImportPoint() const = 0;
};

namespace zhost {
// One node of an XML file read for import: an element (tag, attributes, children)
// or, with an empty tag, a run of text.
struct XMLImportNode {
  std::u16string tag;
  std::u16string text;
  std::vector<std::pair<std::u16string, std::u16string>> attributes;
  std::vector<XMLImportNode> children;
};

class ZHOST_API XMLImport {
 public:
  static constexpr size_t kMaxBytes = 16u << 20;
  static constexpr int32 kMaxDepth = 256;
  static constexpr int32 kMaxElements = 65536;
  // Reads UTF-8 XML into the root element; false with a message naming the fault
  // (and an empty root) for malformed or oversized input.
  static bool read(const std::string& bytes, XMLImportNode* root, std::string* message);
};
}  // namespace zhost
