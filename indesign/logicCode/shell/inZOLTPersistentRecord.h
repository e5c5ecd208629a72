#pragma once
// The record a persistent implementation holds on a document or page item,
// stored as the one text of its element.
//
// Stored text of an element that the record's reader cannot read whole (its
// children cut off, too long) is kept as it was and written back unchanged,
// so that a reader that lost part of it never replaces it with the reduced
// record; only a new record stored through a setter replaces it. Text that is
// no element at all (empty included) gives the reader's record, which is then
// stored anew.

#include <optional>
#include <string>

#include "IPMStream.h"
#include "dtpStoredRecord.h"
#include "inZOLTHostGlue.h"

template <class Record>
class inZOLTPersistentRecord {
 public:
  const Record& get() const { return record; }
  bool differs(const Record& other) const { return !(other == record); }
  // A change replaces any text kept unread.
  Record& modify() {
    unread.reset();
    return record;
  }
  // What the next write stores.
  std::wstring storedText() const { return unread ? *unread : record.toString(); }

  // Transfers the stored text. read(record, text) answers whether the text was
  // read whole. True when the object must be marked changed: the text read
  // does not come back unchanged from the record's writer.
  template <class Read>
  bool readWrite(IPMStream* stream, Read read) {
    std::wstring text = storedText();
    streamWideString(stream, text);
    if (!stream->IsReading()) {
      if (unread) return false;
      Record written = record;
      if (read(written, text)) record = written;
      return false;
    }
    Record readBack = record;
    bool whole = read(readBack, text);
    record = readBack;
    if (!whole && dtpStoredRecord::isElement(text)) {
      unread = text;
      return false;
    }
    unread.reset();
    return record.toString() != text;
  }

 private:
  Record record;
  std::optional<std::wstring> unread;
};
