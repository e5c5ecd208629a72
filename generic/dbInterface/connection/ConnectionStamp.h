#pragma once
// What a kept connection and its TLS client context were made with: server,
// credentials, token and proxy (as a digest, so no secret is kept twice), and
// the CA bundle file the server was verified against. Anything else means a
// new connection and a new TLS client context.

#include <cstdint>
#include <functional>
#include <string>

class dtpDBConnection;

class ConnectionStamp {
 public:
  // mode: whatever else the connection depends on (for example playback).
  // bundlePath: empty without TLS. Take the stamp before the bundle is loaded,
  // so that a change while loading shows as a change.
  void take(const dtpDBConnection& connection, const std::string& mode, const std::string& bundlePath);
  // False when nothing was taken, or anything differs. A bundle file is known
  // by its identity (device, inode, size, times) and, while it is too young for
  // its times to tell two writes apart, by its content.
  bool matches(const dtpDBConnection& connection, const std::string& mode, const std::string& bundlePath);
  void clear() { taken = false; }

  // The clock a bundle's age is read by, in nanoseconds since the epoch
  // (tests); an empty function restores the system clock.
  static void setClockForTesting(std::function<std::int64_t()> clock);

 private:
  struct FileState {
    bool exists = false;
    std::uint64_t device = 0, inode = 0, size = 0;
    std::int64_t modified = 0, changed = 0;  // nanoseconds
    bool operator==(const FileState&) const = default;
  };
  static FileState stateOf(const std::string& path);
  static std::string digest(const dtpDBConnection& connection, const std::string& mode, const std::string& bundlePath);

  bool taken = false;
  std::string settings;
  FileState bundle;
  bool young = false;      // bundle's times too recent to tell writes apart
  std::string content;     // digest of the bundle's content while young
};
