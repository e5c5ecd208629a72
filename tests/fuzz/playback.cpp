// A recorded session as the comms folder holds it: connection details, raw
// responses, action and parameter files, the recorded preferences. The input
// is a list of files, each a name line and its content, separated by lines
// "----"; names keep only letters, digits, '_' and '.'. A name line "fifo NAME"
// puts a FIFO at the name, "zero NAME" a link to /dev/zero; a later file of the
// same name replaces either (written into, a FIFO would wait for a reader that
// never comes: the harness runs alone). The recorded server
// is always one on loopback where nobody listens: playback must need no network.
#include <sys/stat.h>

#include <filesystem>
#include <string>
#include <vector>

#include "FuzzSetup.h"
#include "dtpDBInterface.h"
#include "dtpObjectRetrievalInterface.h"
#include "dtpPlaybackRun.h"
#include "dtpPlaceData.h"
#include "dtpProcessFolder.h"
#include "dtpZOLTStringUtils.h"

namespace {

std::string safeName(const std::string& line) {
  std::string name;
  for (char c : line) {
    const bool ok = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' || c == '.';
    if (ok && name.size() < 40) name += c;
  }
  return name.find_first_not_of('.') == std::string::npos ? std::string() : name;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  zfuzz::environment();
  static bool hooked = false;
  if (!hooked) {
    hooked = true;
    dtpPlaybackRun::Hooks hooks;
    hooks.performPlace = [](dtpPlaceData& place) { place.toXMLElement(); };
    dtpPlaybackRun::setHooks(std::move(hooks));
  }
  const std::filesystem::path comms = dtpZOLTStringUtils::toUTF8(getProcessSubFolder(kCommsFolder));
  std::error_code ignored;
  for (const auto& entry : std::filesystem::directory_iterator(comms, ignored))
    std::filesystem::remove_all(entry.path(), ignored);

  for (const std::string& part : zfuzz::parts(data, size, 64)) {
    const std::size_t lineEnd = part.find('\n');
    const std::string line = part.substr(0, lineEnd);
    const bool fifo = line.rfind("fifo ", 0) == 0, zero = line.rfind("zero ", 0) == 0;
    const std::string name = safeName(fifo || zero ? line.substr(5) : line);
    if (name.empty()) continue;
    if (fifo) {
      ::mkfifo((comms / name).c_str(), 0600);
      continue;
    }
    if (zero) {
      std::filesystem::create_symlink("/dev/zero", comms / name, ignored);
      continue;
    }
    std::string content = lineEnd == std::string::npos ? std::string() : part.substr(lineEnd + 1);
    if (name.find("Connect") != std::string::npos) content = "http://127.0.0.1:9 " + content;
    std::filesystem::remove(comms / name, ignored);
    zfuzz::writeFile(comms / name, content);
  }

  dtpPlaybackRun::runRecordedMessages("");
  dtpObjectRetrievalInterface::resetForTesting();
  dtpDBInterface::resetForTesting();
  zfuzz::endInput();
  return 0;
}
