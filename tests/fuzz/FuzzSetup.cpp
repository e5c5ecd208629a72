/*
 * Sets up the surroundings the fuzz targets run in and turns raw input into text, bytes or parts.
 * The path in rootSlot() is the shared state: while it is empty nothing has been set up, so
 * environment() does its work on the first call and later just returns the path.
 */
#include "FuzzSetup.h"
#include "HostUserFolder.h"

#include <stdlib.h>

#include <cstdlib>
#include <fstream>

#include "HostTesting.h"
#include "SoapRetryCounter.h"
#include "dtpLog.h"
#include "dtpObjectRetrievalInterface.h"
#include "dtpProcessFolder.h"

namespace zfuzz {

namespace {

std::filesystem::path& rootSlot() {
  static std::filesystem::path root;
  return root;
}

void removeRoot() {
  // The overload with an error code does not throw when removal fails, which matters while the
  // process is exiting.
  std::error_code ignored;
  if (!rootSlot().empty()) std::filesystem::remove_all(rootSlot(), ignored);
}

}  // namespace

const std::filesystem::path& environment() {
  std::filesystem::path& root = rootSlot();
  if (!root.empty()) return root;
  std::string pattern = (std::filesystem::temp_directory_path() / "zoltfuzz-XXXXXX").string();
  // mkdtemp writes the final name over the X's in place, so `root` is taken from `pattern` only
  // afterwards.
  if (!::mkdtemp(pattern.data())) std::abort();
  root = pattern;
  // Registered after the static path was constructed, so at exit it runs before that path is
  // destroyed.
  std::atexit(removeRoot);

  zhost::testing::setUserFolder((root / "home").string());
  zhost::testing::resetHost();
  if (!zhost::testing::registerLinkedPlugIn(PluginID(0xA7A00))) std::abort();
  zhost::testing::setHomeFolder((root / "host-home").string());
  const std::filesystem::path processFolder = root / "home" / "zolt-dtp" / "indesign";
  std::filesystem::create_directories(processFolder / "logs");
  writeFile(processFolder / "inZOLTLogOptions.xml", "<dtpLogOptions>\n</dtpLogOptions>\n");
  dtpLog::getInstance().initialise();
  // Retries and export polls do not wait.
  SoapRetryCounter::setWaitFunction([](int) {});
  dtpObjectRetrievalInterface::setExportWaitFunction([](int) {});
  zhost::testing::setSleep([](std::chrono::milliseconds) {});
  return root;
}

void endInput() { zhost::testing::clearAlerts(); }

std::wstring wideText(const std::uint8_t* data, std::size_t size) {
  // Well-formed UTF-8 sequences give their character, so that the fuzzer can
  // reach the non-ASCII quotes; any other byte stands for itself.
  std::wstring out;
  out.reserve(size);
  std::size_t i = 0;
  while (i < size) {
    const std::uint8_t lead = data[i];
    // A lead of 0xF5 or more gets length 3 here, but the `lead < 0xF5` test below rejects it and
    // it stands for itself.
    const std::size_t length = lead >= 0xF0 && lead < 0xF5 ? 4 : lead >= 0xE0 ? 3 : lead >= 0xC2 && lead < 0xE0 ? 2 : 1;
    // The bytes E2 80 9C give 0x02, then 0x80, then 0x201C, a curly quote.
    char32_t c = length == 1 ? lead : length == 2 ? lead & 0x1F : length == 3 ? lead & 0x0F : lead & 0x07;
    bool wellFormed = length > 1 && i + length <= size && lead < 0xF5;
    for (std::size_t k = 1; wellFormed && k < length; ++k) {
      if ((data[i + k] & 0xC0) != 0x80) wellFormed = false;
      c = (c << 6) | (data[i + k] & 0x3F);
    }
    // F4 90 80 80 would give 0x110000 and is refused, as are surrogates. Then only the lead is
    // consumed, and the bytes after it are examined afresh.
    if (wellFormed && c <= 0x10FFFF && !(c >= 0xD800 && c <= 0xDFFF)) {
      out += static_cast<wchar_t>(c);
      i += length;
    } else {
      out += static_cast<wchar_t>(lead);
      ++i;
    }
  }
  return out;
}

std::string bytes(const std::uint8_t* data, std::size_t size) {
  return std::string(reinterpret_cast<const char*>(data), size);
}

std::vector<std::string> parts(const std::uint8_t* data, std::size_t size, std::size_t limit) {
  const std::string all = bytes(data, size);
  const std::string separator = "\n----\n";
  std::vector<std::string> out;
  std::size_t position = 0;
  // One place stays reserved for the rest: with a limit of 2, three pieces come back as the first
  // and the other two still joined by their separator.
  while (out.size() + 1 < limit) {
    std::size_t found = all.find(separator, position);
    if (found == std::string::npos) break;
    out.push_back(all.substr(position, found - position));
    position = found + separator.size();
  }
  // Added even when empty, so empty input yields one empty part.
  out.push_back(all.substr(position));
  return out;
}

void writeFile(const std::filesystem::path& path, const std::string& bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

}  // namespace zfuzz
