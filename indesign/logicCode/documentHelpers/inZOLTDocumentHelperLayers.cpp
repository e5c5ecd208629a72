// Document layers: listing, showing, creating, renaming, duplicating, deleting
// and merging them. Only ordinary layers (kind 1) are looked at.

#include <map>

#include "CmdUtils.h"
#include "IDocument.h"
#include "ILayout.h"
#include "IPageItems.h"
#include "ISession.h"
#include "LocaleSetting.h"
#include "dtpLogFunctions.h"
#include "inZOLTDocumentHelper.h"
#include "inZOLTDocumentHelperInternal.h"
#include "inZOLTHostGlue.h"
#include "inZOLTLogicUtils.h"
#include "inZOLTDocumentHelperLogSource.h"

namespace {
constexpr int32 kOrdinaryLayer = 1;

InterfacePtr<ICommand> createCommand(uint32 cls) { return InterfacePtr<ICommand>(CmdUtils::CreateCommand(ClassID(cls))); }

// Shows or hides one layer; false when the command could not be made (asserted).
bool showHideLayer(const UIDRef& layer, bool show, bool& processed) {
  InterfacePtr<ICommand> showHideLayerCmd = createCommand(kShowHideLayerCmdBoss);
  if (!showHideLayerCmd) {
    DTP_ASSERT(showHideLayerCmd);
    return false;
  }
  InterfacePtr<IBoolData> showHideData(showHideLayerCmd);
  if (!showHideData) {
    DTP_ASSERT(showHideData);
    return false;
  }
  showHideData->Set(show);
  showHideLayerCmd->SetItemList(UIDList(layer));
  // There are two results: the return value says that the command could be made and was run,
  // processed whether the host carried it out. On an early return processed keeps the caller's
  // value, so callers start it at false.
  processed = inZOLTLogicUtils::processCommand(showHideLayerCmd);
  return true;
}

// Deletes one layer; false when the command could not be made (asserted).
bool deleteLayer(const UIDRef& layer, bool& processed) {
  InterfacePtr<ICommand> layerCmd = createCommand(kDeleteLayerCmdBoss);
  if (!layerCmd) {
    DTP_ASSERT(layerCmd);
    return false;
  }
  layerCmd->SetItemList(UIDList(layer));
  processed = inZOLTLogicUtils::processCommand(layerCmd);
  return true;
}
}  // namespace

// Collects the names in a set, so layers of the same name count once and their order in the
// document is lost. A layer that can't be queried ends the walk, and the names found so far are
// returned.
std::set<std::wstring> inZOLTDocumentHelper::getLayers(bool visibleOnly) {
  std::set<std::wstring> names;
  InterfacePtr<ILayerList> layerList(document);
  if (!layerList) {
    DTP_ASSERT(layerList);
    return names;
  }
  for (int32 i = 0; i < layerList->GetCount(); ++i) {
    InterfacePtr<IDocumentLayer> docLayer(layerList->QueryLayer(i));
    if (!docLayer) {
      DTP_ASSERT(docLayer);
      return names;
    }
    if (docLayer->GetLayerType() != kOrdinaryLayer) continue;
    if (visibleOnly && !docLayer->IsVisible()) continue;
    names.insert(fromPMString(docLayer->GetName()));
  }
  return names;
}

// Makes visibility match the set without creating or deleting anything; names without a layer are
// ignored. With A and B visible, C hidden and the set {B, C}, A is hidden, C is shown and B, being
// right already, gets no command.
void inZOLTDocumentHelper::setVisibleLayers(const std::set<std::wstring>& names) {
  InterfacePtr<ILayerList> layerList(document);
  if (!layerList) {
    DTP_ASSERT(layerList);
    return;
  }
  for (int32 i = 0; i < layerList->GetCount(); ++i) {
    InterfacePtr<IDocumentLayer> docLayer(layerList->QueryLayer(i));
    if (!docLayer) {
      DTP_ASSERT(docLayer);
      return;
    }
    if (docLayer->GetLayerType() != kOrdinaryLayer) continue;
    bool in = names.count(fromPMString(docLayer->GetName())) > 0;
    if (in == docLayer->IsVisible()) continue;
    bool processed = false;
    if (!showHideLayer(::GetUIDRef(docLayer), in, processed)) return;
  }
}

// Reduces the document to the named layers: the other ordinary ones are deleted, not hidden as in
// setVisibleLayers(), and those kept are made visible. Names without a layer are ignored.
void inZOLTDocumentHelper::setLayers(const std::set<std::wstring>& names) {
  InterfacePtr<ILayerList> layerList(document);
  if (!layerList) {
    DTP_ASSERT(layerList);
    return;
  }
  int32 i = 0;
  // The count is asked for on each pass because deleting shrinks the list. With layers A, B, C and
  // the set {B}, A goes at index 0, B then sits at 0 and is kept, and C goes at index 1, which
  // ends the loop.
  while (i < layerList->GetCount()) {
    UIDRef layer;
    std::wstring name;
    bool visible = false;
    {
      // Released before the layer may be deleted.
      InterfacePtr<IDocumentLayer> docLayer(layerList->QueryLayer(i));
      if (!docLayer) {
        DTP_ASSERT(docLayer);
        return;
      }
      if (docLayer->GetLayerType() != kOrdinaryLayer) {
        // The continue passes over the increment at the end of the loop, so the index has to move
        // here or this layer would be met forever.
        ++i;
        continue;
      }
      layer = ::GetUIDRef(docLayer);
      name = fromPMString(docLayer->GetName());
      visible = docLayer->IsVisible();
    }
    bool processed = false;
    if (names.count(name) == 0) {
      if (!deleteLayer(layer, processed)) return;
      if (processed) {
        // The list has shrunk: the same index now holds the next layer.
        dtpLogCategoryMessage(DTP_SRC, kLogFinest, "inZOLTDocumentHelper", "Deleted layer %ls\n", name.c_str());
        continue;
      }
      dtpLogErrorAlert(DTP_SRC, "Failed to delete layer %ls\n", name.c_str());
    } else if (!visible) {
      if (!showHideLayer(layer, true, processed)) return;
      if (!processed) dtpLogErrorAlert(DTP_SRC, "Failed to show layer %ls\n", name.c_str());
    }
    ++i;
  }
}

// Answers whether a layer can take new content: a locked one can't, while a hidden one isn't
// refused for being hidden. The caller chooses the answer for a name the document doesn't have.
bool inZOLTDocumentHelper::canCreateOnLayer(const std::wstring& name, bool resultWhenMissing) {
  // Japanese feature sets never take new content on a layer.
  const uint16 featureSet = LocaleSetting::GetLocale().GetFeatureSetId();
  // Refuses 0xFF00 and above, and the whole range 0x0200 to 0x02FF: 0x0210 shifted right by 8
  // gives 0x02, while 0x0310 gives 0x03 and goes on.
  if (featureSet > 0xFEFF || (featureSet >> 8) == 0x02) return false;
  InterfacePtr<ILayerList> layerList(document);
  if (!layerList) {
    DTP_ASSERT(layerList);
    return false;
  }
  int32 index = layerList->FindByName(toPMString(name));
  if (index < 0) return resultWhenMissing;
  InterfacePtr<IDocumentLayer> docLayer(layerList->QueryLayer(index));
  if (!docLayer) {
    DTP_ASSERT(docLayer);
    return false;
  }
  return !docLayer->IsLocked();
}

UID inZOLTDocumentHelper::createLayer(IDataBase* database, UID documentUID, const std::wstring& name) {
  InterfacePtr<ICommand> layerCmd = createCommand(kNewLayerCmdBoss);
  if (!layerCmd) {
    DTP_ASSERT(layerCmd);
    return kInvalidUID;
  }
  InterfacePtr<INewLayerCmdData> layerData(layerCmd);
  if (!layerData) {
    DTP_ASSERT(layerData);
    return kInvalidUID;
  }
  PMString layerName = toPMString(name);
  layerData->Set(UIDRef(database, documentUID), &layerName, 1, 0, 0, 0, 0, 1, 1);
  if (inZOLTLogicUtils::processCommand(layerCmd) && layerCmd->GetItemList()->Length() == 1)
    return (*layerCmd->GetItemList())[0];
  dtpLogErrorAlert(DTP_SRC, "Failed to create layer\n");
  return kInvalidUID;
}

bool inZOLTDocumentHelper::createLayer(const std::wstring& name) {
  InterfacePtr<ILayerList> layerList(document);
  if (!layerList) {
    DTP_ASSERT(layerList);
    return false;
  }
  // The layer list is an interface of the document object itself, so its UID is the document UID
  // that the overload asks for.
  return createLayer(document.GetDataBase(), ::GetUID(layerList), name) != kInvalidUID;
}

// Works in three steps on a name-to-layer map: it records the ordinary layers, renames or
// duplicates source layers to get the wanted names, then deletes layers that aren't a destination.
// With A mapped to B and C, in that order, A is renamed to B, C is created and filled from that
// same layer, and an unmapped D is deleted.
void inZOLTDocumentHelper::applyLayerMapping(const dtpLayerMap& layerMap) {
  InterfacePtr<ILayerList> layerList(document);
  if (!layerList) {
    DTP_ASSERT(layerList);
    return;
  }
  IDataBase* db = document.GetDataBase();
  std::map<std::wstring, UIDRef> existing;
  for (int32 i = 0; i < layerList->GetCount(); ++i) {
    InterfacePtr<IDocumentLayer> docLayer(layerList->QueryLayer(i));
    if (!docLayer) {
      DTP_ASSERT(docLayer);
      return;
    }
    if (docLayer->GetLayerType() == kOrdinaryLayer) existing[fromPMString(docLayer->GetName())] = ::GetUIDRef(docLayer);
  }
  // Only destinations protect a layer from the deletion at the end. A source name counts only if
  // it is also listed as a destination, and layers the mapping doesn't mention go too.
  std::set<std::wstring> targets;
  for (const auto& entry : layerMap) targets.insert(entry.second.begin(), entry.second.end());

  for (const auto& [source, destinations] : layerMap) {
    auto sourceLayer = existing.find(source);
    if (sourceLayer == existing.end()) continue;
    // Copied out of the map, since erasing the source entry after a rename leaves the iterator
    // dangling. The reference goes by UID, so it still finds the layer under its new name.
    UIDRef sourceRef = sourceLayer->second;
    bool first = true;
    for (const std::wstring& name : destinations) {
      // Only the first destination may rename, and its turn is used up even when the name is
      // skipped below. With A mapped to A and then B, A stays and B becomes a duplicate; were the
      // turn carried over, A itself would be renamed to B.
      bool isFirst = first;
      first = false;
      if (name == source || existing.count(name)) continue;
      if (isFirst) {
        InterfacePtr<ICommand> layerCmd = createCommand(kRenameLayerCmdBoss);
        if (!layerCmd) {
          DTP_ASSERT(layerCmd);
          return;
        }
        InterfacePtr<IStringData> layerData(layerCmd);
        if (!layerData) {
          DTP_ASSERT(layerData);
          return;
        }
        layerData->Set(toPMString(name));
        layerCmd->SetItemList(UIDList(sourceRef));
        if (!inZOLTLogicUtils::processCommand(layerCmd)) dtpLogErrorAlert(DTP_SRC, "Failed to rename layer\n");
        existing.erase(source);
        existing[name] = sourceRef;
        continue;
      }
      UID newLayer = createLayer(db, ::GetUID(layerList), name);
      if (newLayer == kInvalidUID) continue;
      InterfacePtr<ICommand> layerCmd = createCommand(kDuplicateLayerContentCmdBoss);
      if (!layerCmd) {
        DTP_ASSERT(layerCmd);
        return;
      }
      InterfacePtr<IDuplicateLayerCmdData> layerData(layerCmd);
      if (!layerData) {
        DTP_ASSERT(layerData);
        return;
      }
      layerData->Set(sourceRef, UIDRef(db, newLayer));
      if (inZOLTLogicUtils::processCommand(layerCmd))
        existing[name] = UIDRef(db, newLayer);
      else
        dtpLogErrorAlert(DTP_SRC, "Failed to duplicate layer\n");
    }
  }

  std::size_t deleted = 0;
  for (const auto& [name, layer] : existing) {
    if (targets.count(name)) continue;
    // The map isn't shortened here, so its size less the deletions is what remains. With three
    // layers and no destination among them, two are deleted, and at the third 3 equals 2 + 1, so
    // it stays. A deletion the host refuses isn't counted.
    if (existing.size() == deleted + 1) {
      dtpLogMessage(DTP_SRC, kLogWarning, "Last layer cannot be deleted");
      continue;
    }
    bool processed = false;
    if (!deleteLayer(layer, processed)) return;
    if (processed)
      ++deleted;
    else
      dtpLogErrorAlert(DTP_SRC, "Failed to delete layers\n");
  }
}

// Merges everything into the first ordinary layer: items are moved there spread by spread, then
// the other ordinary layers are deleted. False may come after some moves have been made, and this
// method doesn't undo them. A document without ordinary layers has nothing to move or delete and
// gives true.
bool inZOLTDocumentHelper::flattenDocument() {
  InterfacePtr<ISpreadList> spreadList(document);
  if (!spreadList) {
    DTP_ASSERT(spreadList);
    return false;
  }
  InterfacePtr<ILayerList> layerList(document);
  if (!layerList) {
    DTP_ASSERT(layerList);
    return false;
  }
  IDataBase* db = document.GetDataBase();
  UID target = kInvalidUID;
  for (int32 i = 0; i < layerList->GetCount() && target == kInvalidUID; ++i) {
    InterfacePtr<IDocumentLayer> documentLayer(layerList->QueryLayer(i));
    if (!documentLayer) {
      DTP_ASSERT(documentLayer);
      return false;
    }
    if (documentLayer->GetLayerType() == kOrdinaryLayer) target = ::GetUID(documentLayer);
  }
  std::vector<UIDRef> others;
  for (int32 s = 0; s < spreadList->GetSpreadCount(); ++s) {
    InterfacePtr<ISpread> spread(db, spreadList->GetNthSpreadUID(s));
    if (!spread) {
      DTP_ASSERT(spread);
      return false;
    }
    for (int32 i = 0; i < layerList->GetCount(); ++i) {
      InterfacePtr<IDocumentLayer> documentLayer(layerList->QueryLayer(i));
      if (!documentLayer) {
        DTP_ASSERT(documentLayer);
        return false;
      }
      if (documentLayer->GetLayerType() != kOrdinaryLayer || ::GetUID(documentLayer) == target) continue;
      InterfacePtr<IHierarchy> contentSpreadLayer(spread->QueryLayer(documentLayer, 0, false));
      if (!contentSpreadLayer) {
        DTP_ASSERT(contentSpreadLayer);
        return false;
      }
      // Collected in full before the command runs, since moving the items changes the very
      // children being counted.
      UIDList children(db);
      for (int32 c = 0; c < contentSpreadLayer->GetChildCount(); ++c) children.Append(contentSpreadLayer->GetChildUID(c));
      InterfacePtr<ICommand> moveToLayerCmd = createCommand(kMoveToLayerCmdBoss);
      if (!moveToLayerCmd) {
        DTP_ASSERT(moveToLayerCmd);
        return false;
      }
      InterfacePtr<IUIDData> uidData(moveToLayerCmd);
      if (!uidData) {
        DTP_ASSERT(uidData);
        return false;
      }
      uidData->Set(db, target);
      moveToLayerCmd->SetItemList(children);
      // Stopping here keeps the layers: a deletion after a failed move would take the items still
      // on them.
      if (!inZOLTLogicUtils::processCommand(moveToLayerCmd)) return false;
    }
  }
  // The emptied layers are collected first and deleted afterwards, so that no
  // layer of the shrinking list is skipped.
  for (int32 i = 0; i < layerList->GetCount(); ++i) {
    InterfacePtr<IDocumentLayer> documentLayer(layerList->QueryLayer(i));
    if (!documentLayer) {
      DTP_ASSERT(documentLayer);
      return false;
    }
    if (documentLayer->GetLayerType() == kOrdinaryLayer && ::GetUID(documentLayer) != target)
      others.push_back(::GetUIDRef(documentLayer));
  }
  for (const UIDRef& layer : others) {
    bool processed = false;
    if (!deleteLayer(layer, processed)) return false;
  }
  return true;
}

// A file compiled after this one in the same batch reports under its own name.
#undef DTP_SRC
#define DTP_SRC __FILE__, __LINE__, __func__
