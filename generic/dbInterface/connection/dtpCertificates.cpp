/*
 * Keeps the CA bundle on disk and explains rejected certificates in the debug log. The bundle's
 * state lives in the process folder alone: getCertificatesFile reads it from which files exist,
 * and "cacerts.pem.old" marks that a rewrite has been tried. removeOldCertificatesFile clears that
 * mark, so it must run only after a load succeeded, or a bundle that keeps failing would be
 * rewritten again and again. The verification callback shares nothing with these functions and
 * only reads the certificate that OpenSSL hands it.
 */
#include "dtpCertificates.h"

#include <cstdio>
#include <openssl/x509.h>
#include <openssl/x509v3.h>

#include "dtpFreshFile.h"
#include "dtpLog.h"
#include "dtpLogFunctions.h"
#include "dtpProcessFolder.h"
#include "dtpZOLTAppDataHolder.h"
#include "dtpZOLTStringUtils.h"
#include "inZOLTCompatUtils.h"
#include "indtpZOLTUtils.h"

namespace {

std::wstring bundlePath(const wchar_t* name) {
  std::wstring path = indtpZOLTUtils::getZOLTAppDataHolder().getProcessFolder();
  return appendPathComponent(path, name);
}

void writeBundle(const std::wstring& path) {
  // On failure the caller is not told: getCertificatesFile still returns the path, and the log
  // entry is the only sign.
  std::FILE* file = openFreshFile(dtpZOLTStringUtils::toUTF8(path));
  if (!file) {
    dtpLogMessage(DTP_SRC, kLogError, "Failed to open file '%ls'", path.c_str());
    return;
  }
  for (std::size_t i = 0; i < dtpCABundleLineCount; ++i) {
    std::fputs(dtpCABundleLines[i], file);
    std::fputc('\n', file);
    std::fflush(file);
  }
  std::fclose(file);
}

void logName(const char* format, X509_NAME* name) {
  char buffer[256] = {0};
  // Given a buffer, X509_NAME_oneline allocates nothing and cuts a long name to fit; a null name
  // logs as empty text.
  if (name) X509_NAME_oneline(name, buffer, sizeof(buffer));
  dtpLogCategoryMessage(DTP_SRC, kLogDebug, "ssl", format, buffer);
}

// An EDI party name may leave out its name assigner.
std::string asn1Text(const ASN1_STRING* text) {
  if (!text) return std::string();
  // The length comes from the ASN.1 string, whose data need not end in a zero byte.
  return std::string(reinterpret_cast<const char*>(ASN1_STRING_get0_data(text)),
                     static_cast<std::size_t>(ASN1_STRING_length(text)));
}

std::string ipText(const ASN1_OCTET_STRING* address) {
  const unsigned char* bytes = ASN1_STRING_get0_data(address);
  int length = ASN1_STRING_length(address);
  std::string text;
  char part[8];
  if (length == 4) {
    for (int i = 0; i < 4; ++i) {
      std::snprintf(part, sizeof(part), i ? ".%u" : "%u", bytes[i]);
      text += part;
    }
  } else {
    for (int i = 0; i + 1 < length; i += 2) {
      std::snprintf(part, sizeof(part), i ? ":%x" : "%x", (bytes[i] << 8) | bytes[i + 1]);
      text += part;
    }
  }
  return text;
}

void logAlternativeNames(X509* certificate) {
  // Decodes the extension into a new list that this function owns and must free at the end; null
  // when the certificate has no such extension.
  auto* names = static_cast<GENERAL_NAMES*>(X509_get_ext_d2i(certificate, NID_subject_alt_name, nullptr, nullptr));
  if (!names) return;
  for (int i = 0; i < sk_GENERAL_NAME_num(names); ++i) {
    const GENERAL_NAME* name = sk_GENERAL_NAME_value(names, i);
    switch (name->type) {
      case GEN_OTHERNAME:
        dtpLogCategoryMessage(DTP_SRC, kLogDebug, "ssl", "othername type = %d .....",
                              name->d.otherName->value ? name->d.otherName->value->type : -1);
        break;
      case GEN_EMAIL:
        dtpLogCategoryMessage(DTP_SRC, kLogDebug, "ssl", "Email = %s", asn1Text(name->d.rfc822Name).c_str());
        break;
      case GEN_DNS:
        dtpLogCategoryMessage(DTP_SRC, kLogDebug, "ssl", "dns = %s", asn1Text(name->d.dNSName).c_str());
        break;
      case GEN_X400:
        dtpLogCategoryMessage(DTP_SRC, kLogDebug, "ssl", "x400 type = %d", name->d.x400Address->type);
        break;
      case GEN_DIRNAME:
        dtpLogCategoryMessage(DTP_SRC, kLogDebug, "ssl", "dirname....");
        break;
      case GEN_EDIPARTY: {
        const EDIPARTYNAME* party = name->d.ediPartyName;
        dtpLogCategoryMessage(DTP_SRC, kLogDebug, "ssl", "edi party name assigner = %s, party name = %s",
                              asn1Text(party->nameAssigner).c_str(), asn1Text(party->partyName).c_str());
        break;
      }
      case GEN_URI:
        dtpLogCategoryMessage(DTP_SRC, kLogDebug, "ssl", "URI = %s",
                              asn1Text(name->d.uniformResourceIdentifier).c_str());
        break;
      case GEN_IPADD:
        dtpLogCategoryMessage(DTP_SRC, kLogDebug, "ssl", "ip address %s", ipText(name->d.iPAddress).c_str());
        break;
      case GEN_RID:
        dtpLogCategoryMessage(DTP_SRC, kLogDebug, "ssl", "registered ID ....");
        break;
      default:
        dtpLogCategoryMessage(DTP_SRC, kLogDebug, "ssl", "Unrecognisable type %d", name->type);
        break;
    }
  }
  GENERAL_NAMES_free(names);
}

}  // namespace

std::string getCertificatesFile(bool rewrite) {
  std::wstring path = bundlePath(L"cacerts.pem");
  bool write = !fileExists(path);
  // With rewrite set and no old copy, the bundle is moved aside and written anew. On a second such
  // call the old copy exists, so write stays false and the same file is returned untouched. A
  // missing bundle is written whatever rewrite says, without touching the old copy.
  if (rewrite && !write) {
    std::wstring oldPath = bundlePath(L"cacerts.pem.old");
    // A copy left from the last rewrite: the fresh bundle has not loaded either.
    if (!fileExists(oldPath)) {
      inZOLTCompatUtils::renameFile(path, oldPath);
      write = true;
    }
  }
  if (write) writeBundle(path);
  return dtpZOLTStringUtils::toUTF8(path);
}

void removeOldCertificatesFile() {
  std::wstring oldPath = bundlePath(L"cacerts.pem.old");
  if (fileExists(oldPath)) inZOLTCompatUtils::deleteFile(oldPath);
}

int sslVerifyCallbackImpl(int ok, X509_STORE_CTX* store) {
  if (ok) return ok;
  // Returns the same 0 as the end of the function, so the log level decides only whether the
  // details are gathered.
  if (!dtpLog::getInstance().isEnabled(kLogDebug, "ssl")) return 0;
  int error = X509_STORE_CTX_get_error(store);
  dtpLogCategoryMessage(DTP_SRC, kLogDebug, "ssl", "SSL Verify error with certificate at depth %d: %s\n",
                        X509_STORE_CTX_get_error_depth(store), X509_verify_cert_error_string(error));
  // Null when the error concerns no particular certificate; the depth and error text are logged by
  // then.
  X509* certificate = X509_STORE_CTX_get_current_cert(store);
  if (certificate) {
    logName("certificate issuer %s\n", X509_get_issuer_name(certificate));
    logName("certificate subject %s\n", X509_get_subject_name(certificate));
    logAlternativeNames(certificate);
  }
  return 0;
}
