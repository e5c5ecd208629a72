#pragma once

struct soap;

// Settings of every new call context that keep the runtime off the paths it
// handles unsafely: a reply element whose id was defined or referenced before
// is refused with SOAP_DUPLICATE_ID before the runtime's own checks (which copy
// the id onto itself) are reached.
void zoltSoapLimitContext(struct soap* soap);
