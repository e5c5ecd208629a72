#pragma once
// One version on the server: its context and workspace, and for each template
// layer the document layer and the version that owns the layer's content.

#include <map>
#include <string>

#include "dtpContextID.h"
#include "dtpServiceInterface.h"
#include "dtpWorkspaceID.h"

class dtpVersionDetail : public dtpServiceInterface {
 public:
  struct Mapping {
    Mapping() = default;
    Mapping(const std::wstring& documentLayer, const std::wstring& ownerVersionID,
            const dtpContextID& ownerContextID, const dtpWorkspaceID& ownerWorkspaceID)
        : documentLayer(documentLayer),
          ownerVersionID(ownerVersionID),
          ownerContextID(ownerContextID),
          ownerWorkspaceID(ownerWorkspaceID) {}

    std::wstring documentLayer;
    std::wstring ownerVersionID;
    dtpContextID ownerContextID;
    dtpWorkspaceID ownerWorkspaceID;
  };

  dtpVersionDetail() = default;
  dtpVersionDetail(const dtpVersionDetail&) = default;
  dtpVersionDetail(dtpVersionDetail&&) = default;
  dtpVersionDetail& operator=(const dtpVersionDetail&) = default;
  dtpVersionDetail& operator=(dtpVersionDetail&&) = default;
  ~dtpVersionDetail() = default;

  void print(FILE* stream) const override;
  std::wstring toString() const override;

  std::wstring versionObjectID;
  dtpContextID contextID;
  dtpWorkspaceID workspaceID;
  std::map<std::wstring, Mapping> mappings;  // by template layer
};
