#pragma once

#include <map>
#include <memory>
#include <set>
#include <string>

namespace zoltserver {

// The sample catalogue read from the data folder at start.
class Catalogue {
public:
  static std::shared_ptr<Catalogue> load(const std::string& dataDir, std::string& error);

  const std::string& dataDir() const { return dataDir_; }

  bool checkPassword(const std::string& user, const std::string& password) const;
  bool checkToken(const std::string& token) const;

private:
  std::string dataDir_;
  std::map<std::string, std::string> passwords_;
  std::set<std::string> tokens_;
};

// Reads "key=value" lines; '#' starts a comment line, blank lines are skipped.
bool readKeyValueFile(const std::string& path, std::multimap<std::string, std::string>& out,
                      std::string& error);

} // namespace zoltserver
