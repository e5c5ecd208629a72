#pragma once
// The system's CA folder as libcurl and OpenSSL read it, for tests that put an
// authority there (in a mount namespace of their own).
#include <curl/curl.h>
#include <openssl/pem.h>
#include <openssl/x509.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

// libcurl's built-in CA folder; empty when it has none.
inline std::string libcurlCAFolder() {
  CURL* handle = curl_easy_init();
  char* builtIn = nullptr;
  curl_easy_getinfo(handle, CURLINFO_CAPATH, &builtIn);
  std::string folder = builtIn ? builtIn : "";
  curl_easy_cleanup(handle);
  return folder;
}

// Writes the authority (PEM text) into the folder under the hash of its name,
// as OpenSSL looks it up; answers the file, or an empty path when the text is
// no certificate.
inline std::filesystem::path caFolderHolding(const std::filesystem::path& folder, const std::string& pem) {
  std::unique_ptr<BIO, void (*)(BIO*)> input(BIO_new_mem_buf(pem.data(), static_cast<int>(pem.size())), BIO_free_all);
  std::unique_ptr<X509, void (*)(X509*)> certificate(
      input ? PEM_read_bio_X509(input.get(), nullptr, nullptr, nullptr) : nullptr, X509_free);
  if (!certificate) return {};
  char name[16];
  std::snprintf(name, sizeof name, "%08lx.0", X509_subject_name_hash(certificate.get()));
  std::filesystem::create_directories(folder);
  std::ofstream(folder / name, std::ios::binary) << pem;
  return folder / name;
}
