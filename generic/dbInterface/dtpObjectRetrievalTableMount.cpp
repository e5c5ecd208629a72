// Table pagination by the server's table-mount plug-in (obj:tableMount).
#include "ObjDetailSoapDataAdaptor.h"
#include "ObjectRetrievalWSBinding.h"
#include "SoapCallRetry.h"
#include "TableMountRequestSoapDataAdaptor.h"
#include "dtpDBInterface.h"
#include "dtpInterfaceUtils.h"
#include "dtpLogFunctions.h"
#include "dtpObjUserDetailHolder.h"
#include "dtpObjectDetailConversion.h"
#include "dtpObjectRetrievalInterface.h"
#include "dtpTableMount.h"
#include "dtpZOLTStringUtils.h"

namespace {
// Faults are reported under the service's own source, as for its other operations.
const char kServiceSource[] = "generic/dbInterface/dtpObjectRetrievalInterface.cpp";
}  // namespace

// Sends the object request and the mount request together and turns the reply into a response. The
// early returns hand back the default response, so its status is set only once a reply is there.
dtpTableMount::Response dtpObjectRetrievalInterface::tableMounted(const dtpObjectDetailRequest& detailRequest,
                                                                  const dtpTableMount::Request& mountRequest) {
  dtpTableMount::Response response;
  const dtpDBConnection& connection = dtpDBInterface::getInstance().getConnection();
  if (!connection.isUsable()) return response;

  // Declared first and so destroyed last: the user details are built on its context, and the reply
  // must still be readable while it is converted below.
  ObjectRetrievalWSBinding binding;
  getEndpoint(binding.endpoint, connection, binding.soap, "tableMounted", detailRequest.objectRef.toString());
  dtpObjUserDetailHolder user(connection, binding.soap);
  ObjDetailSoapDataAdaptor detail(&detailRequest);
  detail.convert();
  TableMountRequestSoapDataAdaptor mounted(&mountRequest);
  mounted.convert();

  obj__TableMountedResponse* reply = nullptr;
  const int status = callWithRetries(binding.soap, [&] {
    // Cleared for each attempt, so that a retry does not start with the pointer of a failed one.
    reply = nullptr;
    return binding.tableMount(&user.userDetail, detail.soapData, mounted.soapData, reply);
  });
  if (status != SOAP_OK) {
    // the fault text is the server's: never a format
    if (binding.soap) dtpLogErrorAlert(kServiceSource, __LINE__, "tableMounted", "%s", getSoapFaultText(binding.soap).c_str());
    return response;
  }
  // A call can succeed without delivering a reply object; that counts as no answer.
  if (!reply) return response;

  response.status = dtpDBInterface::getStatusOK();
  response.fState = dtpZOLTStringUtils::fromUTF8(reply->state);
  // Converted before the action is checked, so an error response can carry a table too.
  if (reply->table)
    response.fTable =
        dtpObjectDetailConversion::convertTable(reply->table, detailRequest.contextID, detailRequest.workspaceID);
  // Actions from kRestart through kDone are taken over as they are; a value outside that range
  // becomes kError, and the state text replaces the OK status set above. This needs fState to be
  // filled already.
  if (reply->action >= dtpTableMount::kRestart && reply->action <= dtpTableMount::kDone) {
    response.fPaginationReply = reply->action;
  } else {
    // The plug-in's reason for failing comes as its state.
    response.fPaginationReply = dtpTableMount::kError;
    response.status = response.fState;
  }
  return response;
}
