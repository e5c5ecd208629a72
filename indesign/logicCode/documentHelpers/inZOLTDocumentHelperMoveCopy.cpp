// Placed items moved to another page of the document, or copied with their
// data and children onto a page of another document.

#include <algorithm>
#include <map>
#include <sstream>
#include <vector>

#include "CmdUtils.h"
#include "IDocument.h"
#include "ILayout.h"
#include "IPageItems.h"
#include "dtpLog.h"
#include "dtpPageItem.h"
#include "inZOLTDocumentHelper.h"
#include "inZOLTDocumentHelperInternal.h"
#include "inZOLTHostGlue.h"
#include "inZOLTLogicUtils.h"
#include "inZOLTPageItemHelper.h"
#include "inZOLTDocumentHelperLogSource.h"

namespace {
// The isEnabled check and the debug messages share this one name, so a message's text is built
// under the same category it is later logged under.
constexpr const char* kCategory = "inZOLTDocumentHelper";

// The host item of a generic item; null without a host helper.
UIDRef hostItem(const dtpPageItem* item) {
  // A null item and a helper of another class both end in a null pointer here, and the caller then
  // gets an empty ref without a database. Callers test GetDataBase() on the result before they
  // query anything from it.
  auto* helper = item ? dynamic_cast<inZOLTPageItemHelper*>(item->getPageItemHelper()) : nullptr;
  return helper ? helper->getFrameUIDRef() : UIDRef();
}

std::wstring uidText(const UIDList& uids) {
  std::wostringstream text;
  // The separator goes before each entry but the first, so UIDs 12, 15 and 20 give "12; 15; 20"
  // and an empty list gives an empty string.
  for (int32 i = 0; i < uids.Length(); ++i) text << (i ? L"; " : L"") << uids[i].Get();
  return text.str();
}

// The spreads among the item's ancestors.
std::vector<UID> spreadAncestors(IHierarchy* hierarchy) {
  std::vector<UID> spreads;
  // The walk starts at the parent, so the item itself is not counted. A null hierarchy, or an item
  // without a parent, gives an empty list.
  InterfacePtr<IHierarchy> up(hierarchy ? hierarchy->QueryParent() : nil);
  while (up) {
    // A node counts as a spread when it carries the ISpread interface; layers and groups on the
    // way up are passed over.
    if (InterfacePtr<ISpread>(up, PMIID(ISpread::kDefaultIID))) spreads.push_back(::GetUID(up));
    up = InterfacePtr<IHierarchy>(up->QueryParent());
  }
  return spreads;
}
}  // namespace

// Works in two steps: a command that carries the items to the page's spread, left out when they
// are there already, then a translation by the offsets. The vertical offset comes before the
// horizontal one in the parameters. If the second step fails, the first is not taken back here, so
// false can also mean that the items have changed spread.
bool inZOLTDocumentHelper::moveItems(int32_t pageIndex, const std::set<dtpPageItem*>& items, double verticalOffset,
                                     double horizontalOffset) {
  if (items.empty()) return true;
  InterfacePtr<IDocument> theDoc;
  if (document.GetDataBase()) theDoc = InterfacePtr<IDocument>(document);
  if (!theDoc) {
    DTP_ASSERT(theDoc);
    return false;
  }
  InterfacePtr<IPageList> pageList(document);
  if (!pageList) {
    DTP_ASSERT(pageList);
    return false;
  }
  // The index counts pages from 0 through the whole document; it is not the number printed on the
  // page.
  if (pageIndex < 0 || pageIndex >= pageList->GetPageCount()) return false;
  IDataBase* db = document.GetDataBase();
  InterfacePtr<IHierarchy> pageHier(db, pageList->GetNthPageUID(pageIndex));
  if (!pageHier) {
    DTP_ASSERT(pageHier);
    return false;
  }
  InterfacePtr<ISpread> spread(db, pageHier->GetSpreadUID());
  if (!spread) {
    DTP_ASSERT(spread);
    return false;
  }
  // The set is not empty here, so begin() can be read. This one item answers for all of them: its
  // spread decides below whether a move between spreads is needed, so callers should pass items
  // that share a spread.
  UIDRef first = hostItem(*items.begin());
  InterfacePtr<IHierarchy> pageItemHier;
  if (first.GetDataBase()) pageItemHier = InterfacePtr<IHierarchy>(first);
  if (!pageItemHier) {
    DTP_ASSERT(pageItemHier);
    return false;
  }
  std::vector<UID> itemSpreads = spreadAncestors(pageItemHier);
  // No spread among the ancestors means the item is not placed on one, and more than one leaves no
  // single spread to compare with the target. Both are refused before anything in the document
  // changes.
  if (itemSpreads.size() != 1) return false;

  // In UID order (the order the items were made in), not in the arbitrary
  // order of their wrappers' addresses, which restacked the items on the new
  // spread at random: an item could come to lie above one it lay below.
  std::vector<UID> ordered;
  for (dtpPageItem* item : items) {
    // Items without a host object drop out here without failing the call; the others are still
    // moved.
    UIDRef ref = hostItem(item);
    if (ref.GetDataBase()) ordered.push_back(ref.GetUID());
  }
  std::sort(ordered.begin(), ordered.end());
  // The list holds bare UIDs under this document's database, so the items must belong to this
  // document. The same list serves both commands below.
  UIDList uids(db);
  for (UID uid : ordered) uids.Append(uid);
  // Asked first so that the UID text is not built when debug messages are off.
  bool debug = dtpLog::getInstance().isEnabled(kLogDebug, kCategory);
  if (debug) dtpLogCategoryMessage(DTP_SRC, kLogDebug, kCategory, "before moveitems %ls\n", uidText(uids).c_str());

  // Pages of one spread share its UID, so a move from the left to the right page of a spread skips
  // this command and rests on the offsets alone.
  if (itemSpreads[0] != ::GetUID(spread)) {
    InterfacePtr<ICommand> moveToSpreadCmd(CmdUtils::CreateCommand(ClassID(kMoveToSpreadCmdBoss)));
    if (!moveToSpreadCmd) {
      DTP_ASSERT(moveToSpreadCmd);
      return false;
    }
    InterfacePtr<IUIDData> uidData(moveToSpreadCmd);
    if (!uidData) {
      DTP_ASSERT(uidData);
      return false;
    }
    // The target is the spread, not the page. Where the items land on it is settled by the
    // translation that follows.
    uidData->Set(db, ::GetUID(spread));
    moveToSpreadCmd->SetItemList(uids);
    if (!inZOLTLogicUtils::processCommand(moveToSpreadCmd)) return false;
    dtpLogCategoryMessage(DTP_SRC, kLogDebug, kCategory, "after move to spread %ls\n",
                          uidText(*moveToSpreadCmd->GetItemList()).c_str());
  }
  // Exact comparison is enough: it only spares a translation that would change nothing.
  if (verticalOffset == 0 && horizontalOffset == 0) return true;

  InterfacePtr<ICommand> moveRelCmd(CmdUtils::CreateCommand(ClassID(kTransformCmdBoss)));
  if (!moveRelCmd) {
    DTP_ASSERT(moveRelCmd);
    return false;
  }
  InterfacePtr<ITransformCmdData> moveRelCmdData(moveRelCmd);
  if (!moveRelCmdData) {
    DTP_ASSERT(moveRelCmdData);
    return false;
  }
  CoordinateSpace space;
  space.kind = CoordinateSpace::kPasteboard;
  ReferencePoint origin;
  origin.kind = CoordinateSpace::kPasteboard;
  origin.setting = 1;
  // The first four numbers are the identity, so size and angle stay as they are, and the last two
  // shift x and then y. With verticalOffset 10 and horizontalOffset 5 the matrix is (1, 0, 0, 1,
  // 5, 10).
  moveRelCmdData->Set(space, origin, PMMatrix(1, 0, 0, 1, horizontalOffset, verticalOffset), 2);
  moveRelCmd->SetItemList(uids);
  if (!inZOLTLogicUtils::processCommand(moveRelCmd)) return false;
  dtpLogCategoryMessage(DTP_SRC, kLogDebug, kCategory, "afterTranslate %ls\n",
                        uidText(*moveRelCmd->GetItemList()).c_str());
  return true;
}

// Sorts the items into groups by destination layer, then runs one copy command for each group. An
// item that cannot be placed is reported and left out while the rest go on, so true does not mean
// that every item was copied. New wrappers are appended to createdItems, which is not cleared
// first.
bool inZOLTDocumentHelper::copyToDestination(int32_t destPageIndex, const std::set<dtpPageItem*>& items,
                                             dtpDocumentHelper* destination, const dtpLayerMap& layerMap,
                                             std::vector<dtpPageItem*>& createdItems, double verticalOffset,
                                             double horizontalOffset) {
  if (items.empty()) return true;
  // A null destination or a helper of another class leaves destDB null, and the call ends at the
  // document check below.
  auto* dest = dynamic_cast<inZOLTDocumentHelper*>(destination);
  UIDRef destDoc = dest ? dest->getDocumentRef() : UIDRef();
  IDataBase* destDB = destDoc.GetDataBase();
  InterfacePtr<IDocument> theDoc;
  if (destDB) theDoc = InterfacePtr<IDocument>(destDoc);
  if (!theDoc) {
    DTP_ASSERT(theDoc);
    return false;
  }
  InterfacePtr<IPageList> pageList(destDoc);
  if (!pageList) {
    DTP_ASSERT(pageList);
    return false;
  }
  if (destPageIndex < 0 || destPageIndex >= pageList->GetPageCount()) return false;
  InterfacePtr<IHierarchy> pageHier(destDB, pageList->GetNthPageUID(destPageIndex));
  if (!pageHier) {
    DTP_ASSERT(pageHier);
    return false;
  }
  InterfacePtr<ISpread> spread(destDB, pageHier->GetSpreadUID());
  if (!spread) {
    DTP_ASSERT(spread);
    return false;
  }
  InterfacePtr<ILayerList> layerList(destDoc);
  if (!layerList) {
    DTP_ASSERT(layerList);
    return false;
  }
  InterfacePtr<IDataExchangeHandler> dataExchangeHandler(
      CreateObject2<IDataExchangeHandler>(ClassID(kDataExchangeHandlerBoss)));
  if (!dataExchangeHandler) {
    DTP_ASSERT(dataExchangeHandler);
    return false;
  }

  // Destination spread layers, ordered by database and UID, with the items to copy onto each.
  auto before = [](const UIDRef& a, const UIDRef& b) {
    // The map needs a strict order over refs. Comparing databases first and UIDs only within one
    // database keeps equal UIDs of two documents apart.
    return a.GetDataBase() != b.GetDataBase() ? a.GetDataBase() < b.GetDataBase() : a.GetUID() < b.GetUID();
  };
  std::map<UIDRef, UIDList, decltype(before)> groups(before);
  IDataBase* sourceDB = nullptr;
  // In UID order (the order the items were made in), not in the arbitrary
  // order of their wrappers' addresses, which stacked the copies at random.
  std::vector<UIDRef> sources;
  for (dtpPageItem* item : items) sources.push_back(hostItem(item));
  // Refs without a host object are sorted along with the others and are dropped in the loop below,
  // where their missing database is noticed.
  std::stable_sort(sources.begin(), sources.end(),
                   [](const UIDRef& a, const UIDRef& b) { return a.GetUID() < b.GetUID(); });
  for (const UIDRef& ref : sources) {
    InterfacePtr<IHierarchy> itemHier;
    if (ref.GetDataBase()) itemHier = InterfacePtr<IHierarchy>(ref);
    if (!itemHier) {
      DTP_ASSERT(itemHier);
      continue;
    }
    UID layerUID = itemHier->GetLayerUID();
    if (layerUID == kInvalidUID) {
      dtpLogErrorAlert(DTP_SRC, "Item isn't on a layer......\n");
      continue;
    }
    InterfacePtr<ISpreadLayer> srcSpreadLayer(ref.GetDataBase(), layerUID);
    if (!srcSpreadLayer) {
      DTP_ASSERT(srcSpreadLayer);
      continue;
    }
    std::wstring layerName = fromPMString(srcSpreadLayer->GetName());
    std::set<std::wstring> destNames;
    // An empty map means that layers keep their names. Once the map has entries, a layer it
    // doesn't list gets no destination names, so its items are not copied and no message is
    // written. A layer mapped to two names has its items copied twice, once onto each.
    if (layerMap.empty()) {
      destNames.insert(layerName);
    } else if (auto mapped = layerMap.find(layerName); mapped != layerMap.end()) {
      destNames = mapped->second;
    }
    std::vector<UIDRef> targets;
    bool skipped = false;
    for (const std::wstring& destName : destNames) {
      int32 index = layerList->FindByName(toPMString(destName));
      // A name the destination lacks gets a new layer. That layer stays even if the item is
      // skipped afterwards.
      UID destLayerUID = index >= 0 ? layerList->GetNthLayerUID(index)
                                    : createLayer(destDB, ::GetUID(theDoc), destName);
      if (destLayerUID == kInvalidUID) {
        dtpLogErrorAlert(DTP_SRC, "Item layer \"%ls\" doesn't exist in the destination.\n", layerName.c_str());
        skipped = true;
        break;
      }
      InterfacePtr<IDocumentLayer> destDocLayer(destDB, destLayerUID);
      if (!destDocLayer) {
        DTP_ASSERT(destDocLayer);
        skipped = true;
        break;
      }
      // One locked layer drops the item from all its targets, not just from this one, because the
      // loop ends with skipped set.
      if (destDocLayer->IsLocked()) {
        dtpLogErrorAlert(DTP_SRC, "Destination layer \"%ls\" is locked.\n", destName.c_str());
        skipped = true;
        break;
      }
      InterfacePtr<IHierarchy> destSpreadLayer(spread->QueryLayer(destDocLayer, 0, false));
      if (!destSpreadLayer) {
        DTP_ASSERT(destSpreadLayer);
        skipped = true;
        break;
      }
      // Targets are collected first and entered in the groups only after all names have passed, so
      // an item is copied to all its layers or to none.
      targets.push_back(::GetUIDRef(destSpreadLayer));
    }
    if (skipped) continue;
    sourceDB = ref.GetDataBase();
    for (const UIDRef& target : targets) {
      auto group = groups.find(target);
      // The list takes the database of the first item that reaches this layer. Later items add
      // only their UID, so all items must come from the same source document.
      if (group == groups.end()) group = groups.emplace(target, UIDList(sourceDB)).first;
      group->second.Append(ref.GetUID());
    }
  }

  // Each list was filled in sorted order, so the copies keep that order within a layer. A failed
  // command ends the call at once, and the wrappers of earlier groups stay in createdItems.
  for (const auto& [target, uids] : groups) {
    InterfacePtr<ICommand> copyCmd(CmdUtils::CreateCommand(ClassID(kCopyCmdBoss)));
    if (!copyCmd) {
      DTP_ASSERT(copyCmd);
      return false;
    }
    InterfacePtr<ICopyCmdData> copyCmdData(copyCmd);
    if (!copyCmdData) {
      DTP_ASSERT(copyCmdData);
      return false;
    }
    copyCmdData->Set(uids, target, dataExchangeHandler);
    copyCmdData->SetOffset(PMPoint(horizontalOffset, verticalOffset));
    if (!inZOLTLogicUtils::processCommand(copyCmd)) return false;
    // After processing, the command's item list names the new objects. They live in the
    // destination, so they are paired with destDB and not with the source database.
    const UIDList* copies = copyCmd->GetItemList();
    for (int32 i = 0; copies && i < copies->Length(); ++i)
      createdItems.push_back(inZOLTLogicUtils::createPageItem(UIDRef(destDB, (*copies)[i])));
  }
  return true;
}

// A file compiled after this one in the same batch reports under its own name.
#undef DTP_SRC
#define DTP_SRC __FILE__, __LINE__, __func__
