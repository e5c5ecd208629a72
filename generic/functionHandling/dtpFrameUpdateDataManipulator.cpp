/*
 * Compares the recorded pieces of linked frames with the server and writes the answer to the
 * update check as XML. removeUnchangedFrameUpdates runs filterFrameUpdateItems over each frame,
 * which picks a comparison by the item's kind and erases what is unchanged. perform reads the
 * flags, fetches the records from the document and nests frames, objects and items, leaving each
 * item's text to the write function for its kind. The comparison has to come before the writing,
 * because it stores in the item the server's objects that writeSectionItem prints.
 */
#include "dtpFrameUpdateDataManipulator.h"

#include <memory>
#include <vector>

#include "dtpAssetDetail.h"
#include "dtpDocument.h"
#include "dtpLogFunctions.h"
#include "dtpObjectDetail.h"
#include "dtpObjectRetrievalInterface.h"
#include "dtpPageItem.h"
#include "dtpPageItemAsset.h"
#include "dtpXMLElement.h"
#include "inZOLTPageFactory.h"

namespace {
const char* const kSource = "generic/dtpFrameUpdateDataManipulator.cpp";

dtpXMLElement tagNamed(const std::wstring& name) {
  dtpXMLElement element;
  element.name = name;
  return element;
}
// The three helpers differ in the form they ask of toString, and each adds a line feed so that
// elements stand on lines of their own.
std::wstring selfClosing(const dtpXMLElement& element) { return element.toString(0) + L"\n"; }
std::wstring opening(const dtpXMLElement& element) { return element.toString(1) + L"\n"; }
std::wstring closing(const std::wstring& name) { return tagNamed(name).toString(2) + L"\n"; }

void setRange(dtpXMLElement& element, const dtpFrameUpdateItem& item) {
  element.setLongAttribute(L"start", item.start);
  element.setLongAttribute(L"end", item.end);
}

// An item without changed attributes still gets the opening and closing pair, so the element is
// present in each table and condition.
std::wstring writeAttribChanges(const dtpFrameUpdateItem& item) {
  std::wstring out = opening(tagNamed(L"AttribChanges"));
  for (const dtpAttribID& attribute : item.changedAttributes) {
    dtpXMLElement line = tagNamed(L"Attrib");
    line.setAttribute(L"attribID", attribute.getID());
    out += selfClosing(line);
  }
  return out + closing(L"AttribChanges");
}

bool isAssetContent(const dtpAttribID& attribute) {
  return attribute.getID() == dtpAttribID::assetContent(dtpAttribID::SourceRefID()).getID() &&
         attribute.getSourceRefID().isEmpty();
}

bool assetsUnchanged(const dtpFrameUpdateKey& key, const dtpFrameUpdateItem& item) {
  dtpZOLTObjectRef assetRef;
  std::wstring assetVersion;
  // The placed asset's reference and version go into the server query only when there is exactly
  // one. With none or several, both stay empty.
  if (item.placedAssets.size() == 1) {
    assetRef = item.placedAssets.begin()->first;
    assetVersion = item.placedAssets.begin()->second;
  }
  const std::vector<dtpAssetDetail> selected = dtpPageItemAsset::selectAssets(
      dtpObjectRetrievalInterface::getInstance().getAssetDetail(key.context, key.workspace, key.object,
                                                               item.attribute, assetRef, assetVersion),
      item.attribute, isAssetContent(item.attribute));
  // The loop below only looks up selected assets among the placed ones, so the counts have to
  // match first: with one asset selected, and that one plus another placed, the loop alone would
  // find no difference. Nothing selected and nothing placed counts as unchanged.
  if (selected.size() != item.placedAssets.size()) return false;
  for (const dtpAssetDetail& asset : selected) {
    auto placed = item.placedAssets.find(asset.assetRef);
    if (placed == item.placedAssets.end() || placed->second != asset.version) return false;
  }
  return true;
}

// Besides answering, this leaves the server's objects in the item for writeSectionItem. Both sides
// are sets, so neither order nor repetition of objects makes a difference. If the page item cannot
// be made, the query goes out with an empty planID and the comparison still takes place.
bool objectsUnchanged(const dtpFrameUpdateKey& key, dtpFrameUpdateItem& item, const dtpPageItemIDData& pageItemID) {
  std::unique_ptr<dtpPageItem> pageItem = inZOLTPageFactory::createPageItemFromID(pageItemID);
  const std::wstring planID = pageItem ? pageItem->getPlaceDataHolder().PL : std::wstring();
  // Cleared first, or objects from an earlier comparison would stay and look like a change.
  item.databaseObjects.clear();
  for (const dtpObjectDetail& object : dtpObjectRetrievalInterface::getInstance().getRefObjects(
           key.context, key.workspace, key.object, key.version, key.sourceRef, planID))
    item.databaseObjects.insert(object.objectRef);
  return item.databaseObjects == item.placedObjects;
}

// Only the attribute IDs are compared, not the values that come with them: a group counts as
// changed when an attribute has joined or left it.
bool groupUnchanged(const dtpFrameUpdateKey& key, dtpFrameUpdateItem& item) {
  item.databaseGroupAttributes.clear();
  for (const dtpAttributeValue& value : dtpObjectRetrievalInterface::getInstance()
                                            .getAttributeGroupValue(key.context, key.workspace, key.object,
                                                                    item.attribute, key.version)
                                            .second)
    item.databaseGroupAttributes.insert(value.attribID);
  return item.databaseGroupAttributes == item.placedGroupAttributes;
}

bool comparedByPageItem(dtpFrameUpdateData& record, const dtpFrameUpdateKey& key, dtpFrameUpdateItem& item,
                        const dtpPageItemIDData& pageItemID, bool writeback) {
  std::unique_ptr<dtpPageItem> pageItem = inZOLTPageFactory::createPageItemFromID(pageItemID);
  // Nothing left to compare with: the piece is reported rather than lost.
  if (!pageItem) return false;
  dtpObjectDetail object;
  object.contextID = key.context;
  object.workspaceID = key.workspace;
  object.objectRef = key.object;
  object.versionObjectID = key.version;
  return pageItem->compareFrameUpdateDataWithDB(record, item, object, writeback);
}
}  // namespace

dtpFrameUpdateDataManipulator& dtpFrameUpdateDataManipulator::getInstance() {
  static dtpFrameUpdateDataManipulator instance{dtpContextID(), std::wstring()};
  return instance;
}

bool isCompositeAttributeUpdateData(const dtpFrameUpdateItem& item) {
  return !item.attribute.getCompositeAttributeObjectID().empty() ||
         !item.attribute.getCompositeAttributeTypeID().empty();
}

void filterFrameUpdateItems(dtpFrameUpdateData& items, const dtpPageItemIDData& pageItemID, bool writeback,
                            bool& warned) {
  for (auto entry = items.items.begin(); entry != items.items.end();) {
    const dtpFrameUpdateKey& key = entry->first;
    std::vector<dtpFrameUpdateItem>& list = entry->second;
    // The index moves on only when an item is kept. After an erase the next item slides into
    // position i: with three items and the second removed, the third is now at index 1 and is
    // looked at next. The reference to the erased item must not be used after that.
    for (std::size_t i = 0; i < list.size();) {
      dtpFrameUpdateItem& item = list[i];
      bool unchanged = false;
      switch (item.kind) {
        case dtpFrameUpdateItem::kAsset:
          unchanged = assetsUnchanged(key, item);
          break;
        case dtpFrameUpdateItem::kTemplateSection:
        case dtpFrameUpdateItem::kRepeatArea:
          unchanged = objectsUnchanged(key, item, pageItemID);
          break;
        case dtpFrameUpdateItem::kAttributeGroup:
          unchanged = groupUnchanged(key, item);
          break;
        // Attributes, tables and conditional references end up here, as would a kind outside the
        // enum, and are left to the page item to compare.
        default:
          unchanged = comparedByPageItem(items, key, item, pageItemID, writeback);
          break;
      }
      // The order of the two tests matters: an unchanged composite attribute goes silently, and
      // only a changed one in write-back mode raises the warning.
      if (unchanged) {
        list.erase(list.begin() + static_cast<std::ptrdiff_t>(i));
      } else if (writeback && isCompositeAttributeUpdateData(item)) {
        list.erase(list.begin() + static_cast<std::ptrdiff_t>(i));
        if (!warned) {
          dtpErrorAlert(kSource, __LINE__, "filterFrameUpdateItems",
                        "0xa7a00kZOLTCompositeAttributeWriteBackNotSupported", false);
          warned = true;
        }
      } else {
        ++i;
      }
    }
    // erase hands back the entry after the removed one, as the old iterator is no longer valid.
    // Keys with empty lists must go, because removeUnchangedFrameUpdates recognises a finished
    // frame by its empty map.
    entry = list.empty() ? items.items.erase(entry) : std::next(entry);
  }
}

void removeUnchangedFrameUpdates(std::map<dtpPageItemIDData, dtpFrameUpdateData>& updates, bool writeback) {
  bool warned = false;
  for (auto frame = updates.begin(); frame != updates.end();) {
    filterFrameUpdateItems(frame->second, frame->first, writeback, warned);
    frame = frame->second.items.empty() ? updates.erase(frame) : std::next(frame);
  }
}

std::wstring dtpFrameUpdateDataManipulator::writeAttributeItem(const dtpFrameUpdateItem& item) {
  dtpXMLElement line = tagNamed(L"Attr");
  line.setAttribute(L"attribID", item.attribute.getID());
  line.setAttribute(L"dataValue", item.placedValue);
  line.setAttribute(L"dbValue", item.databaseValue);
  setRange(line, item);
  line.setAttribute(L"failText", item.failText);
  line.setBoolAttribute(L"tableStructureMatch", item.structureMatch);
  line.setAttribute(L"textSep", item.separator);
  return selfClosing(line);
}

std::wstring dtpFrameUpdateDataManipulator::writeAssetItem(const dtpFrameUpdateItem& item) {
  dtpXMLElement line = tagNamed(L"Asset");
  // The answer names the attribute only; the placed assets and their versions are not written.
  line.setAttribute(L"assetsID", item.attribute.getID());
  return selfClosing(line);
}

std::wstring dtpFrameUpdateDataManipulator::writeTableItem(const dtpFrameUpdateItem& item, bool outputFullTable) {
  dtpXMLElement table = tagNamed(L"Table");
  setRange(table, item);
  table.setAttribute(L"tableID", item.attribute.getID());
  table.setBoolAttribute(L"tableStructureMatch", item.structureMatch);
  std::wstring out = opening(table) + writeAttribChanges(item);
  // The two table texts are added on request only; range, structure match and attribute changes
  // are written either way.
  if (outputFullTable) {
    dtpXMLElement placed = tagNamed(L"PlacedValue");
    placed.setAttribute(L"tableValue", item.placedValue);
    dtpXMLElement database = tagNamed(L"DatabaseValue");
    database.setAttribute(L"tableValue", item.databaseValue);
    out += selfClosing(placed) + selfClosing(database);
  }
  return out + closing(L"Table");
}

std::wstring dtpFrameUpdateDataManipulator::writeSectionItem(const dtpFrameUpdateItem& item,
                                                             const std::wstring& name) {
  dtpXMLElement section = tagNamed(name);
  setRange(section, item);
  return opening(section) + writeObjectList(L"PlacedData", item.placedObjects) +
         writeObjectList(L"DatabaseData", item.databaseObjects) + closing(name);
}

std::wstring dtpFrameUpdateDataManipulator::writeCondRefItem(const dtpFrameUpdateItem& item) {
  dtpXMLElement condition = tagNamed(L"CondRef");
  setRange(condition, item);
  return opening(condition) + writeAttribChanges(item) + closing(L"CondRef");
}

std::wstring dtpFrameUpdateDataManipulator::writeAttributeGroupItem(const dtpFrameUpdateItem& item) {
  dtpXMLElement line = tagNamed(L"AttrGroup");
  line.setAttribute(L"attribGroupID", item.attribute.getID());
  setRange(line, item);
  return selfClosing(line);
}

std::wstring dtpFrameUpdateDataManipulator::writeObjectList(const std::wstring& name,
                                                            const std::set<dtpZOLTObjectRef>& objects) {
  // An empty set still yields the opening and closing element, so a list with nothing in it can be
  // told from a missing one.
  std::wstring out = opening(tagNamed(name));
  for (const dtpZOLTObjectRef& object : objects) {
    dtpXMLElement line = tagNamed(L"Object");
    line.setAttribute(L"objectID", object.objectID);
    line.setAttribute(L"objectTypeID", object.objectTypeID);
    out += selfClosing(line);
  }
  return out + closing(name);
}

// document must not be null, as it is used without a test. When fetching fails, the answer is the
// bare word Error instead of XML, so a caller has to check for it before parsing.
std::wstring dtpFrameUpdateDataManipulator::perform(dtpDocument* document, const std::wstring& requestText) {
  dtpXMLElement request;
  request.parseElement(requestText);
  bool writeback = false;
  bool outputFullTable = false;
  request.getBoolAttribute(L"writeback", writeback);
  request.getBoolAttribute(L"outputFullTable", outputFullTable);

  bool fetched = true;
  const dtpFrameUpdateMap updates = document->getFrameUpdateData(writeback, &fetched);
  // Without the server's values the empty list would say that nothing differs.
  if (!fetched) return L"Error";

  dtpXMLElement root = tagNamed(getActionName());
  root.setBoolAttribute(L"writeback", writeback);
  std::wstring reply = opening(root);
  for (const auto& [pageItemID, record] : updates) {
    dtpXMLElement frame = tagNamed(L"FrameData");
    frame.setIDAttribute(L"context", record.defaultContext);
    frame.setAttribute(L"frameID", pageItemID.toString());
    frame.setAttribute(L"version", record.defaultVersion);
    reply += opening(frame);
    // One ObjectData element is written per key, not per object. Keys that differ only in context,
    // workspace, version or source reference give several elements with the same object ID and
    // type.
    for (const auto& [key, items] : record.items) {
      dtpXMLElement object = tagNamed(L"ObjectData");
      object.setAttribute(L"objectID", key.object.objectID);
      object.setAttribute(L"objectType", key.object.objectTypeID);
      reply += opening(object);
      for (const dtpFrameUpdateItem& item : items) {
        switch (item.kind) {
          case dtpFrameUpdateItem::kAttribute:
            reply += writeAttributeItem(item);
            break;
          case dtpFrameUpdateItem::kAsset:
            reply += writeAssetItem(item);
            break;
          case dtpFrameUpdateItem::kTable:
            reply += writeTableItem(item, outputFullTable);
            break;
          case dtpFrameUpdateItem::kTemplateSection:
            reply += writeSectionItem(item, L"TemplateSection");
            break;
          case dtpFrameUpdateItem::kRepeatArea:
            reply += writeSectionItem(item, L"RepeatArea");
            break;
          case dtpFrameUpdateItem::kCondRef:
            reply += writeCondRefItem(item);
            break;
          case dtpFrameUpdateItem::kAttributeGroup:
            reply += writeAttributeGroupItem(item);
            break;
          // kind is a plain int32_t, so a value outside the enum can get here, such as the 0 of a
          // default-built item. It is logged and left out, and the rest of the answer goes on.
          default:
            dtpLogMessage(kSource, __LINE__, "perform", kLogError, "Unknown updateData type");
            break;
        }
      }
      reply += closing(L"ObjectData");
    }
    reply += closing(L"FrameData");
  }
  // The root's end tag is written without the line feed that closing would add.
  return reply + tagNamed(getActionName()).toString(2);
}
