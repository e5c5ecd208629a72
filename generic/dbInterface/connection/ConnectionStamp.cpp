#include "ConnectionStamp.h"

#include <algorithm>
#include <chrono>
#include <ctime>
#include <fstream>
#include <iterator>
#include <sys/stat.h>

#include <openssl/evp.h>

#include "dtpDBConnection.h"
#include "dtpZOLTStringUtils.h"

namespace {

constexpr std::int64_t kSecond = 1'000'000'000;  // nanoseconds

// How close together two writes may come and still leave the same times
// behind. Times with a fraction of a second come from the system's coarse
// clock (twice its tick, for the lag between that clock and ours); whole
// seconds may be a file system's own rounding, as coarse as two seconds.
std::int64_t timeResolution(std::int64_t modified, std::int64_t changed) {
  constexpr std::int64_t kWholeSeconds = 2 * kSecond, kLeast = 10'000'000;
  if (modified % kSecond == 0 && changed % kSecond == 0) return kWholeSeconds;
  timespec tick{};
  if (::clock_getres(CLOCK_REALTIME_COARSE, &tick) != 0) return kWholeSeconds;
  return std::max(kLeast, 2 * (tick.tv_sec * kSecond + tick.tv_nsec));
}

std::string sha256(const std::string& bytes) {
  unsigned char out[EVP_MAX_MD_SIZE];
  unsigned int length = 0;
  if (EVP_Digest(bytes.data(), bytes.size(), out, &length, EVP_sha256(), nullptr) != 1) return bytes;
  return std::string(reinterpret_cast<const char*>(out), length);
}

// Each field with its length, so that no two records run together alike.
void append(std::string& record, const std::string& field) {
  record += std::to_string(field.size());
  record += ':';
  record += field;
}

std::string contentDigest(const std::string& path) {
  std::ifstream file(path, std::ios::binary);
  std::string bytes((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
  return sha256(bytes);
}

std::function<std::int64_t()>& testClock() {
  static std::function<std::int64_t()> clock;
  return clock;
}

std::int64_t now() {
  if (testClock()) return testClock()();
  return std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::system_clock::now().time_since_epoch())
      .count();
}

}  // namespace

void ConnectionStamp::setClockForTesting(std::function<std::int64_t()> clock) { testClock() = std::move(clock); }

ConnectionStamp::FileState ConnectionStamp::stateOf(const std::string& path) {
  FileState state;
  struct stat info {};
  if (path.empty() || ::stat(path.c_str(), &info) != 0) return state;
  state.exists = true;
  state.device = info.st_dev;
  state.inode = info.st_ino;
  state.size = static_cast<std::uint64_t>(info.st_size);
  state.modified = info.st_mtim.tv_sec * kSecond + info.st_mtim.tv_nsec;
  state.changed = info.st_ctim.tv_sec * kSecond + info.st_ctim.tv_nsec;
  return state;
}

std::string ConnectionStamp::digest(const dtpDBConnection& connection, const std::string& mode,
                                    const std::string& bundlePath) {
  std::string record;
  append(record, dtpZOLTStringUtils::toUTF8(connection.serverURL));
  append(record, dtpZOLTStringUtils::toUTF8(connection.userName));
  append(record, connection.password);
  append(record, connection.accessToken);
  append(record, dtpZOLTStringUtils::toUTF8(connection.proxyHost));
  append(record, std::to_string(connection.proxyPort));
  append(record, dtpZOLTStringUtils::toUTF8(connection.proxyUser));
  append(record, connection.proxyPassword);
  append(record, mode);
  append(record, bundlePath);
  return sha256(record);
}

void ConnectionStamp::take(const dtpDBConnection& connection, const std::string& mode, const std::string& bundlePath) {
  taken = true;
  settings = digest(connection, mode, bundlePath);
  bundle = stateOf(bundlePath);
  young = bundle.exists && now() - bundle.changed < timeResolution(bundle.modified, bundle.changed);
  content = young ? contentDigest(bundlePath) : std::string();
}

bool ConnectionStamp::matches(const dtpDBConnection& connection, const std::string& mode,
                              const std::string& bundlePath) {
  if (!taken || digest(connection, mode, bundlePath) != settings) return false;
  FileState current = stateOf(bundlePath);
  if (!(current == bundle)) return false;
  if (!young) return true;
  if (contentDigest(bundlePath) != content) return false;
  // Seen unchanged after its times became telling: any later write shows in them.
  if (now() - bundle.changed >= timeResolution(bundle.modified, bundle.changed)) young = false;
  return true;
}
