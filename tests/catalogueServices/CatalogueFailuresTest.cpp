// What every catalogue operation answers when the server fails it or no
// usable connection is set: its empty result, and one alert for a failure.

#include <functional>

#include "CatalogueServiceFixture.h"

namespace {

class CatalogueFailuresTest : public CatalogueServiceFixture {
 protected:
  struct Operation {
    const char* function;  // the name the failure is reported under
    const char* service;
    std::function<bool()> answersEmpty;
    const char* line = nullptr;  // the source line the entry names, where one is fixed
  };

  static std::vector<Operation> operations() {
    const dtpContextID en(L"EN");
    const dtpWorkspaceID main(L"Main");
    auto& groups = dtpAttributeGroupInterface::getInstance;
    return {
        {"performSoapCall", "ReferenceTypeWS",
         [=] { return dtpReferenceTypeInterface::getInstance().getAssetReferenceTypeList(en).empty(); }},
        {"getAttributeList", "AttributeGroupWS",
         [=] { return groups().getAttributeList(en, main, {dtpAttribID(L"EAN")}).empty(); }},
        {"getAttributeGroupDetail", "AttributeGroupWS",
         [=] { return groups().getAttributeGroupDetail(dtpDB_ID(L"Sales"), en, main, true).groupID.isEmpty(); }},
        {"getPath", "AttributeGroupWS", [=] { return groups().getPath(L"EAN", false, en, main).name.empty(); }},
        {"getTransformations", "AttributeGroupWS",
         [=] { return groups().getTransformations(en, main, L"Price", true).empty(); }},
        {"getReferenceAttributes", "AttributeGroupWS",
         [=] { return groups().getReferenceAttributes(en, main, dtpDB_ID(L"Accessories")).empty(); }},
        {"isTransformValid", "AttributeGroupWS",
         [=] { return !groups().isTransformValid(en, main, dtpAttribID(L"Price", 0, dtpDB_ID(L"EUR"))); }},
        {"getTaskList", "WfmWS", [] { return dtpTaskInterface::getInstance().getTaskList(L"VER-STD").empty(); }},
        {"lockTask", "WfmWS",
         [] {
           const dtpTaskInfo task = dtpTaskInterface::getInstance().lockTask(dtpTaskInfo::ID(L"T-100"));
           return !task.locked && task.status.empty();
         }},
        {"releaseTask", "WfmWS",
         [] { return dtpTaskInterface::getInstance().releaseTask(dtpTaskInfo::ID(L"T-100"), false, {}, L"").taskID.isEmpty(); }},
        {"getObjectTypeList", "ObjectTypeWS",
         [] { return dtpObjectTypeInterface::getInstance().getObjectTypeList({L"Tool"}, true).empty(); }, "143"},
        {"getUserTypeDetail", "ObjectTypeWS",
         [=] {
           return dtpObjectTypeInterface::getInstance()
               .getUserTypeDetail(en, main, dtpUserTypeDetail::ID(L"Tool"))
               .status.empty();
         },
         "189"},
        {"getTableTypeList", "TableTypeWS",
         [=] { return dtpTableTypeInterface::getInstance().getTableTypeList(en, main, L"").empty(); }, "54"},
    };
  }
};

}  // namespace

TEST_F(CatalogueFailuresTest, AFailedCallIsReportedOnceUnderTheOperationsName) {
  for (const Operation& operation : operations()) {
    SCOPED_TRACE(operation.function);
    resetCatalogueServices();
    zhost::testing::clearAlerts();
    server->clearRequests();
    server->failWithFault("/IntegrationAPI/" + std::string(operation.service), "SOAP-ENV:Client", "refused here");
    EXPECT_TRUE(operation.answersEmpty());
    EXPECT_EQ(calls(operation.service), 1u);
    ASSERT_EQ(alertTexts().size(), 1u);
    EXPECT_TRUE(contains(alertTexts()[0], "refused here")) << alertTexts()[0];
    // The entry names the service's own source and function, not the call frame's.
    const std::string log = logText();
    const auto at = log.rfind("refused here");
    ASSERT_NE(at, std::string::npos);
    const std::string line = log.substr(log.rfind('\n', at) + 1, at - log.rfind('\n', at));
    EXPECT_TRUE(contains(line, "generic/dbInterface/dtp")) << line;
    EXPECT_TRUE(contains(line, std::string(":") + operation.function + ")")) << line;
    if (operation.line) {
      EXPECT_TRUE(contains(line, std::string(".cpp(") + operation.line + ":" + operation.function + ")")) << line;
    }
    server->resetFailures();
  }
}

TEST_F(CatalogueFailuresTest, WithoutAUsableConnectionNothingIsAsked) {
  connectUnusable();
  for (const Operation& operation : operations()) {
    SCOPED_TRACE(operation.function);
    EXPECT_TRUE(operation.answersEmpty());
  }
  EXPECT_TRUE(server->requests().empty());
  EXPECT_TRUE(alertTexts().empty());
}

TEST_F(CatalogueFailuresTest, AnAccessTokenTravelsAsBearerWithoutCredentials) {
  connect(std::make_unique<dtpDBConnection>(serverURL(), "stand-in-access-token"));
  for (const Operation& operation : operations()) operation.answersEmpty();
  for (const auto& request : server->requests()) {
    SCOPED_TRACE(request.path + request.body);
    EXPECT_EQ(request.header("Authorization"), "Bearer stand-in-access-token");
    EXPECT_FALSE(contains(request.body, "userName"));
    EXPECT_FALSE(contains(request.body, "password"));
  }
  EXPECT_GE(server->requests().size(), 10u);
}

TEST_F(CatalogueFailuresTest, OnlyAConnectionChangeEmptiesTheCaches) {
  const dtpContextID en(L"EN");
  const dtpWorkspaceID main(L"Main");
  auto askAll = [&] {
    dtpReferenceTypeInterface::getInstance().getAssetReferenceTypeList(en);
    dtpAttributeGroupInterface::getInstance().getAttributeName(en, main, dtpAttribID(L"EAN"));
    dtpAttributeGroupInterface::getInstance().isTransformValid(en, main, dtpAttribID(L"Price", 0, dtpDB_ID(L"EUR")));
    dtpObjectTypeInterface::getInstance().getUserTypeDetail(en, main, dtpUserTypeDetail::ID(L"Tool"));
  };
  askAll();
  const std::size_t asked = server->requests().size();
  ASSERT_EQ(asked, 4u);

  Subject other;
  dtpReferenceTypeInterface::getInstance().attach(&other);
  dtpAttributeGroupInterface::getInstance().attach(&other);
  dtpObjectTypeInterface::getInstance().attach(&other);
  other.notifyObservers();
  askAll();
  EXPECT_EQ(server->requests().size(), asked);

  dtpDBInterface::getInstance().notifyChange();
  askAll();
  EXPECT_EQ(server->requests().size(), 2 * asked);
}
