/*
 * Passes a place handler's script request straight on to dtpPlaceScript.
 */
#include "dtpPlaceHandler.h"
#include "dtpPlaceScript.h"

void dtpPlaceHandler::writePlaceScript(dtpDocument* document, dtpPlaceData& placeData) {
  dtpPlaceScript::write(document, placeData);
}
