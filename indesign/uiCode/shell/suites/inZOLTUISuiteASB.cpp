/*
 * Answers each selection question and action by passing it on to the concrete suites that serve
 * the selection at that moment. The list of suites is fetched through the integrator target at the
 * start of each operation, and nothing is kept between calls. Questions are combined with any or
 * all, plain actions run through each, and applying data runs through process, which groups the
 * work in one command sequence and reports an error code. How a question is combined matters when
 * several suites serve, or none.
 */
#include "inZOLTUISuiteASB.h"

#include <vector>

#include "CmdUtils.h"
#include "HostRegistry.h"
#include "InterfacePtr.h"
#include "ui/Selection.h"

ZHOST_IMPLEMENTATION(inZOLTUISuiteASB, 0xA7B12);

namespace {

// The concrete suites serving the current selection, in the host's order; the
// list lives for one operation.
std::vector<InterfacePtr<IinZOLTUISuite>> suitesServingSelection(const IPMUnknown* self) {
  // The list stays empty when there is no integrator target or no target list, so the callers
  // treat a missing target like an empty selection.
  std::vector<InterfacePtr<IinZOLTUISuite>> suites;
  InterfacePtr<IIntegratorTarget> integrator(self, PMIID(IIntegratorTarget::kDefaultIID));
  if (!integrator) return suites;
  auto targets = integrator->GetTarget(PMIID(IinZOLTUISuite::kDefaultIID));
  if (!targets) return suites;
  for (auto& target : *targets) {
    // A target that does not offer the suite interface is left out, so the list can be shorter
    // than the host's.
    InterfacePtr<IinZOLTUISuite> suite(target.get(), PMIID(IinZOLTUISuite::kDefaultIID));
    if (suite) suites.push_back(std::move(suite));
  }
  return suites;
}

}  // namespace

// Stops at the first true: with suites A, B, C listed, C is asked first, and if it agrees B and A
// are not called. With no suites the answer is false.
bool inZOLTUISuiteASB::any(const Query& op) const {
  auto suites = suitesServingSelection(this);
  for (auto it = suites.rbegin(); it != suites.rend(); ++it)
    if (op(it->get())) return true;
  return false;
}

// Stops at the first false. With no suites nothing objects and the answer is true, the reverse of
// any, so moving a question from one to the other also changes its answer for an empty list.
bool inZOLTUISuiteASB::all(const Query& op) const {
  auto suites = suitesServingSelection(this);
  for (auto it = suites.rbegin(); it != suites.rend(); ++it)
    if (!op(it->get())) return false;
  return true;
}

// Calls the suites without stopping. When several write the same output argument the first listed
// wins, because it runs last: with A, B listed, B writes and A then overwrites.
void inZOLTUISuiteASB::each(const Action& op) const {
  auto suites = suitesServingSelection(this);
  for (auto it = suites.rbegin(); it != suites.rend(); ++it) op(it->get());
}

ErrorCode inZOLTUISuiteASB::process(const Process& op) const {
  auto suites = suitesServingSelection(this);
  // Nothing to do counts as success, and no empty sequence is opened.
  if (suites.empty()) return kSuccess;
  // The host ends the sequence by the global error code: a failure undoes it.
  ICommandSequence* sequence = CmdUtils::BeginCommandSequence();
  ErrorCode result = kSuccess;
  for (auto it = suites.rbegin(); it != suites.rend(); ++it) {
    result = op(it->get());
    // The global code must be set before the sequence ends, since the end reads it. If the second
    // of three calls fails, the third is skipped, the code stays at the failure and the first
    // call's work is undone with it.
    ErrorUtils::PMSetGlobalErrorCode(result);
    if (result != kSuccess) break;
  }
  if (sequence) CmdUtils::EndCommandSequence(sequence);
  return result;
}

bool inZOLTUISuiteASB::canApplyinZOLTTemplateTextFrameData() {
  return any([](IinZOLTUISuite* s) { return s->canApplyinZOLTTemplateTextFrameData(); });
}

bool inZOLTUISuiteASB::canApplyinZOLTTemplateGraphicFrameData() {
  return any([](IinZOLTUISuite* s) { return s->canApplyinZOLTTemplateGraphicFrameData(); });
}

bool inZOLTUISuiteASB::canApplyinZOLTTemplateGroupFrameData() {
  return any([](IinZOLTUISuite* s) { return s->canApplyinZOLTTemplateGroupFrameData(); });
}

bool inZOLTUISuiteASB::canApplyinZOLTTemplateActiveItemData() {
  return any([](IinZOLTUISuite* s) { return s->canApplyinZOLTTemplateActiveItemData(); });
}

// A suite without targets leaves the holder as it was, so the caller's initial content can come
// back unchanged.
void inZOLTUISuiteASB::getinZOLTPageItemData(dtpZOLTPageItemDataHolder& holder) {
  each([&](IinZOLTUISuite* s) { s->getinZOLTPageItemData(holder); });
}

ErrorCode inZOLTUISuiteASB::applyinZOLTPageItemData(const dtpZOLTPageItemDataHolder& holder) {
  return process([&](IinZOLTUISuite* s) { return s->applyinZOLTPageItemData(holder); });
}

bool inZOLTUISuiteASB::isTextSelectionInFrame() {
  return any([](IinZOLTUISuite* s) { return s->isTextSelectionInFrame(); });
}

// The base suite's version writes nothing, so the arguments keep the caller's values unless a
// serving suite fills them.
void inZOLTUISuiteASB::getTextSelection(bool asTable, UIDRef& item, int64& start, int64& end) {
  each([&](IinZOLTUISuite* s) { s->getTextSelection(asTable, item, start, end); });
}

bool inZOLTUISuiteASB::canTagTextSelection() {
  return any([](IinZOLTUISuite* s) { return s->canTagTextSelection(); });
}

void inZOLTUISuiteASB::getTextOrTableSelection(UIDRef& item, int64& start, int64& end) {
  each([&](IinZOLTUISuite* s) { s->getTextOrTableSelection(item, start, end); });
}

bool inZOLTUISuiteASB::hasTextSelection() {
  return any([](IinZOLTUISuite* s) { return s->hasTextSelection(); });
}

void inZOLTUISuiteASB::setSelectedText(int64 start, int64 end) {
  each([&](IinZOLTUISuite* s) { s->setSelectedText(start, end); });
}

bool inZOLTUISuiteASB::hasObjectTarget() {
  return any([](IinZOLTUISuite* s) { return s->hasObjectTarget(); });
}

void inZOLTUISuiteASB::getSelectionRef(bool asTable, UIDRef& item, int64& start, int64& end) {
  each([&](IinZOLTUISuite* s) { s->getSelectionRef(asTable, item, start, end); });
}

// The base suite answers false here, so one serving suite that does not override the operation
// makes the whole selection not editable.
bool inZOLTUISuiteASB::canEditSelection() {
  return all([](IinZOLTUISuite* s) { return s->canEditSelection(); });
}

bool inZOLTUISuiteASB::isVemraTable() const {
  return any([](IinZOLTUISuite* s) { return s->isVemraTable(); });
}

bool inZOLTUISuiteASB::canSetFrameIDTo(const std::wstring& frameID) {
  return all([&](IinZOLTUISuite* s) { return s->canSetFrameIDTo(frameID); });
}

bool inZOLTUISuiteASB::isMarkedPlaceOf(const dtpZOLTObjectRef& object) {
  return all([&](IinZOLTUISuite* s) { return s->isMarkedPlaceOf(object); });
}

bool inZOLTUISuiteASB::hasTemplateTarget() {
  return all([](IinZOLTUISuite* s) { return s->hasTemplateTarget(); });
}

void inZOLTUISuiteASB::markAsPlaceOf(const dtpZOLTObjectRef& object) {
  each([&](IinZOLTUISuite* s) { s->markAsPlaceOf(object); });
}

bool inZOLTUISuiteASB::isDeleteNoContentEnabled() {
  return all([](IinZOLTUISuite* s) { return s->isDeleteNoContentEnabled(); });
}

bool inZOLTUISuiteASB::isRectangularBox() {
  return all([](IinZOLTUISuite* s) { return s->isRectangularBox(); });
}

bool inZOLTUISuiteASB::isInsideGroup() {
  return all([](IinZOLTUISuite* s) { return s->isInsideGroup(); });
}
