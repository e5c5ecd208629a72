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

// The contexts of the service bindings. A context given back keeps its open
// connection and TLS client context for a later binding when the transport,
// which alone knows what they were made for, says it may; otherwise, or when
// a few are kept already, it is freed. Every object of the call is deleted
// either way. The transport checks a kept context's settings when it prepares
// the next call on it.
struct soap* zoltSoapTakeCallContext();
void zoltSoapReturnCallContext(struct soap* soap);
using ZoltSoapContextKeeper = bool (*)(struct soap*);
void zoltSoapSetContextKeeper(ZoltSoapContextKeeper keeper);
// Frees every kept context, closing its connection.
void zoltSoapFreeKeptContexts();
