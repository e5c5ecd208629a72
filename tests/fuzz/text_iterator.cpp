// The tagged-text iterator over any text (deleted text kept in tags, server
// markup converted to tagged text): every call ends, positions stay inside the
// text and each tag found lies between the previous one and the position.
#include <cstdlib>

#include "FuzzSetup.h"
#include "dtpZOLTTextIterator.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  zfuzz::environment();
  const std::wstring text = zfuzz::wideText(data, size);
  dtpZOLTTextIterator it(text);
  int64_t previous = 0;
  for (std::size_t count = 0; count <= text.size(); ++count) {
    const int state = it.next();
    if (state == dtpZOLTTextIterator::kNoTag) break;
    if (state != dtpZOLTTextIterator::kTextTag || it.getTagStart() < previous ||
        it.getPosition() > int64_t(text.size()) || it.getTagStart() + 5 > it.getPosition() ||
        it.getCharsBeforeTag() > it.getTagStart() - previous)
      std::abort();
    it.toString(0);
    previous = it.getPosition();
  }
  if (it.next() != dtpZOLTTextIterator::kNoTag) std::abort();
  zfuzz::endInput();
  return 0;
}
