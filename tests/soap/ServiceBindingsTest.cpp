// Bindings without a call context answer SOAP_EOM and leave the result slot.
#include <gtest/gtest.h>

#include "AttributeGroupWSSoapBinding.h"
#include "ConversionWSSoapBinding.h"
#include "ObjectTypeWSSoapBinding.h"
#include "ObjectWriteWSBinding.h"
#include "ReferenceTypeWSSoapBinding.h"
#include "SoapNamespaces.h"
#include "TableTypeWSSoapBinding.h"
#include "VersionWSSoapBinding.h"
#include "WfmWSSoapBinding.h"

namespace {

// Binding and Result are named by the caller and Call is deduced from the lambda. Result must be
// the operation's exact result type, because a reference to a pointer takes no conversion; a wrong
// one does not compile.
template <class Binding, class Result, class Call>
void expectEomWithoutContext(Call call) {
  Binding b;
  // The binding's own context is freed here because clearing the pointer would otherwise leak it;
  // the null then stands for a binding that never got one.
  zoltSoapFreeContext(b.soap);
  b.soap = nullptr;
  // Any non-null address serves as the marker, since it is only compared and never dereferenced.
  // Starting from null could not tell an untouched slot from one the call had cleared.
  Result* const marker = reinterpret_cast<Result*>(&b);
  Result* slot = marker;
  EXPECT_EQ(call(b, slot), SOAP_EOM);
  // This differs from a call that fails while reading its reply, where the slot is set to null.
  EXPECT_EQ(slot, marker);
}

}  // namespace

TEST(ServiceBindings, CatalogueOperationsWithoutContext) {
  using AG = AttributeGroupWSSoapBinding;
  // The request arguments are null or empty throughout, so an operation that used them before
  // checking its context would crash here instead of answering.
  expectEomWithoutContext<AG, attrib__AttributeGroupDetail>(
      [](AG& b, auto*& r) { return b.getAttributeGroup(nullptr, "", "", "", false, r); });
  expectEomWithoutContext<AG, attrib__AttributeList>(
      [](AG& b, auto*& r) { return b.getAttributeDetails(nullptr, "", "", nullptr, r); });
  expectEomWithoutContext<AG, attrib__TransformList>(
      [](AG& b, auto*& r) { return b.getTransformations(nullptr, "", "", "", true, r); });
  expectEomWithoutContext<AG, attrib__AttributeList>(
      [](AG& b, auto*& r) { return b.getRefAttributes(nullptr, "", "", "", r); });
  expectEomWithoutContext<AG, attrib__AllTransformList>(
      [](AG& b, auto*& r) { return b.getAllTransformations(nullptr, "", "", r); });
  expectEomWithoutContext<AG, attrib__AttributeGroupDetail>(
      [](AG& b, auto*& r) { return b.getPathToAttribute(nullptr, "", "", "", r); });
  expectEomWithoutContext<AG, attrib__AttributeGroupDetail>(
      [](AG& b, auto*& r) { return b.getPathToAttributeGroup(nullptr, "", "", "", r); });

  // These bindings are used only once or twice, so the lambdas take the binding as auto and need
  // no alias.
  expectEomWithoutContext<ConversionWSSoapBinding, conv__ConvDetailArray>(
      [](auto& b, auto*& r) { return b.getConvDetail(nullptr, "InDesign", r); });
  expectEomWithoutContext<ObjectTypeWSSoapBinding, objt__ObjectUserTypeIconArray>(
      [](auto& b, auto*& r) { return b.getObjectUserTypeIcon(nullptr, nullptr, false, r); });
  expectEomWithoutContext<ObjectTypeWSSoapBinding, objt__UserTypeDetail>(
      [](auto& b, auto*& r) { return b.getUserTypeDetail(nullptr, "", "", "", r); });

  using RT = ReferenceTypeWSSoapBinding;
  using RTList = refType__ReferenceTypeDetailList;
  // The four operations share one result type, so the compiler cannot catch a mix-up between them;
  // each is called by its own name.
  expectEomWithoutContext<RT, RTList>([](RT& b, auto*& r) { return b.getAssetReferenceTypeDetailList(nullptr, "", r); });
  expectEomWithoutContext<RT, RTList>(
      [](RT& b, auto*& r) { return b.getProductReferenceTypeDetailList(nullptr, "", r); });
  expectEomWithoutContext<RT, RTList>(
      [](RT& b, auto*& r) { return b.getClassificationReferenceTypeDetailList(nullptr, "", r); });
  expectEomWithoutContext<RT, RTList>(
      [](RT& b, auto*& r) { return b.getEntityReferenceTypeDetailList(nullptr, "", r); });

  expectEomWithoutContext<TableTypeWSSoapBinding, tableType__TableTypeDetailArray>(
      [](auto& b, auto*& r) { return b.getList(nullptr, "", "", "", r); });
  expectEomWithoutContext<VersionWSSoapBinding, version__VersionDetailArray>(
      [](auto& b, auto*& r) { return b.getMapping(nullptr, nullptr, r); });
}

TEST(ServiceBindings, WorkflowAndWriteOperationsWithoutContext) {
  expectEomWithoutContext<WfmWSSoapBinding, wfm__TaskInfoArray>(
      [](auto& b, auto*& r) { return b.getTaskList(nullptr, "", r); });
  expectEomWithoutContext<WfmWSSoapBinding, wfm__TaskInfoStatus>(
      [](auto& b, auto*& r) { return b.lockTask(nullptr, "", r); });
  // The null before the slot is an argument of the operation, not the result; the slot is the last
  // parameter in each of these calls.
  expectEomWithoutContext<WfmWSSoapBinding, wfm__TaskInfoStatus>(
      [](auto& b, auto*& r) { return b.releaseTask(nullptr, "", false, nullptr, r); });

  expectEomWithoutContext<ObjectWriteWSBinding, objw__ObjectWriteDetail>(
      [](auto& b, auto*& r) { return b.write(nullptr, nullptr, r); });
  expectEomWithoutContext<ObjectWriteWSBinding, objw__ObjectWriteDetail>(
      [](auto& b, auto*& r) { return b.preDocumentWrite(nullptr, nullptr, "", r); });
  // The result here is a plain string, not a generated record, and the slot must be left alone in
  // the same way.
  expectEomWithoutContext<ObjectWriteWSBinding, std::string>(
      [](auto& b, auto*& r) { return b.documentWrite(nullptr, nullptr, r); });
}
