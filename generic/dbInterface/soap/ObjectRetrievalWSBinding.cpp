/*
 * Carries object queries to the server over SOAP, among them lists, paths, searches, mount
 * settings and plan states. Each method makes one blocking call through its generated stub and
 * returns the stub's status unchanged. The calls share the context held in soap, so one binding
 * must not be used from two threads at once, and results last no longer than that context.
 */
#include "ObjectRetrievalWSBinding.h"

#include "SoapNamespaces.h"

ObjectRetrievalWSBinding::ObjectRetrievalWSBinding()
    : soap(zoltSoapNewContext()), endpoint("http://serverip:80/IntegrationAPI/ObjectRetrievalWS") {}

// Frees the context that holds the replies, so pointers obtained through result dangle from here
// on.
ObjectRetrievalWSBinding::~ObjectRetrievalWSBinding() { zoltSoapFreeContext(soap); }

int ObjectRetrievalWSBinding::getObjectList(obj__UserDetail* userDetail, obj__ObjectDetailRetrieverArray* retrievers,
                                            obj__AssetDetailArray* assetDetails, obj__ObjectDetailArray*& result) {
  // Tested before the stub runs because gSOAP writes to the context at once and would dereference
  // a null one; the early return leaves result untouched, so it still holds whatever the caller
  // set.
  if (!soap) return SOAP_EOM;
  return soap_call_obj__getObjectList(soap, endpoint, nullptr, userDetail, retrievers, assetDetails, result);
}

int ObjectRetrievalWSBinding::getPathsToObject(obj__UserDetail* userDetail, obj__ObjectDetailRetriever* retriever,
                                               obj__ObjectPathArray*& result) {
  if (!soap) return SOAP_EOM;
  return soap_call_obj__getPathsToObject(soap, endpoint, nullptr, userDetail, retriever, result);
}

int ObjectRetrievalWSBinding::search(obj__UserDetail* userDetail, obj__SearchParameters* parameters,
                                     obj__SearchResult*& result) {
  if (!soap) return SOAP_EOM;
  return soap_call_obj__search(soap, endpoint, nullptr, userDetail, parameters, result);
}

int ObjectRetrievalWSBinding::getMountSettings(obj__UserDetail* userDetail, obj__MountRequest* mountRequest,
                                               obj__AssetDetailArray* assetDetails, obj__MountResponse*& result) {
  if (!soap) return SOAP_EOM;
  return soap_call_obj__getMountSettings(soap, endpoint, nullptr, userDetail, mountRequest, assetDetails, result);
}

int ObjectRetrievalWSBinding::tableMount(obj__UserDetail* userDetail, obj__ObjectDetailRetriever* objectDetail,
                                         obj__TableMounted* tableMounted, obj__TableMountedResponse*& result) {
  if (!soap) return SOAP_EOM;
  return soap_call_obj__tableMount(soap, endpoint, nullptr, userDetail, objectDetail, tableMounted, result);
}

// Shares the plan list and response types with getPlanState, but gives the scope as a single
// publication ID where that method takes a document and a section.
int ObjectRetrievalWSBinding::checkPlansForPublication(obj__UserDetail* userDetail, const std::string& publicationID,
                                                       obj__PagePlanStateList* planList,
                                                       obj__GetPlanStateResponse*& result) {
  if (!soap) return SOAP_EOM;
  return soap_call_obj__checkPlansForPublication(soap, endpoint, nullptr, userDetail, publicationID, planList, result);
}

// documentID and sectionID have the same type and are sent in this order, so swapping them
// compiles and asks about the wrong plans.
int ObjectRetrievalWSBinding::getPlanState(obj__UserDetail* userDetail, const std::string& documentID,
                                           const std::string& sectionID, obj__PagePlanStateList* planList,
                                           obj__GetPlanStateResponse*& result) {
  if (!soap) return SOAP_EOM;
  return soap_call_obj__getPlanState(soap, endpoint, nullptr, userDetail, documentID, sectionID, planList, result);
}

int ObjectRetrievalWSBinding::getNodeFilters(obj__UserDetail* userDetail, obj__GetNodeFiltersResponse*& result) {
  if (!soap) return SOAP_EOM;
  return soap_call_obj__getNodeFilters(soap, endpoint, nullptr, userDetail, result);
}

int ObjectRetrievalWSBinding::typeAheadSearch(obj__UserDetail* userDetail, obj__TypeAheadParams* parameters,
                                              obj__TypeAheadResponse*& result) {
  if (!soap) return SOAP_EOM;
  return soap_call_obj__typeAheadSearch(soap, endpoint, nullptr, userDetail, parameters, result);
}
