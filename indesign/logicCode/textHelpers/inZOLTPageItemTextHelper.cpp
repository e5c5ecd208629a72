/*
 * Reads and edits the text of a page item and fits the item's height to that text. Access starts
 * at getTextFrame(), which finds the multi-column text frame below the item in fItem; the story,
 * its frame list and its composer are reached from there. Text positions are read after
 * recomposition, because each height change can move text between frames. adjust() drives the
 * fitting: getHeightUsed() asks getOversetState() whether height helps, measures columns with
 * estimateParcelDepth() and then searches for a height that holds the text. Trial heights are set
 * on the real frame, so the order of setting, composing and restoring matters.
 */
#include "inZOLTPageItemTextHelper.h"

#include <cmath>
#include <memory>

#include "IDocument.h"
#include "IGeometry.h"
#include "IOwnedItem.h"
#include "ILayout.h"
#include "IPageItems.h"
#include "ISession.h"
#include "ITableFrame.h"
#include "ITableModel.h"
#include "IZOLTFrameAdjuster.h"
#include "ITextAttributes.h"
#include "ITextFrame.h"
#include "ITextModel.h"
#include "ITextModelCmds.h"
#include "IWaxStrand.h"
#include "IinZOLTPageItemData.h"
#include "InterfacePtr.h"
#include "dtpLogFunctions.h"
#include "dtpPageItemIDData.h"
#include "dtpZOLTPageItemDataHolder.h"
#include "inZOLTCompatUtils.h"
#include "inZOLTHostGlue.h"
#include "inZOLTLogicUtils.h"
#include "inZOLTPageItemHelper.h"

namespace {
constexpr const char* kCategory = "inZOLTPageItemTextHelper";
// Positions closer than this count as equal, so rounding noise does not resize a frame.
constexpr double kPlaceTolerance = 1e-8;
// A smaller difference between the heights before and after fitting is reported as no change.
constexpr double kHeightChangeTolerance = 0.001;

template <class I>
InterfacePtr<I> queryUtils() {
  // The query hands out a counted reference, which the InterfacePtr takes over and releases.
  return InterfacePtr<I>(static_cast<I*>(UtilsBoss::QueryUtils(PMIID(I::kDefaultIID))));
}

// The page item (spline) that holds a multi-column text frame.
UIDRef frameItemOf(const IMultiColumnTextFrame* textFrame) {
  // Heights are set on this parent item, while text positions and spans are read from the text
  // frame below it.
  InterfacePtr<IHierarchy> hier(textFrame, PMIID(IHierarchy::kDefaultIID));
  return hier ? UIDRef(::GetDataBase(textFrame), hier->GetParentUID()) : UIDRef();
}

// The columns of a multi-column text frame, in order; false without hierarchy.
bool columnsOf(const IMultiColumnTextFrame* textFrame, UIDList& columns) {
  InterfacePtr<IHierarchy> hier(textFrame, PMIID(IHierarchy::kDefaultIID));
  if (!hier) return false;
  hier->GetDescendents(&columns, PMIID(ITextFrameColumn::kDefaultIID));
  return true;
}

bool hasSourceRef(const dtpZOLTPageItemDataHolder& data) { return !data.A.getSourceRefID().isEmpty(); }
}  // namespace

// The copy works on the same page item, not on a duplicate of it, and belongs to the caller.
dtpPageItemTextHelper* inZOLTPageItemTextHelper::clone() const { return new inZOLTPageItemTextHelper(fItem); }

void inZOLTPageItemTextHelper::setPageItemIDData(const dtpPageItemIDData& id) {
  // The id is not checked here. An item without a database is possible, which is why the methods
  // below test GetDataBase() before they query fItem.
  fItem = inZOLTLogicUtils::getUIDRef(id);
}

// Looks through the item's direct children and takes the first that is a multi-column text frame.
// Nil means the item or such a child is missing, and that has already been asserted.
IMultiColumnTextFrame* inZOLTPageItemTextHelper::getTextFrame() const {
  InterfacePtr<IHierarchy> itemHier;
  if (fItem.GetDataBase()) itemHier = InterfacePtr<IHierarchy>(fItem);
  if (!itemHier) {
    dtpSoftwareAssert(DTP_SRC, "itemHier");
    return nil;
  }
  for (int32 i = 0; i < itemHier->GetChildCount(); ++i) {
    InterfacePtr<IHierarchy> multiHier(itemHier->QueryChild(i));
    if (!multiHier) {
      dtpSoftwareAssert(DTP_SRC, "multiHier");
      return nil;
    }
    InterfacePtr<IMultiColumnTextFrame> textFrame(multiHier, PMIID(IMultiColumnTextFrame::kDefaultIID));
    // forget() gives the reference to the caller, who must release it; the methods here do so by
    // putting the result straight into an InterfacePtr.
    if (textFrame) return textFrame.forget();
  }
  dtpSoftwareAssert(DTP_SRC, "rv");
  return nil;
}

// The returned model carries a reference that the caller has to release.
ITextModel* inZOLTPageItemTextHelper::getTextModel() {
  InterfacePtr<IMultiColumnTextFrame> textFrame(getTextFrame());
  if (!textFrame) return nil;
  ITextModel* model = textFrame->QueryTextModel();
  if (!model) dtpSoftwareAssert(DTP_SRC, "model");
  return model;
}

// Names the text frame below the item, not the item in fItem; the result is an empty reference
// when there is no text frame.
UIDRef inZOLTPageItemTextHelper::getFrameUIDRef() {
  InterfacePtr<IMultiColumnTextFrame> textFrame(getTextFrame());
  return textFrame ? ::GetUIDRef(textFrame) : UIDRef();
}

double inZOLTPageItemTextHelper::getInsets(bool leftRight) const {
  InterfacePtr<IMultiColumnTextFrame> textFrame(getTextFrame());
  if (!textFrame) {
    dtpSoftwareAssert(DTP_SRC, "textFrame");
    return 0;
  }
  InterfacePtr<IGraphicFrameData> graphicFrameData;
  if (fItem.GetDataBase()) graphicFrameData = InterfacePtr<IGraphicFrameData>(fItem);
  if (!graphicFrameData) {
    dtpSoftwareAssert(DTP_SRC, "graphicFrameData");
    return 0;
  }
  // Opposite sides are added together: insets of 4 at the top and 6 at the bottom give 10.
  PMRect insets = queryUtils<IFrameInsetUtils>()->GetInsets(graphicFrameData);
  return leftRight ? insets.Left() + insets.Right() : insets.Top() + insets.Bottom();
}

double inZOLTPageItemTextHelper::getLeftRightInsets() { return getInsets(true); }

double inZOLTPageItemTextHelper::getTopBottomInsets() {
  if (!queryUtils<ITextUtils>()) {
    dtpSoftwareAssert(DTP_SRC, "textUtils");
    return 0;
  }
  return getInsets(false);
}

// Gives the text held by this item's frame as start up to, but not including, end, together with
// the story's end. For a multi-column frame at the end of the thread, end is the story's end, so
// overset text is included; shownEnd stops at what the frame shows. The fourth output is set to 0.
// On failure shownEnd is not written, so callers should preset it.
void inZOLTPageItemTextHelper::getTextRange(int64_t& start, int64_t& end, int64_t& storyEnd, int64_t* fourth,
                                            int64_t* shownEnd) {
  start = end = storyEnd = 0;
  if (fourth) *fourth = 0;
  InterfacePtr<IMultiColumnTextFrame> frame(getTextFrame());
  if (!frame) {
    dtpSoftwareAssert(DTP_SRC, "frame");
    return;
  }
  InterfacePtr<ITextModel> model(frame->QueryTextModel());
  if (!model) {
    dtpSoftwareAssert(DTP_SRC, "model");
    return;
  }
  InterfacePtr<IFrameList> frameList(frame->QueryFrameList());
  if (!frameList) {
    dtpSoftwareAssert(DTP_SRC, "frameList");
    return;
  }
  InterfacePtr<IFrameListComposer> frameListComposer(frameList, PMIID(IFrameListComposer::kDefaultIID));
  if (!frameListComposer) {
    dtpSoftwareAssert(DTP_SRC, "frameListComposer");
    return;
  }
  int32 frameCount = frameList->GetFrameCount();
  // Text starts and spans follow from composition, so the whole thread is composed before they are
  // read.
  frameListComposer->RecomposeThruLastFrame();
  start = frame->TextStart();
  // The last character of a story is its closing paragraph mark, which is left out: a length of 50
  // gives a story end of 49.
  storyEnd = end = model->TotalLength() - 1;
  bool asserted = false;
  if (start < storyEnd) {
    if (InterfacePtr<ITextFrameColumn>(frame, PMIID(ITextFrameColumn::kDefaultIID))) {
      end = start + frame->TextSpan();
    } else {
      UIDList columns(::GetDataBase(frame));
      if (!columnsOf(frame, columns)) {
        dtpSoftwareAssert(DTP_SRC, "hierarchy");
        asserted = true;
      } else {
        int32 w = columns.Length();
        int32 v = w > 0 ? frameList->GetFrameIndex(columns[0]) : -1;
        // v is the place of this frame's first column in the thread and w its number of columns.
        // In a thread of 5 columns, v 3 and w 2 reach the end; v 2 and w 2 do not, so the end is
        // read from the column at index 3.
        if (v + w == frameCount) {
          end = storyEnd;
        } else if (w == 1) {
          end = start + frame->TextSpan();
        } else {
          InterfacePtr<ITextFrameColumn> lastColumnFrame(frameList->QueryNthFrame(v + w - 1));
          if (!lastColumnFrame) {
            dtpSoftwareAssert(DTP_SRC, "lastColumnFrame");
            asserted = true;
          } else {
            end = int64_t(lastColumnFrame->TextStart()) + lastColumnFrame->TextSpan();
          }
        }
      }
    }
  }
  // The frame's span can take in the closing paragraph mark, so the shown end is held at the
  // story's end.
  if (shownEnd && !asserted) *shownEnd = std::min<int64_t>(storyEnd, start + frame->TextSpan());
}

// Turns a point into a text position that can be inserted at. A point that hits no text gives 0,
// and one past the text gives the place before the closing mark: in a story of length 50, a hit at
// 50 becomes 49.
int32_t inZOLTPageItemTextHelper::getInsertPos(double x, double y) {
  InterfacePtr<IMultiColumnTextFrame> textFrame(getTextFrame());
  if (!textFrame) return 0;
  InterfacePtr<ITextModel> model(textFrame->QueryTextModel());
  if (!model) {
    dtpSoftwareAssert(DTP_SRC, "model");
    return 0;
  }
  TextIndex index = textFrame->HitTest(PMPoint(x, y));
  if (index < 0) return 0;
  if (index >= model->TotalLength()) return model->TotalLength() - 1;
  return index;
}

// Copies the whole story, including text in other frames of the thread, to the point x, y in the
// destination. The destination's own getInsertPos() translates the point, so the coordinates
// belong to that item and not to this one.
void inZOLTPageItemTextHelper::copyInto(dtpPageItemTextHelper* destination, double x, double y) {
  InterfacePtr<ITextModel> model(getTextModel());
  // A length of 1 is the closing mark alone, so there is nothing to copy. The mark is also left
  // out of the copied range, so the destination does not gain an extra paragraph end.
  if (!model || model->TotalLength() <= 1) return;
  std::shared_ptr<TextScrap> scrap = model->CopyRange(0, model->TotalLength() - 1);
  InterfacePtr<ITextModel> destinationModel(destination->getTextModel());
  InterfacePtr<ITextModelCmds> modelCmds;
  if (destinationModel) modelCmds = InterfacePtr<ITextModelCmds>(destinationModel, PMIID(ITextModelCmds::kDefaultIID));
  if (!modelCmds) {
    dtpSoftwareAssert(DTP_SRC, "textModelCmds");
    return;
  }
  InterfacePtr<ICommand> pasteCmd(scrap ? modelCmds->PasteCmd(destination->getInsertPos(x, y), scrap) : nil);
  if (!pasteCmd) {
    dtpSoftwareAssert(DTP_SRC, "pasteCmd");
    return;
  }
  inZOLTLogicUtils::processCommand(pasteCmd);
}

// Applies a paragraph style to the characters from start up to, but not including, end. Start 10
// and end 25 make a length of 15.
void inZOLTPageItemTextHelper::applyStyle(const std::wstring& styleName, int64_t start, int64_t end) {
  InterfacePtr<ITextModel> model(getTextModel());
  if (!model) return;
  InterfacePtr<IDocument> doc(inZOLTLogicUtils::queryDocument(model));
  if (!doc) {
    dtpSoftwareAssert(DTP_SRC, "doc");
    return;
  }
  InterfacePtr<IStyleGroupManager> workspace(::GetDataBase(doc), doc->GetDocWorkSpace());
  if (!workspace) {
    dtpSoftwareAssert(DTP_SRC, "workspace");
    return;
  }
  UID style = inZOLTCompatUtils::getParaStyleUID(workspace, toPMString(styleName));
  // A name the document does not know falls back to its default paragraph style, so the text is
  // restyled even then.
  if (style == kInvalidUID) style = inZOLTCompatUtils::getDefaultParaStyleUID(workspace);
  InterfacePtr<ITextModelCmds> modelCmds(model, PMIID(ITextModelCmds::kDefaultIID));
  if (!modelCmds) {
    dtpSoftwareAssert(DTP_SRC, "textModelCmds");
    return;
  }
  InterfacePtr<ICommand> applyStyleCmd(
      modelCmds->ApplyStyleCmd(TextIndex(start), int32(end - start), style, ClassID(kParaAttrStrandBoss), true));
  if (!applyStyleCmd) {
    dtpSoftwareAssert(DTP_SRC, "applyStyleCmd");
    return;
  }
  inZOLTLogicUtils::processCommand(applyStyleCmd);
}

void inZOLTPageItemTextHelper::setIgnoreTextWrap() {
  InterfacePtr<IMultiColumnTextFrame> textFrame(getTextFrame());
  if (!textFrame) {
    dtpSoftwareAssert(DTP_SRC, "thisTextFrame");
    return;
  }
  // The setting goes on the text frame itself, not on the page item that holds it.
  queryUtils<ITextWrapUtils>()->SetIgnoreWrap(UIDList(::GetUIDRef(textFrame)), true);
}

bool inZOLTPageItemTextHelper::isRightToLeft() {
  InterfacePtr<IinZOLTPageItemData> itemData;
  if (fItem.GetDataBase()) itemData = InterfacePtr<IinZOLTPageItemData>(fItem);
  if (!itemData) {
    dtpSoftwareAssert(DTP_SRC, "itemData");
    return false;
  }
  return itemData->getPageItemData().RTL;
}

// The item's own link data wins. Otherwise the parents are searched from the nearest outwards and
// the first group with a source reference supplies it. linkData is left untouched when the result
// is false.
bool inZOLTPageItemTextHelper::getInheritedAttribID(dtpZOLTPageItemDataHolder& linkData) {
  dtpZOLTPageItemDataHolder own = inZOLTPageItemHelper(fItem).getZOLTPageItemData();
  if (hasSourceRef(own)) {
    linkData = own;
    return true;
  }
  if (!fItem.GetDataBase()) return false;
  InterfacePtr<IHierarchy> hier(fItem);
  if (!hier) return false;
  for (InterfacePtr<IHierarchy> parent(hier->QueryParent()); parent; parent.reset(parent->QueryParent())) {
    inZOLTPageItemHelper parentHelper(::GetUIDRef(parent));
    // Parents that are not groups are stepped over without ending the search, so a group further
    // out can still answer.
    if (!parentHelper.isGroupItem(true)) continue;
    const dtpZOLTPageItemDataHolder& groupData = parentHelper.getZOLTPageItemData();
    if (hasSourceRef(groupData)) {
      linkData = groupData;
      return true;
    }
  }
  return false;
}

// ---- heights and overset ----

void inZOLTPageItemTextHelper::setFrameHeight(const UIDRef& item, double height) const {
  dtpLogCategoryMessage(DTP_SRC, kLogDebug, kCategory, "setFrameHeight %d - Height now %f\n",
                        int(item.GetUID().Get()), height);
  PMRect bounds = inZOLTPageItemHelper::getItemBounds(item);
  if (std::fabs(bounds.Bottom() - bounds.Top() - height) >= kPlaceTolerance)
    inZOLTPageItemHelper(item).setBottom(bounds.Top() + height);
}

double inZOLTPageItemTextHelper::getFrameHeight(const IMultiColumnTextFrame* textFrame) const {
  InterfacePtr<IGeometry> geom;
  if (textFrame) geom = InterfacePtr<IGeometry>(textFrame, PMIID(IGeometry::kDefaultIID));
  if (!geom) {
    dtpSoftwareAssert(DTP_SRC, "geom");
    return 0;
  }
  PMRect box = geom->GetStrokeBoundingBox();
  return box.Bottom() - box.Top();
}

// An item that lies on no page gives 0, which also keeps the height search in getHeightUsed() from
// starting.
double inZOLTPageItemTextHelper::getPageHeight(const UIDRef& item) const {
  InterfacePtr<IHierarchy> hier;
  if (item.GetDataBase()) hier = InterfacePtr<IHierarchy>(item);
  if (!hier) {
    dtpSoftwareAssert(DTP_SRC, "hier");
    return 0;
  }
  UID page = queryUtils<ILayoutUtils>()->GetOwnerPageUID(hier);
  if (page == kInvalidUID) return 0;
  InterfacePtr<IGeometry> pageGeom(item.GetDataBase(), page);
  if (!pageGeom) {
    dtpSoftwareAssert(DTP_SRC, "pageGeom");
    return 0;
  }
  PMRect box = pageGeom->GetStrokeBoundingBox();
  return box.Bottom() - box.Top();
}

// Composes the thread to its end and looks for the column holding the story's last character; if
// no column has it, text is overset. The answer covers the whole thread and not this frame alone.
// Missing host objects give false, the same as text that fits.
bool inZOLTPageItemTextHelper::getOverflow(const IMultiColumnTextFrame* textFrame) const {
  InterfacePtr<ITextModel> model(textFrame ? textFrame->QueryTextModel() : nil);
  if (!model) {
    dtpSoftwareAssert(DTP_SRC, "textModel");
    return false;
  }
  InterfacePtr<IFrameList> frameList(textFrame->QueryFrameList());
  if (!frameList) {
    dtpSoftwareAssert(DTP_SRC, "frameList");
    return false;
  }
  InterfacePtr<IFrameListComposer> composer(frameList, PMIID(IFrameListComposer::kDefaultIID));
  if (!composer) {
    dtpSoftwareAssert(DTP_SRC, "frameListComposer");
    return false;
  }
  composer->RecomposeThruLastFrame();
  InterfacePtr<ITextFrameColumn> shown(frameList->QueryFrameContaining(model->TotalLength() - 1));
  return !shown;
}

// The rows of the table parts whose anchor the frame shows; 0 when a host
// object is missing.
int32_t inZOLTPageItemTextHelper::getTableRowCount(const IMultiColumnTextFrame* textFrame) const {
  auto missing = [](const char* what) {
    dtpSoftwareAssert(DTP_SRC, what);
    return 0;
  };
  InterfacePtr<ITextModel> model(textFrame ? textFrame->QueryTextModel() : nil);
  if (!model) return missing("textModel");
  InterfacePtr<IStoryThreadDictHier> dictHier(model, PMIID(IStoryThreadDictHier::kDefaultIID));
  if (!dictHier) return missing("textStoryDictHier");
  const TextIndex start = textFrame->TextStart();
  const TextIndex end = start + textFrame->TextSpan();
  IDataBase* db = ::GetDataBase(model);
  int32_t rows = 0;
  for (UID uid = dictHier->GetFirstUID(); uid != kInvalidUID; uid = dictHier->NextUID(uid)) {
    InterfacePtr<IStoryThreadDict> dict(db, uid, PMIID(IStoryThreadDict::kDefaultIID));
    if (!dict) return missing("tstd");
    InterfacePtr<ITableModel> table(db, uid, PMIID(ITableModel::kDefaultIID));
    // Story threads that are not tables are passed over.
    if (!table) continue;
    InterfacePtr<ITableLayout> layout(table, PMIID(ITableLayout::kDefaultIID));
    if (!layout) return missing("tableLayout");
    for (int32 i = 0; i < layout->GetFrameCount(); ++i) {
      InterfacePtr<ITableFrame> tableFrame(layout->QueryNthFrame(i));
      if (!tableFrame) return missing("tableFrame");
      InterfacePtr<IOwnedItem> owned(tableFrame, PMIID(IOwnedItem::kDefaultIID));
      if (!owned) return missing("ownedItem");
      const TextIndex at = owned->GetTextIndex();
      // A table part counts for this frame only if its anchor lies in the frame's text. Start 100
      // and span 50 take anchors 100 to 149.
      if (at >= start && at < end) rows += tableFrame->GetRowCount();
    }
  }
  return rows;
}

int32_t inZOLTPageItemTextHelper::getOversetState() { return getOversetState(true); }

// Without probe this is a plain overset test that leaves the frame's height alone. With probe,
// overset text is tried in a much taller frame: kOverset then means that more height takes in more
// text, kOversetNoHelp that it does not or that a host object was missing.
int32_t inZOLTPageItemTextHelper::getOversetState(bool probe) {
  InterfacePtr<IMultiColumnTextFrame> thisTextFrame(getTextFrame());
  if (!thisTextFrame) {
    dtpSoftwareAssert(DTP_SRC, "thisTextFrame");
    return kOversetNoHelp;
  }
  bool overflow = getOverflow(thisTextFrame);
  if (!probe || !overflow) return overflow ? kOverset : kFits;

  InterfacePtr<IMultiColumnTextFrame> lastFrame(thisTextFrame);
  // The probe works on the end of the thread, since that is the frame whose growth can take in
  // text that has no place yet.
  while (!lastFrame->IsLastFrame()) {
    InterfacePtr<IMultiColumnTextFrame> nextMCF(lastFrame->QueryNextFrame());
    if (!nextMCF) {
      dtpSoftwareAssert(DTP_SRC, "nextMCF");
      return kOversetNoHelp;
    }
    lastFrame = nextMCF;
  }
  InterfacePtr<IHierarchy> itemHier(lastFrame, PMIID(IHierarchy::kDefaultIID));
  if (!itemHier) {
    dtpSoftwareAssert(DTP_SRC, "itemHier");
    return kOversetNoHelp;
  }
  UID spreadUID = itemHier->GetSpreadUID();
  InterfacePtr<IHierarchy> spread(spreadUID != kInvalidUID ? InterfacePtr<IHierarchy>(::GetDataBase(lastFrame), spreadUID)
                                                           : InterfacePtr<IHierarchy>());
  if (!spread) {
    dtpSoftwareAssert(DTP_SRC, "spread");
    return kOversetNoHelp;
  }
  InterfacePtr<IGeometry> spreadGeom(spread, PMIID(IGeometry::kDefaultIID));
  if (!spreadGeom) {
    dtpSoftwareAssert(DTP_SRC, "spreadGeom");
    return kOversetNoHelp;
  }
  PMRect spreadBox = spreadGeom->GetStrokeBoundingBox();
  double spreadHeight = spreadBox.Bottom() - spreadBox.Top();

  UIDRef lastItem = frameItemOf(lastFrame);
  double h0 = getFrameHeight(lastFrame);
  // Characters and table rows are both noted before the trial; getOverflow() has just composed the
  // thread, so the two values are current.
  int32 s0 = lastFrame->TextSpan();
  int32 r0 = getTableRowCount(lastFrame);
  // A trial height only: a frame of 200 on a spread of 800 becomes 1800 until the counts have been
  // taken.
  setFrameHeight(lastItem, h0 + 2 * spreadHeight);

  InterfacePtr<ITextModel> model(getTextModel());
  if (!model) {
    dtpSoftwareAssert(DTP_SRC, "textModel");
    return kOversetNoHelp;
  }
  InterfacePtr<IFrameList> frameList(model->QueryFrameList());
  if (!frameList) {
    dtpSoftwareAssert(DTP_SRC, "frameList");
    return kOversetNoHelp;
  }
  InterfacePtr<IFrameListComposer> composer(frameList, PMIID(IFrameListComposer::kDefaultIID));
  if (!composer) {
    dtpSoftwareAssert(DTP_SRC, "frameListComposer");
    return kOversetNoHelp;
  }
  composer->RecomposeThruLastFrame();
  int32 s1 = lastFrame->TextSpan();
  int32 r1 = getTableRowCount(lastFrame);
  setFrameHeight(lastItem, h0);
  // Composed again after the old height is back, so that later readers do not see the text flow of
  // the trial.
  composer->RecomposeThruLastFrame();
  // A gain in either count is enough, even if the taller frame still does not hold everything.
  return (s0 < s1 || r0 < r1) ? kOverset : kOversetNoHelp;
}

// Height follows content only for a rectangular item with its flag set, whose text frame is the
// last of its thread and holds more than the closing paragraph mark. An earlier frame of a thread
// is refused, as the text after it goes on elsewhere.
bool inZOLTPageItemTextHelper::isSetHeightToContent() {
  if (!inZOLTPageItemHelper(fItem).isRectangularBox()) return false;
  InterfacePtr<IinZOLTPageItemData> itemData;
  if (fItem.GetDataBase()) itemData = InterfacePtr<IinZOLTPageItemData>(fItem);
  if (!itemData) {
    dtpSoftwareAssert(DTP_SRC, "itemData");
    return false;
  }
  if (!itemData->getHeightToContentFlag()) return false;
  InterfacePtr<IMultiColumnTextFrame> textFrame(getTextFrame());
  if (!textFrame) return false;
  InterfacePtr<IFrameList> frameList(textFrame->QueryFrameList());
  if (!frameList) {
    dtpSoftwareAssert(DTP_SRC, "frameList");
    return false;
  }
  if (!textFrame->IsLastFrame()) return false;
  InterfacePtr<ITextModel> model(textFrame->QueryTextModel());
  if (!model) {
    dtpSoftwareAssert(DTP_SRC, "model");
    return false;
  }
  return model->TotalLength() > 1;
}

// Returns whether the fitting changed the frame's height. False also covers items that are not
// sized to their content.
bool inZOLTPageItemTextHelper::adjust(double bottomLimit) {
  if (!isSetHeightToContent()) return false;
  InterfacePtr<IZOLTFrameAdjuster> adjuster(fItem);
  InterfacePtr<IinZOLTPageItemData> itemData;
  if (fItem.GetDataBase()) itemData = InterfacePtr<IinZOLTPageItemData>(fItem);
  if (!itemData) {
    dtpSoftwareAssert(DTP_SRC, "itemData");
    return false;
  }
  // The adjuster is optional and runs before the fitting, which takes its starting height only
  // afterwards.
  if (adjuster)
    adjuster->adjustFrame(itemData->getPageItemData().getCSValue() != 0, itemData->getHeightToContentFlag());
  InterfacePtr<IMultiColumnTextFrame> textFrame(getTextFrame());
  if (!textFrame) return false;
  return getHeightUsed(textFrame, bottomLimit);
}

// Fits the frame in up to three stages. An overset frame is first extended down to bottomLimit;
// text that fits is then measured in a tall frame and the height set to insets plus depth; if that
// proves too small, a search finds the height. Text still overset at bottomLimit keeps that
// height. The result tells whether the final height differs from the one at the start.
bool inZOLTPageItemTextHelper::getHeightUsed(const IMultiColumnTextFrame* textFrame, double bottomLimit) {
  double h0 = getFrameHeight(textFrame);
  int32 state = getOversetState(true);
  if (state == kOverset) {
    PMRect bounds = inZOLTPageItemHelper::getItemBounds(fItem);
    // The limit only ever extends the frame; one that already reaches it or goes beyond is not
    // shortened here.
    if (bounds.Bottom() < bottomLimit - kPlaceTolerance) inZOLTPageItemHelper(fItem).setBottom(bottomLimit);
    state = getOversetState(true);
  }
  // More height would not place more text, so the extension made above is taken back as well.
  if (state == kOversetNoHelp) {
    setFrameHeight(fItem, h0);
    return false;
  }
  if (state == kFits) {
    double insets = getTopBottomInsets();
    double hc = getFrameHeight(textFrame);
    // The frame is made higher than the page for measuring, so that its present height does not
    // cut the columns short.
    double maxH = getPageHeight(fItem) + hc;
    setFrameHeight(fItem, maxH);

    double depth = 0;
    double firstLineHeight = 0;
    int32 n = 0;
    bool measured = true;
    InterfacePtr<ITextFrameColumn> single(textFrame, PMIID(ITextFrameColumn::kDefaultIID));
    if (single) {
      estimateParcelDepth(single, depth, nullptr, fItem, true);
      n = 1;
    } else {
      UIDList columns(::GetDataBase(textFrame));
      if (!columnsOf(textFrame, columns)) {
        dtpSoftwareAssert(DTP_SRC, "hierarchy");
        measured = false;
      } else {
        n = columns.Length();
        for (int32 i = 0; i < n; ++i) {
          InterfacePtr<ITextFrameColumn> colParcel(columns.GetRef(i));
          if (!colParcel) {
            dtpSoftwareAssert(DTP_SRC, "colParcel");
            measured = false;
            break;
          }
          // No column setting moves a column's first line below its top, so every
          // column's depth is measured from its top, as a single column's is.
          estimateParcelDepth(colParcel, depth, i == 0 ? &firstLineHeight : nullptr, fItem, true);
        }
        // The columns' depths were added up and are shared out evenly: 600 in the first column and
        // two empty ones give 200 each.
        if (measured) depth /= n;
      }
    }
    // A failed measure leaves the frame at full height: what was measured sizes it.
    if (measured) setFrameHeight(fItem, hc);
    // With insets of 10 and a depth of 200 the frame is tried at 210.
    double h = insets + depth;
    if (h > 0 && h != hc) {
      setFrameHeight(fItem, h);
      if (getOverflow(textFrame)) {
        // Grow by 1, 2, 4 ... points until the text fits, then halve back to the smallest fitting height.
        double u = h, v = 1.0, best = 0, maxHeight = getPageHeight(fItem);
        // With several columns the first attempt adds the height of a first line instead of one
        // point: from 210 with a line of 14 it tries 224.
        double e = n >= 2 ? firstLineHeight : 0;
        while (u <= maxHeight) {
          double t;
          if (e > 0) {
            t = std::min(maxHeight, u + e);
            v = 2 * (t - u);
            e = 0;
            setFrameHeight(fItem, t);
          } else {
            t = u + v;
            setFrameHeight(fItem, t);
            dtpLogCategoryMessage(DTP_SRC, kLogDebug, kCategory, "setFrameHeight=%f. Current Adjustment=%f", t, v);
          }
          // From 210 with a needed height of 214.5 the tries are 211, 213 and 217, which fits;
          // then 215 fits and 214 does not, and the step has dropped to half a point. The result
          // is 215.
          if (!getOverflow(textFrame)) {
            best = t;
            u = t;
            v = v > 0 ? v * -0.5 : v * 0.5;
          } else {
            u = t;
            // Zero in best means nothing has fitted yet, so the step keeps doubling upwards; after
            // the first fit it only halves, turning downwards after a fit and upwards after an
            // overflow.
            if (best == 0)
              v = v > 0 ? v * 2.0 : v * -0.5;
            else
              v = v > 0 ? v * 0.5 : v * -0.5;
          }
          // Ends once the step is below one point, so the height can be up to about a point more
          // than the text needs.
          if (std::fabs(v) < 1) break;
        }
        // The last height tried may have been too small, so the frame is set back to the one known
        // to fit.
        if (best > 0) setFrameHeight(fItem, best);
      }
    }
  }
  return std::fabs(h0 - getFrameHeight(textFrame)) > kHeightChangeTolerance;
}

// Adds the depth of the column's text to depth instead of setting it, so the caller starts at 0
// and can sum several columns. firstLineHeight is written only when the column holds text. A
// missing host object ends the measure with what has been added so far.
void inZOLTPageItemTextHelper::estimateParcelDepth(const ITextFrameColumn* column, double& depth,
                                                   double* firstLineHeight, const UIDRef& item, bool useTop) const {
  PMRect frameBounds = inZOLTPageItemHelper::getItemBounds(item);
  InterfacePtr<IMultiColumnTextFrame> textFrame(column ? column->QueryMultiColumnTextFrame() : nil);
  InterfacePtr<IFrameList> frameList(textFrame ? textFrame->QueryFrameList() : nil);
  InterfacePtr<IParcelList> parcelList;
  if (frameList) parcelList = InterfacePtr<IParcelList>(frameList, PMIID(IParcelList::kDefaultIID));
  if (!parcelList) {
    dtpSoftwareAssert(DTP_SRC, "parcelList");
    return;
  }
  InterfacePtr<ITextParcelList> textParcelList(parcelList, PMIID(ITextParcelList::kDefaultIID));
  if (!textParcelList) {
    dtpSoftwareAssert(DTP_SRC, "textParcelList");
    return;
  }
  int32 fromParcelIndex = parcelList->GetParcelIndex(::GetUID(column));
  if (fromParcelIndex < 0) {
    dtpSoftwareAssert(DTP_SRC, "fromParcelIndex >= 0");
    return;
  }
  if (fromParcelIndex >= parcelList->GetParcelCount()) {
    dtpSoftwareAssert(DTP_SRC, "fromParcelIndex < parcelList->GetParcelCount()");
    return;
  }
  if (textParcelList->GetIsDamaged()) {
    InterfacePtr<ITextParcelListComposer> composer(textParcelList, PMIID(ITextParcelListComposer::kDefaultIID));
    if (!composer) {
      dtpSoftwareAssert(DTP_SRC, "textParcelListComposer");
      return;
    }
    // Damaged text is composed only as far as this column, which is enough for reading its lines.
    composer->RecomposeThru(fromParcelIndex);
  }
  InterfacePtr<ITextModel> model(textFrame->QueryTextModel());
  // The column's text: its lines are those that hold its first and last characters.
  TextIndex x = column->TextStart();
  int32 y = column->TextSpan();
  if (y >= 1) {
    InterfacePtr<IWaxStrand> waxStrand(
        model ? static_cast<IWaxStrand*>(model->QueryStrand(ClassID(kWaxStrandBoss), PMIID(IWaxStrand::kDefaultIID)))
              : nil);
    if (!waxStrand) {
      dtpSoftwareAssert(DTP_SRC, "waxStrand");
      return;
    }
    std::unique_ptr<IWaxIterator> firstIterator(waxStrand->NewWaxLineIterator());
    std::unique_ptr<IWaxIterator> lastIterator(waxStrand->NewWaxLineIterator());
    if (!firstIterator || !lastIterator) {
      dtpSoftwareAssert(DTP_SRC, firstIterator ? "lastIterator" : "firstIterator");
      return;
    }
    const IWaxLine* firstLine = firstIterator->GetFirstWaxLine(x);
    if (!firstLine) {
      dtpSoftwareAssert(DTP_SRC, "firstLine");
      return;
    }
    // The span counts characters from x, so the last one is at x + y - 1: start 100 and span 50
    // ask for the line of character 149.
    const IWaxLine* lastLine = lastIterator->GetFirstWaxLine(x + y - 1);
    if (!lastLine) {
      dtpSoftwareAssert(DTP_SRC, "lastLine");
      return;
    }
    // Runs from the top of the first line to the position of the last: a first line at 112 with
    // height 12 and a last line at 148 give 148 - 100 = 48.
    double lineDepth = lastLine->GetYPosition() - (firstLine->GetYPosition() - firstLine->GetLineHeight());
    double topOnPasteboard = firstLine->GetTransform().Transform(PMPoint(0, 0)).Y() - firstLine->GetLineHeight();
    // A first line that starts below the frame's top is measured from the top of the column
    // instead, so the gap above it counts as well: with the column top at 90, the 48 becomes 58.
    if (useTop && topOnPasteboard > frameBounds.Top() + kPlaceTolerance)
      lineDepth = lastLine->GetYPosition() - column->GetColumnBounds().Top();
    depth += lineDepth;
    if (firstLineHeight) *firstLineHeight = firstLine->GetLineHeight();
  }
  if (!model) {
    dtpSoftwareAssert(DTP_SRC, "textModel");
    return;
  }
  TextIndex after = x + y;
  // A column that reaches the end of the story has no following character, so no break can come
  // after it.
  if (after >= model->TotalLength()) return;
  InterfacePtr<IComposeScanner> composeScanner(model, PMIID(IComposeScanner::kDefaultIID));
  if (!composeScanner) {
    dtpSoftwareAssert(DTP_SRC, "composeScanner");
    return;
  }
  AttributeValue mode;
  int32 breakMode = 0;
  if (composeScanner->QueryAttributeAt(after, ClassID(kTextAttrBreakBeforeBoss), &mode)) breakMode = mode.integer;
  // The second attribute is looked up only if the first is absent or 0, so a value found in the
  // first takes precedence.
  if (breakMode == 0) {
    std::vector<IComposeScanner::AttributeRun> runs =
        composeScanner->QueryAttributeRuns(after - 1, after, ClassID(0x1B6A));
    if (!runs.empty() && runs.front().present) breakMode = runs.front().value.integer;
  }
  // Values above 1 add the frame's height as it was on entry: a depth of 48 in a frame 1000 high
  // becomes 1048. Values 0 and 1 leave the depth as measured.
  if (breakMode > 1) depth += frameBounds.Bottom() - frameBounds.Top();
}
