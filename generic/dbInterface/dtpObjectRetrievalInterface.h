#pragma once
// The object retrieval service: so far the server's default asset folder and
// the authenticated REST get that the logon's build check uses.

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "Observer.h"
#include "dtpContextID.h"
#include "dtpWorkspaceID.h"
#include "dtpZOLTObjectRef.h"

class dtpObjectRetrievalInterface : public Observer {
 public:
  static dtpObjectRetrievalInterface& getInstance();
  // Drops the instance; the next getInstance builds and attaches a fresh one (tests only).
  static void resetForTesting();

  ~dtpObjectRetrievalInterface() override;
  void update(Subject* subject) override;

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

  // "InDesign": the format that object requests carry while the format flag is set.
  static const std::string& getFormat();
  bool getFormatFlag() const { return fFormat; }
  void setFormatFlag(bool format) { fFormat = format; }

  std::wstring defaultAssetPath;  // set by every logon reply

 private:
  dtpObjectRetrievalInterface();

  bool fFormat = true;
};
