/*
 * Moves whole files between disk and a byte vector, each way by one of two routes picked by the
 * direct flag: bare POSIX calls or a standard file stream. Both functions first turn the wide path
 * into UTF-8, and neither keeps state between calls.
 */
#include "inZOLTAssetUtils.h"

#include <fcntl.h>
#include <unistd.h>

#include <fstream>
#include <iterator>

#include "dtpLogFunctions.h"
#include "dtpZOLTStringUtils.h"

namespace inZOLTAssetUtils {

bool writeFile(const std::wstring& path, const std::vector<unsigned char>& bytes, bool direct) {
  const std::string file = dtpZOLTStringUtils::toUTF8(path);
  if (direct) {
    int fd = ::open(file.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0666);
    if (fd < 0) return false;
    // An empty vector may have a null data pointer, so write is skipped and 0 counts as complete.
    ssize_t written = bytes.empty() ? 0 : ::write(fd, bytes.data(), bytes.size());
    if (written != static_cast<ssize_t>(bytes.size())) {
      dtpLogMessage(DTP_SRC, kLogError, "short write %zd of %zu bytes: %s\n", written, bytes.size(), file.c_str());
    }
    ::close(fd);
    return true;
  }
  std::ofstream out(file, std::ios::binary | std::ios::trunc);
  if (!out) return false;
  out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
  if (!out) dtpLogMessage(DTP_SRC, kLogError, "short write of %zu bytes: %s\n", bytes.size(), file.c_str());
  return true;
}

bool readFile(const std::wstring& path, std::vector<unsigned char>& bytes, bool direct) {
  const std::string file = dtpZOLTStringUtils::toUTF8(path);
  if (direct) {
    int fd = ::open(file.c_str(), O_RDONLY);
    if (fd < 0) return false;
    unsigned char block[1024];
    ssize_t n;
    while ((n = ::read(fd, block, sizeof(block))) > 0) bytes.insert(bytes.end(), block, block + n);
    ::close(fd);
    return true;
  }
  std::ifstream in(file, std::ios::binary);
  if (!in) return false;
  bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  return true;
}

}  // namespace inZOLTAssetUtils
