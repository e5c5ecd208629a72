// The plan mark of each page: the place record naming the planned page that
// was mounted on it, kept by the page and changed through its set command.

#include "CmdUtils.h"
#include "ILayout.h"
#include "IinZOLTLogicPlaceDataHolder.h"
#include "dtpZOLTPlaceDataHolder.h"
#include "inZOLTDocumentHelper.h"
#include "inZOLTDocumentHelperInternal.h"
#include "inZOLTLogicSetPlaceDataHolderCmd.h"
#include "inZOLTLogicUtils.h"
#include "inZOLTDocumentHelperLogSource.h"

// Returns true once the command has been built and handed to processCommand, whose own result is
// not passed on. Both markPage and updatePlanMarking end here, so the command's setup is kept in
// one place.
bool inZOLTDocumentHelperInternal::storePlaceRecord(const UIDRef& page, const dtpZOLTPlaceDataHolder& record) {
  InterfacePtr<ICommand> setDataCmd(CmdUtils::CreateCommand(kinZOLTLogicSetPlaceDataHolderCmdBoss));
  if (!setDataCmd) {
    DTP_ASSERT(setDataCmd);
    return false;
  }
  InterfacePtr<IinZOLTLogicPlaceDataHolder> setData(setDataCmd);
  if (!setData) {
    DTP_ASSERT(setData);
    return false;
  }
  // The holder queried above belongs to the command, not to the page: it carries the new record as
  // the command's argument, while the item list names the page to change.
  setData->setDataHolder(record);
  setDataCmd->SetItemList(UIDList(page));
  inZOLTLogicUtils::processCommand(setDataCmd);
  return true;
}

// Replaces the page's whole record with one built from placeData, whereas updatePlanMarking
// changes a single field.
void inZOLTDocumentHelper::markPage(int32_t pageNumber, const dtpPlaceData& placeData) {
  InterfacePtr<IPageList> pageList(document);
  if (!pageList) {
    DTP_ASSERT(pageList);
    return;
  }
  int32 count = pageList->GetPageCount();
  int32 first = getPageNumber(0);
  // The number is turned into an index by its distance from the first page's number. With 4 pages
  // starting at 5, number 7 gives index 2, while 9 gives index 4 and is refused. The upper number
  // in the log message is one past the last page.
  int32 index = pageNumber - first;
  if (index < 0 || index >= count) {
    dtpLogMessage(DTP_SRC, kLogError, "Invalid page number requested %d (%d - %d)\n", pageNumber, first,
                  first + count);
    return;
  }
  inZOLTDocumentHelperInternal::storePlaceRecord(UIDRef(document.GetDataBase(), pageList->GetNthPageUID(index)), dtpZOLTPlaceDataHolder(placeData, 0, 0));
}

// Adds to what the table already holds and does not clear it, so one table can gather several
// documents. A page without a record interface ends the walk, and the entries made before it stay.
void inZOLTDocumentHelper::addPageMarkings(dtpPageMarkingTable& table) {
  InterfacePtr<IPageList> pageList(document);
  if (!pageList) {
    DTP_ASSERT(pageList);
    return;
  }
  for (int32 i = 0; i < pageList->GetPageCount(); ++i) {
    InterfacePtr<IinZOLTLogicPlaceDataHolder> zoltPlaceDataHolder(document.GetDataBase(), pageList->GetNthPageUID(i));
    if (!zoltPlaceDataHolder) {
      DTP_ASSERT(zoltPlaceDataHolder);
      return;
    }
    const std::wstring& plan = zoltPlaceDataHolder->getDataHolder().PL;
    if (!plan.empty()) ++table[getPageNumber(i)][plan];
  }
}

// Takes a zero-based index, not a page number as markPage does.
void inZOLTDocumentHelper::updatePlanMarking(int32_t pageIndex, const std::wstring& planID) {
  InterfacePtr<IPageList> pageList(document);
  if (!pageList) {
    DTP_ASSERT(pageList);
    return;
  }
  int32 count = pageList->GetPageCount();
  if (pageIndex < 0 || pageIndex >= count) {
    dtpLogMessage(DTP_SRC, kLogError, "Invalid page index requested %d (%d)\n", pageIndex, count);
    return;
  }
  UIDRef page(document.GetDataBase(), pageList->GetNthPageUID(pageIndex));
  InterfacePtr<IinZOLTLogicPlaceDataHolder> zoltPlaceDataHolder(page);
  if (!zoltPlaceDataHolder) {
    DTP_ASSERT(zoltPlaceDataHolder);
    return;
  }
  // Works on a copy of the record so that the fields other than PL are written back as they were.
  dtpZOLTPlaceDataHolder mark = zoltPlaceDataHolder->getDataHolder();
  // An unchanged plan issues no command, so the document is not touched for nothing.
  if (mark.PL == planID) return;
  mark.PL = planID;
  inZOLTDocumentHelperInternal::storePlaceRecord(page, mark);
}

// A file compiled after this one in the same batch reports under its own name.
#undef DTP_SRC
#define DTP_SRC __FILE__, __LINE__, __func__
