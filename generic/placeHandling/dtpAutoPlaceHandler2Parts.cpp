#include "dtpAutoPlaceHandler2.h"

// Neutral body until the document parts are filled in: nothing is stored.

void dtpAutoPlaceHandler2::handleSaveDocToDB() {}
