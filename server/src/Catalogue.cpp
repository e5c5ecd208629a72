#include "Catalogue.h"

#include <fstream>

namespace zoltserver {

bool readKeyValueFile(const std::string& path, std::multimap<std::string, std::string>& out,
                      std::string& error) {
  std::ifstream in(path);
  if (!in) {
    error = "cannot read " + path;
    return false;
  }
  std::string line;
  int number = 0;
  while (std::getline(in, line)) {
    ++number;
    if (!line.empty() && line.back() == '\r')
      line.pop_back();
    if (line.empty() || line[0] == '#')
      continue;
    std::size_t eq = line.find('=');
    if (eq == std::string::npos || eq == 0) {
      error = path + ":" + std::to_string(number) + ": expected key=value";
      return false;
    }
    out.emplace(line.substr(0, eq), line.substr(eq + 1));
  }
  return true;
}

std::shared_ptr<Catalogue> Catalogue::load(const std::string& dataDir, std::string& error) {
  auto catalogue = std::make_shared<Catalogue>();
  catalogue->dataDir_ = dataDir;
  std::multimap<std::string, std::string> users;
  if (!readKeyValueFile(dataDir + "/users.txt", users, error))
    return nullptr;
  for (const auto& [key, value] : users) {
    if (key == "token")
      catalogue->tokens_.insert(value);
    else
      catalogue->passwords_[key] = value;
  }
  return catalogue;
}

bool Catalogue::checkPassword(const std::string& user, const std::string& password) const {
  auto it = passwords_.find(user);
  return it != passwords_.end() && it->second == password;
}

bool Catalogue::checkToken(const std::string& token) const {
  return !token.empty() && tokens_.count(token) > 0;
}

} // namespace zoltserver
