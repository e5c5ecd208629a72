// What only the tests ask of the variant plan handler, kept out of the
// plug-ins: the header declares it, the tests define it.
#include "dtpCachedDoc.h"
#include "dtpVariantFlatPlanHandler.h"

dtpDocument* dtpVariantFlatPlanHandler::getTemplateDocument() const { return fTemplateDoc.get(); }
