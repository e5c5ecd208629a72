/*
 * Draws over page items in documents that have a window: a grey fill for locked items, or else a
 * text label. DrawAdornment passes a chain of tests on flags, window, preferences, document kind
 * and frame type before it draws the label. GetPaintedAdornmentBounds tells the host how much room
 * that label takes, using the same default font and size. adornmentApplies is the frame type test,
 * also usable from outside for choosing items.
 */
#include "inZOLTLogicAdornment.h"

#include <cmath>

#include "HostRegistry.h"
#include "ISession.h"
#include "IinZOLTLogicDocPersistData.h"
#include "IinZOLTPageItemData.h"
#include "InterfacePtr.h"
#include "dtpLogFunctions.h"
#include "dtpZOLTAppDataHolder.h"
#include "dtpZOLTDocDataHolder.h"
#include "dtpZOLTPageItemDataHolder.h"
#include "inZOLTCompatUtils.h"
#include "inZOLTHostGlue.h"
#include "inZOLTLogicUtils.h"
#include "indtpZOLTUtils.h"

ZHOST_IMPLEMENTATION(inZOLTLogicAdornment, kinZOLTLogicAdornmentImpl);
ZHOST_CLASS(kinZOLTLogicAdornmentBoss, "kinZOLTLogicAdornmentBoss",
            {{PMIID(IAdornmentShape::kDefaultIID), ImplementationID(kinZOLTLogicAdornmentImpl)}});

namespace {
constexpr PMReal kLabelSize = 12;
constexpr uint32 kSkipAdornmentsFlag = 0x200;

// Asks the item's document, not the item, for presentations, so documents opened without a window
// get no drawing.
bool hasWindow(IPMUnknown* item) {
  InterfacePtr<IPresentationList> windows(inZOLTLogicUtils::getDocumentUIDRef(item), PMIID(IPresentationList::kDefaultIID));
  return windows && windows->size() > 0;
}

// The font manager's own default font; false, with the report, without manager.
bool queryDefaultFont(InterfacePtr<IPMFont>& font) {
  ISession* session = inZOLTCompatUtils::getExecutionContextSession();
  InterfacePtr<IFontMgr> fontMgr;
  if (session) fontMgr = InterfacePtr<IFontMgr>(session, PMIID(IFontMgr::kDefaultIID));
  if (!fontMgr) {
    dtpSoftwareAssert(DTP_SRC, "fontMgr");
    return false;
  }
  font = InterfacePtr<IPMFont>(fontMgr->QueryFont(fontMgr->GetDefaultFontName(), 0, 0x40000000, 0, 0.7));
  return true;
}

// The attribute ID of a template frame: set, and no complete object shown.
std::wstring labelOf(const dtpZOLTPageItemDataHolder& data) {
  if (data.A.getID().empty() || !data.O.isEmpty()) return std::wstring();
  return data.A.getID();
}
}  // namespace

// Types 1 to 3 pass in any case, 4 and 5 only with extended; an empty reference or an item without
// a shape gives false.
bool adornmentApplies(const UIDRef& item, bool extended) {
  InterfacePtr<IShape> shape;
  if (item.GetDataBase()) shape = InterfacePtr<IShape>(item);
  if (!shape) return false;
  InterfacePtr<IFrameType> frameType(shape, PMIID(IFrameType::kDefaultIID));
  if (!frameType) {
    dtpSoftwareAssert(DTP_SRC, "frameType");
    return false;
  }
  int32 type = frameType->GetFrameType();
  if (type >= 1 && type <= 3) return true;
  return extended && (type == 4 || type == 5);
}

void inZOLTLogicAdornment::DrawAdornment(IPMUnknown* item, GraphicsData* pGD, int32 flags) {
  if (uint32(flags) & kSkipAdornmentsFlag) return;
  if (!item || !hasWindow(item)) return;
  if (!pGD) {
    dtpSoftwareAssert(DTP_SRC, "pGD");
    return;
  }
  IGraphicsPort* gPort = pGD->GetGraphicsPort();
  if (!gPort) {
    dtpSoftwareAssert(DTP_SRC, "gPort");
    return;
  }
  InterfacePtr<IinZOLTPageItemData> itemData(item, PMIID(IinZOLTPageItemData::kDefaultIID));
  if (!itemData) return;
  const dtpZOLTPageItemDataHolder& data = itemData->getPageItemData();

  // The grey fill excludes the label: this branch returns even when no path was found.
  if (data.IL) {
    gPort->gsave();
    InterfacePtr<IPathOutline> itemPath(item, PMIID(IPathOutline::kDefaultIID));
    if (!itemPath) {
      dtpSoftwareAssert(DTP_SRC, "itemPath");
    } else {
      itemPath->AddToPath(gPort);
      gPort->setgray(0.7);
      gPort->setopacity(0.7, false);
      gPort->fill();
    }
    // Runs on both paths above, since each gsave needs its grestore; otherwise the grey and the
    // opacity would carry over into later drawing.
    gPort->grestore();
    return;
  }

  if (!indtpZOLTUtils::getZOLTAppDataHolder().SAD) return;
  InterfacePtr<IinZOLTLogicDocPersistData> docData(inZOLTLogicUtils::getDocumentUIDRef(item),
                                                   PMIID(IinZOLTLogicDocPersistData::kDefaultIID));
  if (!docData) return;
  // Unsigned: a negative kind counts as above 3.
  uint32 kind = uint32(docData->getDataHolder().DL);
  // Kinds 0, 2 and 3 stop here; 1 goes on, as do 4 and above, and -1 because it becomes
  // 4294967295.
  if (kind != 1 && kind <= 3) return;
  if (!adornmentApplies(::GetUIDRef(item), false)) return;
  std::wstring label = labelOf(data);
  if (label.empty()) return;

  InterfacePtr<IPMFont> theFont;
  if (!queryDefaultFont(theFont)) return;
  InterfacePtr<IGeometry> itemGeometry(item, PMIID(IGeometry::kDefaultIID));
  if (!theFont || !itemGeometry) {
    dtpSoftwareAssert(DTP_SRC, "theFont && itemGeometry");
    return;
  }
  gPort->gsave();
  gPort->setrgbcolor(0.79296875, 0.16796875, 0.5390625);
  gPort->selectfont(theFont, kLabelSize);
  // The offsets scale with the capital height: if it came to 8, the text would start 4 to the
  // right of the frame's left edge and 12 below its top.
  double metric = theFont->GetCapHeight(kLabelSize);
  PMRect bounds = itemGeometry->GetPathBoundingBox();
  gPort->show(double(bounds.Left()) + 0.5 * metric, double(bounds.Top()) + 1.5 * metric, toWideString(label));
  gPort->grestore();
}

// Works in the item's own coordinates, where the label has its fixed size, and transforms the
// result back to the view. Wherever the item data or the font cannot be had, the item's bounds are
// returned unchanged.
PMRect inZOLTLogicAdornment::GetPaintedAdornmentBounds(IPMUnknown* item, const PMRect& itemBounds,
                                                        const PMMatrix& innerToView) {
  PMRect inner = innerToView.Inverse().TransformRect(itemBounds);
  if (!item) return itemBounds;
  InterfacePtr<IinZOLTPageItemData> itemData(item, PMIID(IinZOLTPageItemData::kDefaultIID));
  if (!itemData) return itemBounds;
  // Takes the ID without the test in labelOf, so room may be reported for a label that is not
  // drawn.
  std::wstring label = itemData->getPageItemData().A.getID();
  InterfacePtr<IPMFont> font;
  if (!queryDefaultFont(font)) return itemBounds;
  if (!font) {
    dtpSoftwareAssert(DTP_SRC, "font");
    return itemBounds;
  }
  double w = 0, h = 0;
  if (!label.empty()) {
    InterfacePtr<IFontInstance> fontInst(font->QueryFontInstance(PMMatrix(kLabelSize, 0, 0, kLabelSize, 0, 0)));
    if (!fontInst) {
      dtpSoftwareAssert(DTP_SRC, "fontInst");
      return itemBounds;
    }
    PMReal height = 0;
    w = fontInst->MeasureWText(toWideString(label), &height);
    // A measured height of practically zero is replaced by the label size, so that a label with
    // text never gets a flat area.
    h = std::fabs(double(height)) < 1e-8 ? double(kLabelSize) : double(height);
  }
  // One extra height is added to the width: a text 50 wide and 12 high gives an area of 62 by 12.
  // Without a label, both are 0 and the area shrinks to the corner point.
  PMRect painted(inner.Left(), inner.Top(), double(inner.Left()) + w + h, double(inner.Top()) + h);
  return innerToView.TransformRect(painted);
}
