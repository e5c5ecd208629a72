// The task filter read from its stored preference text: any text is read, and
// what it then stores reads back the same.
#include <cstdlib>

#include "FuzzSetup.h"
#include "dtpTaskFilter.h"
#include "dtpZOLTStringUtils.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  zfuzz::environment();
  // UTF-8 when it is, else one character per byte.
  std::wstring text = dtpZOLTStringUtils::fromUTF8(zfuzz::bytes(data, size));
  if (text.empty()) text = zfuzz::wideText(data, size);
  dtpTaskFilter filter;
  filter.load(text);
  filter.isEnabled(L"Approve");
  filter.fillList();
  for (unsigned index = 0; index < filter.getCount(); ++index) filter.setOn(index, !filter.isOn(index));
  filter.applyList();
  const std::wstring stored = filter.toString();
  dtpTaskFilter again;
  again.load(stored);
  if (again.toString() != stored) std::abort();
  zfuzz::endInput();
  return 0;
}
