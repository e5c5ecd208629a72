#include "dtpDocument.h"
#include "dtpObjectDetailRequest.h"

// Filled in with the server documents, notes and template copies.

void dtpDocument::openDBDocument(const dtpZOLTObjectRef& /*reference*/, const dtpContextID& /*contextID*/) {}

void dtpDocument::openDocumentOfObject(const dtpObjectDetailRequest& /*request*/) {}

void dtpDocument::importNotes() {}

void dtpDocument::copyToDestination(dtpDocument& /*destination*/, int32_t /*destPageIndex*/,
                                    const std::set<dtpPageItem*>& /*items*/,
                                    const std::vector<dtpVersionDetail>& /*versions*/,
                                    const dtpLayerMap& /*layerMap*/, double /*verticalOffset*/,
                                    double /*horizontalOffset*/, std::vector<dtpPageItem*>& /*out*/) {}

void dtpDocument::getTemplateSizes(dtpZOLTDocDataHolder& record) { record = getZOLTDocData(); }
