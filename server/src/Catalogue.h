#pragma once

#include "soapH.h"

#include <fstream>
#include <map>
#include <memory>
#include <set>
#include <string>

namespace zoltserver {

// The sample catalogue, read from the data folder at start. Most files hold a
// service's reply in its wire form (unprefixed elements, any root name), read
// with the contract's own readers; the objects they make live as long as the
// catalogue and are only read afterwards.
class Catalogue {
public:
  static std::shared_ptr<Catalogue> load(const std::string& dataDir, std::string& error);
  Catalogue();
  ~Catalogue();
  Catalogue(const Catalogue&) = delete;
  Catalogue& operator=(const Catalogue&) = delete;

  const std::string& dataDir() const { return dataDir_; }

  bool checkPassword(const std::string& user, const std::string& password) const;
  bool checkToken(const std::string& token) const;

  auth__AuthReply* logonReply = nullptr;
  context__ContextDetailArray* contexts = nullptr;
  workspace__WorkspaceDetailArray* workspaces = nullptr;

private:
  // Reads `name` (relative to the data folder) into a new T; a missing
  // optional file gives an empty T.
  template <class T> bool read(const std::string& name, T*& out, bool required, std::string& error);

  std::string dataDir_;
  struct soap* data_ = nullptr;
  std::map<std::string, std::string> passwords_;
  std::set<std::string> tokens_;
};

// Reads "key=value" lines; '#' starts a comment line, blank lines are skipped.
bool readKeyValueFile(const std::string& path, std::multimap<std::string, std::string>& out,
                      std::string& error);

} // namespace zoltserver
