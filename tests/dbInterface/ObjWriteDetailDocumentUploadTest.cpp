// Document bytes of a write record go up through the document upload while the
// request is converted; the returned server path goes as filePath.
#include <gtest/gtest.h>

#include "ObjWriteDetailSoapDataAdaptor.h"
#include "dtpLogonTestFixture.h"

namespace {

class ObjWriteDetailDocumentUploadTest : public dtpLogonTestFixture {
 protected:
  void SetUp() override {
    dtpLogonTestFixture::SetUp();
    detail.objectRef = dtpZOLTObjectRef(L"", L"DTPDocument");
    detail.name = L"Katalog Gr\u00FC\u00DFe.indd";
    detail.documentData = {'I', 'N', 'D', 0, 0xFF, '\n'};
  }
  std::size_t uploads() const { return server->requestsTo("/IntegrationAPI/documentupload").size(); }
  // The filePath of a converted request; "<absent>" when it is left out.
  static std::string filePath(const ObjWriteDetailSoapDataAdaptor& adaptor) {
    return adaptor.soapData->filePath ? *adaptor.soapData->filePath : "<absent>";
  }

  // The stand-in server stores each upload as "/documents/N/<name>".
  static bool isStoredPath(const std::string& path) {
    const std::string name = "/Katalog Gr\xC3\xBC\xC3\x9F" "e.indd";
    return path.rfind("/documents/", 0) == 0 && path.size() > 11 + name.size() &&
           path.compare(path.size() - name.size(), name.size(), name) == 0 &&
           path.find_first_of("\n\r\t\v\f") == std::string::npos;
  }

  dtpObjectWriteDetail detail;
};

}  // namespace

TEST_F(ObjWriteDetailDocumentUploadTest, OneUploadPerAdaptorItsPathGoesAsFilePath) {
  ASSERT_TRUE(logon());
  ObjWriteDetailSoapDataAdaptor adaptor(&detail);
  // A retried call converts only while the request is not made yet.
  for (int attempt = 0; attempt < 2; ++attempt)
    if (!adaptor.soapData) adaptor.convert();
  ASSERT_EQ(uploads(), 1u);
  const auto request = server->requestsTo("/IntegrationAPI/documentupload")[0];
  EXPECT_EQ(request.method, "POST");
  EXPECT_NE(request.header("Content-Type").find("multipart/form-data"), std::string::npos);
  EXPECT_NE(request.body.find("Katalog Gr\xC3\xBC\xC3\x9F" "e.indd"), std::string::npos);
  EXPECT_NE(request.body.find(std::string("IND\0\xFF\n", 6)), std::string::npos) << "the bytes go unchanged";
  // The server's answer ends with a line feed, which is no part of the path;
  // the space inside the document name is.
  const std::string first = filePath(adaptor);
  EXPECT_TRUE(isStoredPath(first)) << first;
  EXPECT_EQ(adaptor.soapData->name, "Katalog Gr\xC3\xBC\xC3\x9F" "e.indd");

  // Another adaptor over the same record uploads again.
  ObjWriteDetailSoapDataAdaptor second(&detail);
  second.convert();
  EXPECT_EQ(uploads(), 2u);
  EXPECT_TRUE(isStoredPath(filePath(second))) << filePath(second);
  EXPECT_NE(filePath(second), first);
  EXPECT_TRUE(zhost::testing::alerts().empty());
}

TEST_F(ObjWriteDetailDocumentUploadTest, FailedOrEmptyUploadStillSendsAnEmptyFilePath) {
  struct Case {
    const char* name;
    bool connected;
    int status;
    const char* body;
    std::size_t uploads;
    const char* alert;  // part of the one alert expected, or null for none
  } cases[] = {
      {"not connected", false, 0, nullptr, 0, nullptr},
      {"server error", true, 500, "disk full\n", 1, nullptr},
      {"only white space", true, 200, " \r\n\t \n", 1, "empty return value"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    dtpDBInterface::resetForTesting();
    server->clearRequests();
    zhost::testing::clearAlerts();
    if (c.connected) {
      ASSERT_TRUE(logon());
    }
    if (c.body) server->answerRaw("/IntegrationAPI/documentupload", c.body, 1, c.status, "text/plain");
    ObjWriteDetailSoapDataAdaptor adaptor(&detail);
    adaptor.convert();
    EXPECT_EQ(uploads(), c.uploads);
    EXPECT_EQ(filePath(adaptor), "");
    if (c.alert) {
      EXPECT_EQ(zhost::testing::alerts().size(), 1u);
      EXPECT_TRUE(alerted(c.alert)) << testing::PrintToString(alertTexts());
    } else {
      EXPECT_TRUE(zhost::testing::alerts().empty()) << testing::PrintToString(alertTexts());
    }
  }
}

TEST_F(ObjWriteDetailDocumentUploadTest, NoDocumentDataNoUpload) {
  ASSERT_TRUE(logon());
  detail.documentData.clear();
  ObjWriteDetailSoapDataAdaptor adaptor(&detail);
  adaptor.convert();
  EXPECT_EQ(uploads(), 0u);
  EXPECT_EQ(filePath(adaptor), "<absent>");
}
