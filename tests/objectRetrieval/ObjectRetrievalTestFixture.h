#pragma once
// The object retrieval service logged on to the stand-in server, with a fresh
// service, log and preferences per test; the log takes the service's debug
// entries so tests can read them.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "../dbInterface/dtpLogonTestFixture.h"
#include "dtpObjectDetailRequest.h"
#include "dtpObjectRetrievalInterface.h"

class ObjectRetrievalTestFixture : public dtpLogonTestFixture {
 protected:
  void SetUp() override {
    dtpLogonTestFixture::SetUp();
    startRetrievalLog();
    ASSERT_TRUE(logon());
    server->clearRequests();
    zhost::testing::clearAlerts();
  }

  // The service's categories at debug level; `dynamicConfig` adds
  // dtpDynamicConfig entries (name, value) to the options file.
  void startRetrievalLog(const std::vector<std::pair<std::string, std::string>>& dynamicConfig = {}) {
    std::string text = "<dtpLogOptions>\n<dtpLogFile targetName=\"main\" file=\"" +
                       (processFolder() / "logs" / "main.log").string() + "\" maxsize=\"10M\" skipHeader=\"1\" />\n";
    for (const std::string& name :
         {std::string("Prefetch"), std::string("dtpObjectRetrievalInterface"), serviceCategory()})
      text += "<dtpLogRule category=\"" + name + "\" level=\"debug\" target=\"main\" />\n";
    for (const auto& [name, value] : dynamicConfig)
      text += "<dtpDynamicConfig name=\"" + name + "\" value=\"" + value + "\" />\n";
    text += "</dtpLogOptions>\n";
    std::filesystem::create_directories(processFolder() / "logs");
    writeFile(optionsFile(), text);
    dtpLog::getInstance().initialise();
    setPreferences(0);
  }

  static std::string serviceCategory() { return category("generic/dbInterface/dtpObjectRetrievalInterface.cpp"); }
  static dtpObjectRetrievalInterface& service() { return dtpObjectRetrievalInterface::getInstance(); }

  // The ObjectRetrievalWS exchanges since the last clear whose body names the operation.
  static std::vector<ZoltTestServer::Request> exchanges(const std::string& operation) {
    std::vector<ZoltTestServer::Request> found;
    for (const auto& request : server->requestsTo("/IntegrationAPI/ObjectRetrievalWS"))
      if (request.body.find("obj:" + operation + ">") != std::string::npos ||
          request.body.find("obj:" + operation + " ") != std::string::npos)
        found.push_back(request);
    return found;
  }
  static std::size_t objectListCalls() { return exchanges("getObjectList").size(); }

  static const inline dtpContextID kContext{L"EN"};
  static const inline dtpWorkspaceID kWorkspace{L"Main"};
  static dtpZOLTObjectRef product(const std::wstring& id) { return dtpZOLTObjectRef(id, L"Product"); }
  static dtpObjectDetailRequest request(const dtpZOLTObjectRef& object, const std::wstring& version = {},
                                        const std::wstring& plan = {}) {
    return dtpObjectDetailRequest(kWorkspace, kContext, object, kContext, version, plan);
  }
  static dtpObjectRetrievalInterface::CacheKey key(const dtpZOLTObjectRef& object, const dtpAttribID& attribute,
                                                   const std::wstring& version = {}, const std::wstring& plan = {}) {
    return dtpObjectRetrievalInterface::CacheKey(kContext, kWorkspace, object, attribute, version, plan);
  }
  static dtpAttribID throughReference(const dtpAttribID& attribute, const std::wstring& refType) {
    dtpAttribID copy(attribute);
    copy.setSourceRefID(refType, std::wstring());
    return copy;
  }

  std::string log() const { return logText(); }
};
