/*
 * Answers text-helper questions from two stored references, one to a text model and one to a table
 * model, and opens interfaces on them only when a method is called. The range, part and frame
 * queries all go through getTextModel and then, where needed, the story's frame list. If an
 * interface cannot be had they log an assert and answer with zeros, an empty list or an empty
 * reference. After construction only resetPageItemTableModelIDData changes the two references.
 */
#include "inZOLTTextIteratorTextHelperAdaptor.h"

#include <algorithm>

#include "IGeometry.h"
#include "ITableModel.h"
#include "ITextFrame.h"
#include "ITextModel.h"
#include "InterfacePtr.h"
#include "dtpLogFunctions.h"
#include "dtpPageItemIDData.h"
#include "inZOLTLogicUtils.h"
#include "inZOLTPageItemTextHelper.h"

dtpPageItemTextHelper* inZOLTTextIteratorTextHelperAdaptor::clone() const {
  return new inZOLTTextIteratorTextHelperAdaptor(fTextModel, fTableModel);
}

void inZOLTTextIteratorTextHelperAdaptor::setPageItemIDData(const dtpPageItemIDData&) {
  dtpLogMessage(DTP_SRC, kLogError, "Unsupported - setPageItemIDData on an adaptor");
}

void inZOLTTextIteratorTextHelperAdaptor::resetPageItemTableModelIDData(const dtpPageItemIDData& id) {
  fTableModel = inZOLTLogicUtils::getUIDRef(id);
  InterfacePtr<ITableTextContainer> container;
  // A reference without a database is never opened; container then stays empty and takes the same
  // assert and return as a table model without that interface.
  if (fTableModel.GetDataBase()) container = InterfacePtr<ITableTextContainer>(fTableModel);
  if (!container) {
    dtpSoftwareAssert(DTP_SRC, "tableTextContainer");
    return;
  }
  fTextModel = container->GetTextModelRef();
}

ITextModel* inZOLTTextIteratorTextHelperAdaptor::getTextModel() {
  if (!fTextModel.GetDataBase()) return nil;
  // forget hands the local pointer's reference to the caller, who must release it; the methods
  // here do so by wrapping the result in an InterfacePtr.
  InterfacePtr<ITextModel> model(fTextModel);
  return model.forget();
}

void inZOLTTextIteratorTextHelperAdaptor::getTextRange(int64_t& start, int64_t& end, int64_t& storyEnd,
                                                       int64_t* fourth, int64_t* shownEnd) {
  start = end = storyEnd = 0;
  if (fourth) *fourth = 0;
  InterfacePtr<ITextModel> model(getTextModel());
  if (!model) {
    dtpSoftwareAssert(DTP_SRC, "textModel");
    return;
  }
  // The model's last character is left out: a TotalLength of 12 gives start 0 and end 11. shownEnd
  // gets the same value, so no text counts as hidden.
  end = storyEnd = model->TotalLength() - 1;
  if (shownEnd) *shownEnd = storyEnd;
}

std::vector<dtpPageItemIDData> inZOLTTextIteratorTextHelperAdaptor::getParts() {
  std::vector<dtpPageItemIDData> parts;
  InterfacePtr<ITextModel> model(getTextModel());
  if (!model) {
    dtpSoftwareAssert(DTP_SRC, "textModel");
    return parts;
  }
  InterfacePtr<IFrameList> frameList(model->QueryFrameList());
  if (!frameList) {
    dtpSoftwareAssert(DTP_SRC, "frameList");
    return parts;
  }
  return inZOLTPageItemTextHelper::collectParts(frameList);
}

UIDRef inZOLTTextIteratorTextHelperAdaptor::getFrameUIDRef() {
  InterfacePtr<ITextModel> model(getTextModel());
  if (!model) {
    dtpSoftwareAssert(DTP_SRC, "textModel");
    return UIDRef();
  }
  InterfacePtr<IFrameList> frameList(model->QueryFrameList());
  if (!frameList) {
    dtpSoftwareAssert(DTP_SRC, "frameList");
    return UIDRef();
  }
  // A story without frames is a normal case here, so it gives an empty reference without an
  // assert.
  if (frameList->GetFrameCount() == 0) return UIDRef();
  return UIDRef(::GetDataBase(model), frameList->GetNthFrameUID(0));
}
