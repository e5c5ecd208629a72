// A plug-in's resource files are read when it loads: any text is either
// accepted or refused with a reason, within bounded size and depth. The first
// line names the file kind; the host's JSON reader takes the same text.
#include <cstdlib>
#include <exception>
#include <stdexcept>

#include "FuzzSetup.h"
#include "ui/JSON.h"
#include "ui/Resources.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  zfuzz::environment();
  const std::string input = zfuzz::bytes(data, size);
  const size_t newline = input.find('\n');
  const std::string kind = newline == std::string::npos ? input : input.substr(0, newline);
  const std::string text = newline == std::string::npos ? std::string() : input.substr(newline + 1);
  // menus.json and dragdrop.json are read by readers other parts of the host register; unknown kinds are ignored.
  for (const char* file : {"bosses.json", "strings.json", "layouts.json", "menus.json", "dragdrop.json"}) {
    if (kind != file) continue;
    zhost::ui::checkResourceText(file, text, PluginID(0xA7B00));
  }
  JSON json;
  try {
    json.read_json(text);
    for (const char* key : {"access_token", "expires_in"}) {
      if (json.HasKey(key)) {
        try {
          json.GetString(key);
        } catch (const std::out_of_range&) {
        }
      }
    }
  } catch (const std::runtime_error&) {
  }
  zfuzz::endInput();
  return 0;
}
