// ConvWS, ObjectTypeWS, ReferenceTypeWS, TableTypeWS and VersionWS: lists read
// from the catalogue, picked by the request's key.

#include "Catalogue.h"
#include "SoapFront.h"

namespace {

zoltserver::Catalogue& catalogueOf(struct soap* soap) { return zoltserver::soapCallOf(soap).catalogue; }

// The pointer returned is the catalogue's own entry, so callers may send it but must not change
// it. A null result means the key is unknown, and each caller decides what to answer then.
template <class T> T* lookup(const zoltserver::Catalogue::Keyed<T>& keyed, const std::string& key) {
  auto it = keyed.find(key);
  return it == keyed.end() ? nullptr : it->second;
}

// Shared body of the four reference type operations, which differ only in the catalogue key they
// pass as `kind`. The user check sits here, so they need none of their own. A kind without an
// entry is answered with an empty list.
int referenceTypes(struct soap* soap, refType__UserDetail* user, const char* kind,
                   refType__ReferenceTypeDetailList*& result) {
  if (!zoltserver::soapCallOf(soap).authorised(user))
    return zoltServerNotAuthorised(soap);
  result = lookup(catalogueOf(soap).referenceTypes, kind);
  if (!result)
    result = soap_new_refType__ReferenceTypeDetailList(soap);
  return SOAP_OK;
}

} // namespace

int conv__getConvDetail(struct soap* soap, conv__UserDetail* user, std::string format,
                        conv__ConvDetailArray*& result) {
  if (!zoltserver::soapCallOf(soap).authorised(user))
    return zoltServerNotAuthorised(soap);
  // The format is the key as sent, compared exactly; an unknown one gets an empty array and no
  // error.
  result = lookup(catalogueOf(soap).conversions, format);
  if (!result)
    result = soap_new_conv__ConvDetailArray(soap);
  return SOAP_OK;
}

int objt__getObjectUserTypeIcon(struct soap* soap, objt__UserDetail* user, objt__StringList* userTypes,
                                bool getStandardIcons, objt__ObjectUserTypeIconArray*& result) {
  if (!zoltserver::soapCallOf(soap).authorised(user))
    return zoltServerNotAuthorised(soap);
  result = soap_new_objt__ObjectUserTypeIconArray(soap);
  const auto& icons = catalogueOf(soap).userTypeIcons->value;
  // One icon per asked type, in the order asked and with repeats kept. A missing list asks for
  // none, which still leaves the standard icons below.
  for (const std::string& wanted : userTypes ? userTypes->value : std::vector<std::string>{}) {
    objt__ObjectUserTypeIcon* found = nullptr;
    // The loop runs on after a hit, so the last icon stored for a type wins.
    for (objt__ObjectUserTypeIcon* icon : icons)
      if (icon && icon->objectUserTypeID && *icon->objectUserTypeID == wanted)
        found = icon;
    if (!found) {
      // The placeholder carries the asked type, so the reply keeps one entry for each and the
      // client can tell which one has no icon.
      found = soap_new_objt__ObjectUserTypeIcon(soap);
      found->objectUserTypeID = soap_new_std__string(soap);
      *found->objectUserTypeID = wanted;
      found->status = "No icon";
    }
    result->value.push_back(found);
  }
  // Standard icons are the entries without a user type. They follow the asked ones, so the first
  // entries of the reply still line up with the request.
  if (getStandardIcons)
    for (objt__ObjectUserTypeIcon* icon : icons)
      if (icon && !icon->objectUserTypeID)
        result->value.push_back(icon);
  return SOAP_OK;
}

int objt__getUserTypeDetail(struct soap* soap, objt__UserDetail* user, std::string, std::string,
                            std::string userTypeID, objt__UserTypeDetail*& result) {
  if (!zoltserver::soapCallOf(soap).authorised(user))
    return zoltServerNotAuthorised(soap);
  result = lookup(catalogueOf(soap).userTypes, userTypeID);
  // The status is set on a fresh object; a known type is sent just as the catalogue holds it.
  if (!result) {
    result = soap_new_objt__UserTypeDetail(soap);
    result->status = "Unknown user type";
  }
  return SOAP_OK;
}

int refType__getAssetReferenceTypeDetailList(struct soap* soap, refType__UserDetail* user, std::string,
                                             refType__ReferenceTypeDetailList*& result) {
  return referenceTypes(soap, user, "Asset", result);
}

int refType__getProductReferenceTypeDetailList(struct soap* soap, refType__UserDetail* user, std::string,
                                               refType__ReferenceTypeDetailList*& result) {
  return referenceTypes(soap, user, "Product", result);
}

int refType__getClassificationReferenceTypeDetailList(struct soap* soap, refType__UserDetail* user, std::string,
                                                      refType__ReferenceTypeDetailList*& result) {
  return referenceTypes(soap, user, "Classification", result);
}

int refType__getEntityReferenceTypeDetailList(struct soap* soap, refType__UserDetail* user, std::string,
                                              refType__ReferenceTypeDetailList*& result) {
  return referenceTypes(soap, user, "Entity", result);
}

// Only parentID picks the list; the two unnamed texts have no influence on the answer.
int tableType__getList(struct soap* soap, tableType__UserDetail* user, std::string parentID, std::string,
                       std::string, tableType__TableTypeDetailArray*& result) {
  if (!zoltserver::soapCallOf(soap).authorised(user))
    return zoltServerNotAuthorised(soap);
  result = lookup(catalogueOf(soap).tableTypes, parentID);
  if (!result) {
    result = soap_new_tableType__TableTypeDetailArray(soap);
    result->status = "Unknown table type group";
  }
  return SOAP_OK;
}

int version__getMapping(struct soap* soap, version__UserDetail* user, version__VersionObjectArray* wanted,
                        version__VersionDetailArray*& result) {
  if (!zoltserver::soapCallOf(soap).authorised(user))
    return zoltServerNotAuthorised(soap);
  result = soap_new_version__VersionDetailArray(soap);
  result->status = "OK";
  // One entry per asked version, in the order asked; unknown ones map nothing.
  for (const std::string& id : wanted ? wanted->versionObjectID : std::vector<std::string>{}) {
    // As with the icons, there is no break: if a version is stored twice, the later entry is the
    // one sent.
    version__VersionDetail* found = nullptr;
    for (version__VersionDetail* v : catalogueOf(soap).versions->value)
      if (v && v->versionID == id)
        found = v;
    if (!found) {
      // An unknown version comes back with just its id filled in, while the status of the whole
      // reply stays "OK".
      found = soap_new_version__VersionDetail(soap);
      found->versionID = id;
    }
    result->value.push_back(found);
  }
  return SOAP_OK;
}
