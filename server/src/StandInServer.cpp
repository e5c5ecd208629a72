/*
 * Wires the catalogue, the SOAP, REST, OpenID and time stamp parts and the test control into one
 * server, then passes each request through them. Parts that answer HTTP paths register with the
 * router in the constructor, while test control gets callbacks that change the catalogue or the
 * OpenID provider. For a request, handle tries control paths first, then journals it, then looks
 * for a canned reply, and only then asks the routes.
 */
#include "StandInServer.h"

#include "BuildTimestamp.h"
#include "Catalogue.h"
#include "OpenIdProvider.h"
#include "RestFront.h"
#include "SoapFront.h"

namespace zoltserver {

const char* const StandInServer::serviceNames[12] = {
    "AttributeGroupWS", "AuthenticationWS", "ContextWS",   "ConvWS",
    "ObjectRetrievalWS", "ObjectTypeWS",    "ObjectWriteWS", "ReferenceTypeWS",
    "TableTypeWS",      "VersionWS",        "WfmWS",         "WorkspaceWS"};

// The other parts are built from *catalogue_, which works because catalogue_ is declared first in
// the class and so is initialised first.
StandInServer::StandInServer(std::shared_ptr<Catalogue> catalogue, bool tls)
    : catalogue_(std::move(catalogue)), soap_(std::make_unique<SoapFront>(*catalogue_)),
      timestamp_(std::make_unique<BuildTimestamp>(*catalogue_, ZOLT_BUILD_TIMESTAMP_FILE)),
      rest_(std::make_unique<RestFront>(*catalogue_)),
      openId_(std::make_unique<OpenIdProvider>(catalogue_->openIdUser(), tls)) {
  rest_->addRoutes(router_);
  openId_->addRoutes(router_);
  catalogue_->acceptIssuedTokens([this](const std::string& token) { return openId_->acceptsAccessToken(token); });
  control_.setOpenIdControl([this](const std::string& body) { return openId_->control(body); });
  for (const char* service : serviceNames) {
    std::string name = service;
    // The name is captured by value, since the local string is gone after each turn of the loop.
    router_.exact("/IntegrationAPI/" + name,
                  [this, name](const HttpRequest& request) { return soap_->serve(name, request); });
  }
  control_.setValueChanger([this](const std::string& objectID, const std::string& attribID,
                                  const std::vector<std::string>& values) {
    return catalogue_->setAttributeValues(objectID, attribID, values);
  });
  control_.setCellChanger([this](const std::string& objectID, const std::string& tableType, int row, int column,
                                 const std::string& content) {
    return catalogue_->setTableCell(objectID, tableType, row, column, content);
  });
  control_.setAssetChanger([this](const std::string& objectID, const std::string& referenceType,
                                  const std::string& version, const std::string& editDate, const std::string& name) {
    return catalogue_->setAssetVersion(objectID, referenceType, version, editDate, name);
  });
  router_.prefix(BuildTimestamp::path,
                 [this](const HttpRequest& request) { return timestamp_->serve(request); });
}

// Defined here because the header only declares the part classes, and unique_ptr needs their full
// types to delete them.
StandInServer::~StandInServer() = default;

HttpResponse StandInServer::handle(const HttpRequest& request) {
  // Control requests return before the journal and the overrides, so even a "*" override cannot
  // block the request that clears it.
  if (TestControl::isControlPath(request.path))
    return control_.handle(request);
  control_.record(request);
  if (auto canned = control_.takeOverride(request.path)) {
    if (!canned->withheld)
      return *canned;
    // A withheld override still runs the real route, so the request has its effects; only the
    // reply is marked as withheld.
    HttpResponse served = router_.dispatch(request);
    served.withheld = true;
    return served;
  }
  return router_.dispatch(request);
}

} // namespace zoltserver
