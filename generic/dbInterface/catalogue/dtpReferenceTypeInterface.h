#pragma once
// Client of the server's ReferenceTypeWS: the asset, product, classification
// and entity reference types of a context, each kind caching the list of the
// last context asked for until the connection changes.

#include <memory>
#include <vector>

#include "Observer.h"
#include "dtpAttributeDetail.h"
#include "dtpContextID.h"

class dtpReferenceTypeInterface : public Observer {
 public:
  static dtpReferenceTypeInterface& getInstance();
  // Drops the instance and the four lists (defined by the tests).
  static void resetForTesting();

  ~dtpReferenceTypeInterface() override;
  void update(Subject* subject) override;

  // The reference stays valid until the next request of the same kind or the
  // next connection change.
  const std::vector<dtpAttributeDetail>& getAssetReferenceTypeList(const dtpContextID& context);
  const std::vector<dtpAttributeDetail>& getProductReferenceTypeList(const dtpContextID& context);
  const std::vector<dtpAttributeDetail>& getClassificationReferenceTypeList(const dtpContextID& context);
  const std::vector<dtpAttributeDetail>& getEntityReferenceTypeList(const dtpContextID& context);

 private:
  dtpReferenceTypeInterface();
  static std::unique_ptr<dtpReferenceTypeInterface>& instanceSlot();
};
