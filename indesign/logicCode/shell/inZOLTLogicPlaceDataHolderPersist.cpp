/*
 * Stores a place record on page items and pages and streams it with them. setDataHolder and
 * ReadWrite share one record wrapper, which compares, changes and streams the record; readPlace is
 * the parser handed to it for the text form.
 */
#include "inZOLTLogicPlaceDataHolderPersist.h"

#include "HostRegistry.h"
#include "IDocument.h"
#include "ILayout.h"
#include "IPageItems.h"
#include "dtpStoredRecord.h"
#include "dtpXMLElement.h"

const ImplementationID kinZOLTLogicPlaceDataHolderPersistImpl{0xA7A1D};

ZHOST_PERSIST_IMPLEMENTATION(inZOLTLogicPlaceDataHolderPersist, 0xA7A1D);
// Every kind of page item carries it, and so does every page (its plan mark).
ZHOST_ADD_IN(kSplineItemBoss, {{PMIID(IinZOLTLogicPlaceDataHolder::kDefaultIID), ImplementationID(0xA7A1D)}});
ZHOST_ADD_IN(kImageItemBoss, {{PMIID(IinZOLTLogicPlaceDataHolder::kDefaultIID), ImplementationID(0xA7A1D)}});
ZHOST_ADD_IN(kGroupItemBoss, {{PMIID(IinZOLTLogicPlaceDataHolder::kDefaultIID), ImplementationID(0xA7A1D)}});
ZHOST_ADD_IN(kButtonBoss, {{PMIID(IinZOLTLogicPlaceDataHolder::kDefaultIID), ImplementationID(0xA7A1D)}});
ZHOST_ADD_IN(kMultiStateObjectBoss, {{PMIID(IinZOLTLogicPlaceDataHolder::kDefaultIID), ImplementationID(0xA7A1D)}});
ZHOST_ADD_IN(kAppearanceItemBoss, {{PMIID(IinZOLTLogicPlaceDataHolder::kDefaultIID), ImplementationID(0xA7A1D)}});
ZHOST_ADD_IN(kPageBoss, {{PMIID(IinZOLTLogicPlaceDataHolder::kDefaultIID), ImplementationID(0xA7A1D)}});

namespace {
const char* const kCategory = "dtpZOLTPlaceDataHolder";

// The record's own text constructor cannot tell whether it read the text whole;
// its element reader can.
bool readPlace(dtpZOLTPlaceDataHolder& record, const std::wstring& text) {
  dtpXMLElement element;
  bool whole = dtpStoredRecord::parseElement(text, element);
  // The record is filled even when the text was not read whole; the returned flag tells the caller
  // so.
  record = dtpZOLTPlaceDataHolder(element);
  return whole;
}
}  // namespace

inZOLTLogicPlaceDataHolderPersist::inZOLTLogicPlaceDataHolderPersist(IPMUnknown* boss) : CPMUnknown(boss) {}

void inZOLTLogicPlaceDataHolderPersist::setDataHolder(const dtpZOLTPlaceDataHolder& newHolder) {
  if (!holder.differs(newHolder)) return;
  // Must come before modify(), since the host has to be told before persistent data changes. An
  // equal record has already returned above, so setting it again does not dirty the object.
  PreDirty(kInvalidImpl, true);
  holder.modify() = newHolder;
}

void inZOLTLogicPlaceDataHolderPersist::ReadWrite(IPMStream* stream, ImplementationID) {
  // Streaming can itself call for the object to be marked dirty, and readWrite says so by
  // returning true.
  if (holder.readWrite(stream, readPlace)) PreDirty(kInvalidImpl, true);
}
