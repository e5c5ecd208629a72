#pragma once

#include <cstddef>
#include <cstdint>

struct soap;

// Settings of every new call context that keep the runtime off the paths it
// handles unsafely: a reply element that refers to another (the server's
// replies never do) is refused with SOAP_OCCURS, one whose id was defined
// before with SOAP_DUPLICATE_ID, before the runtime's own checks (which copy
// the id onto itself) are reached.
void zoltSoapLimitContext(struct soap* soap);

// Replies longer than a bound, with more attributes on an element than a
// bound, or whose attribute names would cost the runtime's parsing more work
// than their length allows are refused as the parser is about to read them
// (SOAP_LENGTH, SOAP_OCCURS), compressed replies as they inflate. Besides, the
// reply is held to a budget while it is read, its conversion included: CPU
// time (SOAP_OCCURS) and memory (SOAP_LENGTH) in proportion to the bytes the
// server sent, and no more bytes read than a ratio of those (SOAP_LENGTH).
// Either way the fault text says the server's reply was refused as too large
// or too complex.
void zoltSoapBoundReplies(struct soap* soap);

// The bound that refused the context's last reply ("memory", "CPU time", ...),
// or null.
const char* zoltSoapRefusingBound(struct soap* soap);

// The budget's terms.
struct ZoltReplyBudget {
  std::uint64_t cpuBase;      // ns
  std::uint64_t cpuPerByte;   // ns per byte sent
  std::size_t inflation;      // bytes read per byte sent
  std::size_t memoryBase;
  std::size_t memoryPerByte;  // per byte sent
};

// Lowers the bounds, so that tests and fuzz inputs stay small; the reset puts
// the real ones back.
void zoltSoapSetReplyBoundsForTesting(std::size_t bytes, std::size_t attributes, std::uint64_t work);
void zoltSoapSetReplyBudgetForTesting(const ZoltReplyBudget& budget);
void zoltSoapResetReplyBoundsForTesting();
