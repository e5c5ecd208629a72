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
#include "dtpObjectRetrievalLog.h"
#include "dtpTableMount.h"
#include "dtpZOLTStringUtils.h"

// Sends the table's object request together with the mount geometry and turns the plug-in's answer
// into a Response. Both requests are converted once, on first use, through adaptors that point at
// the caller's arguments. When a reply arrives, status starts as OK and is replaced by the
// plug-in's state text if the action is not one from kRestart to kDone; without a reply, response
// stays as constructed.
dtpTableMount::Response dtpObjectRetrievalInterface::tableMounted(const dtpObjectDetailRequest& detailRequest,
                                                                  const dtpTableMount::Request& mountRequest) {
  dtpTableMount::Response response;
  ObjDetailSoapDataAdaptor detail(&detailRequest);
  TableMountRequestSoapDataAdaptor mounted(&mountRequest);
  obj__TableMountedResponse* reply = nullptr;
  // The reply lives in the call's context: it is read before the context ends.
  dtpRunObjectRetrievalCall(
      "tableMounted", detailRequest.objectRef.toString(),
      [&](ObjectRetrievalWSBinding& binding, obj__UserDetail* user) {
        if (!detail.soapData) detail.convert();
        if (!mounted.soapData) mounted.convert();
        // Clears what an earlier run of this callable may have left, so the reader below cannot
        // take an old reply for the current one.
        reply = nullptr;
        return binding.tableMount(user, detail.soapData, mounted.soapData, reply);
      },
      [&] {
        if (!reply) return;
        response.status = dtpDBInterface::getStatusOK();
        response.fState = dtpZOLTStringUtils::fromUTF8(reply->state);
        if (reply->table)
          response.fTable = dtpObjectDetailConversion::convertTable(reply->table, detailRequest.contextID,
                                                                    detailRequest.workspaceID);
        // The accepted actions are 0 to 5. A 5 is passed on as kDone, while 6, -1 or 9 all end as
        // kError with the state text as status.
        if (reply->action >= dtpTableMount::kRestart && reply->action <= dtpTableMount::kDone) {
          response.fPaginationReply = reply->action;
        } else {
          // The plug-in's reason for failing comes as its state.
          response.fPaginationReply = dtpTableMount::kError;
          response.status = response.fState;
        }
      });
  return response;
}
