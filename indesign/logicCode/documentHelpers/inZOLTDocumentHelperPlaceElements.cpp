// The place elements of the document's XML structure ("ZOLTPLACE" under the
// root element) read as plan-cell mounts and relinked, the pages' plan marks
// relinked with them, and story tags that mark nothing tidied away.

#include <algorithm>
#include <set>

#include "CmdUtils.h"
#include "IIDXMLElement.h"
#include "ILayout.h"
#include "ISession.h"
#include "IStoryList.h"
#include "ITaggedText.h"
#include "ITextFrame.h"
#include "ITextModel.h"
#include "KeyboardUtils.h"
#include "IinZOLTLogicPlaceDataHolder.h"
#include "dtpXMLElement.h"
#include "dtpZOLTPlaceDataHolder.h"
#include "inZOLTCompatUtils.h"
#include "inZOLTDocumentHelper.h"
#include "inZOLTDocumentHelperInternal.h"
#include "inZOLTHostGlue.h"
#include "inZOLTLogicUtils.h"
#include "inZOLTDocumentHelperLogSource.h"

namespace {
InterfacePtr<IXMLUtils> queryXMLUtils() {
  return inZOLTDocumentHelperInternal::queryUtils<IXMLUtils>();
}

// The pointer comes from a Query call, so the caller owns one reference; callers put it straight
// into an InterfacePtr, which releases it. A null database gives nil, which they handle as a
// missing root.
IIDXMLElement* queryRootElement(IDataBase* db) {
  InterfacePtr<IXMLUtils> xmlUtils = queryXMLUtils();
  return db ? xmlUtils->QueryRootElement(db) : nil;
}

// The record is a working copy of the element's attributes. Changing it leaves the document as it
// was until setElementAttributes writes it back.
dtpZOLTPlaceDataHolder readRecord(const IIDXMLElement* element) {
  return dtpZOLTPlaceDataHolder(inZOLTLogicUtils::makeXMLElement(element));
}

// Searching backwards from position 0 lets rfind match only at the very start, so a long attribute
// value isn't scanned. "ZOLTTABLE" starts with "ZOLT", while "MYZOLT" does not; case counts.
bool startsWith(const std::wstring& text, const wchar_t* prefix) { return text.rfind(prefix, 0) == 0; }

// Two mounts are the same cell only when the page, all four cell edges and the cell ID agree. The
// object lists are left out on purpose: they are what getItemsMountedFromPlan merges once the
// cells match.
bool sameCell(const dtpZOLTPlaceDataHolder::PlanCellMount& a, const dtpZOLTPlaceDataHolder::PlanCellMount& b) {
  return a.plannedPage == b.plannedPage && a.cellLeft == b.cellLeft && a.cellTop == b.cellTop &&
         a.cellRight == b.cellRight && a.cellBottom == b.cellBottom && a.cellID == b.cellID;
}

// Failure is reported only through the result. tidyElement hands it on, so a child that could not
// be deleted does not count as deleted for its parent.
bool deleteElement(const XMLReference& element) {
  InterfacePtr<IXMLElementCommands> elementCommands = inZOLTDocumentHelperInternal::queryUtils<IXMLElementCommands>();
  return elementCommands->DeleteElement(element, true) == kSuccess;
}

// Whether a child of a table element still marks live content.
bool marksLiveContent(const IIDXMLElement* child) {
  XMLContentReference content = child->GetContentReference();
  IDataBase* db = ::GetDataBase(child);
  // A reference can outlast its content: a UID that is set but no longer valid in the database
  // counts as dead, just like no UID at all.
  return content.uid != kInvalidUID && db && db->IsValidUID(content.uid);
}

// Deletes the element when it marks nothing any more; true when it was
// deleted. No element is held while one is deleted: deleting frees it.
bool tidyElement(const XMLReference& reference) {
  bool zoltTag = false, table = false, marksContent = false;
  std::vector<XMLReference> children;
  {
    // The caller has just instantiated the same reference.
    InterfacePtr<IIDXMLElement> element(reference.Instantiate());
    // Everything needed later is copied out inside this block, so the InterfacePtr has let go of
    // the element before any deletion starts.
    std::wstring name = fromPMString(element->GetTagString());
    bool tableTag = startsWith(name, L"ZOLTTABLE");
    zoltTag = startsWith(name, L"ZOLT");
    // An element is handled as a table either by its tag or by a PV attribute whose value begins
    // with "<table", so a table under another tag name is recognised too.
    table = tableTag || (element->HasAttribute(PMString("PV")) &&
                         startsWith(fromPMString(element->GetAttributeValue(PMString("PV"))), L"<table"));
    marksContent = element->GetContentReference().uid != kInvalidUID;
    for (int32 i = 0; i < element->GetChildCount(); ++i) children.push_back(element->GetNthChild(i));
  }
  // Tables go whole or not at all. One child with live content keeps the table and all its
  // children, and a table without children is deleted. The table's own content reference is not
  // consulted here.
  if (table) {
    for (auto c = children.rbegin(); c != children.rend(); ++c) {
      InterfacePtr<IIDXMLElement> child(c->Instantiate());
      if (!child) {
        dtpSoftwareAssert(DTP_SRC, "element");
        return false;
      }
      if (marksLiveContent(child)) return false;
    }
    return deleteElement(reference);
  }
  // For other elements a content reference is enough to stay, without asking whether the UID is
  // still valid; the children are then not visited either.
  if (marksContent) return false;
  bool childDeleted = false;
  for (auto c = children.rbegin(); c != children.rend(); ++c) {
    if (!InterfacePtr<IIDXMLElement>(c->Instantiate())) {
      dtpSoftwareAssert(DTP_SRC, "element");
      return false;
    }
    // The recursive call stands first because || would skip it once childDeleted is true, and the
    // remaining siblings would stay untidied.
    childDeleted = tidyElement(*c) || childDeleted;
  }
  int32 left = 0;
  {
    // The element is instantiated afresh because the recursion may have deleted children, so the
    // count taken earlier no longer holds.
    InterfacePtr<IIDXMLElement> element(reference.Instantiate());
    left = element ? element->GetChildCount() : 0;
  }
  // An element with a foreign tag goes only if this pass emptied it. A foreign element that was
  // empty from the start stays; one whose two ZOLT children were both deleted goes, while one that
  // keeps a single child stays.
  if ((zoltTag || childDeleted) && left == 0) return deleteElement(reference);
  return false;
}
}  // namespace

// Looks the tag up by name and creates it when the document has none, so even a caller that only
// reads can add a tag to the document. kInvalidUID means there was no tag list or the creation
// failed.
UID inZOLTDocumentHelper::acquireTag(IDataBase* database, const std::wstring& name) {
  InterfacePtr<IXMLUtils> xmlUtils = queryXMLUtils();
  UIDRef tagListRef = database ? xmlUtils->GetTagList(database) : UIDRef();
  InterfacePtr<IXMLTagList> tagList;
  // A default UIDRef has no database. Testing that first leaves tagList null, and the check below
  // then covers both a missing document and a missing list.
  if (tagListRef.GetDataBase()) tagList = InterfacePtr<IXMLTagList>(tagListRef);
  if (!tagList) {
    DTP_ASSERT(tagList);
    return kInvalidUID;
  }
  UID tag = tagList->GetTag(inZOLTCompatUtils::toWideString(name));
  if (tag != kInvalidUID) return tag;
  InterfacePtr<IXMLTagCommands> tagCommands = inZOLTDocumentHelperInternal::queryUtils<IXMLTagCommands>();
  UID created = kInvalidUID;
  if (!inZOLTLogicUtils::chkSuccess(tagCommands->CreateTag(tagListRef, toWideString(name), 0, &created),
                                    "Error creating tag %d\n"))
    return kInvalidUID;
  return created;
}

UID inZOLTDocumentHelper::getPlaceTagUID() {
  return acquireTag(document.GetDataBase(), dtpZOLTPlaceDataHolder::getElementName());
}

// Walks the root's children and folds place records for one cell into one mount. Two elements for
// the same cell holding objects A and B give a single mount with A and B. An empty planID takes
// the mounts of every plan. If a child cannot be instantiated, the mounts gathered so far are
// returned.
dtpPlanCellMountList inZOLTDocumentHelper::getItemsMountedFromPlan(const std::wstring& planID) {
  dtpPlanCellMountList mounts;
  InterfacePtr<IIDXMLElement> rootXMLElement(queryRootElement(document.GetDataBase()));
  if (!rootXMLElement) {
    DTP_ASSERT(rootXMLElement);
    return mounts;
  }
  UID placeTag = getPlaceTagUID();
  for (int32 i = 0; i < rootXMLElement->GetChildCount(); ++i) {
    InterfacePtr<IIDXMLElement> element(rootXMLElement->GetNthChild(i).Instantiate());
    if (!element) {
      DTP_ASSERT(element);
      return mounts;
    }
    if (element->GetTagUID() != placeTag) continue;
    dtpZOLTPlaceDataHolder record = readRecord(element);
    if (!planID.empty() && planID != record.PL) continue;
    dtpZOLTPlaceDataHolder::PlanCellMount mount = record.toPlanCellMount();
    auto same = std::find_if(mounts.begin(), mounts.end(), [&](const auto& m) { return sameCell(m, mount); });
    if (same == mounts.end()) {
      mounts.push_back(mount);
      continue;
    }
    // Only objects the mount does not list yet are appended, so a repeated record adds nothing and
    // the order of first appearance is kept.
    for (const dtpZOLTObjectRef& object : mount.objects)
      if (std::find(same->objects.begin(), same->objects.end(), object) == same->objects.end())
        same->objects.push_back(object);
  }
  return mounts;
}

// Rewrites plan and S references in the place elements first, then the plan reference in each
// page's mark. Each value is looked up once, so chains are not followed: with A to B and B to C in
// the map, A becomes B. An early return leaves the changes made up to then in place.
void inZOLTDocumentHelper::relinkDocument(const std::map<std::wstring, std::wstring>& plMap,
                                          const std::map<std::wstring, std::wstring>& sMap) {
  IDataBase* db = document.GetDataBase();
  InterfacePtr<IIDXMLElement> rootXMLElement(queryRootElement(db));
  if (!rootXMLElement) {
    DTP_ASSERT(rootXMLElement);
    return;
  }
  UID placeTag = getPlaceTagUID();
  for (int32 i = 0; i < rootXMLElement->GetChildCount(); ++i) {
    InterfacePtr<IIDXMLElement> element(rootXMLElement->GetNthChild(i).Instantiate());
    if (!element) {
      DTP_ASSERT(element);
      return;
    }
    if (element->GetTagUID() != placeTag) continue;
    dtpZOLTPlaceDataHolder record = readRecord(element);
    bool changed = false;
    if (auto pl = plMap.find(record.PL); pl != plMap.end()) {
      record.PL = pl->second;
      changed = true;
    }
    if (auto s = sMap.find(record.S); s != sMap.end()) {
      record.S = s->second;
      changed = true;
    }
    // Elements that neither map touches are not written, which keeps them out of the document's
    // changes.
    if (changed) inZOLTLogicUtils::setElementAttributes(element, record.toXMLElement());
  }

  InterfacePtr<IPageList> pageList(document);
  if (!pageList) {
    DTP_ASSERT(pageList);
    return;
  }
  for (int32 i = 0; i < pageList->GetPageCount(); ++i) {
    UIDRef page(db, pageList->GetNthPageUID(i));
    InterfacePtr<IinZOLTLogicPlaceDataHolder> zoltPlaceDataHolder(page);
    if (!zoltPlaceDataHolder) {
      DTP_ASSERT(zoltPlaceDataHolder);
      return;
    }
    dtpZOLTPlaceDataHolder mark = zoltPlaceDataHolder->getDataHolder();
    // A page without a plan has an empty PL. It is sent to end() without a lookup, so an empty key
    // in the map cannot give such a page a plan.
    auto pl = mark.PL.empty() ? plMap.end() : plMap.find(mark.PL);
    if (pl == plMap.end()) continue;
    mark.PL = pl->second;
    // A page whose mark cannot be stored ends the whole run; the pages after it keep their old
    // plan.
    if (!inZOLTDocumentHelperInternal::storePlaceRecord(page, mark)) return;
  }
}

void inZOLTDocumentHelper::tidyTags() {
  // The key is read before any work starts, so letting it go while the elements are being tidied
  // does not cancel the story sweep.
  bool shiftHeld = KeyboardUtils::IsShiftKeyPressed();
  IDataBase* db = document.GetDataBase();
  InterfacePtr<IIDXMLElement> rootXMLElement(queryRootElement(db));
  if (!rootXMLElement) {
    DTP_ASSERT(rootXMLElement);
    return;
  }
  // Going from the last child to the first keeps the indexes still to come valid. With children 0,
  // 1 and 2, deleting 2 leaves 0 and 1 where they were. The root itself is not handed to
  // tidyElement.
  for (int32 i = rootXMLElement->GetChildCount() - 1; i >= 0; --i) {
    XMLReference element = rootXMLElement->GetNthChild(i);
    if (!InterfacePtr<IIDXMLElement>(element.Instantiate())) {
      dtpSoftwareAssert(DTP_SRC, "element");
      return;
    }
    tidyElement(element);
  }
  if (!shiftHeld) return;

  // Held Shift also sweeps away stories that no frame shows any more.
  InterfacePtr<IStoryList> storyList;
  if (db) storyList = InterfacePtr<IStoryList>(document);
  if (!storyList) {
    DTP_ASSERT(storyList);
    return;
  }
  InterfacePtr<IXMLUtils> xmlUtils = queryXMLUtils();
  UIDRef backingStory = xmlUtils->GetBackingStory(db);
  // Stories are collected first and deleted afterwards, because deleting inside the loop would
  // shift the story list's indexes and skip entries.
  std::set<UID> frameless;
  for (int32 i = 0; i < storyList->CountStories(); ++i) {
    UIDRef story = storyList->GetNthStory(i);
    // The backing story holds the XML structure's own text and normally has no frame, so without
    // this test it would be swept away with the others.
    if (story == backingStory) continue;
    InterfacePtr<ITextModel> textModel(story, PMIID(ITextModel::kDefaultIID));
    if (!textModel) continue;
    InterfacePtr<IFrameList> frameList(textModel->QueryFrameList());
    // A story without a frame list is treated like one whose list is empty.
    if (!frameList || frameList->GetFrameCount() == 0) frameless.insert(story.GetUID());
  }
  for (UID story : frameless) {
    InterfacePtr<ICommand> uidDeleteCmd(CmdUtils::CreateCommand(ClassID(kDeleteStoryCmdBoss)));
    if (!uidDeleteCmd) {
      DTP_ASSERT(uidDeleteCmd);
      return;
    }
    uidDeleteCmd->SetItemList(UIDList(db, story));
    inZOLTLogicUtils::processCommand(uidDeleteCmd);
  }
}

// A file compiled after this one in the same batch reports under its own name.
#undef DTP_SRC
// The macro expands at each call that uses it, so line and function are those of the logging call.
// It supplies three arguments at once, ahead of the message.
#define DTP_SRC __FILE__, __LINE__, __func__
