// Lookups that browse the server rather than fetch known objects: text
// search, type-ahead, node filters and the paths to an object.

#include "ObjDetailSoapDataAdaptor.h"
#include "ObjectRetrievalWSBinding.h"
#include "SearchSoapDataAdaptor.h"
#include "SoapCallRetry.h"
#include "dtpDBInterface.h"
#include "dtpInterfaceUtils.h"
#include "dtpLogFunctions.h"
#include "dtpObjUserDetailHolder.h"
#include "dtpObjectDetailConversion.h"
#include "dtpObjectRetrievalInterface.h"
#include "dtpObjectRetrievalLog.h"
#include "dtpZOLTStringUtils.h"

// The work is split between two callables handed to dtpRunObjectRetrievalCall: the first sends the
// request and lets the binding set reply, the second converts what reply points at into result.
// The other lookups below follow the same pattern. If reply is still null when the second callable
// runs, the caller gets an empty list.
std::vector<dtpObjectDetail> dtpObjectRetrievalInterface::search(const dtpSearchParameters& parameters) {
  std::vector<dtpObjectDetail> result;
  SearchSoapDataAdaptor adaptor(&parameters);
  obj__SearchResult* reply = nullptr;
  dtpRunObjectRetrievalCall(
      "search", std::wstring(),
      [&](ObjectRetrievalWSBinding& binding, obj__UserDetail* user) {
        // Conversion waits until the call needs it and happens only while the adaptor holds no
        // SOAP data, so running this callable again sends the request already built.
        if (!adaptor.soapData) adaptor.convert();
        return binding.search(user, adaptor.soapData, reply);
      },
      [&] {
        if (reply) dtpObjectDetailConversion::convertObjectDetailList(reply->objects, result);
      });
  return result;
}

// The parameter block is filled completely before the call and captured by reference, so the
// sending callable only passes its address and could run again without rebuilding anything.
std::vector<dtpTypeAheadMatch> dtpObjectRetrievalInterface::typeAheadSearch(const dtpTypeAheadRequest& request) {
  std::vector<dtpTypeAheadMatch> result;
  // The texts the parameters point at live as long as the call.
  std::string underID = dtpZOLTStringUtils::toUTF8(request.searchUnderObjectID);
  std::string underTypeID = dtpZOLTStringUtils::toUTF8(request.searchUnderObjectTypeID);
  obj__TypeAheadParams parameters;
  // These two fields are pointers and are set in every case, so an ID left empty in the request
  // goes out as a text, not as a null pointer.
  parameters.searchUnderObjectID = &underID;
  parameters.searchUnderObjectTypeID = &underTypeID;
  parameters.contextID = dtpZOLTStringUtils::toUTF8(request.contextID.getID());
  parameters.workspaceID = dtpZOLTStringUtils::toUTF8(request.workspaceID.getID());
  parameters.searchString = dtpZOLTStringUtils::toUTF8(request.searchString);
  parameters.resultLimit = request.resultLimit;
  parameters.product = request.product;
  parameters.asset = request.asset;
  parameters.classification = request.classification;
  parameters.entity = request.entity;
  parameters.publishing = request.publishing;
  parameters.attrGroup = request.attributeGroup;
  parameters.attribute = request.attribute;
  parameters.reference = request.reference;
  parameters.tableType = request.tableType;
  parameters.commercial = request.commercial;
  for (const std::wstring& typeID : request.filterObjectTypeIDs)
    parameters.filterObjectTypeIDs.push_back(dtpZOLTStringUtils::toUTF8(typeID));

  obj__TypeAheadResponse* reply = nullptr;
  dtpRunObjectRetrievalCall(
      "typeAheadSearch", std::wstring(),
      [&](ObjectRetrievalWSBinding& binding, obj__UserDetail* user) {
        return binding.typeAheadSearch(user, &parameters, reply);
      },
      [&] {
        // Without a reply there is nothing to read, and the caller gets an empty list.
        if (!reply) return;
        result.reserve(reply->matches.size());
        for (const obj__TypeAheadMatch* item : reply->matches) {
          dtpTypeAheadMatch match;
          // A null entry still yields a match, with empty path, name and user type, so result has
          // as many elements as the reply, in the same order.
          if (item) {
            for (const obj__ObjectRef* step : item->path)
              match.path.push_back(dtpObjectDetailConversion::convertObjectRef(step));
            match.name = dtpObjectDetailConversion::convertReplyText(item->name);
            match.userType = dtpObjectDetailConversion::convertReplyText(item->userType);
          }
          result.push_back(std::move(match));
        }
      });
  return result;
}

std::vector<std::wstring> dtpObjectRetrievalInterface::getNodeFilters() {
  std::vector<std::wstring> result;
  obj__GetNodeFiltersResponse* reply = nullptr;
  dtpRunObjectRetrievalCall(
      "getNodeFilters", std::wstring(),
      [&](ObjectRetrievalWSBinding& binding, obj__UserDetail* user) { return binding.getNodeFilters(user, reply); },
      [&] {
        // The strings are converted into result here because reply is only a pointer to data that
        // the call owns.
        if (reply) result = dtpObjectDetailConversion::convertStringList(reply->filterIDs);
      });
  return result;
}

// Each inner vector is one path, holding the details converted from that path's objects; the outer
// vector keeps the order of the reply.
std::vector<std::vector<dtpObjectDetail>> dtpObjectRetrievalInterface::getPathsToObject(
    const dtpObjectDetailRequest& request) {
  std::vector<std::vector<dtpObjectDetail>> result;
  ObjDetailSoapDataAdaptor adaptor(&request);
  obj__ObjectPathArray* reply = nullptr;
  dtpRunObjectRetrievalCall(
      "getPathsToObject", request.objectRef.toString(),
      [&](ObjectRetrievalWSBinding& binding, obj__UserDetail* user) {
        // As in search, a request that is already converted is used again.
        if (!adaptor.soapData) adaptor.convert();
        return binding.getPathsToObject(user, adaptor.soapData, reply);
      },
      [&] {
        if (!reply) return;
        result.reserve(reply->value.size());
        for (const obj__ObjectPath* path : reply->value) {
          std::vector<dtpObjectDetail> objects;
          // A null path leaves objects empty but is still pushed below: for three paths with the
          // second one null, result has three elements and result[1] is empty.
          if (path) dtpObjectDetailConversion::convertObjectDetailList(path->objects, objects);
          result.push_back(std::move(objects));
        }
      });
  return result;
}
