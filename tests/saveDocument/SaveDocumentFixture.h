#pragma once
// Saves of host documents to the stand-in server: a logged-on connection, the
// save handler's log at debug level, documents saved to files of the test's
// folder, and what the server received, read back from its journal.

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "../dbInterface/dtpLogonTestFixture.h"
#include "../support/PageItemDocument.h"
#include "dtpDocument.h"
#include "dtpSaveDocToDBHandler.h"
#include "dtpZOLTDocDataHolder.h"
#include "inZOLTDocumentHelper.h"
#include "inZOLTPageItemHelper.h"

class SaveDocumentTest : public dtpLogonTestFixture {
 protected:
  static constexpr const char* kWriteService = "/IntegrationAPI/ObjectWriteWS";

  void SetUp() override {
    dtpLogonTestFixture::SetUp();
    startLog({{"dtpSaveDocToDBHandler", "debug"}});
    setPreferences(0);
    ASSERT_TRUE(logon());
    server->clearRequests();
    zhost::testing::clearAlerts();
  }
  void TearDown() override {
    document.reset();
    doc.reset();
    dtpLogonTestFixture::TearDown();
  }

  // A new document saved as the file name in the test's folder, with the link data.
  void openDocument(const std::string& fileName, const dtpZOLTDocDataHolder& data = dtpZOLTDocDataHolder()) {
    document.reset();
    doc = std::make_unique<PageItemDocument>(fileName.c_str());
    filePath = root / "documents" / fileName;
    std::filesystem::create_directories(filePath.parent_path());
    document = std::make_unique<dtpDocument>(new inZOLTDocumentHelper(doc->doc));
    document->setZOLTDocData(data);
    ASSERT_EQ(zhost::Documents::save(doc->db(), filePath.string()), kSuccess);
  }
  // The place record on a frame, kept by the element that marks it.
  void setPlace(const UIDRef& frame, const dtpZOLTPlaceDataHolder& place) const {
    doc->mark(frame, doc->element(doc->rootElement(), "ZOLTPLACE"), "Item");
    EXPECT_TRUE(inZOLTPageItemHelper(frame).setPlaceDataHolder(place));
  }
  dtpZOLTDocDataHolder linkData() const { return document->getDocumentHelper()->getZOLTDocData(); }

  // The bodies of the calls of one ObjectWriteWS operation, in order.
  std::vector<std::string> writeCalls(const std::string& operation) const {
    std::vector<std::string> bodies;
    for (const auto& request : server->requestsTo(kWriteService))
      if (request.body.find(":" + operation + ">") != std::string::npos) bodies.push_back(request.body);
    return bodies;
  }
  std::vector<std::string> uploads() const {
    std::vector<std::string> bodies;
    for (const auto& request : server->requestsTo("/IntegrationAPI/documentupload")) bodies.push_back(request.body);
    return bodies;
  }

  // The content of every element of that name (elements of that name do not nest).
  static std::vector<std::string> elements(const std::string& xml, const std::string& name) {
    std::vector<std::string> found;
    const std::string open = "<" + name;
    const std::string close = "</" + name + ">";
    for (std::size_t at = xml.find(open); at != std::string::npos; at = xml.find(open, at + 1)) {
      const char next = xml[at + open.size()];
      if (next != '>' && next != ' ' && next != '/') continue;
      const std::size_t end = xml.find('>', at);
      if (xml[end - 1] == '/') {
        found.emplace_back();
        continue;
      }
      const std::size_t stop = xml.find(close, end);
      found.push_back(xml.substr(end + 1, stop - end - 1));
    }
    return found;
  }
  // The request without its page records, for the record's own fields.
  static std::string withoutPages(std::string xml) {
    for (std::size_t at = xml.find("<pages>"); at != std::string::npos; at = xml.find("<pages>", at))
      xml.erase(at, xml.find("</pages>", at) + 8 - at);
    return xml;
  }
  // The attribute IDs, each with its first value, of the request part.
  static std::vector<std::pair<std::string, std::string>> attributeValues(const std::string& xml) {
    std::vector<std::pair<std::string, std::string>> values;
    for (const std::string& attribute : elements(xml, "attributes"))
      values.emplace_back(element(attribute, "attribID"), element(attribute, "attribValue"));
    return values;
  }
  // A pre-write answer of the server for the object.
  static std::string preWriteReply(const std::string& objectID, const std::string& revision,
                                   const std::string& status = "OK") {
    return ZoltTestServer::envelope(
        "<objw:preDocumentWriteResponse><result><contextID>EN</contextID><objectID>" + objectID +
        "</objectID><objectType>vemra.InDesignDocument</objectType><name>n</name><parentObjectID>SEC-GARDEN"
        "</parentObjectID><parentObjectType>PublicationSection</parentObjectType><workspaceID>Main</workspaceID>"
        "<renameExisting>false</renameExisting><status>" + status + "</status><currentRevision>" + revision +
        "</currentRevision></result></objw:preDocumentWriteResponse>");
  }
  static std::string element(const std::string& xml, const std::string& name) {
    const std::vector<std::string> all = elements(xml, name);
    return all.empty() ? std::string() : all.front();
  }

  std::unique_ptr<PageItemDocument> doc;
  std::unique_ptr<dtpDocument> document;
  std::filesystem::path filePath;
};
