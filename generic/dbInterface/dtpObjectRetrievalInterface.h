#pragma once
// The object retrieval service: the one client of the server's
// ObjectRetrievalWS. Each operation is one SOAP exchange on a context of its
// own; what the service learns about objects stays in its caches until they
// are cleared.

#include <cstddef>
#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "Observer.h"
#include "dtpAssetDetail.h"
#include "dtpAttribID.h"
#include "dtpContextID.h"
#include "dtpObjectDetail.h"
#include "dtpObjectDetailRequest.h"
#include "dtpWorkspaceID.h"
#include "dtpZOLTObjectRef.h"

struct soap;
namespace dtpTableMount {
class Request;
class Response;
}  // namespace dtpTableMount

class dtpObjectRetrievalInterface : public Observer {
 public:
  static dtpObjectRetrievalInterface& getInstance();
  // Drops the instance; the next getInstance builds and attaches a fresh one (tests only).
  static void resetForTesting();
  // Called with the context of every call once it is ready to send (tests
  // attach their wire seam here); an empty function removes it.
  static void setCallHookForTesting(std::function<void(struct soap*)> hook);

  ~dtpObjectRetrievalInterface() override;
  void update(Subject* subject) override;

  // All requests in one obj:getObjectList exchange. The records come in the
  // server's order, not matched to the requests; empty without a usable
  // connection or after a fault (which is shown).
  std::vector<dtpObjectDetail> getObjectDetail(const std::vector<dtpObjectDetailRequest>& requests,
                                               const std::vector<dtpAssetDetail>& assetDetails);
  std::vector<dtpObjectDetail> getObjectDetailList(const std::vector<dtpObjectDetailRequest>& requests);
  // The one record the server sent, else a default record: its empty object
  // reference, not its status, tells that nothing came back. The format flag
  // is the given one for this call only.
  dtpObjectDetail getSingleObjectDetail(const dtpObjectDetailRequest& request, bool format);
  dtpObjectDetail getSingleObjectDetailWithAssets(const dtpObjectDetailRequest& request,
                                                  const std::vector<dtpAssetDetail>& assetDetails, bool format);

  // Appends the body of an authenticated GET of the server path; nothing
  // without a usable connection. Failures are reported by the request.
  void executeRestAPIGet(const std::string& path, std::size_t reserve, std::vector<unsigned char>& body);
  // The bytes of an asset (the reply body whatever its HTTP status); empty
  // without a complete reference or a usable connection. Playback reads the
  // recorded file instead; recording keeps a copy in the comms folder.
  std::vector<unsigned char> downloadAssetDetail(const dtpContextID& contextID, const dtpWorkspaceID& workspaceID,
                                                 const dtpZOLTObjectRef& assetRef, std::uint64_t expectedSize = 0);
  // The server's default asset folder when the preferences ask for it, else theirs.
  std::wstring getAssetLocation() const;

  // One pagination step of the table named by the detail request, decided by
  // the server's table-mount plug-in; the default response (Done) without a
  // usable connection or after a fault (which is shown).
  dtpTableMount::Response tableMounted(const dtpObjectDetailRequest& detailRequest,
                                       const dtpTableMount::Request& mountRequest);

  // "InDesign": the format that object requests carry while the format flag is set.
  static const std::string& getFormat();
  bool getFormatFlag() const { return fFormat; }
  void setFormatFlag(bool format) { fFormat = format; }

  // The asset location that selectors ask assets for (getAssetLocation), and
  // the asset form that goes with it: 4 with a location, 3 without.
  std::wstring getAssetPath() const { return getAssetLocation(); }
  int getAssetForm() const;

  // The user type recorded for the object, else its own object type.
  std::wstring getUserTypeID(const dtpZOLTObjectRef& objectRef) const;
  bool hasUserTypeID(const dtpZOLTObjectRef& objectRef) const;

  // Answers the previous value.
  bool setClearCacheOnPrefetch(bool clear);
  bool getClearCacheOnPrefetch() const { return fClearCacheOnPrefetch; }

  const dtpAttribID& getPseudoObjectNameID() const { return fPseudoObjectName; }
  const dtpAttribID& getPseudoObjectIDID() const { return fPseudoObjectID; }

  std::wstring defaultAssetPath;  // set by every logon reply

 private:
  dtpObjectRetrievalInterface();

  dtpAttribID fPseudoObjectName = dtpAttribID::pseudoObjectName();
  dtpAttribID fPseudoObjectID = dtpAttribID::pseudoObjectID();
  bool fFormat = true;
  bool fClearCacheOnPrefetch = true;

  std::map<dtpZOLTObjectRef, std::wstring> fUserTypeCache;
};
