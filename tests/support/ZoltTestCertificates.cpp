/*
 * Makes short-lived TLS credentials by running the openssl command in child processes. create()
 * sets up the folder, then runs three steps: a self-signed authority, a server key with its
 * signing request, and the server certificate signed by that authority. The last step reads files
 * the first two wrote, and the first failure ends the chain with a message in error_.
 */
#include "ZoltTestCertificates.h"

#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>

ZoltTestCertificates::~ZoltTestCertificates() {
  // An empty name means create() never made a folder. The error_code overload keeps the destructor
  // from throwing.
  if (!folder_.empty()) {
    std::error_code ignored;
    std::filesystem::remove_all(folder_, ignored);
  }
}

bool ZoltTestCertificates::run(const std::vector<std::string>& arguments) {
  std::vector<std::string> args = {"openssl"};
  args.insert(args.end(), arguments.begin(), arguments.end());
  // The pointers lead into args, which must not change until execvp has used them.
  std::vector<char*> argv;
  for (std::string& a : args)
    argv.push_back(a.data());
  argv.push_back(nullptr);
  std::string log = folder_ + "/openssl.log";
  pid_t pid = ::fork();
  if (pid < 0) {
    error_ = std::strerror(errno);
    return false;
  }
  if (pid == 0) {
    // openssl's chatter goes to a file, so that a failure can name it.
    FILE* out = std::fopen(log.c_str(), "a");
    if (out) {
      ::dup2(fileno(out), STDOUT_FILENO);
      ::dup2(fileno(out), STDERR_FILENO);
    }
    ::execvp(argv[0], argv.data());
    ::_exit(127);
  }
  int status = 0;
  while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
  }
  if (WIFEXITED(status) && WEXITSTATUS(status) == 0)
    return true;
  // The log is opened for appending, so the text also holds the output of earlier steps.
  std::ifstream in(log);
  std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  error_ = "openssl " + arguments.front() + " failed: " + text;
  return false;
}

bool ZoltTestCertificates::create() {
  std::string base = std::filesystem::temp_directory_path().string() + "/zolt-test-ca-XXXXXX";
  if (!::mkdtemp(base.data())) {
    error_ = std::strerror(errno);
    return false;
  }
  folder_ = base;
  {
    // The inner block closes the file, so its text is on disk before openssl reads it.
    std::ofstream extensions(folder_ + "/server.ext");
    extensions << "subjectAltName=IP:127.0.0.1,DNS:localhost\n"
                  "basicConstraints=CA:FALSE\n"
                  "keyUsage=critical,digitalSignature\n"
                  "extendedKeyUsage=serverAuth\n";
  }
  const std::string key = "ec", curve = "ec_paramgen_curve:prime256v1";
  return run({"req", "-x509", "-newkey", key, "-pkeyopt", curve, "-nodes", "-keyout", folder_ + "/ca.key",
              "-out", caCertificate(), "-days", "2", "-subj", "/CN=zoltlink test CA", "-addext",
              "basicConstraints=critical,CA:TRUE", "-addext", "keyUsage=critical,keyCertSign,cRLSign"}) &&
         run({"req", "-new", "-newkey", key, "-pkeyopt", curve, "-nodes", "-keyout", serverKey(), "-out",
              folder_ + "/server.csr", "-subj", "/CN=127.0.0.1"}) &&
         run({"x509", "-req", "-in", folder_ + "/server.csr", "-CA", caCertificate(), "-CAkey",
              folder_ + "/ca.key", "-CAcreateserial", "-out", serverCertificate(), "-days", "2", "-extfile",
              folder_ + "/server.ext"});
}
