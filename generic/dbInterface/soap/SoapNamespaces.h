#pragma once

#include "stdsoap2.h"

// The one namespace table of every service binding (sixteen rows). The
// runtime library looks the table up under the name "namespaces".
extern SOAP_NMAC struct Namespace namespaces[];
extern struct Namespace* const soap_namespaces;

// A new call context with the default modes and the table installed when the
// runtime gave it none; null when the runtime cannot create one.
struct soap* zoltSoapNewContext();

// Deletes every object of the context, ends it and frees it; null is allowed.
void zoltSoapFreeContext(struct soap* soap);
