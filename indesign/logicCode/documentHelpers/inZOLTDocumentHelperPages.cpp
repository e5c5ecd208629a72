// Pages of the document helper: geometry, numbering, new pages and masters.

#include <algorithm>
#include <cstdint>
#include <cmath>
#include <set>
#include <cwchar>

#include "CmdUtils.h"
#include "IDocument.h"
#include "ILayout.h"
#include "ISession.h"
#include "dtpLogFunctions.h"
#include "dtpPageItemIteratorFilter.h"
#include "dtpZOLTLogicEvent.h"
#include "inZOLTDocumentHelper.h"
#include "inZOLTDocumentHelperInternal.h"
#include "inZOLTHostGlue.h"
#include "inZOLTLogicUtils.h"
#include "inZOLTPageItemIterator.h"
#include "inZOLTDocumentHelperLogSource.h"

using inZOLTDocumentHelperInternal::pasteboardBounds;

namespace {
// New pages take the size of their neighbours.
constexpr int32 kPMPageSizeNeighbor = 0;

// The new-page command set up for the spread, or none when it cannot be made.
InterfacePtr<ICommand> newPageCommand(const UIDRef& spread, int32 count, int32 position, IDataBase* db, UID master) {
  // The host's create call hands over a reference, which the InterfacePtr holds and releases on
  // the early returns.
  InterfacePtr<ICommand> newPageCmd(CmdUtils::CreateCommand(ClassID(kNewPageCmdBoss)));
  if (!newPageCmd) {
    DTP_ASSERT(newPageCmd);
    return InterfacePtr<ICommand>();
  }
  InterfacePtr<INewPageCmdData> pageCmdData(newPageCmd);
  if (!pageCmdData) {
    DTP_ASSERT(pageCmdData);
    return InterfacePtr<ICommand>();
  }
  // The master travels as extra data on the same command, so the page is made with it in one step.
  // With an invalid UID this data is left unset and the command carries no master.
  if (master != kInvalidUID) {
    InterfacePtr<IApplyMasterCmdData> applyMasterCmdData(newPageCmd);
    if (!applyMasterCmdData) {
      DTP_ASSERT(applyMasterCmdData);
      return InterfacePtr<ICommand>();
    }
    applyMasterCmdData->Set(db, master, 0);
  }
  // The position counts pages within the given spread, not within the document.
  pageCmdData->Set(spread, count, position, 0, 0, kPMPageSizeNeighbor);
  return newPageCmd;
}

std::wstring masterName(const IMasterSpread* masterSpread) {
  // Joins prefix and base name with a hyphen: "A" and "Master" give "A-Master". applyMasterPage
  // compares against this form and getMasterPageName returns it, so both must keep using this
  // function.
  PMString name(masterSpread->GetPrefix());
  name.Append("-");
  name.Append(masterSpread->GetBaseName());
  return fromPMString(name);
}
}  // namespace

// Adds one page at the end of the last spread and gives it the master of the document's last page.
// getPageNCoordinates calls this repeatedly to reach a page that doesn't exist yet.
bool inZOLTDocumentHelper::createPage() {
  dtpZOLTLogicEvent::getInstance().raiseBeforeAddPage(document);
  InterfacePtr<ISpreadList> spreadList(document);
  if (!spreadList) {
    DTP_ASSERT(spreadList);
    return false;
  }
  IDataBase* db = document.GetDataBase();
  InterfacePtr<ISpread> spread(db, spreadList->GetNthSpreadUID(spreadList->GetSpreadCount() - 1));
  if (!spread) {
    DTP_ASSERT(spread);
    return false;
  }
  InterfacePtr<IPageList> pageList(document);
  if (!pageList) {
    DTP_ASSERT(pageList);
    return false;
  }
  InterfacePtr<IMasterPage> lastMasterPage(db, pageList->GetNthPageUID(pageList->GetPageCount() - 1));
  if (!lastMasterPage) {
    DTP_ASSERT(lastMasterPage);
    return false;
  }
  // Positions in a spread start at 0, so the spread's page count is the place just behind its last
  // page.
  InterfacePtr<ICommand> newPageCmd =
      newPageCommand(::GetUIDRef(spread), 1, spread->GetNumPages(), db, lastMasterPage->GetMasterSpreadUID());
  if (!newPageCmd) return false;
  const bool ok = inZOLTLogicUtils::processCommand(newPageCmd);
  // Raised once the command has run, whatever its outcome; only the return value tells whether the
  // page was made.
  dtpZOLTLogicEvent::getInstance().raiseAfterAddPage(document);
  return ok;
}

// The new pages go behind the page at pageIndex, into the same spread, and take over that page's
// master.
bool inZOLTDocumentHelper::insertPages(int32_t count, int32_t pageIndex) {
  dtpZOLTLogicEvent::getInstance().raiseBeforeInsertPages(document);
  // A copy, because the lookup below turns its argument into a position within the spread, while
  // the document-wide index is still needed to find the master.
  int32_t indexInSpread = pageIndex;
  InterfacePtr<ISpread> spread(queryISpreadForPageIndex(indexInSpread));
  if (!spread) {
    DTP_ASSERT(spread);
    return false;
  }
  InterfacePtr<IPageList> pageList(document);
  if (!pageList) {
    DTP_ASSERT(pageList);
    return false;
  }
  IDataBase* db = document.GetDataBase();
  InterfacePtr<IMasterPage> lastMasterPage(db, pageList->GetNthPageUID(pageIndex));
  if (!lastMasterPage) {
    DTP_ASSERT(lastMasterPage);
    return false;
  }
  InterfacePtr<ICommand> newPageCmd =
      newPageCommand(::GetUIDRef(spread), count, indexInSpread + 1, db, lastMasterPage->GetMasterSpreadUID());
  if (!newPageCmd) return false;
  const bool ok = inZOLTLogicUtils::processCommand(newPageCmd);
  dtpZOLTLogicEvent::getInstance().raiseAfterInsertPages(document);
  return ok;
}

// Returns the spread that holds the page, and changes pageIndex from a position in the document to
// one in that spread. The caller owns the returned reference and must put it in an InterfacePtr.
// Expects an index of zero or more.
ISpread* inZOLTDocumentHelper::queryISpreadForPageIndex(int32_t& pageIndex) {
  InterfacePtr<ISpreadList> spreadList(document);
  if (!spreadList) {
    DTP_ASSERT(spreadList);
    return nil;
  }
  IDataBase* db = document.GetDataBase();
  for (int32 i = 0; i < spreadList->GetSpreadCount(); ++i) {
    InterfacePtr<IGeometry> nthSpreadGeom(db, spreadList->GetNthSpreadUID(i));
    if (!nthSpreadGeom) {
      DTP_ASSERT(nthSpreadGeom);
      return nil;
    }
    InterfacePtr<ISpread> theSpread(nthSpreadGeom, PMIID(ISpread::kDefaultIID));
    if (!theSpread) {
      DTP_ASSERT(theSpread);
      return nil;
    }
    // Returned without releasing the reference. At this point pageIndex already counts from the
    // start of this spread.
    if (pageIndex < theSpread->GetNumPages()) return theSpread.forget();
    // With spreads of 1, 2 and 2 pages, index 4 becomes 3 after the first spread and 1 after the
    // second, which fits into the third.
    pageIndex -= theSpread->GetNumPages();
  }
  // The index lies behind the last page. By now pageIndex has been reduced by all the spreads, so
  // the caller can no longer use it.
  return nil;
}

// Every failure gives 0, the same value as the first spread, so callers that must tell them apart
// have to check the page index themselves.
int32_t inZOLTDocumentHelper::getSpreadIndex(int32_t pageIndex) {
  if (!isValid()) return 0;
  InterfacePtr<IPageList> pageList(document);
  if (!pageList) {
    DTP_ASSERT(pageList);
    return 0;
  }
  if (pageIndex < 0 || pageIndex >= pageList->GetPageCount()) return 0;
  InterfacePtr<IHierarchy> pageHier(document.GetDataBase(), pageList->GetNthPageUID(pageIndex));
  if (!pageHier) {
    DTP_ASSERT(pageHier);
    return 0;
  }
  InterfacePtr<ISpreadList> spreadList(document);
  if (!spreadList) {
    DTP_ASSERT(spreadList);
    return 0;
  }
  return spreadList->GetSpreadIndex(pageHier->GetSpreadUID());
}

// Does not check the page index, so the caller must pass one within the document. The outputs are
// written only when all queries have succeeded; note that their order is top, left, right, bottom.
bool inZOLTDocumentHelper::getPageDimensions(double& top, double& left, double& right, double& bottom,
                                             int32_t pageIndex) {
  InterfacePtr<IPageList> pageList(document);
  if (!pageList) {
    DTP_ASSERT(pageList);
    return false;
  }
  UIDRef page(document.GetDataBase(), pageList->GetNthPageUID(pageIndex));
  InterfacePtr<IGeometry> pageGeom(page);
  if (!pageGeom) {
    DTP_ASSERT(pageGeom);
    return false;
  }
  InterfacePtr<IMargins> pageMargins(page);
  if (!pageMargins) {
    DTP_ASSERT(pageMargins);
    return false;
  }
  PMRect bounds;
  pasteboardBounds(page, bounds);
  PMReal marginLeft, marginTop, marginRight, marginBottom;
  pageMargins->GetMargins(&marginLeft, &marginTop, &marginRight, &marginBottom);
  // Only the top and left margins count: content may run to the page's right and bottom edge.
  top = double(bounds.Top()) + double(marginTop);
  left = double(bounds.Left()) + double(marginLeft);
  right = bounds.Right();
  bottom = bounds.Bottom();
  return true;
}

bool inZOLTDocumentHelper::getPasteboardDimensions(double& top, double& left, double& right, double& bottom,
                                                   int32_t spreadIndex) {
  InterfacePtr<ISpreadList> spreadList(document);
  if (!spreadList) {
    DTP_ASSERT(spreadList);
    return false;
  }
  // An index behind the last spread falls back to the first one instead of failing.
  if (spreadIndex >= spreadList->GetSpreadCount()) spreadIndex = 0;
  UIDRef spread(document.GetDataBase(), spreadList->GetNthSpreadUID(spreadIndex));
  InterfacePtr<IGeometry> nthSpreadGeom(spread);
  if (!nthSpreadGeom) {
    DTP_ASSERT(nthSpreadGeom);
    return false;
  }
  PMRect box;
  pasteboardBounds(spread, box);
  top = box.Top();
  left = box.Left();
  right = box.Right();
  bottom = box.Bottom();
  return true;
}

// Counts the pages of the first layout only when the document has alternate layouts; otherwise it
// is the plain page count. The result can therefore be smaller than the range of page indexes the
// other methods accept.
int32_t inZOLTDocumentHelper::getNumPages() {
  InterfacePtr<IPageList> pageList(document);
  if (!pageList) {
    DTP_ASSERT(pageList);
    return 0;
  }
  InterfacePtr<IDocument> doc(document);
  if (!doc) {
    DTP_ASSERT(doc);
    return 0;
  }
  InterfacePtr<ILayoutNames> layoutNames = inZOLTDocumentHelperInternal::queryUtils<ILayoutNames>();
  std::vector<PMString> names;
  layoutNames->GetLayoutNames(document, 2, &names);
  // With one layout, or none, there is nothing to leave out, and the sections need not be read.
  if (names.size() <= 1) return pageList->GetPageCount();

  // Alternate layouts: the pages of sections named after the second and later layouts are not counted.
  for (std::size_t i = 0; i < names.size(); ++i)
    dtpLogCategoryMessage(DTP_SRC, kLogDebug, "tablet", "section name %d is %s", int(i), names[i].GetUTF8String().c_str());
  InterfacePtr<ISectionList> sectionList(document);
  if (!sectionList) {
    DTP_ASSERT(sectionList);
    return 0;
  }
  IDataBase* db = document.GetDataBase();
  std::set<int32> filtered;
  for (int32 i = 0; i < sectionList->GetSectionCount(); ++i) {
    InterfacePtr<ISection> section(db, sectionList->GetNthSectionUID(i));
    if (!section) {
      DTP_ASSERT(section);
      return 0;
    }
    std::string name = section->GetName().GetUTF8String();
    // The search starts at the second name, since the first layout is the one that counts. With
    // the layouts "Print" and "Phone", sections named "Phone" are filtered, while "Print" and
    // sections of other names stay.
    bool isFiltered = std::find_if(names.begin() + 1, names.end(), [&](const PMString& n) {
                        return n.GetUTF8String() == name;
                      }) != names.end();
    if (isFiltered) filtered.insert(i);
    dtpLogCategoryMessage(DTP_SRC, kLogDebug, "tablet", isFiltered ? "section name %s is filtered"
                                                                   : "section name %s NOT filtered", name.c_str());
  }
  int32_t count = 0;
  for (int32 p = 0; p < pageList->GetPageCount(); ++p) {
    int32 sectionIndex = pageList->GetSectionIndex(pageList->GetNthPageUID(p));
    dtpLogCategoryMessage(DTP_SRC, kLogDebug, "tablet", "section index for page %d is %d", int(p), int(sectionIndex));
    // A page without a section has a negative index and is not counted. If sections 0 and 1 hold 3
    // and 4 pages and section 1 is filtered, the result is 3.
    if (sectionIndex >= 0 && !filtered.count(sectionIndex)) ++count;
  }
  return count;
}

int32_t inZOLTDocumentHelper::getNumSpreads() {
  InterfacePtr<ISpreadList> spreadList(document);
  if (!spreadList) {
    DTP_ASSERT(spreadList);
    return 0;
  }
  return spreadList->GetSpreadCount();
}

// Gives the number shown on the page, which depends on the numbering of its section and need not
// be the index plus one.
int32_t inZOLTDocumentHelper::getPageNumber(int32_t pageIndex) {
  InterfacePtr<IPageList> pageList(document);
  if (!pageList) {
    DTP_ASSERT(pageList);
    return 0;
  }
  int32 count = pageList->GetPageCount();
  if (pageIndex < 0 || pageIndex >= count) {
    dtpLogMessage(DTP_SRC, kLogError, "Invalid page index requested index: %d count: %d\n", pageIndex, count);
    // Outside the document the number is carried on from the first page: if that one shows 5,
    // index 4 in a document of three pages gives 9. The error is logged all the same.
    return getPageNumber(0) + pageIndex;
  }
  PMString text;
  pageList->GetPageString(pageList->GetNthPageUID(pageIndex), &text, false);
  // The text is read without the section prefix, which would stop the conversion at its first
  // letter. Reading ends at the first character that is no digit, so "12" gives 12 and a roman
  // "iv" gives 0. Where such numbering is in use, getPageNumberStr keeps the text.
  return int32_t(std::wcstol(fromPMString(text).c_str(), nullptr, 10));
}

std::wstring inZOLTDocumentHelper::getPageNumberStr(int32_t pageIndex) {
  InterfacePtr<IPageList> pageList(document);
  if (!pageList) {
    DTP_ASSERT(pageList);
    return std::wstring();
  }
  PMString text;
  pageList->GetPageString(pageList->GetNthPageUID(pageIndex), &text, false);
  return fromPMString(text);
}

std::wstring inZOLTDocumentHelper::getPageNumberPrefix(int32_t pageIndex) {
  InterfacePtr<IPageList> pageList(document);
  if (!pageList) {
    DTP_ASSERT(pageList);
    return std::wstring();
  }
  int32 count = pageList->GetPageCount();
  if (pageIndex < 0 || pageIndex >= count) {
    dtpLogMessage(DTP_SRC, kLogError, "Invalid page index requested index: %d count: %d\n", pageIndex, count);
    return std::wstring();
  }
  UID page = pageList->GetNthPageUID(pageIndex);
  PMString plain, prefixed;
  pageList->GetPageString(page, &plain, false);
  pageList->GetPageString(page, &prefixed, true);
  std::wstring number = fromPMString(plain);
  std::wstring full = fromPMString(prefixed);
  // Searches from the end because the prefix may contain the number too: for "1-1" with the number
  // "1" the match is at position 2 and the prefix is "1-". A search from the front would find
  // position 0 and return an empty prefix.
  std::size_t at = full.rfind(number);
  // If the number is not part of the full text, the whole text is returned as the prefix.
  return at == std::wstring::npos ? full : full.substr(0, at);
}

// The inverse of getPageNumber for documents numbered in one run: with a first page of 5, number 7
// gives index 2. The result is not checked against the page count and may be negative, so callers
// have to test the range.
int32_t inZOLTDocumentHelper::toPageIndex(int32_t pageNumber) {
  // Mends an overflow: any two numbers may come from a request, and their
  // difference beyond 32 bits is held at the bound (it names no page either way).
  const int64_t index = int64_t{pageNumber} - getPageNumber(0);
  return static_cast<int32_t>(std::clamp<int64_t>(index, INT32_MIN, INT32_MAX));
}

// Returns the height of the first page and changes nothing in the document. It gives 0 when the
// page cannot be read.
double inZOLTDocumentHelper::resizeToAllowPageBelowMargin() {
  InterfacePtr<IPageList> pageList(document);
  if (!pageList) {
    DTP_ASSERT(pageList);
    return 0;
  }
  InterfacePtr<IGeometry> pageGeom(document.GetDataBase(), pageList->GetNthPageUID(0));
  if (!pageGeom) {
    DTP_ASSERT(pageGeom);
    return 0;
  }
  PMRect bounds = pageGeom->GetPathBoundingBox();
  return double(bounds.Bottom()) - double(bounds.Top());
}

void inZOLTDocumentHelper::setPageHeight(double height) {
  InterfacePtr<IPageList> pageList(document);
  if (!pageList) {
    DTP_ASSERT(pageList);
    return;
  }
  InterfacePtr<IGeometry> pageGeom(document.GetDataBase(), pageList->GetNthPageUID(0));
  if (!pageGeom) {
    DTP_ASSERT(pageGeom);
    return;
  }
  PMRect bounds = pageGeom->GetPathBoundingBox();
  // Heights that differ by no more than rounding count as equal, so that no command is run for a
  // size the page already has. Only the first page is compared.
  if (std::fabs(double(bounds.Height()) - height) < 1e-8) return;
  InterfacePtr<ICommand> setDataCmd(CmdUtils::CreateCommand(ClassID(kSetPageSizeCmdBoss)));
  if (!setDataCmd) {
    DTP_ASSERT(setDataCmd);
    return;
  }
  InterfacePtr<IPageSizeCmdData> setData(setDataCmd);
  if (!setData) {
    DTP_ASSERT(setData);
    return;
  }
  // The command is addressed to the document itself, not to the first page whose size was read
  // above.
  setDataCmd->SetItemList(UIDList(document));
  // The current width is passed along because the command sets both measures together.
  setData->Set(bounds.Width(), height, 1.0, 1.0, 0);
  inZOLTLogicUtils::processCommand(setDataCmd);
}

// Expects the full name with prefix, such as "A-Master", in the form getMasterPageName returns. An
// unknown name leaves the page as it is and only logs a warning.
void inZOLTDocumentHelper::applyMasterPage(const std::wstring& name, int32_t pageIndex) {
  InterfacePtr<IPageList> pageList(document);
  if (!pageList) {
    DTP_ASSERT(pageList);
    return;
  }
  int32 count = pageList->GetPageCount();
  if (pageIndex < 0 || pageIndex >= count) {
    dtpLogMessage(DTP_SRC, kLogError, "Invalid page index %d (max %d)", pageIndex, count);
    return;
  }
  InterfacePtr<IMasterSpreadList> masterSpreadList(document);
  if (!masterSpreadList) {
    DTP_ASSERT(masterSpreadList);
    return;
  }
  IDataBase* db = document.GetDataBase();
  bool found = false;
  // The walk goes to the end: of two masters with one name, the later one wins.
  for (int32 i = 0; i < masterSpreadList->GetMasterSpreadCount(); ++i) {
    UID masterUID = masterSpreadList->GetNthMasterSpreadUID(i);
    InterfacePtr<IMasterSpread> masterSpread(db, masterUID);
    if (!masterSpread) {
      DTP_ASSERT(masterSpread);
      break;
    }
    // The comparison is exact, including upper and lower case and the hyphen.
    if (masterName(masterSpread) != name) continue;
    InterfacePtr<IMasterPage> pageMasterInfo(db, pageList->GetNthPageUID(pageIndex));
    if (!pageMasterInfo) {
      DTP_ASSERT(pageMasterInfo);
      break;
    }
    if (pageMasterInfo->IsValid()) {
      // Sets the master directly on the page's interface, without a command. The loop goes on, so
      // a later match overwrites this one.
      pageMasterInfo->SetMasterSpreadUID(masterUID, -1);
      found = true;
    }
  }
  // Also reached when a master had the right name but could not be set on the page.
  if (!found)
    dtpLogMessage(DTP_SRC, kLogWarning, "Master spread name not found %ls to page index %d", name.c_str(), pageIndex);
}

// An empty string stands for a page without a readable master as well as for a failed query. The
// page index is not checked here.
std::wstring inZOLTDocumentHelper::getMasterPageName(int32_t pageIndex) {
  InterfacePtr<IPageList> pageList(document);
  if (!pageList) {
    DTP_ASSERT(pageList);
    return std::wstring();
  }
  IDataBase* db = document.GetDataBase();
  InterfacePtr<IMasterPage> masterPage(db, pageList->GetNthPageUID(pageIndex));
  if (!masterPage) {
    DTP_ASSERT(masterPage);
    return std::wstring();
  }
  InterfacePtr<IMasterSpread> masterSpread(db, masterPage->GetMasterSpreadUID());
  if (!masterSpread) {
    DTP_ASSERT(masterSpread);
    return std::wstring();
  }
  return masterName(masterSpread);
}

// Collects the items first and hands the finished list to the iterator, which applies the filter.
// The iterator is created with new and no pointer to it is kept here, so the caller has to delete
// it.
dtpPageItemIterator* inZOLTDocumentHelper::createPageItemIteratorForNthPage(const dtpPageItemIteratorFilter& filter,
                                                                            int32_t pageIndex) {
  int32_t indexInSpread = pageIndex;
  InterfacePtr<ISpread> theSpread(queryISpreadForPageIndex(indexInSpread));
  if (!theSpread) {
    DTP_ASSERT(theSpread);
    return nullptr;
  }
  IDataBase* db = document.GetDataBase();
  UIDRef page(db, theSpread->GetNthPageUID(indexInSpread));
  PMRect pageBounds;
  if (!pasteboardBounds(page, pageBounds)) {
    dtpSoftwareAssert(DTP_SRC, "pageGeom");
    return nullptr;
  }
  // Items of earlier pages of the spread that reach onto this page belong to it too.
  UIDList items(db);
  // Pages are visited from the start of the spread up to the wanted one, so items of earlier pages
  // come first in the list.
  for (int32 i = 0; i <= indexInSpread; ++i) {
    UIDList onPage(db);
    theSpread->GetItemsOnPage(i, &onPage, false, false, true);
    for (UID item : onPage) {
      PMRect itemBounds;
      // Items of the wanted page are taken without a test. Those of earlier pages need readable
      // bounds that meet the page: with a page from 600 to 1200, an item from 500 to 650 is taken
      // and one from 100 to 300 is not.
      if (i == indexInSpread || (pasteboardBounds(UIDRef(db, item), itemBounds) && Intersect(itemBounds, pageBounds)))
        items.Append(item);
    }
  }
  // Master items belong to the master spread and are not part of the lists gathered above, so they
  // are fetched separately and added at the end, only when the filter asks for them.
  if (filter.masterSpreads) {
    InterfacePtr<ILayoutUtils> layoutUtils = inZOLTDocumentHelperInternal::queryUtils<ILayoutUtils>();
    InterfacePtr<IMasterItemsUtils> masterItemsUtils = inZOLTDocumentHelperInternal::queryUtils<IMasterItemsUtils>();
    UIDList masterItems(db);
    masterItemsUtils->GetMasterItemsOnPage(page, layoutUtils->GetPageArea(indexInSpread, theSpread->GetNumPages()),
                                           &masterItems);
    for (UID item : masterItems) items.Append(item);
  }
  return new inZOLTPageItemIterator(filter, items);
}

// Turns a spread number, counted from 1, and a side into a page index counted from 0 through the
// document.
int32_t inZOLTDocumentHelper::getPageIndex(int32_t spreadNumber, bool side, bool quiet) {
  InterfacePtr<ISpreadList> spreadList(document);
  if (!spreadList) {
    DTP_ASSERT(spreadList);
    return 0;
  }
  int32 spreadCount = spreadList->GetSpreadCount();
  // A number outside the document is treated as the first spread, so the call still gives an
  // index.
  if (spreadNumber < 1 || spreadNumber > spreadCount) spreadNumber = 1;
  IDataBase* db = document.GetDataBase();
  auto querySpread = [&](int32 index) -> InterfacePtr<ISpread> {
    InterfacePtr<IGeometry> nthSpreadGeom(db, spreadList->GetNthSpreadUID(index));
    if (!nthSpreadGeom) {
      DTP_ASSERT(nthSpreadGeom);
      return InterfacePtr<ISpread>();
    }
    InterfacePtr<ISpread> theSpread(nthSpreadGeom, PMIID(ISpread::kDefaultIID));
    if (!theSpread) DTP_ASSERT(theSpread);
    return theSpread;
  };
  // Adds up the pages of all spreads before the wanted one, which makes sum the index of that
  // spread's first page. With spreads of 1, 2 and 2 pages, spread 3 gives 3.
  int32_t sum = 0;
  for (int32 i = 0; i < spreadNumber - 1; ++i) {
    InterfacePtr<ISpread> theSpread = querySpread(i);
    if (!theSpread) return 0;
    sum += theSpread->GetNumPages();
  }
  InterfacePtr<ISpread> theSpread = querySpread(spreadNumber - 1);
  if (!theSpread) return 0;
  InterfacePtr<ILayoutUtils> layoutUtils = inZOLTDocumentHelperInternal::queryUtils<ILayoutUtils>();
  int32 wanted = side ? 0 : 2;
  for (int32 p = 0; p < theSpread->GetNumPages(); ++p) {
    // The page type is compared, not the position in the spread, since a spread may have a single
    // page or more than two. In the example a match at p = 1 returns 4.
    if (layoutUtils->GetPageType(UIDRef(db, theSpread->GetNthPageUID(p))) == wanted) return sum + p;
  }
  // The flag only lowers the message from an error to a debug entry, for callers that expect a
  // spread without the wanted side. The result is the same.
  if (quiet)
    dtpLogCategoryMessage(DTP_SRC, kLogDebug, "inZOLTDocumentHelper", "getPageIndex() page not found");
  else
    dtpLogMessage(DTP_SRC, kLogError, "Requested page not found %d, %d\n", spreadNumber, int(side));
  // Falls back to the first page of the spread, so callers cannot tell from the value that the
  // side was missing.
  return sum;
}

// A file compiled after this one in the same batch reports under its own name.
#undef DTP_SRC
#define DTP_SRC __FILE__, __LINE__, __func__
