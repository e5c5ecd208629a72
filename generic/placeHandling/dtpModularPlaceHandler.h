#pragma once
// Places one server object as a module: the frames of its template are copied
// into the free space of a column, filled from the server, adjusted, and then
// spread over as many columns and pages as they need. Per column the items
// that fit are done and stay, one item may be split at the end of the free
// space, and the rest moves on to the next active column. Continuation notes
// mark a split; items marked for it are aligned to the column bottom.

#include <cstdint>
#include <vector>

#include "dtpAutoPlaceHandler2.h"
#include "dtpPagePlaceData.h"
#include "dtpPlaceHandler.h"
#include "dtpTemplateItem.h"

class dtpDocument;
class dtpPageItem;
class dtpPlaceData;

class dtpModularPlaceHandler : public dtpPlaceHandler {
 public:
  using List = dtpTemplateItem::List;

  // Frame types of the continuation notes.
  static constexpr int kNoteBeforeSplit = 8;
  static constexpr int kNoteAfterSplit = 9;

  dtpModularPlaceHandler(dtpDocument* templateDoc, dtpDocument* destDoc, dtpPlaceData* placeData);

  // ---- virtual operations ----
  // A module that spans pages starts on an even page number.
  bool getNextColumnData() override;
  ~dtpModularPlaceHandler() override;
  // True when every copied item was placed, after a layer mismatch and when
  // nothing was copied; false when the column set-up failed, the place data
  // ran out of space or items were left over.
  bool place() override;

  // ---- the placement ----
  // May set the place data's out-of-space flag.
  void prepareToPlace();
  // Gives the current page the template's columns when they differ and the
  // page carries no placed items yet.
  void matchTemplateColumns();
  // The page-height token to restore afterwards; 0 when the page was not
  // resized. variantAdaptation 1 keeps a live variant plan out of it.
  double copyTemplateFramesToDestination(std::vector<dtpPageItem*>& copied, std::vector<dtpVersionDetail>& versions,
                                         bool& layerMismatch, int variantAdaptation);
  // False as soon as one node fails.
  bool applyToTemplate(List& items, double limit);
  // The pass count; 100 when the adjustment did not settle.
  static int adjust(List& items, bool silent, double limit);
  // Drops the nodes that lost their page item.
  static void compactHierarchy(List& items);
  // Moves the items to the place position of the current column, keeping
  // their offset from the column's left. A limit of the largest double value
  // leaves them unadjusted.
  void moveItemsToNewLocation(List& items, int64_t pageIndexBefore, double placeY, double limit,
                              double columnLeftBefore);
  static void storeLastPlacedPositions(dtpPlaceData& placeData, const List& items);

  // ---- split decision ----
  // The done list; split nodes go to splitList and the split position may move.
  List getRemoveItems(List& items, double& splitPosition, List& splitList, bool force, double minSplitSize);
  // Invalid nodes are deleted and removed from items.
  List getRemoveCandidates(List& items, double& splitPosition, double minSplitSize);
  void adjustSplitPoint(List& items, double& splitPosition, bool upwards, double minSplitSize);
  void eraseItemsBelow(List& list, double position);
  static List getKeepTogetherItems(const List& search, dtpTemplateItem* node);
  bool isNextColumnOnOtherSpread();

  // ---- done items and minimum split size ----
  // Removes and deletes the nodes done in the current column; the new place y.
  double removeDoneItems(List& items, bool& split, bool force, double placeEnd, double minFirstSplitSize);
  void saveStateBeforeRemoveDoneItems(const List& items);
  void alignMountBottom(double& placeEnd, List& items);
  void storeDoneItems(const List& splitList, const List& doneList);
  void resplitRemainingMountItems(List& items, double& placeEnd);
  static void buildItemsFromStateRecord(List& nodes, std::vector<dtpPageItem*>& pageItems,
                                        const CurrentMountRecord::StateRecord& record);
  static void removeDeadBalanceRecords(dtpPlaceData& placeData);

  // ---- continuation notes ----
  void addContinuationNotes(int frameType, List& notes, const List& items);
  void addBeforeSplitNotes(double& placeEnd, const List& items, List& notes, double& notesTop);
  // The frames stay and take up column space; the nodes are deleted.
  void releaseBeforeSplitNotes(List& notes);
  void addAfterSplitNotes(const List& items);

  int32_t getTemplatePageSpan() const { return fTemplatePageSpan; }

 protected:
  // Where the free space of the current column ends below the place position.
  double getPlaceEnd() const;

  // Destination pages the copied template frames cover.
  int32_t fTemplatePageSpan = 1;
  // The page after the last column of the page, read when first needed.
  dtpPagePlaceData fNextPagePlaceData;
  bool fHasNextPagePlaceData = false;
};
