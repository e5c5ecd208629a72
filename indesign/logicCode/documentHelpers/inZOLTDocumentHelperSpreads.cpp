// The page structure of the document: deleting pages, renumbering, reducing a
// template to one page and appending the spreads of another document.

#include <algorithm>
#include <sstream>

#include "CmdUtils.h"
#include "IDocument.h"
#include "ILayout.h"
#include "ISession.h"
#include "dtpLogFunctions.h"
#include "inZOLTDocumentHelper.h"
#include "inZOLTDocumentHelperInternal.h"
#include "inZOLTLogicUtils.h"
#include "inZOLTDocumentHelperLogSource.h"

using inZOLTDocumentHelperInternal::pasteboardBounds;

namespace {
constexpr double kTolerance = 1e-8;

std::wstring pointText(const dtpDocPoint& point) {
  std::wostringstream text;
  text << L"X: " << point.x << L" Y: " << point.y;
  return text.str();
}
}  // namespace

// Deletes the pages from firstIndex up to but not including endIndex, where -1 means up to the
// last page. With 10 pages, 2 and 5 delete indexes 2, 3 and 4. If location is given, it is a
// pasteboard position that is read before the deletion and rewritten afterwards, so that it stays
// at the same spot of its page. The result tells whether a delete command was issued.
bool inZOLTDocumentHelper::deletePages(int32_t firstIndex, int32_t endIndex, dtpDocPoint* location,
                                       int32_t newStartNumber) {
  InterfacePtr<IDocument> doc(document);
  if (!doc) {
    DTP_ASSERT(doc);
    return false;
  }
  InterfacePtr<IPageList> pageList(document);
  if (!pageList) {
    DTP_ASSERT(pageList);
    return false;
  }
  IDataBase* db = document.GetDataBase();
  int32 count = pageList->GetPageCount();
  bool deleted = false;
  // Stays invalid until a remaining page is found that contains the location; the code after the
  // deletion uses it to tell whether there is a position to restore.
  UID anchor = kInvalidUID;
  PMPoint inner;
  if (firstIndex < count) {
    int32 end = endIndex == -1 ? count : endIndex;
    UIDList deleteList(db);
    for (int32 i = firstIndex; i < count; ++i) {
      UID page = pageList->GetNthPageUID(i);
      if (i < end) {
        deleteList.Append(page);
        continue;
      }
      // Only pages behind the deleted range get this far, as those are the ones the deletion can
      // shift. The first match wins, so a point on the edge shared by two facing pages belongs to
      // the earlier page.
      if (!location || anchor != kInvalidUID) continue;
      InterfacePtr<IGeometry> pageGeom(db, page);
      if (!pageGeom) {
        DTP_ASSERT(pageGeom);
        return false;
      }
      PMRect r;
      pasteboardBounds(UIDRef(db, page), r);
      // The tolerance makes a point lying on the page's edge count as inside despite rounding.
      if (r.Left() - kTolerance <= location->x && location->x <= r.Right() + kTolerance &&
          r.Top() - kTolerance <= location->y && location->y <= r.Bottom() + kTolerance) {
        InterfacePtr<ITransform> transform(pageGeom, PMIID(ITransform::kDefaultIID));
        inner = PMPoint(location->x, location->y);
        // Coordinates relative to the page do not depend on where the page lies on the pasteboard.
        // They must be taken now, while the page is still at its old place.
        inZOLTCompatUtils::transformPasteboardPointToInner(transform, &inner);
        anchor = page;
      }
    }
    // An empty range, such as an endIndex not above firstIndex, issues no command and leaves the
    // result false.
    if (!deleteList.IsEmpty()) {
      InterfacePtr<ICommand> deletePageCmd(CmdUtils::CreateCommand(ClassID(kDeletePageCmdBoss)));
      if (!deletePageCmd) {
        DTP_ASSERT(deletePageCmd);
        return false;
      }
      deletePageCmd->SetItemList(deleteList);
      // A refusal is logged by processCommand; the pages asked for count as handled.
      inZOLTLogicUtils::processCommand(deletePageCmd);
      deleted = true;
    }
  }
  // Comes after the deletion because the new number is meant for the page that is first by then.
  // It also runs when nothing was deleted; zero or a negative number keeps the present numbering.
  if (newStartNumber > 0) setSectionStart(newStartNumber);
  if (anchor != kInvalidUID) {
    // The position follows its page to where the page now lies.
    InterfacePtr<ITransform> transform(db, anchor);
    if (transform) {
      inZOLTCompatUtils::transformInnerPointToPasteboard(transform, &inner);
      location->x = inner.X();
      location->y = inner.Y();
    }
  } else if (location) {
    // Without an anchor the location is left as the caller passed it.
    dtpLogMessage(DTP_SRC, kLogError, "Failed to adjust location %ls", pointText(*location).c_str());
  }
  return deleted;
}

// Gives a new start number to the first section that has a page, and to no other: the loop returns
// once it has handled one.
void inZOLTDocumentHelper::setSectionStart(int32_t startNumber) {
  InterfacePtr<ICommand> modifySectionSettingsCmd(CmdUtils::CreateCommand(ClassID(kModifySectionSettingsCmdBoss)));
  if (!modifySectionSettingsCmd) {
    DTP_ASSERT(modifySectionSettingsCmd);
    return;
  }
  InterfacePtr<ISectionCmdData> sectionCmdData(modifySectionSettingsCmd);
  if (!sectionCmdData) {
    DTP_ASSERT(sectionCmdData);
    return;
  }
  InterfacePtr<IBoolData> boolData(modifySectionSettingsCmd);
  if (!boolData) {
    DTP_ASSERT(boolData);
    return;
  }
  boolData->Set(true);
  InterfacePtr<ISectionList> sectionList(document);
  if (!sectionList) {
    DTP_ASSERT(sectionList);
    return;
  }
  IDataBase* db = document.GetDataBase();
  for (int32 i = 0; i < sectionList->GetSectionCount(); ++i) {
    UID sectionUID = sectionList->GetNthSectionUID(i);
    InterfacePtr<ISection> section(db, sectionUID);
    if (!section) {
      DTP_ASSERT(section);
      return;
    }
    // A section without a first page has nothing to number, so the search moves on to the next.
    if (section->GetNthPageUID(0) == kInvalidUID) continue;
    InterfacePtr<IPageList> pageList(document);
    if (!pageList) {
      DTP_ASSERT(pageList);
      return;
    }
    // Only the start changes; the other settings go back as they were read.
    sectionCmdData->Set(::GetUIDRef(sectionList), pageList->GetNthPageUID(0), startNumber, section->GetName(),
                        section->GetPrefix(), section->GetStyle(), 0, 0);
    sectionCmdData->SetFlags(section->GetFlags());
    modifySectionSettingsCmd->SetItemList(UIDList(db, sectionUID));
    inZOLTLogicUtils::processCommand(modifySectionSettingsCmd);
    // Reads the number back from the section to confirm that the command took effect; a mismatch
    // is only reported.
    dtpLogCheck(DTP_SRC, section->GetStartNumber() == startNumber, "The section start page number doesn't match");
    return;
  }
}

// spreadNumber counts from 1, and a number outside the document selects the first spread. With 4
// spreads, 3 keeps index 2 and deletes 0, 1 and 3, while 9 keeps index 0.
void inZOLTDocumentHelper::makeSingleSpread(int32_t spreadNumber) {
  InterfacePtr<ISpreadList> spreadList(document);
  if (!spreadList) {
    DTP_ASSERT(spreadList);
    return;
  }
  int32 n = spreadList->GetSpreadCount();
  // With one spread or none there is nothing to remove, and an empty delete command is avoided.
  if (n <= 1) return;
  int32 keep = (spreadNumber >= 1 && spreadNumber <= n) ? spreadNumber - 1 : 0;
  UIDList spreads(document.GetDataBase());
  for (int32 i = 0; i < n; ++i)
    if (i != keep) spreads.Append(spreadList->GetNthSpreadUID(i));
  InterfacePtr<ICommand> deleteSpreadCmd(CmdUtils::CreateCommand(ClassID(kDeleteSpreadCmdBoss)));
  if (!deleteSpreadCmd) {
    DTP_ASSERT(deleteSpreadCmd);
    return;
  }
  deleteSpreadCmd->SetItemList(spreads);
  inZOLTLogicUtils::processCommand(deleteSpreadCmd);
}

// Reduces the document in two steps: first to one spread, then to the pages of that spread with
// the wanted position. The layer mapping comes last, on what remains, and is also applied when no
// page had to be deleted.
void inZOLTDocumentHelper::makeSinglePage(int32_t spreadNumber, bool keepPositionZero, const dtpLayerMap& layerMap,
                                          bool keepCommandDefault) {
  makeSingleSpread(spreadNumber);
  InterfacePtr<ISpreadList> spreadList(document);
  if (!spreadList) {
    DTP_ASSERT(spreadList);
    return;
  }
  IDataBase* db = document.GetDataBase();
  // Index 0 is the spread chosen by spreadNumber, because makeSingleSpread has already removed the
  // others.
  InterfacePtr<IGeometry> nthSpreadGeom(db, spreadList->GetNthSpreadUID(0));
  if (!nthSpreadGeom) {
    DTP_ASSERT(nthSpreadGeom);
    return;
  }
  InterfacePtr<ISpread> theSpread(nthSpreadGeom, PMIID(ISpread::kDefaultIID));
  if (!theSpread) {
    DTP_ASSERT(theSpread);
    return;
  }
  InterfacePtr<ILayoutUtils> layoutUtils = inZOLTDocumentHelperInternal::queryUtils<ILayoutUtils>();
  // The value GetPageType must return for a page to be kept.
  int32 keptPosition = keepPositionZero ? 0 : 2;
  UIDList deleteList(db);
  bool anyKept = false;
  for (int32 p = 0; p < theSpread->GetNumPages(); ++p) {
    UID page = theSpread->GetNthPageUID(p);
    if (layoutUtils->GetPageType(UIDRef(db, page)) == keptPosition)
      anyKept = true;
    else
      deleteList.Append(page);
  }
  // When no page has the wanted position, all of them are on the list. Taking the first one off
  // keeps the spread from losing its last page: with two such pages, the first stays and the
  // second is deleted.
  if (!anyKept && !deleteList.IsEmpty()) deleteList.Remove(0);
  if (!deleteList.IsEmpty()) {
    InterfacePtr<ICommand> deletePageCmd(CmdUtils::CreateCommand(ClassID(kDeletePageCmdBoss)));
    if (!deletePageCmd) {
      DTP_ASSERT(deletePageCmd);
      return;
    }
    // The command's flag is overridden only on request; with keepCommandDefault it stays as the
    // command was created with it.
    if (!keepCommandDefault) {
      InterfacePtr<IBoolData> boolData(deletePageCmd);
      if (!boolData) {
        DTP_ASSERT(boolData);
        return;
      }
      boolData->Set(false);
    }
    deletePageCmd->SetItemList(deleteList);
    inZOLTLogicUtils::processCommand(deletePageCmd);
  }
  applyLayerMapping(layerMap);
}

// Copies the source spread by spread: a new spread is added to this document, then the source
// spread is duplicated onto it. The source must be a different document, because its spread count
// is read again on each pass. A failure returns false at once, and spreads appended before it
// remain.
bool inZOLTDocumentHelper::appendDocument(const UIDRef& sourceDocument, int32_t pageSetup) {
  InterfacePtr<ISpreadList> sourceSpreadList;
  if (sourceDocument.GetDataBase()) sourceSpreadList = InterfacePtr<ISpreadList>(sourceDocument);
  if (!sourceSpreadList) {
    DTP_ASSERT(sourceSpreadList);
    return false;
  }
  IDataBase* sourceDB = sourceDocument.GetDataBase();
  for (int32 s = 0; s < sourceSpreadList->GetSpreadCount(); ++s) {
    InterfacePtr<ICommand> newSpreadCmd(CmdUtils::CreateCommand(ClassID(kNewSpreadCmdBoss)));
    if (!newSpreadCmd) {
      DTP_ASSERT(newSpreadCmd);
      return false;
    }
    InterfacePtr<INewSpreadCmdData> newSpreadCmdData(newSpreadCmd);
    if (!newSpreadCmdData) {
      DTP_ASSERT(newSpreadCmdData);
      return false;
    }
    // The new-spread command takes its arguments through several interfaces of the same command
    // object, so each must be present before it can be processed.
    InterfacePtr<IApplyMasterCmdData> applyMasterData(newSpreadCmd);
    if (!applyMasterData) {
      DTP_ASSERT(applyMasterData);
      return false;
    }
    InterfacePtr<ISpread> sourceSpread(sourceDB, sourceSpreadList->GetNthSpreadUID(s));
    if (!sourceSpread) {
      DTP_ASSERT(sourceSpread);
      return false;
    }
    // The new spread gets as many pages as the source spread, so that the duplicate finds a
    // matching target.
    newSpreadCmdData->Set(document, 1, -1, 0, sourceSpread->GetNumPages(), 0, 0, 0, pageSetup);
    applyMasterData->Set(UIDRef(), 1);
    InterfacePtr<IIntData> bindingLocation(newSpreadCmd, PMIID(0x530));
    if (!bindingLocation) {
      DTP_ASSERT(bindingLocation);
      return false;
    }
    bindingLocation->Set(-1);
    // A failure must stop here: without the new spread, the last spread would be an earlier one,
    // and the duplicate would be aimed at existing content.
    if (!inZOLTLogicUtils::processCommand(newSpreadCmd)) return false;

    InterfacePtr<ISpreadList> destSpreadList(document);
    if (!destSpreadList) {
      DTP_ASSERT(destSpreadList);
      return false;
    }
    // Looked up again after the command, since the spread just added is now the last of the list.
    UIDRef lastSpread(document.GetDataBase(), destSpreadList->GetNthSpreadUID(destSpreadList->GetSpreadCount() - 1));
    InterfacePtr<ICommand> duplicateSpreadCmd(CmdUtils::CreateCommand(ClassID(kDuplicateSpreadCmdBoss)));
    if (!duplicateSpreadCmd) {
      DTP_ASSERT(duplicateSpreadCmd);
      return false;
    }
    InterfacePtr<IDuplicateSpreadCmdData> duplicateSpreadCmdData(duplicateSpreadCmd);
    if (!duplicateSpreadCmdData) {
      DTP_ASSERT(duplicateSpreadCmdData);
      return false;
    }
    duplicateSpreadCmdData->Set(::GetUIDRef(sourceSpread), lastSpread);
    if (!inZOLTLogicUtils::processCommand(duplicateSpreadCmd)) return false;
  }
  return true;
}

// A file compiled after this one in the same batch reports under its own name.
#undef DTP_SRC
#define DTP_SRC __FILE__, __LINE__, __func__
