/*
 * Registers the ZOLT drag handler so the host can create it.
 */
#include "inZOLTTreeDDDataExHandler.h"

#include "HostRegistry.h"

ZHOST_IMPLEMENTATION(inZOLTTreeDDDataExHandler, 0xA7B04);
