#pragma once

#include "ObjectStore.h"
#include "soapH.h"

#include <fstream>
#include <functional>
#include <map>
#include <memory>
#include <set>
#include <shared_mutex>
#include <string>
#include <vector>

namespace zoltserver {

// The sample catalogue, read from the data folder at start. Most files hold a
// service's reply in its wire form (unprefixed elements, any root name), read
// with the contract's own readers; the objects they make live as long as the
// catalogue and are only read afterwards.
class Catalogue {
public:
  // filesDir holds the sample files made at build time; its documents/ give
  // the catalogue's document assets their content (none when it is missing).
  static std::shared_ptr<Catalogue> load(const std::string& dataDir, const std::string& filesDir,
                                         std::string& error);
  Catalogue();
  ~Catalogue();
  Catalogue(const Catalogue&) = delete;
  Catalogue& operator=(const Catalogue&) = delete;

  const std::string& dataDir() const { return dataDir_; }

  bool checkPassword(const std::string& user, const std::string& password) const;

  // A test control changes attribute values while calls may be answered:
  // calls read the catalogue under a shared lock, the change takes it alone.
  std::shared_mutex& valuesLock() const { return valuesLock_; }
  // Gives the attribute of a stored object these values; an empty text, or
  // why nothing changed (unknown object or attribute).
  std::string setAttributeValues(const std::string& objectID, const std::string& attribID,
                                 const std::vector<std::string>& values);
  // Gives one cell (row and column from 0) of the object's table of the type
  // a new content; an empty text, or why nothing changed.
  std::string setTableCell(const std::string& objectID, const std::string& tableType, int row, int column,
                           const std::string& content);
  // Gives the object's asset of the reference type a new version and edit
  // date (and file name when not empty); an empty text, or why nothing changed.
  std::string setAssetVersion(const std::string& objectID, const std::string& referenceType,
                              const std::string& version, const std::string& editDate, const std::string& name);
  // A token of users.txt, or one the issued-token check accepts.
  bool checkToken(const std::string& token) const;
  // Set once before the server answers calls.
  void acceptIssuedTokens(std::function<bool(const std::string&)> check) { issuedTokens_ = std::move(check); }
  // The user the OpenID provider signs in ("openid-user=" of users.txt); empty when none.
  const std::string& openIdUser() const { return openIdUser_; }

  auth__AuthReply* logonReply = nullptr;
  context__ContextDetailArray* contexts = nullptr;
  workspace__WorkspaceDetailArray* workspaces = nullptr;
  ObjectStore objects;
  obj__GetNodeFiltersResponse* nodeFilters = nullptr;
  obj__MountResponse* mountSettings = nullptr;

  // Values of a keyed file: "<root><TAG KEY="k">...</TAG>...</root>".
  template <class T> using Keyed = std::map<std::string, T*>;

  Keyed<attrib__AttributeList> referenceAttributes; // by reference type ID
  attrib__AttributeGroupDetail* attributeTree = nullptr;
  attrib__AllTransformList* transformations = nullptr;
  Keyed<conv__ConvDetailArray> conversions;          // by format
  objt__ObjectUserTypeIconArray* userTypeIcons = nullptr;
  Keyed<objt__UserTypeDetail> userTypes;             // by user type ID
  Keyed<refType__ReferenceTypeDetailList> referenceTypes; // by kind
  Keyed<tableType__TableTypeDetailArray> tableTypes; // by parent ID
  version__VersionDetailArray* versions = nullptr;
  wfm__TaskInfoArray* tasks = nullptr;
  Keyed<wfm__TaskInfoArray> versionTasks;            // by version ID: the tasks of that version only

private:
  // Reads `name` (relative to the data folder) into a new T; a missing
  // optional file gives an empty T.
  template <class T> bool read(const std::string& name, T*& out, bool required, std::string& error);
  // Reads a keyed file; a missing file gives no entries.
  template <class T>
  bool readKeyed(const std::string& name, const char* tag, const char* key, Keyed<T>& out, std::string& error);
  bool open(const std::string& path, std::ifstream& in, std::string& error);
  // Gives every asset named after a file of the folder (and without relative
  // path) that file's bytes as its content.
  bool attachDocuments(const std::string& folder, std::string& error);
  void fail(const std::string& path, std::string& error);

  std::string dataDir_;
  struct soap* data_ = nullptr;
  std::map<std::string, std::string> passwords_;
  std::set<std::string> tokens_;
  std::function<bool(const std::string&)> issuedTokens_;
  std::string openIdUser_;
  mutable std::shared_mutex valuesLock_;
};

// A series ID "PREFIX{FIRST-LAST}" stands for PREFIX followed by each number
// from FIRST to LAST, written with as many digits as FIRST has; further
// groups ("A-{1-2}-{01-10}") combine every number of each. Answers false for
// an ID that is no series; a series of more than kMaxSeries members or with
// LAST below FIRST is a series without members.
constexpr int kMaxSeries = 10000;
bool expandSeries(const std::string& id, std::vector<std::string>& members);

// Reads "key=value" lines; '#' starts a comment line, blank lines are skipped.
bool readKeyValueFile(const std::string& path, std::multimap<std::string, std::string>& out,
                      std::string& error);

} // namespace zoltserver
