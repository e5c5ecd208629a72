/*
 * Keeps link data on page items and tells the host when it changes. Both setters compare first,
 * then call PreDirty, then modify; ReadWrite passes the record through the stream in either
 * direction.
 */
#include "inZOLTPageItemDataPersist.h"

#include "HostRegistry.h"
#include "IDocument.h"
#include "IPageItems.h"

const ImplementationID kinZOLTPageItemDataPersistImpl{0xA7A04};

ZHOST_PERSIST_IMPLEMENTATION(inZOLTPageItemDataPersist, 0xA7A04);
// Every kind of page item carries it.
ZHOST_ADD_IN(kSplineItemBoss, {{PMIID(IinZOLTPageItemData::kDefaultIID), ImplementationID(0xA7A04)}});
ZHOST_ADD_IN(kImageItemBoss, {{PMIID(IinZOLTPageItemData::kDefaultIID), ImplementationID(0xA7A04)}});
ZHOST_ADD_IN(kGroupItemBoss, {{PMIID(IinZOLTPageItemData::kDefaultIID), ImplementationID(0xA7A04)}});
ZHOST_ADD_IN(kButtonBoss, {{PMIID(IinZOLTPageItemData::kDefaultIID), ImplementationID(0xA7A04)}});
ZHOST_ADD_IN(kMultiStateObjectBoss, {{PMIID(IinZOLTPageItemData::kDefaultIID), ImplementationID(0xA7A04)}});
ZHOST_ADD_IN(kAppearanceItemBoss, {{PMIID(IinZOLTPageItemData::kDefaultIID), ImplementationID(0xA7A04)}});

inZOLTPageItemDataPersist::inZOLTPageItemDataPersist(IPMUnknown* boss) : CPMUnknown(boss) {}

void inZOLTPageItemDataPersist::setHeightToContentFlag(bool fit) {
  // Setting an equal value returns early, so the document is not marked changed for nothing.
  if (holder.get().FH == fit) return;
  // Must come before the change, because the host needs the old state for undo.
  PreDirty(kInvalidImpl, true);
  holder.modify().FH = fit;
}

void inZOLTPageItemDataPersist::setPageItemData(const dtpZOLTPageItemDataHolder& newHolder) {
  if (!holder.differs(newHolder)) return;
  PreDirty(kInvalidImpl, true);
  holder.modify() = newHolder;
}

void inZOLTPageItemDataPersist::ReadWrite(IPMStream* stream, ImplementationID) {
  auto read = [](dtpZOLTPageItemDataHolder& record, const std::wstring& text) { return record.fromString(text); };
  // A true answer from readWrite marks the object changed, so the host will write it again.
  if (holder.readWrite(stream, read)) PreDirty(kInvalidImpl, true);
}
