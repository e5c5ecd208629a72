#include "dtpFrameUpdateData.h"
#include "dtpObjectDetail.h"
#include "dtpPageItemText.h"

// Filled in with the comparison with the server, the conversion to references
// and the reports; until then the page-item answers hold.

dtpFrameUpdateData dtpPageItemText::getUpdateData(dtpQueryHolder& queryHolder, bool writeback) {
  return dtpPageItem::getUpdateData(queryHolder, writeback);
}

bool dtpPageItemText::compareFrameUpdateDataWithDB(dtpFrameUpdateData& updateData, dtpFrameUpdateItem& item,
                                                   const dtpObjectDetail& objectDetail, bool withConversions) {
  return dtpPageItem::compareFrameUpdateDataWithDB(updateData, item, objectDetail, withConversions);
}

void dtpPageItemText::getMountedLayerVersionData(dtpLayerVersionMap& layerMap) {
  dtpPageItem::getMountedLayerVersionData(layerMap);
}

dtpTable::Cell dtpPageItemText::getTableCell() { return dtpPageItem::getTableCell(); }

void dtpPageItemText::convertToTemplate(const dtpObjectDetail& object, const std::wstring& fillColour, int& made,
                                        int& framesLeft, int& charsLeft) {
  dtpPageItem::convertToTemplate(object, fillColour, made, framesLeft, charsLeft);
}

bool dtpPageItemText::findAttributeValue(SegmentList& /*segments*/, const std::wstring& /*value*/,
                                         const dtpAttributeValue& /*attributeValue*/) {
  return false;
}
