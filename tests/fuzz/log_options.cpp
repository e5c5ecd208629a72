// The log options file of the process folder, as a user or an installer left
// it: read, used, written back and read again to the same rules and targets.
// No entry is written, so the file names in the input are never opened.
#include <cstdio>
#include <cstdlib>
#include <string>

#include "FuzzSetup.h"
#include "dtpLog.h"

namespace {

std::string snapshot(const dtpLog& log) {
  std::string out;
  for (const dtpLogTarget& t : log.getTargets()) out += t.toXMLString() + "\n";
  for (const dtpLogRule& r : log.getRules()) out += r.toXMLString() + "\n";
  for (const auto& [name, value] : log.getDynamicSettings()) out += name + "=" + value + "\n";
  return out;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  zfuzz::environment();
  dtpLog& log = dtpLog::getInstance();
  const std::string path = log.getOptionsPath();
  zfuzz::writeFile(path, zfuzz::bytes(data, size));
  log.loadOptions(true);
  log.findTarget(2, "fuzz");
  log.getDynamicConfig("value");
  const std::string read = snapshot(log);

  log.writeOptions();
  log.loadOptions(true);
  const std::string reread = snapshot(log);
  if (reread != read) {
    std::fprintf(stderr, "read:\n%s\nread again:\n%s\n", read.c_str(), reread.c_str());
    std::abort();
  }

  // Back to no targets before anything logs.
  zfuzz::writeFile(path, "<dtpLogOptions>\n</dtpLogOptions>\n");
  log.loadOptions(true);
  zfuzz::endInput();
  return 0;
}
