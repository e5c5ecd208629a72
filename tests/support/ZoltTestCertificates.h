#pragma once

// A throw-away certificate authority and a server certificate it signed, for
// TLS tests on loopback. Made with the openssl command in a fresh temporary
// folder, which goes with the object.
//
//   ZoltTestCertificates certificates;
//   ASSERT_TRUE(certificates.create()) << certificates.error();
//   server.useTls(certificates.serverCertificate(), certificates.serverKey(), certificates.caCertificate());

#include <string>
#include <vector>

class ZoltTestCertificates {
public:
  ZoltTestCertificates() = default;
  ~ZoltTestCertificates();
  ZoltTestCertificates(const ZoltTestCertificates&) = delete;
  ZoltTestCertificates& operator=(const ZoltTestCertificates&) = delete;

  // The server certificate names 127.0.0.1 and localhost.
  bool create();
  const std::string& error() const { return error_; }

  const std::string& folder() const { return folder_; }
  std::string caCertificate() const { return folder_ + "/ca.pem"; }
  std::string serverCertificate() const { return folder_ + "/server.pem"; }
  std::string serverKey() const { return folder_ + "/server.key"; }

private:
  bool run(const std::vector<std::string>& arguments);

  std::string folder_;
  std::string error_;
};
