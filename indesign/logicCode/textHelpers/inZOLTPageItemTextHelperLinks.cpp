// The text frame helper's operations on the frames a story runs through: the
// next part of a split frame, the parts of a thread, linking and unlinking,
// duplicating a threaded frame, and filling a tagged range with an index that
// the host's XML import reads from a file.

#include <cmath>
#include <cstdint>
#include <cstring>
#include <memory>
#include <cstdio>
#include <set>

#include "CmdUtils.h"
#include "IDocument.h"
#include "IGeometry.h"
#include "IIDXMLElement.h"
#include "ILayout.h"
#include "IPageItems.h"
#include "ITextFrame.h"
#include "ITextModel.h"
#include "IZOLTFrameAdjuster.h"
#include "InterfacePtr.h"
#include "dtpFreshFile.h"
#include "dtpLogFunctions.h"
#include "dtpPageItem.h"
#include "dtpPageItemIDData.h"
#include "dtpProcessFolder.h"
#include "dtpXMLElement.h"
#include "dtpZOLTStringUtils.h"
#include "inZOLTCompatUtils.h"
#include "inZOLTDocumentHelper.h"
#include "inZOLTHostGlue.h"
#include "inZOLTLogicUtils.h"
#include "inZOLTPageItemHelper.h"
#include "inZOLTPageItemTextHelper.h"
#include "inZOLTTextIterator.h"

// The helper reports under its one source file, whichever file holds the operation.
#undef DTP_SRC
// Expands to three arguments (path, line, function), so it has to stand where a log or assert call
// expects exactly those three. The line number is that of the place of use in this file, although
// the path names another.
#define DTP_SRC "indesign/logicCode/inZOLTPageItemTextHelper.cpp", __LINE__, __func__

namespace {
constexpr const char* kCategory = "inZOLTPageItemTextHelper";
// The smallest shift worth a move command in duplicate(). It is tested per axis, so a dx of
// 0.00005 with a dy of 0 counts as already in place.
constexpr double kMoveTolerance = 1e-4;
// The bare name without brackets, used both to tag the range in the story and to find the element
// in the XML text. A match in the text therefore starts one character after the '<' of an opening
// tag.
constexpr const char* kIndexTag = "AlphaIndex";
constexpr const wchar_t* kIndexImportFile = L"indexImport.xml";

template <class I>
InterfacePtr<I> queryUtils() {
  return InterfacePtr<I>(static_cast<I*>(UtilsBoss::QueryUtils(PMIID(I::kDefaultIID))));
}

// The text content (multi-column item) of a frame; 0 without graphic-frame data.
UID textContentUID(const UIDRef& item) {
  InterfacePtr<IGraphicFrameData> graphicFrameData;
  if (item.GetDataBase()) graphicFrameData = InterfacePtr<IGraphicFrameData>(item);
  return graphicFrameData ? graphicFrameData->GetContentUID() : kInvalidUID;
}

// The cast matters where char is signed: the bytes of a multi-byte UTF-8 character would be
// negative there, compare below 0x20 and be erased as control characters. A plain space (0x20) is
// not a control character and is kept.
bool isControl(char c) {
  auto u = static_cast<unsigned char>(c);
  return u < 0x20 || u == 0x7F;
}

// The server's index as the import file holds it: no line ends inside the index
// element's tags, so the import adds no empty paragraphs, and a tab after every
// page number's opening tag.
std::string prepareIndexImport(std::string xml) {
  const size_t tagLength = std::strlen(kIndexTag);
  size_t opening = xml.find(kIndexTag);
  if (opening != std::string::npos) {
    // The extra 1 steps over the '>' of the opening tag. In "<AlphaIndex>\r\n<P>" the name is
    // found at 1 and is 10 long, so from is 12 and to stops at 14, which erases just the line end.
    size_t from = opening + tagLength + 1;
    size_t to = from;
    while (to < xml.size() && isControl(xml[to])) ++to;
    if (from < to) xml.erase(from, to - from);
    // The search resumes behind the first name, so it finds the next occurrence, that of the
    // closing tag when the name appears nowhere between. It runs after the erase above because
    // that shifts all later positions.
    size_t closing = xml.find(kIndexTag, opening + tagLength);
    if (closing != std::string::npos && closing != 3) {
      // Steps back from the name to the '<' of its tag, then over the control characters in front
      // of it. Only the run that touches the tag goes; line ends further inside the index stay.
      size_t bracket = xml.rfind('<', closing);
      if (bracket != std::string::npos) {
        size_t begin = bracket;
        while (begin > 0 && isControl(xml[begin - 1])) --begin;
        xml.erase(begin, bracket - begin);
      }
    }
  }
  const std::string pageNumber = "<PageNumber>";
  for (size_t at = xml.find(pageNumber); at != std::string::npos; at = xml.find(pageNumber, at + 1)) {
    // Moves at from the tag's start to just behind its '>', so "<PageNumber>7" becomes
    // "<PageNumber>\t7". at then points to the new tab, and the next search begins one past it, so
    // no tag is handled twice.
    at += pageNumber.size();
    xml.insert(at, 1, '\t');
  }
  return xml;
}

// The top-left corner of the item relative to the top-left corner of a page.
bool cornerOnPage(const UIDRef& item, int32 pageIndex, PMPoint& corner) {
  // Both rectangles come from getItemBounds, so subtracting the page's corner leaves a position
  // that no longer depends on where the page lies. A page left edge at 600 and an item left edge
  // at 636 give 36. With a page index outside the document the function returns false and corner
  // keeps its old value.
  InterfacePtr<IPageList> pageList(inZOLTLogicUtils::getDocumentUIDRef(item.GetDataBase()),
                                   PMIID(IPageList::kDefaultIID));
  if (!pageList || pageIndex < 0 || pageIndex >= pageList->GetPageCount()) return false;
  PMRect page = inZOLTPageItemHelper::getItemBounds(UIDRef(item.GetDataBase(), pageList->GetNthPageUID(pageIndex)));
  PMRect bounds = inZOLTPageItemHelper::getItemBounds(item);
  corner = PMPoint(double(bounds.Left()) - double(page.Left()), double(bounds.Top()) - double(page.Top()));
  return true;
}

// Gives an empty reference for a null item or one whose helper is of another kind. Callers test
// GetDataBase() on the result before using it.
UIDRef hostItemOf(const dtpPageItem* item) {
  auto* helper = item ? dynamic_cast<inZOLTPageItemHelper*>(item->getPageItemHelper()) : nullptr;
  return helper ? helper->getUIDRef() : UIDRef();
}
}  // namespace

void inZOLTPageItemTextHelper::alterFrameLink(IDataBase* db, UID first, UID second, bool link) {
  InterfacePtr<ICommand> textLinkCmd(CmdUtils::CreateCommand(ClassID(link ? kTextLinkCmdBoss : kTextUnlinkCmdBoss)));
  if (!textLinkCmd) {
    dtpSoftwareAssert(DTP_SRC, "textLinkCmd");
    return;
  }
  // The order in the list carries the direction of the thread: the frame that comes earlier must
  // be appended first, both for linking and for cutting.
  UIDList frames(db);
  frames.Append(first);
  frames.Append(second);
  textLinkCmd->SetItemList(frames);
  inZOLTLogicUtils::processCommand(textLinkCmd);
}

IHierarchy* inZOLTPageItemTextHelper::querySplineHier(const IMultiColumnTextFrame* textFrame) {
  if (!textFrame) {
    dtpSoftwareAssert(DTP_SRC, "pTextFrame");
    return nil;
  }
  InterfacePtr<IHierarchy> hier(textFrame, PMIID(IHierarchy::kDefaultIID));
  if (!hier) {
    dtpSoftwareAssert(DTP_SRC, "hier");
    return nil;
  }
  // The parent is handed out with the reference that QueryParent took, while hier releases its own
  // on return. The caller has to hold the result in an InterfacePtr, as createSplitPart does, or
  // the reference leaks.
  IHierarchy* parent = hier->QueryParent();
  if (!parent) dtpSoftwareAssert(DTP_SRC, "parent");
  return parent;
}

// frameList must not be null, which getParts() checks before the call.
std::vector<dtpPageItemIDData> inZOLTPageItemTextHelper::collectParts(const IFrameList* frameList) {
  std::vector<dtpPageItemIDData> parts;
  IDataBase* db = ::GetDataBase(frameList);
  std::set<UID> seen;
  for (int32 i = 0; i < frameList->GetFrameCount(); ++i) {
    // Several entries of the list can lead to the same page item, and the set keeps the first of
    // them. Entries that resolve to items A, A, B give the parts A, B, so the size of the result
    // counts page items and not list entries.
    UIDRef item = inZOLTLogicUtils::getHierarchyAncestorRef(UIDRef(db, frameList->GetNthFrameUID(i)));
    if (!item.GetDataBase() || !seen.insert(item.GetUID()).second) continue;
    parts.emplace_back(item);
  }
  return parts;
}

// An item without a text frame gives an empty list without an assert, and duplicate() then treats
// it like an unthreaded frame.
std::vector<dtpPageItemIDData> inZOLTPageItemTextHelper::getParts() {
  InterfacePtr<IMultiColumnTextFrame> textFrame(getTextFrame());
  if (!textFrame) return {};
  InterfacePtr<IFrameList> frameList(textFrame->QueryFrameList());
  if (!frameList) {
    dtpSoftwareAssert(DTP_SRC, "frameList");
    return {};
  }
  return collectParts(frameList);
}

UIDRef inZOLTPageItemTextHelper::createNewItem(const PMRect& rect, const ITextModel* model) const {
  // Copying the source is tried first because it brings the frame's own settings along; the code
  // further down builds a frame from scratch only when no usable copy results. The unique_ptr
  // frees just the wrapper object, while the host's frame lives on under the returned reference.
  std::unique_ptr<dtpPageItem> duplicated(inZOLTPageItemHelper(fItem).duplicate());
  auto* duplicatedHelper = duplicated ? dynamic_cast<inZOLTPageItemHelper*>(duplicated->getPageItemHelper()) : nullptr;
  UIDRef copy = duplicatedHelper ? duplicatedHelper->getUIDRef() : UIDRef();
  if (copy.GetDataBase()) {
    inZOLTPageItemHelper(copy).setLocation(rect);
    inZOLTPageItemTextHelper copyText(copy);
    int64_t start = 0, end = 0, storyEnd = 0;
    copyText.getTextRange(start, end, storyEnd);
    // The copy arrives with text of its own. It is removed up to the story's end so that the frame
    // is empty when createSplitPart links it into the source's thread. The test skips the delete
    // for a range with nothing in it.
    if (start < storyEnd) copyText.deleteText(start, storyEnd);
    return copy;
  }

  InterfacePtr<IHierarchy> itemHier;
  if (fItem.GetDataBase()) itemHier = InterfacePtr<IHierarchy>(fItem);
  if (!itemHier) {
    dtpSoftwareAssert(DTP_SRC, "itemHier");
    return UIDRef();
  }
  InterfacePtr<IHierarchy> multiHier(itemHier->QueryChild(0));
  if (!multiHier) {
    dtpSoftwareAssert(DTP_SRC, "multiHier");
    return UIDRef();
  }
  InterfacePtr<ITextColumnSizer> textColumn(multiHier, PMIID(ITextColumnSizer::kDefaultIID));
  if (!textColumn) {
    dtpSoftwareAssert(DTP_SRC, "textColumn");
    return UIDRef();
  }
  InterfacePtr<IStoryOptions> storyOptions(model, PMIID(IStoryOptions::kDefaultIID));
  if (!storyOptions) {
    dtpSoftwareAssert(DTP_SRC, "storyOptions");
    return UIDRef();
  }
  InterfacePtr<ITransform> transform(fItem);
  if (!transform) {
    dtpSoftwareAssert(DTP_SRC, "transform");
    return UIDRef();
  }
  PMRect inParent = rect;
  // rect is in pasteboard coordinates, but the new frame is created as a child of the source's
  // parent and needs its rectangle in that parent's space. The conversion works on a copy because
  // the parameter is const.
  inZOLTCompatUtils::transformPasteboardRectToParent(transform, &inParent);
  int32 columns = textColumn->GetNumberOfColumns();
  UIDRef created = SDKLayoutHelper().CreateTextFrame(UIDRef(fItem.GetDataBase(), itemHier->GetParentUID()), inParent,
                                                     columns, storyOptions->GetOrientation() == IStoryOptions::kVertical);
  if (!created.GetDataBase() || columns < 1) return created;
  // A new frame has the default frame options but for its columns.
  InterfacePtr<ICommand> optionsCmd(CmdUtils::CreateCommand(ClassID(kTextFrameOptionsCmdBoss)));
  InterfacePtr<ITextFrameOptionsData> optionsData(optionsCmd, PMIID(ITextFrameOptionsData::kDefaultIID));
  TextFrameOptions options;
  options.columns = columns;
  options.gutter = textColumn->GetGutter();
  // The command carries its options in an interface of its own, so they are filled in before the
  // command is processed.
  optionsData->Set(options);
  optionsCmd->SetItemList(UIDList(created));
  inZOLTLogicUtils::processCommand(optionsCmd);
  return created;
}

dtpPageItem* inZOLTPageItemTextHelper::createSplitPart(bool probe, bool* hasContent, double top, double bottom) {
  // Set before anything can fail, so an early return reports content. Only the end of the method,
  // after the thread has been recomposed, can turn it to false.
  if (hasContent) *hasContent = true;
  InterfacePtr<IZOLTFrameAdjuster> adjuster;
  if (fItem.GetDataBase()) adjuster = InterfacePtr<IZOLTFrameAdjuster>(fItem);
  // The adjuster is optional. It is told the split position before the item's bounds are read
  // below, so a change it makes to the frame is reflected in them.
  if (adjuster) adjuster->beforeSplit(top);

  InterfacePtr<ITextModel> model(getTextModel());
  if (!model) {
    dtpSoftwareAssert(DTP_SRC, "model");
    return nullptr;
  }
  InterfacePtr<IMultiColumnTextFrame> textFrame(getTextFrame());
  if (!textFrame) return nullptr;

  PMRect rect = inZOLTPageItemHelper::getItemBounds(fItem);
  // The new part keeps the left and right edges of the source and takes only its top and bottom
  // from the caller.
  rect.Top(top);
  rect.Bottom(bottom);
  UIDRef newFrame = createNewItem(rect, model);
  if (!newFrame.GetDataBase()) return nullptr;
  dtpPageItem* part = inZOLTLogicUtils::createPageItem(newFrame);
  if (!part || !part->getTextHelper()) return part;

  // From here on the new frame belongs to the source's story, so text that does not fit in the
  // source can run on into it.
  alterFrameLink(fItem.GetDataBase(), textContentUID(fItem), textContentUID(newFrame), true);
  InterfacePtr<IFrameList> frameList(model->QueryFrameList());
  if (!frameList) {
    dtpSoftwareAssert(DTP_SRC, "frameList");
    return part;
  }
  InterfacePtr<IFrameListComposer> frameListComposer(frameList, PMIID(IFrameListComposer::kDefaultIID));
  if (!frameListComposer) {
    dtpSoftwareAssert(DTP_SRC, "frameListComposer");
    return part;
  }
  // Linking alone does not guarantee composed text in the new frame. Emptiness and text range are
  // read further down, and they have to describe the thread with the new frame in it.
  frameListComposer->RecomposeThruLastFrame();

  // The new part goes directly behind the source in the stacking order.
  InterfacePtr<IHierarchy> sourceSpline(querySplineHier(textFrame));
  if (sourceSpline) {
    InterfacePtr<IHierarchy> layerHier(sourceSpline->QueryParent());
    if (!layerHier) {
      dtpSoftwareAssert(DTP_SRC, "layerHier");
    } else {
      InterfacePtr<IMultiColumnTextFrame> partFrame(inZOLTPageItemTextHelper(newFrame).getTextFrame());
      InterfacePtr<IHierarchy> partSpline(querySplineHier(partFrame));
      int32 sourceIndex = layerHier->GetChildIndex(::GetUID(sourceSpline));
      // The -1 for a missing part keeps the loop below from starting, so partSpline is never used
      // there while null.
      int32 partIndex = partSpline ? layerHier->GetChildIndex(::GetUID(partSpline)) : -1;
      // A higher child index lies further in front. With the source at 2 and the part at 5, three
      // steps bring the part to 2, which pushes the source up to 3. sourceIndex deliberately stays
      // at 2, since rereading it would not change where the loop should stop. A failed command
      // ends the loop, which would otherwise repeat forever.
      while (sourceIndex < partIndex) {
        InterfacePtr<ICommand> sendBackwardCmd(CmdUtils::CreateCommand(ClassID(kSendBackwardCmdBoss)));
        if (!sendBackwardCmd) {
          dtpSoftwareAssert(DTP_SRC, "sendBackwardCmd");
          break;
        }
        sendBackwardCmd->SetItemList(UIDList(::GetUIDRef(partSpline)));
        if (!inZOLTLogicUtils::processCommand(sendBackwardCmd)) break;
        partIndex = layerHier->GetChildIndex(::GetUID(partSpline));
      }
    }
  }

  bool empty = textFrame->GetIsEmpty();
  int64_t frameStart = 0, frameEnd = 0, storyEnd = 0;
  getTextRange(frameStart, frameEnd, storyEnd);
  dtpLogCategoryMessage(DTP_SRC, kLogDebug, kCategory, "createSplitPart - GetIsEmpty()=%s. frameStart=%d, frameEnd=%d\n",
                        empty ? "true" : "false", int(frameStart), int(frameEnd));
  if (hasContent) *hasContent = !empty;
  // A probe returns null even when there is content, so its answer is in hasContent. destroy()
  // removes the frame from the document and delete frees the wrapper; both are needed, because
  // neither does the other's work here.
  if (empty || probe) {
    inZOLTPageItemHelper(newFrame).destroy();
    delete part;
    dtpLogCategoryMessage(DTP_SRC, kLogDebug, kCategory, "createSplitPart - no content so ignored\n");
    return nullptr;
  }
  return part;
}

dtpPageItem* inZOLTPageItemTextHelper::duplicate() {
  std::vector<dtpPageItemIDData> parts = getParts();
  dtpLogCategoryMessage(DTP_SRC, kLogDebug, kCategory, "Frame has %d linked parts.", int(parts.size()));
  // Any part of a thread can be the item asked for, but from here on the copy is made from the
  // first part, whichever one fItem is.
  if (parts.size() < 2) return inZOLTPageItemHelper(fItem).duplicate();

  UIDRef first = inZOLTLogicUtils::getUIDRef(parts.front());
  UIDRef second = inZOLTLogicUtils::getUIDRef(parts[1]);
  UIDRef last = inZOLTLogicUtils::getUIDRef(parts.back());
  UID firstContent = textContentUID(first);
  UID secondContent = textContentUID(second);
  if (!first.GetDataBase() || !second.GetDataBase() || !last.GetDataBase() || firstContent == kInvalidUID ||
      secondContent == kInvalidUID) {
    dtpLogCategoryMessage(DTP_SRC, kLogDebug, kCategory, "Could not get UIDs of linked text frames.");
    return inZOLTPageItemHelper(fItem).duplicate();
  }

  // Unthreaded for the moment, the first part is copied as a single frame.
  IDataBase* db = first.GetDataBase();
  alterFrameLink(db, firstContent, secondContent, false);
  dtpPageItem* copy = inZOLTPageItemHelper(first).duplicate();
  // The link is restored before the copy is checked, so a failed duplication still leaves the
  // original thread whole.
  alterFrameLink(db, firstContent, secondContent, true);
  if (!copy) return nullptr;

  int32 firstPage = inZOLTPageItemHelper(first).getPageIndex();
  int32 lastPage = inZOLTPageItemHelper(last).getPageIndex();
  // When the thread starts and ends on the same page, the copy is returned as made, without the
  // move and the new height that follow.
  if (firstPage == lastPage) return copy;
  UIDRef document = inZOLTLogicUtils::getDocumentUIDRef(db);
  InterfacePtr<IDocument> doc(inZOLTLogicUtils::queryDocument(db));
  if (!doc) {
    dtpLogCategoryMessage(DTP_SRC, kLogDebug, kCategory,
                          "Item may not be on correct page. firstItemPageID=%d, lastItemPageID=%d", firstPage, lastPage);
    return copy;
  }
  inZOLTDocumentHelper(document).moveItems(lastPage, {copy}, 0, 0);

  // The copy takes the first part's place on the last part's page, as tall as
  // the whole thread. Corners are compared on their pages: pasteboard positions
  // of two spreads differ by the spreads' distance, and moving by that
  // difference put the copy back off the last part's page.
  UIDRef copyItem = hostItemOf(copy);
  PMPoint firstCorner, copyCorner;
  // If either corner cannot be found, for instance because the first part lies on no page, the
  // copy stays where moveItems put it, with its height unchanged.
  if (!copyItem.GetDataBase() || !cornerOnPage(first, firstPage, firstCorner) ||
      !cornerOnPage(copyItem, lastPage, copyCorner))
    return copy;
  double height = 0;
  for (const dtpPageItemIDData& part : parts) {
    PMRect bounds = inZOLTPageItemHelper::getItemBounds(inZOLTLogicUtils::getUIDRef(part));
    // Only the heights of the parts count, not the gaps between them: parts of 300, 700 and 150
    // give 1150.
    height += double(bounds.Bottom()) - double(bounds.Top());
  }
  inZOLTPageItemHelper copyHelper(copyItem);
  // Moves the bottom edge only. With a top at 100 and a height of 1150 the bottom goes to 1250,
  // and the top-left corner measured above remains valid for dx and dy.
  copyHelper.setBottom(double(inZOLTPageItemHelper::getItemBounds(copyItem).Top()) + height);
  double dx = double(firstCorner.X()) - double(copyCorner.X());
  double dy = double(firstCorner.Y()) - double(copyCorner.Y());
  if (std::fabs(dx) > kMoveTolerance || std::fabs(dy) > kMoveTolerance) copyHelper.move(dx, dy);
  return copy;
}

bool inZOLTPageItemTextHelper::insertIndexExport(const std::wstring& xml, const dtpXMLElement& element, int64_t start,
                                                 int64_t end) {
  if (xml.empty()) return false;
  InterfacePtr<ITextModel> model(getTextModel());
  if (!model) {
    dtpSoftwareAssert(DTP_SRC, "thisModel");
    return false;
  }
  InterfacePtr<IXMLElementCommands> xmlUtils(queryUtils<IXMLElementCommands>());
  const std::wstring indexTag = dtpZOLTStringUtils::fromUTF8(kIndexTag);
  // A tagged range holds its two markers, so its content is [start + 1, end - 1).
  // Marking an untagged range adds the two markers around it: its content is then
  // [start + 1, end + 1), and deleting only to end - 1 would leave the range's
  // last two characters in front of the index.
  int64_t contentEnd = end - 1;
  InterfacePtr<IIDXMLElement> elem(inZOLTTextIterator::queryElemAtLocation(model, TextIndex(start)));
  if (elem) {
    // The element carries the index tag during the import, the same name that prepareIndexImport
    // looks for in the XML. The caller's own tag name is set once the import has succeeded.
    if (fromPMString(elem->GetTagString()) != indexTag)
      xmlUtils->SetElementTag(elem->GetXMLReference(), toWideString(indexTag));
  } else {
    dtpXMLElement indexElement;
    indexElement.setName(indexTag);
    if (markRange(indexElement, start, end)) {
      // markRange reports only success or failure, so the new element is looked up by its
      // position. If either step fails, elem stays null and the method stops before it deletes
      // anything.
      elem.reset(inZOLTTextIterator::queryElemAtLocation(model, TextIndex(start)));
      // For a range from 10 to 20 the new markers stand at 10 and 21, so the content is [11, 21)
      // and the delete has to end at 21. An element that was already there has its markers at 10
      // and 19, and its delete ends at 19.
      if (elem) contentEnd = end + 1;
    }
  }
  // A range that could not be tagged is left alone: deleting inside it would
  // take text, and markers of elements it cuts, that no import puts back.
  if (!elem) {
    dtpSoftwareAssert(DTP_SRC, "elem");
    return false;
  }
  // Both markers stay outside the deleted range, so the element survives, emptied, as the target
  // of the import.
  deleteText(start + 1, contentEnd);

  InterfacePtr<ICommand> importCmd(CmdUtils::CreateCommand(ClassID(kImportXMLCmdBoss)));
  if (!importCmd) {
    dtpSoftwareAssert(DTP_SRC, "importCmd");
    return false;
  }
  InterfacePtr<IImportXMLData> importXMLData(CreateObject2<IImportXMLData>(ClassID(kXMLImportDataBoss)));
  if (!importXMLData) {
    dtpSoftwareAssert(DTP_SRC, "importXMLData");
    return false;
  }
  std::wstring path = getProcessSubFolderFile(kTmpFolder, kIndexImportFile);
  // Made afresh: a link put at the fixed name is replaced, never written through.
  if (std::FILE* file = openFreshFile(dtpZOLTStringUtils::toUTF8(path))) {
    std::string bytes = prepareIndexImport(dtpZOLTStringUtils::toUTF8(xml));
    std::fwrite(bytes.data(), 1, bytes.size(), file);
    // Closing flushes the buffered bytes, so they are written out before the import command reads
    // the file.
    std::fclose(file);
  }

  IDataBase* db = ::GetDataBase(model);
  importXMLData->Set(db, IDFile(dtpZOLTStringUtils::toUTF8(path)), elem->GetXMLReference());
  InterfacePtr<IDocument> doc(inZOLTLogicUtils::queryDocument(db));
  if (!doc) {
    dtpSoftwareAssert(DTP_SRC, "doc");
    return false;
  }
  InterfacePtr<IXMLImportOptions> docXMLOptions(db, doc->GetDocWorkSpace(), PMIID(IXMLImportOptions::kDefaultIID));
  if (!docXMLOptions) {
    dtpSoftwareAssert(DTP_SRC, "docXMLOptions");
    return false;
  }
  InterfacePtr<IXMLImportOptions> importXMLOptions(importXMLData, PMIID(IXMLImportOptions::kDefaultIID));
  if (!importXMLOptions) {
    dtpSoftwareAssert(DTP_SRC, "importXMLOptions");
    return false;
  }
  // The import follows the document's own XML import settings. They are copied into the import
  // data before that data is handed to the command.
  importXMLOptions->CopyOptions(docXMLOptions);
  InterfacePtr<IPMUnknownData> pmUnknownData(importCmd, PMIID(IPMUnknownData::kDefaultIID));
  if (!pmUnknownData) {
    dtpSoftwareAssert(DTP_SRC, "pmUnknownData");
    return false;
  }
  // The command receives its file, target element and options through this generic holder, so it
  // has to be set before processing.
  pmUnknownData->SetPMUnknown(importXMLData);
  if (!inZOLTLogicUtils::processCommand(importCmd)) return false;

  // Waits for the import to succeed, then replaces the index tag with the caller's tag name before
  // updateTagging applies the rest of the element at start.
  xmlUtils->SetElementTag(elem->GetXMLReference(), toWideString(element.name));
  updateTagging(element, start);
  return true;
}
