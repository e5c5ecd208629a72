#pragma once
// The CA bundle file that HTTPS connections verify the server against, and the
// verification callback of the SOAP transport.

#include <cstddef>
#include <string>

#include <openssl/x509_vfy.h>

// The built-in certificates, one PEM line each (generated at build time).
extern const char* const dtpCABundleLines[];
extern const std::size_t dtpCABundleLineCount;
extern const std::size_t dtpCABundleCertificateCount;

// Path of "cacerts.pem" in the process folder, written from the built-in lines
// when missing. With rewrite, a file that failed to load is moved to
// "cacerts.pem.old" and written afresh, at most once until a load succeeds.
std::string getCertificatesFile(bool rewrite);
// Deletes "cacerts.pem.old" after a successful load.
void removeOldCertificatesFile();

// Logs why a certificate was rejected (debug under "ssl"); never changes the verdict.
int sslVerifyCallbackImpl(int ok, X509_STORE_CTX* store);
