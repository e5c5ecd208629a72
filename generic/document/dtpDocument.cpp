#include "dtpDocument.h"

#include "dtpDocumentHelper.h"

dtpDocument::~dtpDocument() { delete fHelper; }
