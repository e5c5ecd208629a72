/*
 * Makes one graphic frame by one of three routes: on a page layer from a stored rectangle, as an
 * empty frame anchored in text, or as a copy of an existing item anchored in text. The stored
 * location picks the route: create() needs one, while createInline() and the public makeInline()
 * refuse to run once it is set. The first success fills fItem and sets fCreated; from then on
 * these calls make nothing more and just answer true. The static functions below do the anchoring
 * and the style transfer and use no instance state, so they also work without a helper object.
 */
#include "inZOLTPageItemAssetNewHelper.h"

#include "CmdUtils.h"
#include "IDocument.h"
#include "IInlineCmds.h"
#include "ILayout.h"
#include "IPageItems.h"
#include "ISession.h"
#include "ITaggedText.h"
#include "ITextAttributes.h"
#include "ITextFrame.h"
#include "ITextModelCmds.h"
#include "InterfacePtr.h"
#include "dtpDocument.h"
#include "dtpLogFunctions.h"
#include "dtpPageItem.h"
#include "dtpPageItemTextHelper.h"
#include "dtpPageItemIDData.h"
#include "inZOLTCompatUtils.h"
#include "inZOLTDocumentHelper.h"
#include "inZOLTHostGlue.h"
#include "inZOLTLogicUtils.h"
#include "inZOLTPageItemAssetHelper.h"
#include "inZOLTPageItemHelper.h"

bool inZOLTPageItemAssetNewHelper::setLocation(const dtpDocPoint& topLeft, double right, double bottom) {
  storeLocation(topLeft, right, bottom, "inZOLTPageItemAssetNewHelper::setLocation size is 0");
  return true;
}

bool inZOLTPageItemAssetNewHelper::setDocument(const dtpDocument* document) { return storeDocument(document); }

bool inZOLTPageItemAssetNewHelper::setLayer(const std::wstring& name, bool create) {
  storeLayer(name, create);
  return true;
}

bool inZOLTPageItemAssetNewHelper::create() {
  // Location, document database and layer name must all be stored first. Returning fCreated gives
  // false when something is missing and true when the frame already exists, so a repeated call
  // makes no second frame.
  if (!fLocationSet || fCreated || !fDocument.GetDataBase() || fLayerName.empty()) return fCreated;
  UIDRef parent;
  PMRect rect;
  // findParent supplies both the parent and the rectangle. When it fails nothing has been made and
  // fCreated is still false, so create() may be called again.
  if (!findParent(parent, rect)) return false;
  InterfacePtr<IPathUtils> pathUtils(static_cast<IPathUtils*>(UtilsBoss::QueryUtils(PMIID(IPathUtils::kDefaultIID))));
  UIDRef frame = pathUtils->CreateRectangleSpline(parent, rect, 2, 1, inZOLTCompatUtils::makeCoordinateSpaceKind2());
  // A reference without a database means the frame was not made; fItem then stays null and the
  // getters go on answering null.
  if (frame.GetDataBase()) {
    fItem = frame;
    fCreated = true;
  }
  return fCreated;
}

// Each call allocates a new helper and no pointer to it is kept here.
dtpPageItemHelper* inZOLTPageItemAssetNewHelper::getPageItemHelper() const {
  return fCreated ? new inZOLTPageItemHelper(fItem) : nullptr;
}

dtpPageItemAssetHelper* inZOLTPageItemAssetNewHelper::getAssetHelper() const {
  return fCreated ? new inZOLTPageItemAssetHelper(fItem) : nullptr;
}

// Takes the rectangle and layer name of an existing item, so that a later create() works with the
// same place and layer. A null item changes nothing and the answer tells whether a location was
// already stored.
bool inZOLTPageItemAssetNewHelper::setLocationFromItem(const dtpPageItem* item) {
  if (!item) return fLocationSet;
  item->getBounds(fLeft, fTop, fRight, fBottom, false, false);
  fLayerName = item->getLayerName();
  // The document can be learned here only from an item with a text helper. For other items
  // fDocument keeps its earlier value, so setDocument is then needed before create().
  if (dtpPageItemTextHelper* textHelper = item->getTextHelper())
    fDocument = inZOLTLogicUtils::getDocumentUIDRef(textHelper->getFrameUIDRef().GetDataBase());
  fLocationSet = true;
  return true;
}

bool inZOLTPageItemAssetNewHelper::createInline(const dtpPageItem* textItem, int32_t index, double width, double height) {
  // A stored location means the frame belongs on a page, so anchoring is refused and the answer is
  // false. After an earlier success the same line answers true without touching the text.
  if (fLocationSet || !textItem || fCreated || !textItem->getTextHelper()) return fCreated;
  InterfacePtr<ITextModel> textModel(textItem->getTextHelper()->getTextModel());
  if (!textModel) {
    dtpSoftwareAssert(DTP_SRC, "textModel");
    return false;
  }
  // createInlineFrame deletes its frame again when anchoring fails, so a null result needs no
  // clean-up here.
  UIDRef frame = createInlineFrame(textModel, index, width, height);
  if (frame.GetDataBase()) {
    fItem = frame;
    fCreated = true;
  }
  return fCreated;
}

// Anchors a copy and leaves the source item where it is. The copy goes to fDocument, so the
// document has to be stored before this call.
bool inZOLTPageItemAssetNewHelper::makeInline(const dtpPageItem* textItem, int32_t index,
                                              const dtpPageItemIDData& source) {
  UIDRef sourceRef = inZOLTLogicUtils::getUIDRef(source);
  if (fLocationSet || !textItem || fCreated || !textItem->getTextHelper() || !sourceRef.GetDataBase()) return fCreated;
  InterfacePtr<ITextModel> textModel(textItem->getTextHelper()->getTextModel());
  if (!textModel) {
    dtpSoftwareAssert(DTP_SRC, "textModel");
    return false;
  }
  // The style is passed on by name because a UID has meaning only inside its own database, and the
  // source may lie in another document than the story. It is applied before the anchor character
  // goes in, while the index still refers to the text as the caller knew it.
  applyStyleToDest(textModel, getSrcParaStyle(sourceRef), index);

  InterfacePtr<ICommand> copyCmd(CmdUtils::CreateCommand(ClassID(kCopyToDocumentCmdBoss)));
  if (!copyCmd) {
    dtpSoftwareAssert(DTP_SRC, "copyCmd");
    return false;
  }
  InterfacePtr<ICopyCmdData> copyCmdData(copyCmd, PMIID(ICopyCmdData::kDefaultIID));
  if (!copyCmdData) {
    dtpSoftwareAssert(DTP_SRC, "copyCmdData");
    return false;
  }
  InterfacePtr<IPMUnknown> dataExchangeHandler(
      CreateObject(ClassID(kDataExchangeHandlerBoss), PMIID(IDataExchangeHandler::kDefaultIID)));
  if (!dataExchangeHandler) {
    dtpSoftwareAssert(DTP_SRC, "dataExchangeHandler");
    return false;
  }
  copyCmdData->Set(UIDList(sourceRef), fDocument, dataExchangeHandler);
  // After processing, the command's item list holds what was created. One source goes in, so the
  // first entry is taken as the copy; a failed command or an empty list leaves fCreated false.
  if (inZOLTLogicUtils::processCommand(copyCmd) && copyCmd->GetItemList() && !copyCmd->GetItemList()->IsEmpty()) {
    fItem = makeInline(textModel, index, copyCmd->GetItemList()->GetRef(0));
    fCreated = fItem.GetDataBase() != nil;
  }
  return fCreated;
}

// Sets a text target on the source's anchor position and asks the paragraph style suite for the
// style there. If a step fails the name is empty, which applyStyleToDest takes as "leave the
// paragraph alone".
PMString inZOLTPageItemAssetNewHelper::getSrcParaStyle(const UIDRef& source) {
  InterfacePtr<IHierarchy> itemHier;
  if (source.GetDataBase()) itemHier = InterfacePtr<IHierarchy>(source);
  if (!itemHier) {
    dtpSoftwareAssert(DTP_SRC, "itemHier");
    return PMString();
  }
  // The inline object: the item or the first of its ancestors that has inline data.
  InterfacePtr<IInlineData> inlineData;
  // The source may be nested: for a picture in a frame in a group, where just the group is
  // anchored, the walk passes the picture and the frame and stops at the group. Past the top of
  // the hierarchy level is null and the loop ends with inlineData unset.
  for (InterfacePtr<IHierarchy> level = itemHier; level && !inlineData;
       level = InterfacePtr<IHierarchy>(level->QueryParent()))
    inlineData = InterfacePtr<IInlineData>(level, PMIID(IInlineData::kDefaultIID));
  if (!inlineData) {
    dtpSoftwareAssert(DTP_SRC, "inlineData");
    return PMString();
  }
  InterfacePtr<ITextTarget> mtTarget(CreateObject2<ITextTarget>(ClassID(kTextTargetBoss)));
  if (!mtTarget) {
    dtpSoftwareAssert(DTP_SRC, "mtTarget");
    return PMString();
  }
  InterfacePtr<IDocument> doc(inZOLTLogicUtils::queryDocument(source.GetDataBase()));
  if (!doc) {
    dtpSoftwareAssert(DTP_SRC, "doc");
    return PMString();
  }
  UIDRef itemModel = inlineData->GetOwningStory();
  if (!itemModel.GetDataBase()) {
    dtpSoftwareAssert(DTP_SRC, "itemModel");
    return PMString();
  }
  TextIndex at = inlineData->GetIndexInOwningStory();
  // An empty range is enough to name a paragraph: an anchor at index 57 gives the range 57 to 57,
  // and the style is that of the paragraph around it.
  mtTarget->SetRange(itemModel, at, at);
  InterfacePtr<IParagraphStyleSuite> paraStyleSuite(mtTarget, PMIID(IParagraphStyleSuite::kDefaultIID));
  if (!paraStyleSuite) {
    dtpSoftwareAssert(DTP_SRC, "paraStyleSuite");
    return PMString();
  }
  // The style UID comes from the source's text, so it must be looked up in the source's database
  // and not in the destination's.
  InterfacePtr<IStyleInfo> paraStyleInfo(source.GetDataBase(), paraStyleSuite->GetParagraphStyle());
  if (!paraStyleInfo) {
    dtpSoftwareAssert(DTP_SRC, "paraStyleInfo");
    return PMString();
  }
  return paraStyleInfo->GetName();
}

void inZOLTPageItemAssetNewHelper::applyStyleToDest(ITextModel* story, const PMString& name, int32_t index) {
  InterfacePtr<IDocument> destDoc(inZOLTLogicUtils::queryDocument(::GetDataBase(story)));
  if (!destDoc) {
    dtpSoftwareAssert(DTP_SRC, "destDoc");
    return;
  }
  InterfacePtr<IWorkspace> iWorkspace(::GetDataBase(story), destDoc->GetDocWorkSpace(), PMIID(IWorkspace::kDefaultIID));
  if (!iWorkspace) {
    dtpSoftwareAssert(DTP_SRC, "iWorkspace");
    return;
  }
  // An empty name and a name unknown to this document both end as kInvalidUID, and the paragraph
  // then keeps its style.
  UID style = name.IsEmpty() ? kInvalidUID : inZOLTCompatUtils::getParaStyleUID(iWorkspace, name);
  if (style == kInvalidUID) return;
  InterfacePtr<ITextModelCmds> textModelCmds(story, PMIID(ITextModelCmds::kDefaultIID));
  if (!textModelCmds) {
    dtpSoftwareAssert(DTP_SRC, "textModelCmds");
    return;
  }
  // A length of one character is enough, since styles on the paragraph strand apply to the whole
  // paragraph.
  InterfacePtr<ICommand> applyCmd(textModelCmds->ApplyStyleCmd(index, 1, style, ClassID(kParaAttrStrandBoss), true));
  if (applyCmd) inZOLTLogicUtils::processCommand(applyCmd);
}

UIDRef inZOLTPageItemAssetNewHelper::createInlineFrame(ITextModel* story, int32_t index, double width, double height) {
  InterfacePtr<IPathUtils> pathUtils(static_cast<IPathUtils*>(UtilsBoss::QueryUtils(PMIID(IPathUtils::kDefaultIID))));
  // There is no parent to tell where the frame belongs, so the story's database is passed as well.
  // The rectangle starts at 0, 0 because the anchor decides the position: 120 by 80 gives the box
  // 0, 0, 120, 80.
  UIDRef frame = pathUtils->CreateRectangleSpline(UIDRef(), PMRect(0, 0, width, height), 2, 1,
                                                  inZOLTCompatUtils::makeCoordinateSpaceKind2(), ::GetDataBase(story));
  UIDRef anchored = makeInline(story, index, frame);
  // A frame that could not be anchored would stay in the document without a
  // parent, unseen and saved with it.
  if (!anchored.GetDataBase() && frame.ExistsInDB()) inZOLTPageItemHelper(frame).destroy();
  return anchored;
}

UIDRef inZOLTPageItemAssetNewHelper::makeInline(ITextModel* story, int32_t index, const UIDRef& item) {
  // Tested before the text is touched, so a null item leaves no stray anchor character behind.
  // createInlineFrame relies on this and passes its frame on untested.
  if (!item.GetDataBase()) return UIDRef();
  InterfacePtr<ITextModelCmds> textModelCmds(story, PMIID(ITextModelCmds::kDefaultIID));
  if (!textModelCmds) {
    dtpSoftwareAssert(DTP_SRC, "textModelCmds");
    return UIDRef();
  }
  // U+FFFC is Unicode's object replacement character. It has to be in the story before the second
  // command runs, because that command ties the item to a character already there.
  InterfacePtr<ICommand> insertTextCmd(
      textModelCmds->InsertCmd(index, std::make_shared<WideString>(std::u16string(1, u'\uFFFC'))));
  if (!insertTextCmd) {
    dtpSoftwareAssert(DTP_SRC, "insertTextCmd");
    return UIDRef();
  }
  if (!inZOLTLogicUtils::processCommand(insertTextCmd)) return UIDRef();
  InterfacePtr<ICommand> changeILGCmd(CmdUtils::CreateCommand(ClassID(kChangeILGCmdBoss)));
  if (!changeILGCmd) {
    dtpSoftwareAssert(DTP_SRC, "changeILGCmd");
    return UIDRef();
  }
  InterfacePtr<IRangeData> rangeData(changeILGCmd, PMIID(IRangeData::kDefaultIID));
  if (!rangeData) {
    dtpSoftwareAssert(DTP_SRC, "rangeData");
    return UIDRef();
  }
  InterfacePtr<IUIDData> ilgUIDData(changeILGCmd, PMIID(IUIDData::kDefaultIID));
  if (!ilgUIDData) {
    dtpSoftwareAssert(DTP_SRC, "ilgUIDData");
    return UIDRef();
  }
  // The inserted character now stands at index itself, so the range starts and ends there. The
  // item to anchor travels in the command's UID data, while the item list names the story.
  rangeData->Set(index, index);
  ilgUIDData->Set(item);
  changeILGCmd->SetItemList(UIDList(::GetUIDRef(story)));
  return inZOLTLogicUtils::processCommand(changeILGCmd) ? item : UIDRef();
}
