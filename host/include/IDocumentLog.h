#pragma once
// On a document: the saving history, one entry per save, newest last. The
// stand-in keeps no history of its own; tests add entries.

#include "IPMUnknown.h"

struct DocumentLogEntry {
  int32 time = 0;
  // Where the document was saved: 0 unknown, 1 another platform, 2 this one.
  int32 platform = 0;
  int32 locale = 0;
};

class IDocumentLog : public IPMUnknown {
 public:
  static constexpr uint32 kDefaultIID = 0x16F;
  virtual int32 GetEntryCount() const = 0;
  // The entry must be prepared with the current time and locale; false when the entry cannot be read.
  virtual bool GetNthEntry(int32 index, DocumentLogEntry* entry) const = 0;
};
