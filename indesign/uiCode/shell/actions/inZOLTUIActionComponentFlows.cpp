// The menu actions that change linked content: on the selection, on the
// structure view's object, saving to the server and converting into links.

#include "CAlert.h"
#include "IDocument.h"
#include "IinZOLTLogicCmd.h"
#include "IinZOLTLogicDocCmd.h"
#include "ISession.h"
#include "indesign/uiCode/shell/suites/IinZOLTUISuite.h"
#include "InterfacePtr.h"
#include "dtpLogFunctions.h"
#include "indesign/uiCode/shell/bridge/dtpUIDBFacade.h"
#include "dtpXMLElement.h"
#include "dtpZOLTAppDataHolder.h"
#include "dtpZOLTStringUtils.h"
#include "generic/uiModels/dtpDBUpdateModel.h"
#include "inZOLTHostGlue.h"
#include "inZOLTUIActionComponent.h"
#include "indesign/uiCode/structure/inZOLTTreeViewUtils.h"
#include "indesign/uiCode/shell/bridge/inZOLTUIUtils.h"
#include "indtpZOLTUtilsAppData.h"
#include "ui/ActiveContext.h"
#include "ui/Selection.h"

namespace {

InterfacePtr<IinZOLTUISuite> queryFlowSuite(IActiveContext* ac) {
  ISelectionManager* selection = ac ? ac->GetContextSelection() : nil;
  if (!selection) return {};
  return InterfacePtr<IinZOLTUISuite>(selection, PMIID(IinZOLTUISuite::kDefaultIID));
}

// The assert is raised here, so callers just return on an empty pointer.
InterfacePtr<IinZOLTLogicCmd> queryFlowLogicCmd() {
  InterfacePtr<IinZOLTLogicCmd> logic(
      static_cast<IinZOLTLogicCmd*>(UtilsBoss::QueryUtils(PMIID(IinZOLTLogicCmd::kDefaultIID))));
  if (!logic) dtpSoftwareAssert(DTP_SRC, "logicCmd");
  return logic;
}

InterfacePtr<IinZOLTLogicDocCmd> queryFlowDocCmd(IActiveContext* ac) {
  InterfacePtr<IinZOLTLogicDocCmd> docCmd(inZOLTUIUtils::queryDocCommand(ac));
  if (!docCmd) dtpSoftwareAssert(DTP_SRC, "logicDocCmd");
  return docCmd;
}

PMString flowTranslated(const char* key) {
  PMString text(key);
  text.Translate();
  return text;
}

// The pairs are 1 with 4 and 2 with 3, so flipping twice restores the status. Other values, 0
// among them, pass unchanged.
int32 flippedStatus(int32 sr) {
  switch (sr) {
    case 1:
      return 4;
    case 2:
      return 3;
    case 3:
      return 2;
    case 4:
      return 1;
    default:
      return sr;
  }
}

}  // namespace

// Escaping the double quotes alone let a backslash in a value (C:\) escape
// the closing quote, so the rest of the request ran as script; a line end
// in the text ended the string with a syntax error and nothing converted.
std::wstring inZOLTUIActionComponent::xmlActionScript(const std::wstring& xml) {
  std::wstring script = L"app.activeDocument.xmlAction(\"";
  for (wchar_t c : xml) {
    switch (c) {
      // One pass over the source text keeps added backslashes from being escaped again. For
      // example, a="C:\" comes out as a=\"C:\\\", which the script reads back as the original.
      case L'"':
      case L'\\':
        script += L'\\';
        script += c;
        break;
      case L'\n':
        script += L"\\n";
        break;
      case L'\r':
        script += L"\\r";
        break;
      // JavaScript long counted U+2028 and U+2029 as line ends inside string literals, so they are
      // escaped like the ordinary ones.
      case 0x2028:
        script += L"\\u2028";
        break;
      case 0x2029:
        script += L"\\u2029";
        break;
      default:
        script += c;
    }
  }
  return script + L"\");";
}

void inZOLTUIActionComponent::doSelectionAction(IActiveContext* ac, ActionID actionID) {
  InterfacePtr<IinZOLTUISuite> suite = queryFlowSuite(ac);
  const uint32 action = actionID.Get();
  // This action takes its object from the structure view, so it is handled before the suite is
  // required and works with no selection in the document.
  if (action == 0xA7B1A) {
    const dtpZOLTPageItemDataHolder holder = inZOLTUIActionViews::selectedObjectRef();
    if (InterfacePtr<IinZOLTLogicCmd> logic = queryFlowLogicCmd()) logic->openObjectInClient(holder);
    return;
  }
  if (!suite) return;
  // The four table actions ask for the selection as a table; the others get the item with its text
  // range. The flag must be settled before getSelectionRef is called.
  const bool asTable = action == 0xA7B53 || action == 0xA7B54 || action == 0xA7B56 || action == 0xA7B57;
  UIDRef item;
  int64 start = 0;
  int64 end = 0;
  suite->getSelectionRef(asTable, item, start, end);

  switch (action) {
    case 0xA7B18:
    case 0xA7B19: {
      InterfacePtr<IinZOLTLogicCmd> logic = queryFlowLogicCmd();
      if (!logic) return;
      const dtpZOLTPageItemDataHolder linkData = logic->getTextRangePageItemData(item, int32(start), int32(end));
      if (action == 0xA7B19)
        logic->openObjectInClient(linkData);
      else
        inZOLTTreeViewUtils::showLinkedObject(linkData);
      return;
    }
    case 0xA7B1B:
    case 0xA7B53:
    case 0xA7B36:
    case 0xA7B54:
    case 0xA7B56:
    case 0xA7B57: {
      InterfacePtr<IinZOLTLogicDocCmd> docCmd = queryFlowDocCmd(ac);
      if (!docCmd) return;
      // The six updates differ in two switches. 0xA7B56 and 0xA7B57 aim at table content, which
      // also turns the third constructor flag off; 0xA7B36, 0xA7B54 and 0xA7B57 are forced. So
      // 0xA7B57 ends up with true, true, false, tryTableContent and forced, while 0xA7B1B has
      // three times true and neither extra.
      const bool tableContent = action == 0xA7B56 || action == 0xA7B57;
      dtpUpdateOptions options(true, true, !tableContent, long(start), long(end));
      options.tryTableContent = tableContent;
      options.forced = action == 0xA7B36 || action == 0xA7B54 || action == 0xA7B57;
      docCmd->update(options, item);
      return;
    }
    case 0xA7B1F: {
      InterfacePtr<IinZOLTLogicCmd> logic = queryFlowLogicCmd();
      if (!logic) return;
      const auto updates = logic->getPageItemFrameUpdateData(item, int32(start), int32(end));
      // Without updates the action stops before touching the shared model, and no dialog appears.
      if (updates.empty()) return;
      // The model has to be filled before selectAll, which works on the data just set, and both
      // must be done before the dialog is shown.
      dtpDBUpdateModel::setUpdateData(updates);
      dtpDBUpdateModel::selectAll();
      dtpDBUpdateModel::getSelectedUpdateData(false);
      inZOLTUIUtils::showDialog(4310, true);
      return;
    }
    case 0xA7B23:
      suite->markAsPlaceOf(inZOLTUIActionViews::selectedObjectRef().O);
      return;
    case 0xA7B50: {
      dtpZOLTPageItemDataHolder linkData;
      suite->getinZOLTPageItemData(linkData);
      // The record is read, one field is changed and the whole is applied again, so the rest of
      // the link data is kept.
      linkData.SR = flippedStatus(linkData.SR);
      suite->applyinZOLTPageItemData(linkData);
      return;
    }
    default:
      return;
  }
}

void inZOLTUIActionComponent::changePlacedItemAction(IActiveContext* ac, ActionID actionID) {
  InterfacePtr<IinZOLTLogicDocCmd> docCmd = queryFlowDocCmd(ac);
  if (!docCmd) return;
  const dtpZOLTAppDataHolder preferences = indtpZOLTUtils::getZOLTAppDataHolder();
  const std::vector<dtpZOLTObjectRef> path = inZOLTUIActionViews::selectedObjectPath();
  // The host's structure pane is hidden while placed content changes.
  const bool paneShown = inZOLTUIUtils::structureViewShown();
  if (paneShown) inZOLTUIUtils::toggleStructureView();
  if (actionID == ActionID(0xA7B1E))
    docCmd->replacePlaced(path, preferences.TN, dtpUIDBFacade::getInstance().getCurrentVersion(), preferences.GP,
                          preferences.FS);
  else
    docCmd->unplace(path, preferences.GP);
  if (paneShown) inZOLTUIUtils::toggleStructureView();
}

void inZOLTUIActionComponent::doSaveToDoc(IActiveContext* ac) {
  if (!ac) {
    dtpSoftwareAssert(DTP_SRC, "pActiveContext");
    return;
  }
  IDocument* document = ac->GetContextDocument();
  if (!document) {
    dtpSoftwareAssert(DTP_SRC, "document");
    return;
  }
  // The checks run from cheap to interactive: context, document, unsaved state, command, then the
  // question about variants. A stop at one of them leaves the save dialog unopened.
  if (!inZOLTUIUtils::checkForUnSavedDocument(document)) return;
  InterfacePtr<IinZOLTLogicDocCmd> docCmd = queryFlowDocCmd(ac);
  if (!docCmd) return;
  // The question appears when getUnmountedVariants returns false, and an answer other than the
  // first button ends the save.
  if (!docCmd->getUnmountedVariants() &&
      CAlert::ModalAlert(flowTranslated("0xa7b00kinZOLTUIUnmountedVariantsKey"), flowTranslated("OK"),
                         flowTranslated("Cancel"), PMString(), 1, 2) != 1)
    return;
  inZOLTUIUtils::showDialog(3240, true);
  // The callback runs after the dialog however it was closed, so it is up to the callback to
  // honour what the dialog left.
  if (inZOLTUIActionViews::views().performDTPSave) inZOLTUIActionViews::views().performDTPSave(document);
}

void inZOLTUIActionComponent::doConvertToZOLTLinks(IActiveContext* ac) {
  dtpXMLElement request;
  request.setName(L"convertToZOLTLinks", true);
  const std::vector<dtpTreeNode> nodes = inZOLTUIActionViews::selectedNodes();
  InterfacePtr<IinZOLTLogicDocCmd> docCmd = queryFlowDocCmd(ac);
  if (!docCmd) return;

  dtpZOLTDocDataHolder docData = docCmd->getDocDataHolder();
  const int32 formerDL = docData.DL;
  const bool changedDL = docData.DL != 1;
  // DL is 1 while the conversion runs. The former value is put back when the user cancels; after a
  // conversion DL stays at 1.
  if (changedDL) {
    docData.DL = 1;
    docCmd->setDocDataHolder(docData, false);
  }
  const char* titleKey =
      convertToTags ? "0xa7b00kinZOLTUIConvertToZOLTTagsKey" : "0xa7b00kinZOLTUIConvertToZOLTProductTemplateKey";

  // Without exactly one selected node there is no dialog, and the request goes out as a bare
  // convertToZOLTLinks element.
  if (nodes.size() == 1) {
    const dtpTreeNode& node = nodes.front();
    InterfacePtr<IinZOLTUISuite> suite = queryFlowSuite(ac);
    const bool leafNode = node.kind == dtpTreeNode::kValue || node.kind == dtpTreeNode::kAsset ||
                          node.kind == dtpTreeNode::kTable;
    // Tags or template is decided afresh from the suite and the node; convertToTags supplies just
    // the title here. A leaf node with nowhere to apply a template takes the other branch, as does
    // an object.
    const bool tags = suite &&
                      (suite->canApplyinZOLTTemplateTextFrameData() || suite->canApplyinZOLTTemplateGraphicFrameData()) &&
                      leafNode;
    ConvertDialogState& state = convertDialogState();
    // The text options and the colour carry over to the next conversion; the dialog replaces the entries.
    state.result = 2;
    if (inZOLTUIActionViews::views().prepareConvertDialog)
      inZOLTUIActionViews::views().prepareConvertDialog(tags ? suite.get() : nil, node);
    inZOLTUIUtils::showDialogWithTitle(4730, true, flowTranslated(titleKey));
    if (state.result == 2) {
      if (changedDL) {
        // The record is read again instead of reusing docData, so that changes made to other
        // fields while the dialog was up are not overwritten.
        dtpZOLTDocDataHolder restored = docCmd->getDocDataHolder();
        restored.DL = formerDL;
        docCmd->setDocDataHolder(restored, false);
      }
      return;
    }
    if (tags) {
      request = state.placeData.toXMLElement();
      // Assigning the place data's element replaced the request and its name, so the name has to
      // be set again.
      request.setName(L"convertToZOLTLinks");
      if (!suite->isTextSelectionInFrame()) request.setAttribute(L"pageItemData", state.linkData.toString());
      UIDRef item;
      int64 start = 0;
      int64 end = 0;
      suite->getSelectionRef(false, item, start, end);
      request.setIntAttribute(L"pageItemID", int32(item.GetUID().Get()));
      request.setLongAttribute(L"start", start);
      request.setLongAttribute(L"end", end);
    } else {
      // Working on a copy keeps this version's IDs and mappings out of the shared state that the
      // next conversion starts from.
      dtpPlaceData placeData = state.placeData;
      const dtpVersionDetail& version = dtpUIDBFacade::getInstance().getCurrentVersion();
      placeData.addVersionID(version.versionObjectID);
      // Field by field: setVersionDetail would also drop the entries.
      dtpVersionDetail& placed = placeData.getVersionDetail();
      placed.versionObjectID = version.versionObjectID;
      placed.contextID = version.contextID;
      placed.workspaceID = version.workspaceID;
      placed.mappings = version.mappings;
      request = placeData.toXMLElement();
      request.setName(L"convertToZOLTLinks");
      request.setAttribute(L"bgColour", state.backgroundColour);
    }
  }

  std::wstring result;
  handleScript(result, xmlActionScript(request.toString(3)));
  dtpXMLElement reply;
  reply.parseElement(result);
  // handleScript can also return an error text or a plain OK, so the root name is checked before
  // counts are read.
  if (reply.name != L"convertToZOLTLinks") return;
  struct Counter {
    const wchar_t* attribute;
    const char* key;
  };
  const Counter counters[] = {{L"numCreatedLinks", "0xa7b00kinZOLTUIC2SLCreatedLinksKey"},
                              {L"numFramesNoContent", "0xa7b00kinZOLTUIC2SLFramesNoContentKey"},
                              {L"numUnreferencedChars", "0xa7b00kinZOLTUIC2SLUnreferencedCharsKey"}};
  std::wstring lines;
  for (const Counter& counter : counters) {
    // The value -1 marks a missing count, which is skipped, while a real 0 is listed. A reply with
    // numCreatedLinks 4 and numFramesNoContent 0 but no third attribute gives two lines.
    int32 value = -1;
    if (reply.hasAttribute(counter.attribute)) reply.getIntAttribute(counter.attribute, value);
    if (value < 0) continue;
    lines += translateString(counter.key) + L" " + dtpZOLTStringUtils::fromInt(value) + L"\n";
  }
  if (!lines.empty()) dtpAlertWithDetail(DTP_SRC, titleKey, lines, kLogInfo);
}
