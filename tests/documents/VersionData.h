/*
 * Builds version details and layer mappings whose context and workspace IDs follow from the
 * version ID: V1 gives ctx-V1 and ws-V1, so a test can name the expected IDs without keeping the
 * records.
 */
#pragma once
// Version records of the document tests.

#include <map>
#include <string>
#include "dtpVersionDetail.h"

inline dtpVersionDetail version(const std::wstring& id, const std::map<std::wstring, dtpVersionDetail::Mapping>& mappings) {
  dtpVersionDetail detail;
  detail.versionObjectID = id;
  detail.contextID = dtpContextID(L"ctx-" + id);
  detail.workspaceID = dtpWorkspaceID(L"ws-" + id);
  detail.mappings = mappings;
  return detail;
}

inline dtpVersionDetail::Mapping owner(const std::wstring& documentLayer, const std::wstring& ownerVersion) {
  return dtpVersionDetail::Mapping(documentLayer, ownerVersion, dtpContextID(L"ctx-" + ownerVersion),
                                   dtpWorkspaceID(L"ws-" + ownerVersion));
}
