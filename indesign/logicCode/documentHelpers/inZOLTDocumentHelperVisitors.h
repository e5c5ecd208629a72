#pragma once
// Walks over the place elements ("ZOLTPLACE" under the root element) of a
// document: each visitor accepts elements and is handed the stories and page
// items that an accepted element's children mark. Visitors live on the stack
// of one operation of the document helper.

#include <set>
#include <string>

#include "UIDRef.h"
#include "dtpDocumentHelper.h"
#include "dtpZOLTObjectRef.h"

class IIDXMLElement;
class dtpPageItem;
class dtpPlaceData;

class AbstractPlaceTagVisitor {
 public:
  AbstractPlaceTagVisitor(IDataBase* database, UID documentUID);
  // False when an element or its content could not be read; the walk stops there.
  bool visitItems();
  virtual bool acceptElement(const IIDXMLElement* element) = 0;
  virtual void processContent(const UIDRef& content, const IIDXMLElement* element) = 0;

 protected:
  ~AbstractPlaceTagVisitor() = default;

  IDataBase* database;
  UID documentUID;
  UID placeTag;
};

// The outermost groups (or the frames themselves) of everything placed for an
// object; every placement when the object is empty.
class MountedItemsBuilder : public AbstractPlaceTagVisitor {
 public:
  MountedItemsBuilder(IDataBase* database, UID documentUID, const dtpZOLTObjectRef& filter);
  bool acceptElement(const IIDXMLElement* element) override;
  void processContent(const UIDRef& content, const IIDXMLElement* element) override;
  // Generic items of the collected UIDs in ascending order; the caller owns them.
  std::set<dtpPageItem*> buildMountedItems();
  const std::set<UID>& getUIDs() const { return uids; }

 protected:
  dtpZOLTObjectRef filter;
  std::set<UID> uids;
};

// As MountedItemsBuilder for the place data's current object, keeping the
// placements of one section: the first found, or the place data's own.
class MountedItemsBuilderPlaceData : public MountedItemsBuilder {
 public:
  MountedItemsBuilderPlaceData(IDataBase* database, UID documentUID, const dtpPlaceData& placeData);
  bool acceptElement(const IIDXMLElement* element) override;

 private:
  const dtpPlaceData& placeData;
  std::wstring currentSection;
};

// The plan-note frames among a page's items.
class AbstractPageNotePlaceTagVisitor : public AbstractPlaceTagVisitor {
 public:
  AbstractPageNotePlaceTagVisitor(IDataBase* database, UID documentUID, const std::set<UID>& items);
  bool acceptElement(const IIDXMLElement* element) override;
  void processContent(const UIDRef& content, const IIDXMLElement* element) override;
  virtual void visitNoteFrame(IDataBase* database, UID item, const IIDXMLElement* element) = 0;

 protected:
  ~AbstractPageNotePlaceTagVisitor() = default;

  dtpZOLTObjectRef filter;
  std::set<UID> items;
};

// Deletes the plan-note frames that lie on one layer.
class NoteDeleteVisitor : public AbstractPageNotePlaceTagVisitor {
 public:
  NoteDeleteVisitor(IDataBase* database, UID documentUID, const std::set<UID>& items, const std::wstring& layerName)
      : AbstractPageNotePlaceTagVisitor(database, documentUID, items), layerName(layerName) {}
  void visitNoteFrame(IDataBase* database, UID item, const IIDXMLElement* element) override;

 private:
  std::wstring layerName;
};

// The plan-note frames whose note was changed (3) or replaced (4).
class NoteChangesVisitor : public AbstractPageNotePlaceTagVisitor {
 public:
  NoteChangesVisitor(IDataBase* database, UID documentUID, const std::set<UID>& items)
      : AbstractPageNotePlaceTagVisitor(database, documentUID, items) {}
  void visitNoteFrame(IDataBase* database, UID item, const IIDXMLElement* element) override;
  const dtpNoteChangeList& getChanges() const { return changes; }

 private:
  dtpNoteChangeList changes;
};
