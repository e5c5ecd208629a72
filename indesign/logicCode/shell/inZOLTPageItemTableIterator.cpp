/*
 * Gathers in init() what is anchored in one stretch of text and then serves it from a list. Tables
 * come first and inline items after them, so the list as a whole is not in text order. The entries
 * hold references and not open interfaces, which is why next() checks that an item still exists
 * before stopping on it. index and fresh together give the position: there is no current entry
 * before the first next() or after the end.
 */
#include "inZOLTPageItemTableIterator.h"

#include <memory>

#include "IDataBase.h"
#include "IGeometry.h"
#include "IInlineCmds.h"
#include "IIDXMLElement.h"
#include "IOwnedItem.h"
#include "ISession.h"
#include "ITableFrame.h"
#include "ITableModel.h"
#include "ITextModel.h"
#include "IXMLUtils.h"
#include "InterfacePtr.h"
#include "dtpCellOrigin.h"
#include "dtpLogFunctions.h"
#include "dtpPageItemIteratorFilter.h"
#include "dtpPageItemTextHelper.h"
#include "dtpXMLElement.h"
#include "inZOLTLogicUtils.h"
#include "inZOLTPageItemTextHelper.h"

inZOLTPageItemTableIterator::inZOLTPageItemTableIterator(const dtpPageItemIteratorFilter& filter) : filter(filter) {}

bool inZOLTPageItemTableIterator::next() {
  // init() leaves index at 0 with fresh set, so the first call must not advance. The bound keeps
  // index at entries.size() after the end, and further calls go on returning false.
  if (fresh)
    fresh = false;
  else if (index < entries.size())
    ++index;
  for (; index < entries.size(); ++index) {
    IDataBase* db = entries[index].item.GetDataBase();
    if (db && db->IsValidUID(entries[index].item.GetUID())) return true;
  }
  return false;
}

int inZOLTPageItemTableIterator::getTextIndex() const {
  return !fresh && index < entries.size() ? entries[index].textIndex : -1;
}

UIDRef inZOLTPageItemTableIterator::getCurrentRef() const {
  return !fresh && index < entries.size() ? entries[index].item : UIDRef();
}

dtpPageItem* inZOLTPageItemTableIterator::getCurrentItem() const {
  return inZOLTLogicUtils::createPageItem(getCurrentRef());
}

bool inZOLTPageItemTableIterator::hasEntriesLeft() const {
  // With 3 entries and index 1, 2 < 3 means one is left; at index 2 none is. Adding to index, and
  // not subtracting from the unsigned size, keeps the empty list right. Deleted items still count,
  // so next() can return false after a true answer here.
  return fresh ? !entries.empty() : index + 1 < entries.size();
}

void inZOLTPageItemTableIterator::init(dtpPageItemTextHelper* textHelper) {
  entries.clear();
  if (textHelper) {
    if (filter.tables) addTablesToUIDList(textHelper);
    // Either flag brings in inline items of all kinds, since the collection does not look at what
    // an item is.
    if (filter.textFrames || filter.assetFrames) addInlineItemsToUIDList(textHelper);
  }
  index = 0;
  fresh = true;
}

void inZOLTPageItemTableIterator::init(const UIDRef& textFrame) {
  if (!textFrame.GetDataBase()) {
    init(static_cast<dtpPageItemTextHelper*>(nullptr));
    return;
  }
  // The helper is needed during the collection only; the entries keep no pointer to it.
  inZOLTPageItemTextHelper helper(textFrame);
  init(&helper);
}

void inZOLTPageItemTableIterator::addTablesToUIDList(dtpPageItemTextHelper* textHelper) {
  int64_t start = 0, end = 0, storyEnd = 0;
  textHelper->getTextRange(start, end, storyEnd);
  InterfacePtr<ITextModel> model(textHelper->getTextModel());
  if (!model) {
    dtpSoftwareAssert(DTP_SRC, "textModel");
    return;
  }
  InterfacePtr<IStoryThreadDictHier> dictHier(model, PMIID(IStoryThreadDictHier::kDefaultIID));
  if (!dictHier) {
    dtpSoftwareAssert(DTP_SRC, "textStoryDictHier");
    return;
  }
  IDataBase* db = ::GetDataBase(model);
  // Starts at the story itself and follows the chain of dictionaries to kInvalidUID. A dictionary
  // without a table model is passed over.
  for (UID uid = ::GetUIDRef(model).GetUID(); uid != kInvalidUID; uid = dictHier->NextUID(uid)) {
    InterfacePtr<IStoryThreadDict> dict(db, uid, PMIID(IStoryThreadDict::kDefaultIID));
    if (!dict) {
      dtpSoftwareAssert(DTP_SRC, "tstd");
      return;
    }
    InterfacePtr<ITableModel> table(db, uid, PMIID(ITableModel::kDefaultIID));
    if (!table) continue;
    InterfacePtr<ITableLayout> layout(table, PMIID(ITableLayout::kDefaultIID));
    if (!layout) {
      dtpSoftwareAssert(DTP_SRC, "tableLayout");
      return;
    }
    // A whole table is one entry, at its first frame's anchor; otherwise one entry per frame.
    int32 frames = filter.wholeTables ? std::min(layout->GetFrameCount(), 1) : layout->GetFrameCount();
    if (filter.wholeTables && frames == 0) dtpSoftwareAssert(DTP_SRC, "tableFrame");
    // For a table broken over 3 frames this runs once in whole-table mode and 3 times otherwise.
    // In whole-table mode a first frame anchored outside the range leaves the table out, even if
    // later frames lie inside.
    for (int32 i = 0; i < frames; ++i) {
      InterfacePtr<ITableFrame> frame(layout->QueryNthFrame(i));
      if (!frame) {
        dtpSoftwareAssert(DTP_SRC, "tableFrame");
        break;
      }
      InterfacePtr<IOwnedItem> owned(frame, PMIID(IOwnedItem::kDefaultIID));
      if (!owned) {
        dtpSoftwareAssert(DTP_SRC, "ownedItem");
        break;
      }
      TextIndex t = owned->GetTextIndex();
      // The end is exclusive: for a range from 100 to 250, an anchor at 249 is taken and one at
      // 250 is not.
      if (t < start || t >= end) continue;
      entries.push_back({filter.wholeTables ? UIDRef(db, uid) : ::GetUIDRef(frame), t});
    }
  }
}

void inZOLTPageItemTableIterator::addInlineItemsToUIDList(dtpPageItemTextHelper* textHelper) {
  int64_t start = 0, end = 0, storyEnd = 0;
  textHelper->getTextRange(start, end, storyEnd);
  if (start == end) return;
  InterfacePtr<ITextModel> model(textHelper->getTextModel());
  if (!model) {
    dtpSoftwareAssert(DTP_SRC, "textModel");
    return;
  }
  // A non-empty data list rules out the inline items of the whole text, not single ones.
  if (!filter.allInlineItems && !textHelper->getPageItemDataList().empty()) return;
  IDataBase* db = ::GetDataBase(model);
  InterfacePtr<IItemStrand> itemStrand(
      static_cast<IItemStrand*>(model->QueryStrand(ClassID(kOwnedItemStrandBoss), PMIID(IItemStrand::kDefaultIID))));
  if (!itemStrand) {
    dtpSoftwareAssert(DTP_SRC, "itemStrand");
    return;
  }
  std::vector<OwnedItemData> owned;
  // The strand takes a length and not an end, so a range from 100 to 250 is asked for as 100 and
  // 150.
  itemStrand->CollectOwnedItems(TextIndex(start), int32(end - start), &owned);
  std::vector<UID> inlines;
  for (const OwnedItemData& item : owned)
    if (item.fClassID == ClassID(kInlineBoss)) inlines.push_back(item.fUID);
  // Spares the walk through the XML structure when there is nothing to sort out.
  if (inlines.empty()) return;

  std::vector<std::pair<TextIndex, TextIndex>> referenceRanges;
  InterfacePtr<IXMLReferenceData> refData(model, PMIID(IXMLReferenceData::kDefaultIID));
  if (!refData) {
    dtpSoftwareAssert(DTP_SRC, "referenceData");
    return;
  }
  // Without a story element the ranges stay empty and hold back no inline item below.
  if (refData->GetReference().GetDataBase()) {
    InterfacePtr<IIDXMLElement> storyElement(refData->GetReference().Instantiate());
    if (!storyElement) {
      dtpSoftwareAssert(DTP_SRC, "frameElement");
      return;
    }
    InterfacePtr<IXMLUtils> xmlUtils(static_cast<IXMLUtils*>(UtilsBoss::QueryUtils(PMIID(IXMLUtils::kDefaultIID))));
    for (int32 i = 0; i < storyElement->GetChildCount(); ++i) {
      InterfacePtr<IIDXMLElement> child(storyElement->GetNthChild(i).Instantiate());
      if (!child) {
        dtpSoftwareAssert(DTP_SRC, "childElement");
        continue;
      }
      dtpXMLElement attributes;
      inZOLTLogicUtils::getElementAttributes(attributes, child);
      TextIndex s = 0, e = 0;
      // rfind with position 0 can match at the start only, so this is a prefix test. It comes
      // first so that marker positions are asked for matching elements alone.
      if (attributes.name.rfind(L"ZOLT", 0) == 0 &&
          xmlUtils->GetElementMarkerPositions(child->GetXMLReference(), &s, &e) == kSuccess)
        referenceRanges.emplace_back(s, e);
    }
  }
  UIDRef ownFrame = textHelper->getFrameUIDRef();
  for (UID inlineUID : inlines) {
    InterfacePtr<IOwnedItem> ownedItem(db, inlineUID, PMIID(IOwnedItem::kDefaultIID));
    if (!ownedItem) {
      dtpSoftwareAssert(DTP_SRC, "ownedItem");
      return;
    }
    TextIndex v = ownedItem->GetTextIndex();
    if (!filter.allInlineItems) {
      bool inReference = false;
      // Both ends of a range count as inside. With ranges 10 to 20 and 30 to 40, an anchor at 20
      // is skipped, while one at 25 passes the first range and stops at the second, because 40 >
      // 25. Stopping early relies on the ranges being in text order.
      for (const auto& [s, e] : referenceRanges) {
        if (s <= v && v <= e) {
          inReference = true;
          break;
        }
        if (e > v) break;
      }
      if (inReference) continue;
    }
    InterfacePtr<IHierarchy> hier(db, inlineUID, PMIID(IHierarchy::kDefaultIID));
    if (!hier) {
      dtpSoftwareAssert(DTP_SRC, "hier");
      return;
    }
    // The inline object is a holder; its children are the items wanted, and they share its anchor
    // index. The text's own frame is left out so that it is not reported as anchored in itself.
    for (int32 i = 0; i < hier->GetChildCount(); ++i)
      if (UIDRef child(db, hier->GetChildUID(i)); child != ownFrame) entries.push_back({child, v});
  }
}
