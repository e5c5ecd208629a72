#pragma once

#include <string>

#include "soapH.h"

// Client binding of ObjectRetrievalWS: one call context for one operation and
// its retries.
class ObjectRetrievalWSBinding {
 public:
  struct soap* soap;     // owned; null when the runtime could not create one
  const char* endpoint;  // not owned; the compiled default until replaced

  ObjectRetrievalWSBinding();
  virtual ~ObjectRetrievalWSBinding();
  ObjectRetrievalWSBinding(const ObjectRetrievalWSBinding&) = delete;
  ObjectRetrievalWSBinding& operator=(const ObjectRetrievalWSBinding&) = delete;

  // Each returns the call's status (SOAP_OK or an error also kept in soap), or
  // SOAP_EOM without sending when there is no context. Absent message parts
  // are left out of the request. The result lives in the context and may be
  // null even on SOAP_OK (an empty answer).
  virtual int getObjectList(obj__UserDetail* userDetail, obj__ObjectDetailRetrieverArray* retrievers,
                            obj__AssetDetailArray* assetDetails, obj__ObjectDetailArray*& result);
  virtual int getPathsToObject(obj__UserDetail* userDetail, obj__ObjectDetailRetriever* retriever,
                               obj__ObjectPathArray*& result);
  virtual int search(obj__UserDetail* userDetail, obj__SearchParameters* parameters, obj__SearchResult*& result);
  virtual int getMountSettings(obj__UserDetail* userDetail, obj__MountRequest* mountRequest,
                               obj__AssetDetailArray* assetDetails, obj__MountResponse*& result);
  virtual int tableMount(obj__UserDetail* userDetail, obj__ObjectDetailRetriever* objectDetail,
                         obj__TableMounted* tableMounted, obj__TableMountedResponse*& result);
  virtual int checkPlansForPublication(obj__UserDetail* userDetail, const std::string& publicationID,
                                       obj__PagePlanStateList* planList, obj__GetPlanStateResponse*& result);
  virtual int getPlanState(obj__UserDetail* userDetail, const std::string& documentID, const std::string& sectionID,
                           obj__PagePlanStateList* planList, obj__GetPlanStateResponse*& result);
  virtual int getNodeFilters(obj__UserDetail* userDetail, obj__GetNodeFiltersResponse*& result);
  virtual int typeAheadSearch(obj__UserDetail* userDetail, obj__TypeAheadParams* parameters,
                              obj__TypeAheadResponse*& result);
};
