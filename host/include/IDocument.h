#pragma once
// Documents: the root object, layers, spreads and paragraph styles.

#include <string>
#include <vector>

#include "FileUtils.h"
#include "IGeometry.h"
#include "IPMUnknown.h"
#include "PMRect.h"
#include "PMString.h"
#include "UIDRef.h"

class IDocumentLayer;
class IHierarchy;
class ISpread;

// Host class IDs of the document model.
constexpr uint32 kDocBoss = 0x7F110;
constexpr uint32 kDocumentLayerBoss = 0x7F111;
constexpr uint32 kSpreadBoss = 0x7F112;
constexpr uint32 kSpreadLayerBoss = 0x7F113;
constexpr uint32 kDocWorkspaceBoss = 0x7F114;
constexpr uint32 kStyleGroupBoss = 0x7F115;
constexpr uint32 kParaStyleBoss = 0x7F116;
constexpr uint32 kNewLayerCmdBoss = 0x304;
constexpr uint32 kSplineItemBoss = 0x6201;

class IDocument : public IPMUnknown {
 public:
  static constexpr uint32 kDefaultIID = 0xE02;
  virtual UID GetDocWorkSpace() const = 0;
  virtual PMString GetName() const = 0;
  // 1 when the document has a file, 0 for an untitled document.
  virtual int32 GetSaveState() const = 0;
};

constexpr uint32 kOpenDocCmdBoss = 0xE05;

class IOpenFileCmdData : public IPMUnknown {
 public:
  static constexpr uint32 kDefaultIID = 0x730B;
  // openMode 0: the file itself; 2: an untitled copy of it.
  virtual void Set(const IDFile& file, int32 uiFlags = 0, int32 openMode = 0, int32 reserved1 = 0,
                   int32 reserved2 = 0) = 0;
};

// On the utilities object: saving and closing documents.
class IDocumentFileHandler : public IPMUnknown {
 public:
  static constexpr uint32 kDefaultIID = 0x15F;
  // True for an open document that has a file.
  virtual bool CanSave(const UIDRef& document) const = 0;
  // Each answers the result and sets the global error (with a text) on failure.
  virtual ErrorCode Save(const UIDRef& document, int32 uiFlags = 0) = 0;
  virtual ErrorCode SaveAs(const UIDRef& document, const IDFile& file, int32 uiFlags = 0) = 0;
  virtual bool CanClose(const UIDRef& document) const = 0;
  // Closes without saving.
  virtual void Close(const UIDRef& document, int32 uiFlags = 0, bool allowCancel = false, int32 closeMode = 1) = 0;
};

class ILayerList : public IPMUnknown {
 public:
  static constexpr uint32 kDefaultIID = 0x301;
  virtual int32 GetCount() const = 0;
  virtual UID GetNthLayerUID(int32 index) const = 0;
  // One reference, or nil.
  virtual IDocumentLayer* QueryLayer(int32 index) const = 0;
  // The index of the first layer of that name, or -1.
  virtual int32 FindByName(const PMString& name) const = 0;
  virtual int32 GetLayerIndex(UID layer) const = 0;
};

class IDocumentLayer : public IPMUnknown {
 public:
  static constexpr uint32 kDefaultIID = 0x302;
  virtual PMString GetName() const = 0;
  virtual bool IsVisible() const = 0;
  virtual bool IsLocked() const = 0;
  // False for a non-printing layer: nothing of it is exported.
  virtual bool IsPrintable() const = 0;
  // 1 for an ordinary (content) layer.
  virtual int32 GetLayerType() const = 0;
};

class ISpreadLayer : public IPMUnknown {
 public:
  static constexpr uint32 kDefaultIID = 0x303;
  // 0 for the pages layer.
  virtual UID GetDocLayerUID() const = 0;
  // Those of the document layer (the pages layer: empty, unlocked, visible).
  virtual PMString GetName() const = 0;
  virtual bool IsLocked() const = 0;
  virtual bool IsVisible() const = 0;
  virtual bool IsPagesLayer() const = 0;
};

class INewLayerCmdData : public IPMUnknown {
 public:
  static constexpr uint32 kDefaultIID = 0x304;
  virtual void Set(const UIDRef& layerList, const PMString* name, bool isVisible, bool isLocked,
                   bool isGuideVisible, bool isGuideLocked, int32 layerColor, bool isPrintable, bool isExpanded) = 0;
};

class ISpreadList : public IPMUnknown {
 public:
  static constexpr uint32 kDefaultIID = 0x501;
  virtual int32 GetSpreadCount() const = 0;
  virtual UID GetNthSpreadUID(int32 index) const = 0;
  virtual int32 GetSpreadIndex(UID spread) const = 0;
};

class ISpread : public IPMUnknown {
 public:
  static constexpr uint32 kDefaultIID = 0x502;
  // The spread layer of a document layer (its hierarchy, one reference), or nil.
  virtual IHierarchy* QueryLayer(const IDocumentLayer* layer, int32 position = 0, bool wantGuideLayer = false) const = 0;
  virtual int32 GetNumPages() const = 0;
  virtual UID GetNthPageUID(int32 index) const = 0;
  // -1 when the page is not on this spread.
  virtual int32 GetPageIndex(UID page) const = 0;
  // The items of one page (README: the page of an item).
  virtual void GetItemsOnPage(int32 pageIndex, UIDList* items, bool includePage = true, bool includePasteboard = false,
                              bool topLevelOnly = true) const = 0;
  // Every top-level item of the content layers, until the manipulator answers false.
  virtual void ForEachPageItem(ItemManipulator& manipulator) const = 0;
};

// Paragraph styles: a name table with a hierarchy of groups and styles.
class IStyleGroupHierarchy;
class IStyleGroupManager : public IPMUnknown {
 public:
  static constexpr uint32 kDefaultIID = 0xCA0C;
  virtual IStyleGroupHierarchy* GetRootHierarchy() const = 0;  // no reference added
  virtual UID GetDefaultStyleUID() const = 0;
};

class IStyleGroupHierarchy : public IPMUnknown {
 public:
  static constexpr uint32 kDefaultIID = 0xCA0B;
  // Descendants (depth first, in order) whose boss answers the interface.
  virtual void GetDescendents(UIDList* list, const PMIID& interfaceID) const = 0;
  // Group names and the style name joined by U+E00B.
  virtual PMString GetFullPath() const = 0;
};

class IStyleInfo : public IPMUnknown {
 public:
  static constexpr uint32 kDefaultIID = 0x218;
  virtual PMString GetName() const = 0;
  virtual void SetName(const PMString& name) = 0;
  // The style this one is based on, 0 for none; a style keeps it in its text attributes.
  virtual UID GetBasedOn() const = 0;
  virtual void SetBasedOn(UID style) = 0;
};

// Adds a paragraph style named by the command's style information to the
// workspace of its item list.
constexpr uint32 kCreateParaStyleCmdBoss = 0x20C;

namespace zhost {
// Documents of the stand-in (see host/README.md for the model and the file format).
class ZHOST_API Documents {
 public:
  // A new document with one layer "Layer 1" and one spread; answers its root.
  static UIDRef newDocument(const std::string& name);
  static ErrorCode save(IDataBase* db, const std::string& path);
  // Nothing is opened when the file is not a readable document.
  static ErrorCode open(const std::string& path, UIDRef* document);
  static void close(IDataBase* db);
  // False for null and for closed databases.
  static bool isOpen(const IDataBase* db);
  static std::vector<IDataBase*> all();
  // Appends a spread of one page below the last one, without undo.
  static UID addSpread(IDataBase* db);
  // A paragraph style in the owner's style table, inside the groups named (created as needed).
  static UID addParagraphStyle(const UIDRef& owner, const std::vector<std::string>& groups, const std::string& name);
  // A frame (class 0x6201) under a parent, its path bounds given in the parent's coordinates, without undo.
  static UIDRef createPageItem(const UIDRef& parent, const PMRect& bounds);
};
}  // namespace zhost
