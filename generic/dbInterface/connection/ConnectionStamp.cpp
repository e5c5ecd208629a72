#include "ConnectionStamp.h"

#include <chrono>
#include <fstream>
#include <iterator>
#include <sys/stat.h>

#include <openssl/evp.h>

#include "dtpDBConnection.h"
#include "dtpZOLTStringUtils.h"

namespace {

// File times come from a coarse clock; two writes closer together than this
// may leave the same times behind.
constexpr std::int64_t kTimeResolution = 2'000'000'000;  // nanoseconds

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

std::int64_t now() {
  return std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::system_clock::now().time_since_epoch())
      .count();
}

}  // namespace

ConnectionStamp::FileState ConnectionStamp::stateOf(const std::string& path) {
  FileState state;
  struct stat info {};
  if (path.empty() || ::stat(path.c_str(), &info) != 0) return state;
  state.exists = true;
  state.device = info.st_dev;
  state.inode = info.st_ino;
  state.size = static_cast<std::uint64_t>(info.st_size);
  state.modified = info.st_mtim.tv_sec * 1'000'000'000LL + info.st_mtim.tv_nsec;
  state.changed = info.st_ctim.tv_sec * 1'000'000'000LL + info.st_ctim.tv_nsec;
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
  young = bundle.exists && now() - bundle.changed < kTimeResolution;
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
  if (now() - bundle.changed >= kTimeResolution) young = false;
  return true;
}
