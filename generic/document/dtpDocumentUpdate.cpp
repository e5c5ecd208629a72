#include "dtpDocument.h"
#include "dtpLogFunctions.h"
#include "dtpObjectDetailRequest.h"
#include "dtpPageItemIterator.h"

// Filled in with the document update: update, frame-update data, tidying and frame IDs.

bool dtpDocument::update(const dtpUpdateOptions& /*options*/) { return true; }

dtpPageItemIteratorFilter dtpDocument::getUpdateIteratorFilter(const dtpUpdateOptions& /*options*/,
                                                               bool /*forText*/) {
  return dtpPageItemIteratorFilter();
}

bool dtpDocument::updateIteratorItems(std::unique_ptr<dtpPageItemIterator> /*iterator*/,
                                      const dtpUpdateOptions& /*options*/) {
  return true;
}

std::vector<dtpObjectDetailRequest> dtpDocument::getFrameUpdateQueries() { return {}; }

void dtpDocument::tidyTags() {
  if (!fHelper) {
    dtpLogMessage(DTP_SRC, kLogError, "Document helper is null");
    return;
  }
  fHelper->tidyTags();
}

bool dtpDocument::canSetFrameID(const dtpPageItem* /*item*/, const std::wstring& /*frameID*/) { return false; }

bool dtpDocument::ensureUniqueFrameIDs() { return false; }
