/*
 * Keeps four independent lists of reference types, one for each kind, and loads them from the
 * reference type service on demand. The kinds are file-level ReferenceInterface objects that
 * differ in their label and in the SOAP operation they call; the public class picks the kind and
 * passes the context on. A request is answered from the kind's own list while the context stays
 * the same, and otherwise goes through performSoapCall and a conversion into attribute details.
 * The singleton observes dtpDBInterface and clears all four kinds when it is notified.
 */
#include "dtpReferenceTypeInterface.h"

#include <memory>
#include <string>

#include "ReferenceTypeWSSoapBinding.h"
#include "SoapCallRetry.h"
#include "UserDetailHolder.h"
#include "dtpDBInterface.h"
#include "dtpInterfaceUtils.h"
#include "dtpLogFunctions.h"
#include "dtpZOLTStringUtils.h"

namespace {

using ListOperation = int (ReferenceTypeWSSoapBinding::*)(refType__UserDetail*, std::string,
                                                          refType__ReferenceTypeDetailList*&);

// One kind of reference type: its label, its SOAP operation and the list of
// the context asked for last.
class ReferenceInterface {
 public:
  // The label pointer is stored as it is, so it must point to text that lives as long as the
  // object; the four kinds pass string literals.
  ReferenceInterface(const wchar_t* label, ListOperation operation) : label(label), operation(operation) {}

  // needsLoad has to be set as well as the context reset: a later request with an empty context ID
  // would equal the reset context and be answered from the empty list without a call.
  void clear() {
    needsLoad = true;
    items.clear();
    context = dtpContextID();
  }
  const wchar_t* getLabel() const { return label; }
  const std::vector<dtpAttributeDetail>& getReferenceTypeList(const dtpContextID& wanted);

 private:
  refType__ReferenceTypeDetailList* performSoapCall(ReferenceTypeWSSoapBinding& binding,
                                                    refType__UserDetail* userDetail, std::string displayContext);

  const wchar_t* label;
  // A pointer to a member function of the binding, which lets the four kinds share all the loading
  // code.
  ListOperation operation;
  std::vector<dtpAttributeDetail> items;
  bool needsLoad = true;
  dtpContextID context;
};

ReferenceInterface assetKind(L"getAssetReferenceTypeList: ",
                             &ReferenceTypeWSSoapBinding::getAssetReferenceTypeDetailList);
ReferenceInterface productKind(L"getProductReferenceTypeList: ",
                               &ReferenceTypeWSSoapBinding::getProductReferenceTypeDetailList);
ReferenceInterface classificationKind(L"getClassificationReferenceTypeList: ",
                                      &ReferenceTypeWSSoapBinding::getClassificationReferenceTypeDetailList);
ReferenceInterface entityKind(L"getEntityReferenceTypeList: ",
                              &ReferenceTypeWSSoapBinding::getEntityReferenceTypeDetailList);

// A new kind has to be added to this list, or it would keep its items across a connection change.
void clearAllKinds() {
  for (ReferenceInterface* kind : {&assetKind, &productKind, &classificationKind, &entityKind}) kind->clear();
}

const std::vector<dtpAttributeDetail>& ReferenceInterface::getReferenceTypeList(const dtpContextID& wanted) {
  // Asking for A, A, B, A loads three times: the second request is answered from items, but B
  // replaces A as the remembered context, so the last one loads again.
  if (!needsLoad && context.getID() == wanted.getID()) return items;
  // Recorded before the connection test: without a connection this context
  // keeps the list as it is until the next connection change.
  needsLoad = false;
  context.setID(wanted.getID());
  const dtpDBConnection& connection = dtpDBInterface::getInstance().getConnection();
  if (!connection.isUsable()) return items;

  // gSOAP keeps the data it deserializes with the soap context, so the binding has to live until
  // the reply has been converted.
  ReferenceTypeWSSoapBinding binding;
  getEndpoint(binding.endpoint, connection, binding.soap, "getReferenceTypeList", L"");
  UserDetailHolder<refType__UserDetail> user(connection, binding.soap);
  const refType__ReferenceTypeDetailList* reply =
      performSoapCall(binding, &user.userDetail, dtpZOLTStringUtils::toUTF8(wanted.getID()));
  if (!reply) return items;
  // The list is built aside and moved in at the end, so items changes in one step after the whole
  // reply has been read.
  std::vector<dtpAttributeDetail> loaded;
  loaded.reserve(reply->referenceTypeDetails.size());
  for (const refType__ReferenceTypeDetail* entry : reply->referenceTypeDetails) {
    // Nil entries are left out, so the list can be shorter than the reply and the reserved size is
    // an upper bound.
    if (!entry) continue;
    loaded.emplace_back(dtpAttribID(dtpZOLTStringUtils::fromUTF8(entry->id)),
                        dtpZOLTStringUtils::fromUTF8(entry->name));
  }
  items = std::move(loaded);
  return items;
}

refType__ReferenceTypeDetailList* ReferenceInterface::performSoapCall(ReferenceTypeWSSoapBinding& binding,
                                                                      refType__UserDetail* userDetail,
                                                                      std::string displayContext) {
  refType__ReferenceTypeDetailList* result = nullptr;
  // The operation takes its context string by value, so each attempt gets a fresh copy and
  // displayContext is unchanged for the next one.
  const int status =
      callWithRetries(binding.soap, [&] { return (binding.*operation)(userDetail, displayContext, result); });
  if (status != SOAP_OK) {
    // The fault text is read from the soap context, so it is logged here while the binding still
    // holds the failed call.
    if (binding.soap) dtpLogErrorAlert(DTP_SRC, "%s", getSoapFaultText(binding.soap).c_str());
    return nullptr;
  }
  return result;
}

}  // namespace

std::unique_ptr<dtpReferenceTypeInterface>& dtpReferenceTypeInterface::instanceSlot() {
  static std::unique_ptr<dtpReferenceTypeInterface> instance;
  return instance;
}

// Attaching happens once, on creation. The lists belong to the file-level kinds, so creating the
// instance neither fills nor clears them.
dtpReferenceTypeInterface& dtpReferenceTypeInterface::getInstance() {
  auto& slot = instanceSlot();
  if (!slot) {
    slot.reset(new dtpReferenceTypeInterface());
    slot->attach(&dtpDBInterface::getInstance());
  }
  return *slot;
}

dtpReferenceTypeInterface::dtpReferenceTypeInterface() = default;
dtpReferenceTypeInterface::~dtpReferenceTypeInterface() = default;

// The address comparison limits clearing to notifications from the connection subject.
void dtpReferenceTypeInterface::update(Subject* subject) {
  if (subject == &dtpDBInterface::getInstance()) clearAllKinds();
}

// This and the three methods below return a reference to the vector of their kind. The kinds do
// not affect each other: asking here for context A and for products of context B keeps both lists
// loaded.
const std::vector<dtpAttributeDetail>& dtpReferenceTypeInterface::getAssetReferenceTypeList(
    const dtpContextID& context) {
  return assetKind.getReferenceTypeList(context);
}

const std::vector<dtpAttributeDetail>& dtpReferenceTypeInterface::getProductReferenceTypeList(
    const dtpContextID& context) {
  return productKind.getReferenceTypeList(context);
}

const std::vector<dtpAttributeDetail>& dtpReferenceTypeInterface::getClassificationReferenceTypeList(
    const dtpContextID& context) {
  return classificationKind.getReferenceTypeList(context);
}

const std::vector<dtpAttributeDetail>& dtpReferenceTypeInterface::getEntityReferenceTypeList(
    const dtpContextID& context) {
  return entityKind.getReferenceTypeList(context);
}
