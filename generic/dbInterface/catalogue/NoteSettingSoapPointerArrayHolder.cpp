/*
 * Builds one adaptor for each note, in list order.
 */
#include "NoteSettingSoapPointerArrayHolder.h"

#include "NoteSettingSoapDataAdaptor.h"

NoteSettingSoapPointerArrayHolder::NoteSettingSoapPointerArrayHolder(
    const std::vector<dtpObjectWriteDetail::NoteSetting>& notes) {
  adaptors.reserve(notes.size());
  // Taken by reference: the adaptor keeps the address of the list's own element.
  for (const auto& note : notes) adaptors.push_back(new NoteSettingSoapDataAdaptor(&note));
}
