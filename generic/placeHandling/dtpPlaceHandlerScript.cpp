// The diagnostic place script written to the log before a placement.

#include "dtpPlaceHandler.h"

void dtpPlaceHandler::writePlaceScript(dtpDocument* /*document*/, dtpPlaceData& /*placeData*/) {
  // Not written yet: the log category only switches it on.
}
