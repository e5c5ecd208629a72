#pragma once
// A reference that belongs to a server context and may belong to a version:
// "C" its context, "W" its workspace, "VO" the version object, "VC" the
// version's context. Also used on its own to carry the version data of a page
// item, built from the item's link data.

#include "dtpRef.h"

class dtpZOLTPageItemDataHolder;

class dtpVersionedRef : public dtpRef {
 public:
  explicit dtpVersionedRef(dtpRef* parent);
  dtpVersionedRef(const dtpXMLElement& tag, dtpRef* parent);
  // The request's context, and its version record when that names a version.
  dtpVersionedRef(const dtpPlaceData& placeData, dtpRef* parent);
  dtpVersionedRef(const dtpZOLTPageItemDataHolder& linkData, dtpRef* parent);
  ~dtpVersionedRef() override;

  std::wstring getOpenTagText() const override;
  std::wstring getCloseTagText() const override;
  // Reset to the own context C, with the version record of VO.
  dtpPlaceData getPlaceData() const override;
  // C, else the version's context.
  dtpContextID getContextID() const override;
  // VC when present, else C.
  dtpContextID getVersionContextID() const override;
  bool setContextID(const dtpContextID& id) override;
  bool setVersionContextID(const dtpContextID& id) override;
  // W; a versioned reference without W works in the main workspace.
  dtpWorkspaceID getWorkspaceID() const override;
  bool setWorkspaceID(const dtpWorkspaceID& id) override;
  std::wstring getVersionID() const override;
  bool setVersionID(const std::wstring& id) override;
  // A version, a workspace and a context.
  bool isValid() const override;
  // C alone.
  virtual dtpContextID getOwnContextID() const;

  // C, W, VO and VC of another element; missing ones are removed here.
  void copyVersionAttributes(const dtpXMLElement& other);
};
