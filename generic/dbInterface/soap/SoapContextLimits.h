#pragma once

#include <cstddef>

struct soap;

// Settings of every new call context that keep the runtime off the paths it
// handles unsafely: a reply element whose id was defined or referenced before
// is refused with SOAP_DUPLICATE_ID before the runtime's own checks (which copy
// the id onto itself) are reached.
void zoltSoapLimitContext(struct soap* soap);

// Replies longer than a bound, or with more attributes on an element (or twice
// as many attribute names in all) than a bound, are refused as they arrive (SOAP_LENGTH,
// SOAP_OCCURS), before the runtime's parsing, whose cost grows with the square
// of their number, reaches them.
void zoltSoapBoundReplies(struct soap* soap);
// Lowers the bounds, so that tests and fuzz inputs stay small.
void zoltSoapSetReplyBoundsForTesting(std::size_t bytes, std::size_t attributes);
