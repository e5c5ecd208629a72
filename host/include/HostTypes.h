#pragma once
// Basic scalar types and identifiers of the stand-in host.

#include <cstdint>
#include <functional>

typedef int8_t int8;
typedef uint8_t uint8;
typedef int16_t int16;
typedef uint16_t uint16;
typedef int32_t int32;
typedef uint32_t uint32;
typedef int64_t int64;
typedef uint64_t uint64;
typedef bool bool16;
typedef uint16_t UTF16TextChar;
typedef char32_t UTF32TextChar;

constexpr bool kTrue = true;
constexpr bool kFalse = false;
#ifndef nil
#define nil nullptr
#endif

// Exported from zhost (the host's own symbols); plug-ins are built hidden.
#define ZHOST_API __attribute__((visibility("default")))

namespace zhost {
enum class IDKind { kInterface, kClass, kImplementation, kWidget, kAction, kPlugin, kCount };

// One kind of identifier. Kinds never convert into each other: the plug-ins use
// the same number for an interface, a class and an implementation.
template <IDKind K>
class HostID {
 public:
  constexpr HostID() = default;
  constexpr HostID(uint32 value) : fValue(value) {}  // NOLINT: numbers are IDs
  constexpr uint32 Get() const { return fValue; }
  constexpr bool operator==(const HostID&) const = default;
  constexpr auto operator<=>(const HostID&) const = default;

 private:
  uint32 fValue = 0;
};
}  // namespace zhost

typedef zhost::HostID<zhost::IDKind::kInterface> PMIID;
typedef zhost::HostID<zhost::IDKind::kClass> ClassID;
typedef zhost::HostID<zhost::IDKind::kImplementation> ImplementationID;
typedef zhost::HostID<zhost::IDKind::kWidget> WidgetID;
typedef zhost::HostID<zhost::IDKind::kAction> ActionID;
typedef zhost::HostID<zhost::IDKind::kPlugin> PluginID;

constexpr PMIID kInvalidInterfaceID{0};
constexpr ClassID kInvalidClass{0};
constexpr ImplementationID kInvalidImpl{0};

// A 32-bit object number inside one database; 0 is no object.
class UID {
 public:
  constexpr UID() = default;
  constexpr UID(uint32 value) : fValue(value) {}  // NOLINT
  constexpr uint32 Get() const { return fValue; }
  constexpr bool operator==(const UID&) const = default;
  constexpr auto operator<=>(const UID&) const = default;

 private:
  uint32 fValue = 0;
};
constexpr UID kInvalidUID{0};

typedef int32 ErrorCode;
constexpr ErrorCode kSuccess = 0;
constexpr ErrorCode kFailure = 1;
constexpr ErrorCode kCancel = 2;

template <zhost::IDKind K>
struct std::hash<zhost::HostID<K>> {
  size_t operator()(const zhost::HostID<K>& id) const noexcept { return std::hash<uint32>()(id.Get()); }
};
