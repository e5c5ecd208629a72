/*
 * Builds the host-side objects behind the generic layer's types, so that generic code can create
 * items, iterators and documents without naming a host class. Functions that start from a generic
 * item or document cast its helper to the host helper and take the UIDRef or database from there.
 * Where that cast or the database is lacking, they give null, so callers must check before use.
 * Items found by ID, UID text or position are handed over as unique pointers.
 */
#include "inZOLTPageFactory.h"

#include <sstream>

#include "dtpDocument.h"
#include "dtpLogFunctions.h"
#include "dtpPageItemAssetNew.h"
#include "dtpPageItemIDData.h"
#include "dtpPageItemText.h"
#include "inZOLTCommandSequence.h"
#include "inZOLTDocumentHelper.h"
#include "inZOLTLogicUtils.h"
#include "inZOLTPageItemAssetNewHelper.h"
#include "inZOLTPageItemGroupIterator.h"
#include "inZOLTPageItemHelper.h"
#include "inZOLTPageItemIterator.h"
#include "inZOLTPageItemTableIterator.h"
#include "inZOLTPageItemTextNewHelper.h"
#include "inZOLTProgressBar.h"
#include "inZOLTTextIterator.h"

dtpPageItemIDData::dtpPageItemIDData(const dtpPageItem* pageItem) {
  // A null item or one whose helper is of another class gives a null helper, and the ID then gets
  // no reference.
  auto* helper = pageItem ? dynamic_cast<const inZOLTPageItemHelper*>(pageItem->getPageItemHelper()) : nullptr;
  // The reference is copied to the heap, so the ID does not depend on the page item staying alive.
  if (helper && helper->getUIDRef() != UIDRef::gNull) item = new UIDRef(helper->getUIDRef());
}

namespace inZOLTPageFactory {
std::unique_ptr<dtpPageItemTextNew> createPageItemTextNew() {
  return std::make_unique<dtpPageItemTextNew>(new inZOLTPageItemTextNewHelper);
}

std::unique_ptr<dtpPageItemAssetNew> createPageItemAssetNew() {
  return std::make_unique<dtpPageItemAssetNew>(new inZOLTPageItemAssetNewHelper);
}

std::unique_ptr<dtpZOLTTextIterator> createTextIterator(dtpPageItemTextHelper* textHelper) {
  return std::make_unique<inZOLTTextIterator>(textHelper);
}

std::unique_ptr<dtpPageItemIterator> createChildIterator(const dtpPageItemIteratorFilter& filter,
                                                         const dtpPageItem* pageItem) {
  if (!pageItem) return nullptr;
  auto* helper = dynamic_cast<const inZOLTPageItemHelper*>(pageItem->getPageItemHelper());
  // Groups are tested first, so a group lists its members even if it could also supply a text
  // helper.
  if (helper && helper->isGroupItem(false))
    return std::make_unique<inZOLTPageItemGroupIterator>(filter, helper->getUIDRef());
  // An existing text helper is preferred, as it leads straight to the story.
  if (dtpPageItemTextHelper* textHelper = pageItem->getTextHelper()) {
    auto anchored = std::make_unique<inZOLTPageItemTableIterator>(filter);
    anchored->init(textHelper);
    return anchored;
  }
  // Reached by a host text item that carries no text helper; the iterator is then set up from the
  // frame's reference instead.
  if (helper && helper->isTextItem()) {
    auto anchored = std::make_unique<inZOLTPageItemTableIterator>(filter);
    anchored->init(helper->getUIDRef());
    return anchored;
  }
  return nullptr;
}

namespace {
const inZOLTDocumentHelper* hostHelper(const dtpDocument* document) {
  // The cast fails softly: a helper of another class gives null just as a missing document does,
  // so callers need a single test.
  return document ? dynamic_cast<const inZOLTDocumentHelper*>(document->getDocumentHelper()) : nullptr;
}

const inZOLTPageItemHelper* hostHelper(const dtpPageItem* pageItem) {
  return pageItem ? dynamic_cast<const inZOLTPageItemHelper*>(pageItem->getPageItemHelper()) : nullptr;
}
}  // namespace

std::unique_ptr<dtpPageItemIterator> createPageItemIterator(const dtpPageItemIteratorFilter& filter,
                                                            const dtpDocument* document) {
  const inZOLTDocumentHelper* helper = hostHelper(document);
  // The helper may exist without an open document, in which case its reference has no database to
  // iterate over.
  if (!helper || !helper->getDocumentRef().GetDataBase()) return nullptr;
  return std::make_unique<inZOLTPageItemIterator>(filter, helper);
}

std::unique_ptr<dtpPageItemIterator> createRootPageItemIterator(const dtpPageItemIteratorFilter& filter,
                                                                const dtpPageItem* pageItem) {
  const inZOLTPageItemHelper* helper = hostHelper(pageItem);
  if (!helper || !helper->getUIDRef().GetDataBase()) return nullptr;
  // The item serves only to reach its database; the iteration covers the whole document, not the
  // children of the item.
  UIDRef root = inZOLTLogicUtils::getDocumentUIDRef(helper->getUIDRef().GetDataBase());
  // A root that is no document makes an iterator that reports "pDocument" and yields nothing.
  InterfacePtr<IDocument> document(root, PMIID(IDocument::kDefaultIID));
  return std::make_unique<inZOLTPageItemIterator>(filter, document.get());
}

std::unique_ptr<dtpPageItem> createPageItemFromID(const dtpPageItemIDData& id) {
  // The pointer is null for an empty ID and is dereferenced on the next line, so this test must
  // stay first.
  if (!id.getUIDRef()) return nullptr;
  return std::unique_ptr<dtpPageItem>(inZOLTLogicUtils::createPageItem(*id.getUIDRef()));
}

std::unique_ptr<dtpPageItem> createPageItemFromUIDText(const dtpDocument* document, const std::wstring& text) {
  const inZOLTDocumentHelper* helper = hostHelper(document);
  if (!helper) return nullptr;
  // Reading stops at the first character that is not a digit: "217 abc" gives 217. Text without a
  // leading number leaves uid at 0, which is the invalid UID.
  std::wistringstream in(text);
  uint32 uid = 0;
  in >> uid;
  return std::unique_ptr<dtpPageItem>(
      inZOLTLogicUtils::createPageItem(UIDRef(helper->getDocumentRef().GetDataBase(), UID(uid))));
}

bool isValidPageItemID(const dtpPageItemIDData& id) { return id.isValid(); }

std::unique_ptr<dtpPageItem> findPageItemAtPosition(const dtpDocument* document, double x, double y,
                                                    const dtpPageItemIteratorFilter& filter,
                                                    const std::wstring& layerName) {
  std::unique_ptr<dtpPageItemIterator> iterator = createPageItemIterator(filter, document);
  if (!iterator) return nullptr;
  while (iterator->next()) {
    // Takes ownership of each candidate at once, so that those rejected below are freed when the
    // loop goes on. The iterator's order decides which of several overlapping items is returned.
    std::unique_ptr<dtpPageItem> item(iterator->getCurrentItem());
    if (!item || !item->containsPoint(x, y)) continue;
    // Compares the full name exactly, including case.
    if (!layerName.empty() && item->getLayerName() != layerName) continue;
    return item;
  }
  return nullptr;
}

std::unique_ptr<dtpDocument> getDocument(const dtpPageItem* pageItem) {
  if (!pageItem) {
    dtpSoftwareAssert(DTP_SRC, "pPageItem");
    return nullptr;
  }
  const inZOLTPageItemHelper* helper = hostHelper(pageItem);
  if (!helper || !helper->getUIDRef().GetDataBase()) return nullptr;
  // Every database that holds page items has its document as root.
  UIDRef root = inZOLTLogicUtils::getDocumentUIDRef(helper->getUIDRef().GetDataBase());
  return std::make_unique<dtpDocument>(new inZOLTDocumentHelper(root));
}

std::unique_ptr<dtpDocument> openDocument(const std::wstring& path, bool serverMode) {
  auto helper = std::make_unique<inZOLTDocumentHelper>();
  // Until this succeeds the local pointer owns the helper, so a failed open frees it; afterwards
  // release passes it to the document.
  if (!helper->open(path, serverMode)) return nullptr;
  return std::make_unique<dtpDocument>(helper.release());
}

std::unique_ptr<dtpZOLTCommandSequence> createCommandSequence(const std::string& key, bool abortable) {
  return std::make_unique<inZOLTCommandSequence>(PMString(key.c_str()), abortable);
}

std::unique_ptr<dtpZOLTProgressBar> createProgressBar(const std::wstring& title) {
  return std::make_unique<inZOLTProgressBar>(title);
}
}  // namespace inZOLTPageFactory
