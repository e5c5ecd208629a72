/*
 * Gathers the steps that other code needs when it works on host objects: running commands, finding
 * documents, layers and parents, copying XML attributes and building generic page items. Failures
 * of host commands are turned into a logged alert and a plain false, with the host's global error
 * cleared so that later commands can run. Lookups answer null values instead, so callers must test
 * the result before they use it. The frame helpers build on one another: layer name to layer,
 * layer and corner to spread layer, and that to the parent of a new item.
 */
#include "inZOLTLogicUtils.h"

#include <memory>
#include <set>

#include "CmdUtils.h"
#include "IDataBase.h"
#include "IDocument.h"
#include "IGeometry.h"
#include "IIDXMLElement.h"
#include "ISession.h"
#include "InterfacePtr.h"
#include "dtpDocument.h"
#include "dtpLog.h"
#include "dtpLogFunctions.h"
#include "dtpPageInfo.h"
#include "dtpPageItemAsset.h"
#include "dtpPageItemButton.h"
#include "dtpPageItemGroup.h"
#include "dtpPageItemIDData.h"
#include "dtpPageItemMultiState.h"
#include "dtpPageItemTable.h"
#include "dtpPageItemText.h"
#include "dtpXMLElement.h"
#include "inZOLTDocumentHelper.h"
#include "inZOLTHostGlue.h"
#include "inZOLTPageFactory.h"
#include "inZOLTPageItemAssetHelper.h"
#include "inZOLTPageItemButtonHelper.h"
#include "inZOLTPageItemHelper.h"
#include "inZOLTPageItemMultiStateHelper.h"
#include "inZOLTPageItemTableHelper.h"
#include "inZOLTPageItemTextHelper.h"
#include "inZOLTTablePageItemHelper.h"

namespace inZOLTLogicUtils {
bool chkSuccess(ErrorCode code, const char* format) {
  if (code == kSuccess) return true;
  // The host refuses further commands while its global error is set, so one failure would
  // otherwise block those that follow.
  ErrorUtils::PMSetGlobalErrorCode(kSuccess);
  // The format comes from this plug-in's own call sites.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wformat-nonliteral"
  dtpLogErrorAlert(DTP_SRC, format, code);
#pragma GCC diagnostic pop
  return false;
}

bool processCommand(ICommand* command) {
  ErrorCode result = CmdUtils::ProcessCommand(command);
  if (result == kSuccess) return true;
  // The text has to be fetched before the reset on the next line, which clears it along with the
  // code.
  PMString text = ErrorUtils::PMGetGlobalErrorString();
  ErrorUtils::PMSetGlobalErrorCode(kSuccess);
  dtpLogErrorAlert(DTP_SRC, "Process Command failed (%d : %s)\n", result, text.GetUTF8String().c_str());
  return false;
}

UIDRef getDocumentUIDRef(IDataBase* database) {
  if (!database) {
    dtpSoftwareAssert(DTP_SRC, "database");
    return UIDRef();
  }
  UID root = database->GetRootUID();
  // A database without a root gives the null reference, whose database is null too; queryDocument
  // relies on that to stop early.
  return root == kInvalidUID ? UIDRef() : UIDRef(database, root);
}

UIDRef getDocumentUIDRef(const IPMUnknown* object) { return getDocumentUIDRef(object ? ::GetDataBase(object) : nil); }

IDocument* queryDocument(IDataBase* database) {
  UIDRef root = database ? getDocumentUIDRef(database) : UIDRef();
  if (!root.GetDataBase()) return nil;
  // Instantiate adds a reference, so the caller has to release the result, for instance by holding
  // it in an InterfacePtr.
  return static_cast<IDocument*>(database->Instantiate(root.GetUID(), PMIID(IDocument::kDefaultIID)));
}

IDocument* queryDocument(const IPMUnknown* object) { return queryDocument(object ? ::GetDataBase(object) : nil); }

UID getLayerUID(IDataBase* database, UID document, const PMString& name, bool create) {
  InterfacePtr<ILayerList> layerList;
  // With a null database the pointer stays null and takes the same exit as a document without a
  // layer list.
  if (database) layerList = InterfacePtr<ILayerList>(database, document);
  if (!layerList) {
    DTP_ASSERT(layerList);
    return kInvalidUID;
  }
  int32 index = layerList->FindByName(name);
  // Index 0 is a valid hit; only a negative index means that no layer has the name.
  if (index >= 0) return layerList->GetNthLayerUID(index);
  if (!create) return kInvalidUID;

  InterfacePtr<ICommand> newLayerCmd(CmdUtils::CreateCommand(ClassID(kNewLayerCmdBoss)));
  if (!newLayerCmd) {
    DTP_ASSERT(newLayerCmd);
    return kInvalidUID;
  }
  InterfacePtr<INewLayerCmdData> newLayerData(newLayerCmd);
  if (!newLayerData) {
    DTP_ASSERT(newLayerData);
    return kInvalidUID;
  }
  newLayerData->Set(UIDRef(database, document), &name, 1, 0, 1, 0, 0, 1, 1);
  if (!processCommand(newLayerCmd)) return kInvalidUID;
  // The command's own result is not read; the new layer is found by searching the same list again,
  // and a name still absent gives kInvalidUID.
  index = layerList->FindByName(name);
  return index >= 0 ? layerList->GetNthLayerUID(index) : kInvalidUID;
}

UIDRef getUIDRef(const dtpPageItemIDData& pageItemID) {
  const UIDRef* ref = pageItemID.getUIDRef();
  return ref ? *ref : UIDRef();
}

UIDRef getHierarchyAncestorRef(const UIDRef& reference) {
  IDataBase* db = reference.GetDataBase();
  if (!db) return UIDRef();
  UID uid = reference.GetUID();
  // Climbs from the item itself towards the root. For an image inside a frame, the first round
  // sees the image's class and moves to its parent, and the second finds kSplineItemBoss and
  // returns the frame. An invalid UID or an object without a hierarchy ends the climb with the
  // null reference.
  while (uid != kInvalidUID && db->IsValidUID(uid)) {
    if (db->GetClass(uid) == ClassID(kSplineItemBoss)) return UIDRef(db, uid);
    InterfacePtr<IHierarchy> hierarchy(db, uid);
    if (!hierarchy) break;
    uid = hierarchy->GetParentUID();
  }
  return UIDRef();
}

bool getNewFrameParent(const UIDRef& document, const PMString& layerName, bool createLayer, PMRect& rect,
                       UIDRef& parent) {
  IDataBase* db = document.GetDataBase();
  UID layerUID = getLayerUID(db, document.GetUID(), layerName, createLayer);
  if (layerUID == kInvalidUID) return false;
  InterfacePtr<IDocumentLayer> docLayer(db, layerUID);
  if (!docLayer) {
    dtpSoftwareAssert(DTP_SRC, "docLayer");
    return false;
  }
  // Tested before any geometry work, so a locked layer leaves both rect and parent as they were.
  if (docLayer->IsLocked()) return false;
  InterfacePtr<IPMUnknown> hostDocument(document, PMIID(IDocument::kDefaultIID));
  return getPageItemCreateData(parent, rect, docLayer, hostDocument);
}

bool getPageItemCreateData(UIDRef& parent, PMRect& rect, const IDocumentLayer* documentLayer,
                           const IPMUnknown* document) {
  InterfacePtr<ISpreadList> spreadList(document, PMIID(ISpreadList::kDefaultIID));
  if (!spreadList) {
    DTP_ASSERT(spreadList);
    return false;
  }
  IDataBase* db = ::GetDataBase(spreadList);
  // Absorbs rounding at the edges: with a right edge at 612, a corner at 612.000000001 still
  // counts as inside.
  constexpr double kTolerance = 1e-8;
  for (int32 i = 0; i < spreadList->GetSpreadCount(); ++i) {
    UID spreadUID = spreadList->GetNthSpreadUID(i);
    InterfacePtr<IGeometry> nthSpreadGeom(db, spreadUID);
    if (!nthSpreadGeom) {
      DTP_ASSERT(nthSpreadGeom);
      return false;
    }
    InterfacePtr<ITransform> transform(nthSpreadGeom, PMIID(ITransform::kDefaultIID));
    // The spread's box is brought to pasteboard coordinates because rect is given in them;
    // comparing it in inner coordinates could pick the wrong spread.
    PMRect box = nthSpreadGeom->GetStrokeBoundingBox(transform ? InnerToPasteboardMatrix(transform) : PMMatrix());
    // Only this corner decides, so rect may reach beyond the spread. Where two boxes both hold the
    // corner, the one with the lower index wins.
    double left = rect.Left(), top = rect.Top();
    if (left < box.Left() - kTolerance || left > box.Right() + kTolerance || top < box.Top() - kTolerance ||
        top > box.Bottom() + kTolerance)
      continue;
    InterfacePtr<ISpread> spread(nthSpreadGeom, PMIID(ISpread::kDefaultIID));
    if (!spread) {
      DTP_ASSERT(spread);
      return false;
    }
    InterfacePtr<IHierarchy> spreadLayer(spread->QueryLayer(documentLayer, 0, false));
    if (!spreadLayer) {
      DTP_ASSERT(spreadLayer);
      return false;
    }
    parent = ::GetUIDRef(spreadLayer);
    // The conversion waits until every check has passed, since it overwrites the caller's rect.
    if (transform) TransformPasteboardRectToInner(transform, &rect);
    return true;
  }
  return false;
}

void getElementAttributes(dtpXMLElement& element, const IIDXMLElement* hostElement) {
  element.setName(fromPMString(hostElement->GetTagString()), true);
  for (int32 i = 0; i < hostElement->GetAttributeCount(); ++i)
    element.setAttribute(fromPMString(hostElement->GetAttributeNameAt(i)),
                         fromPMString(hostElement->GetAttributeValueAt(i)));
}

dtpXMLElement makeXMLElement(const IIDXMLElement* hostElement) {
  dtpXMLElement element;
  getElementAttributes(element, hostElement);
  return element;
}

void setElementAttributes(const IIDXMLElement* pElem, const dtpXMLElement& element) {
  if (!pElem) {
    DTP_ASSERT(pElem);
    return;
  }
  InterfacePtr<IXMLAttributeCommands> xmlAttrUtils(
      static_cast<IXMLAttributeCommands*>(UtilsBoss::QueryUtils(PMIID(IXMLAttributeCommands::kDefaultIID))));
  if (!xmlAttrUtils) {
    DTP_ASSERT(xmlAttrUtils);
    return;
  }
  UIDRef ref = ::GetUIDRef(pElem);
  // Runs backwards because a deletion shifts the later indexes down. With a, b, c on the host and
  // only b wanted, index 2 deletes c, 1 keeps b and 0 deletes a; counting upwards would step over
  // b after deleting a.
  for (int32 i = pElem->GetAttributeCount() - 1; i >= 0; --i) {
    std::wstring name = fromPMString(pElem->GetAttributeNameAt(i));
    if (!element.getAttributeRef(name).empty()) continue;
    // A failed deletion is reported but does not stop the loop, so the remaining attributes are
    // still brought into line.
    chkSuccess(xmlAttrUtils->DeleteAttribute(ref, toWideString(name)), "DeleteAttribute %d\n");
  }
  for (const auto& [name, value] : element.attributes) {
    // Setting and creating are separate host calls, so the presence of the name on the host
    // decides which one is used.
    if (pElem->HasAttribute(toPMString(name)))
      chkSuccess(xmlAttrUtils->SetAttributeValue(ref, toWideString(name), toWideString(value)),
                 "SetAttributeValue %d\n");
    else
      chkSuccess(xmlAttrUtils->CreateAttribute(ref, toWideString(name), toWideString(value), 1),
                 "CreateAttribute %d\n");
  }
}

dtpPageItem* createPageItem(const UIDRef& reference) {
  if (reference == UIDRef::gNull) return nullptr;
  // This one helper answers the questions about kind and then goes into the item that is built, so
  // it must not be deleted on those paths.
  auto* helper = new inZOLTPageItemHelper(reference);
  // Buttons and multi-state objects are groups too, so the group test comes last.
  if (helper->isTextItem()) return new dtpPageItemText(helper, new inZOLTPageItemTextHelper(reference), nullptr);
  if (helper->isMultiStateObject())
    return new dtpPageItemMultiState(helper, new inZOLTPageItemGroupHelper(reference),
                                     new inZOLTPageItemMultiStateHelper(reference));
  if (helper->isButton())
    return new dtpPageItemButton(helper, new inZOLTPageItemGroupHelper(reference),
                                 new inZOLTPageItemButtonHelper(reference));
  // Has to stand before the group test as well, so that an item answering to both kinds becomes an
  // asset.
  if (helper->isAssetItem()) return new dtpPageItemAsset(helper, new inZOLTPageItemAssetHelper(reference));
  if (helper->isGroupItem(false)) return new dtpPageItemGroup(helper, new inZOLTPageItemGroupHelper(reference));
  // Tables take a different page item helper, so the answer is saved before the general one is
  // deleted. The deletion also covers the unknown kind, where no item takes the helper over.
  bool table = helper->isTableItem();
  delete helper;
  if (table)
    return new dtpPageItemTable(new inZOLTTablePageItemHelper(reference), new inZOLTPageItemTableHelper(reference));
  dtpLogMessage(DTP_SRC, kLogError, "Don't know how to handle that item\n");
  return nullptr;
}

void displayErrorsOnDocument(const UIDRef& document) {
  std::unique_ptr<dtpPageItemTextNew> frame = inZOLTPageFactory::createPageItemTextNew();
  dtpDocument doc(new inZOLTDocumentHelper(document));
  dtpPageInfo page;
  doc.getDocumentHelper()->getPageInfo(page, 0);
  frame->setLocation(dtpDocPoint{page.bounds.left, page.bounds.top}, page.bounds.right, page.bounds.bottom);
  frame->setDocument(&doc);
  std::set<std::wstring> layers = doc.getDocumentHelper()->getLayers(false);
  // The set is sorted, so this picks the first layer name in string order, not the topmost layer.
  // The fixed name serves only when the list is empty.
  frame->setLayer(layers.empty() ? L"Layer 1" : *layers.begin(), true);
  // The text helper is needed for the inserts below, so it is checked after create has had its
  // chance to make the frame.
  if (!frame->create() || !frame->getTextHelper()) return;
  std::set<std::wstring> written;
  for (const dtpLog::MonitorEntry& entry : dtpLog::getInstance().getMonitorList()) {
    if (entry.level != kLogError) continue;
    std::wstring line = entry.text + L"\r\n";
    // Each line goes in at the start, so the story lists the latest error first.
    if (written.insert(line).second) frame->getTextHelper()->insertText(line, 0, true);
  }
}
}  // namespace inZOLTLogicUtils
