#include "Catalogue.h"

#include "SoapNamespaces.h"

#include <sys/stat.h>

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

Catalogue::Catalogue() {
  data_ = soap_new1(SOAP_ENC_PLAIN | SOAP_C_UTFSTRING);
  soap_set_namespaces(data_, namespaces);
}

Catalogue::~Catalogue() {
  soap_destroy(data_);
  soap_end(data_);
  soap_free(data_);
}

template <class T>
bool Catalogue::read(const std::string& name, T*& out, bool required, std::string& error) {
  const std::string path = dataDir_ + "/" + name;
  out = static_cast<T*>(soap_instantiate(data_, T().soap_type(), nullptr, nullptr, nullptr));
  out->soap_default(data_);
  struct stat info;
  if (::stat(path.c_str(), &info) != 0 && !required)
    return true;
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    error = "cannot read " + path;
    return false;
  }
  data_->is = &in;
  bool ok = soap_begin_recv(data_) == SOAP_OK && out->soap_in(data_, nullptr, nullptr) &&
            soap_end_recv(data_) == SOAP_OK;
  data_->is = nullptr;
  if (!ok) {
    char text[1024] = "";
    soap_sprint_fault(data_, text, sizeof text);
    error = path + ": " + text;
  }
  return ok;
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
  Catalogue& c = *catalogue;
  if (!c.read("logon.xml", c.logonReply, true, error) || !c.read("contexts.xml", c.contexts, true, error) ||
      !c.read("workspaces.xml", c.workspaces, true, error))
    return nullptr;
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
