// A plug-in's menus.json is read when it loads: any text is accepted or refused
// with a reason, within bounded size and depth. A text read as a shortcut
// either fails or reads back the same from the text written for it.
#include <cstdlib>

#include "FuzzSetup.h"
#include "ui/Resources.h"
#include "ui/Shortcuts.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  zfuzz::environment();
  const std::string text = zfuzz::bytes(data, size);
  zhost::ui::checkResourceText("menus.json", text, PluginID(0xA7B00));
  VirtualKey key = kVirtualNullKey;
  int16 modifiers = 0;
  if (ShortcutUtils::ParseShortcutString(PMString(text), &key, &modifiers)) {
    VirtualKey again = kVirtualNullKey;
    int16 againModifiers = 0;
    if (!ShortcutUtils::ParseShortcutString(ShortcutUtils::CreateShortcutString(key, modifiers), &again, &againModifiers) ||
        again != key || againModifiers != modifiers)
      std::abort();
  }
  zfuzz::endInput();
  return 0;
}
