/*
 * Checks the built-in certificate lines and the functions that keep them as a file in the process
 * folder. builtInBundle() joins the lines into the text that the written file is compared with,
 * and the fixture's two paths name the bundle and the copy a rewrite moves aside. The cases run
 * getCertificatesFile() against a file that is missing, changed by hand, impossible to create or a
 * dangling link, and expect the same path back whenever they check the answer.
 */
#include <gtest/gtest.h>

#include <openssl/pem.h>
#include <sys/resource.h>
#include <unistd.h>
#include <openssl/x509.h>

#include "ConnectionTestFixture.h"
#include "dtpCertificates.h"

namespace {

std::string builtInBundle() {
  std::string text;
  for (std::size_t i = 0; i < dtpCABundleLineCount; ++i) text += std::string(dtpCABundleLines[i]) + "\n";
  return text;
}

class dtpCertificatesTest : public ConnectionTestFixture {
 protected:
  void SetUp() override {
    ConnectionTestFixture::SetUp();
    startLog({});
  }
  std::filesystem::path bundle() const { return processFolder() / "cacerts.pem"; }
  std::filesystem::path oldBundle() const { return processFolder() / "cacerts.pem.old"; }
};

}  // namespace

TEST_F(dtpCertificatesTest, BuiltInLinesAreWholeCertificates) {
  ASSERT_GT(dtpCABundleCertificateCount, 0u);
  std::string text = builtInBundle();
  BIO* bio = BIO_new_mem_buf(text.data(), static_cast<int>(text.size()));
  std::size_t certificates = 0;
  // PEM_read_bio_X509 returns null at the end of the text and also at a block it cannot parse, so
  // one damaged certificate ends the loop early and the count falls short.
  while (X509* certificate = PEM_read_bio_X509(bio, nullptr, nullptr, nullptr)) {
    ++certificates;
    X509_free(certificate);
  }
  BIO_free(bio);
  EXPECT_EQ(certificates, dtpCABundleCertificateCount);
  for (std::size_t i = 0; i < dtpCABundleLineCount; ++i) {
    std::string line = dtpCABundleLines[i];
    // rfind at position 0 matches only a prefix: BEGIN and END lines may have any length, base64
    // lines at most 64 characters.
    EXPECT_TRUE(line.rfind("-----", 0) == 0 || line.size() <= 64) << line;
    EXPECT_FALSE(line.empty());
  }
}

TEST_F(dtpCertificatesTest, FileStates) {
  std::string path = (processFolder() / "cacerts.pem").string();
  // Missing: written.
  EXPECT_EQ(getCertificatesFile(false), path);
  EXPECT_EQ(readFile(bundle()), builtInBundle());
  // Present and changed by hand: kept.
  writeFile(bundle(), "mine\n");
  EXPECT_EQ(getCertificatesFile(false), path);
  EXPECT_EQ(readFile(bundle()), "mine\n");
  // Rewrite: moved aside and written afresh.
  EXPECT_EQ(getCertificatesFile(true), path);
  EXPECT_EQ(readFile(bundle()), builtInBundle());
  EXPECT_EQ(readFile(oldBundle()), "mine\n");
  // Rewrite again before any successful load: nothing changes.
  writeFile(bundle(), "broken\n");
  // The old file from the first rewrite still exists. Moving the bundle aside again would
  // overwrite "mine" with "broken" and lose the hand-made bundle.
  getCertificatesFile(true);
  EXPECT_EQ(readFile(bundle()), "broken\n");
  EXPECT_EQ(readFile(oldBundle()), "mine\n");
  removeOldCertificatesFile();
  EXPECT_FALSE(std::filesystem::exists(oldBundle()));
  removeOldCertificatesFile();  // nothing to remove
  EXPECT_TRUE(std::filesystem::exists(bundle()));
}

TEST_F(dtpCertificatesTest, UnwritableFolderStillAnswersThePath) {
  // No file descriptor left to create the file with.
  const int lowestFree = ::dup(0);
  ASSERT_GE(lowestFree, 0);
  ::close(lowestFree);
  rlimit saved {};
  ASSERT_EQ(::getrlimit(RLIMIT_NOFILE, &saved), 0);
  rlimit none = saved;
  // The limit is one above the highest descriptor a process may get: with lowestFree at 5, the
  // next open would need 5 and fails.
  none.rlim_cur = static_cast<rlim_t>(lowestFree);
  ASSERT_EQ(::setrlimit(RLIMIT_NOFILE, &none), 0);
  const std::string answered = getCertificatesFile(false);
  ::setrlimit(RLIMIT_NOFILE, &saved);
  EXPECT_EQ(answered, bundle().string());
  EXPECT_FALSE(std::filesystem::exists(bundle()));
  EXPECT_EQ(dtpZOLTStringUtils::toUTF8(dtpLog::getInstance().getLastError()),
            "Failed to open file '" + bundle().string() + "'");
}

// A link at the bundle's name whose target is missing counts as no bundle: the
// bundle is written in its place, and nothing is created where it pointed.
TEST_F(dtpCertificatesTest, ALinkToNoFileIsReplacedByTheBundle) {
  const std::filesystem::path target = root / "elsewhere.pem";
  std::filesystem::create_symlink(target, bundle());
  EXPECT_EQ(getCertificatesFile(false), bundle().string());
  // symlink_status does not follow links, so the check below sees the bundle's own entry and would
  // fail if the link were still there.
  EXPECT_FALSE(std::filesystem::exists(std::filesystem::symlink_status(target)));
  EXPECT_TRUE(std::filesystem::is_regular_file(std::filesystem::symlink_status(bundle())));
  EXPECT_EQ(readFile(bundle()), builtInBundle());
}
