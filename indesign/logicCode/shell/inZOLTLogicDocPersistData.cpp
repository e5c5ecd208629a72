/*
 * Keeps a document's link data in a persistent record attached to the document boss. Readers get a
 * reference to the held data, while a setter replaces it only if it differs. Both stream
 * directions go through one ReadWrite, which hands the record a parser for stored text.
 */
#include "inZOLTLogicDocPersistData.h"

#include "HostRegistry.h"
#include "IDocument.h"
#include "dtpLogFunctions.h"

const ImplementationID kinZOLTLogicDocPersistDataImpl{0xA7A0D};

ZHOST_PERSIST_IMPLEMENTATION(inZOLTLogicDocPersistData, 0xA7A0D);
ZHOST_ADD_IN(kDocBoss, {{PMIID(IinZOLTLogicDocPersistData::kDefaultIID), ImplementationID(0xA7A0D)}});

namespace {
const char* const kCategory = "docPersistsData";
}

inZOLTLogicDocPersistData::inZOLTLogicDocPersistData(IPMUnknown* boss) : CPMUnknown(boss) {}

void inZOLTLogicDocPersistData::setDataHolder(const dtpZOLTDocDataHolder& newHolder) {
  if (!holder.differs(newHolder)) return;
  // Must come before modify(), so that the host hears of the change while the old data is still in
  // place.
  PreDirty(kInvalidImpl, true);
  holder.modify() = newHolder;
}

void inZOLTLogicDocPersistData::ReadWrite(IPMStream* stream, ImplementationID) {
  dtpLogCategoryMessage(DTP_SRC, kLogDebug, kCategory, "entered\n");
  dtpLogCategoryMessage(DTP_SRC, kLogDebug, kCategory, "data is %ls, reading: %d\n", holder.storedText().c_str(),
                        stream && stream->IsReading() ? 1 : 0);
  auto read = [](dtpZOLTDocDataHolder& record, const std::wstring& text) { return record.fromString(text); };
  if (holder.readWrite(stream, read)) PreDirty(kInvalidImpl, true);
  dtpLogCategoryMessage(DTP_SRC, kLogDebug, kCategory, "done\n");
}
