// ObjectWriteWS: write-back of objects, pages and documents. The stand-in
// accepts every write and answers as a server that stored it; the catalogue
// stays as read (tests see the writes in the request journal). A pre-write
// for a catalogue document answers the revision of its stored file.

#include "Catalogue.h"
#include "SoapFront.h"

#include <algorithm>
#include <atomic>
#include <cctype>
#include <charconv>
#include <climits>

namespace {

std::atomic<int> nextObjectNumber{1};

std::string* newText(struct soap* soap, const std::string& value) {
  std::string* s = soap_new_std__string(soap);
  *s = value;
  return s;
}

// The request as the server would echo it, with an ID for a new object.
objw__ObjectWriteDetail* accepted(struct soap* soap, const objw__ObjectWriteDetail* request) {
  auto* r = soap_new_objw__ObjectWriteDetail(soap);
  if (request) {
    *r = *request;
    r->soap = soap;
  }
  r->status = newText(soap, "OK");
  if (!r->objectID || r->objectID->empty())
    r->objectID = newText(soap, "NEW-" + std::to_string(nextObjectNumber++));
  return r;
}

// The revision of the document file a catalogue object holds; empty when it holds none.
std::string storedRevision(struct soap* soap, const objw__ObjectWriteDetail* request) {
  if (!request || !request->objectID)
    return {};
  const obj__ObjectDetail* stored =
      zoltserver::soapCallOf(soap).catalogue.objects.find(*request->objectID, nullptr);
  if (!stored)
    return {};
  for (const obj__AssetDetail* asset : stored->assets)
    if (asset && asset->refObjectID == *request->objectID)
      return asset->refObjectVersion;
  return {};
}

// The revision a client names, digits only, whose successor is still a
// revision: empty is none (0). False for anything else.
bool readRevision(const std::string& text, int& revision) {
  revision = 0;
  if (text.empty())
    return true;
  if (!std::all_of(text.begin(), text.end(), [](unsigned char c) { return std::isdigit(c); }))
    return false;
  auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), revision);
  return error == std::errc() && end == text.data() + text.size() && revision < INT_MAX;
}

} // namespace

int objw__write(struct soap* soap, objw__UserDetail* user, objw__ObjectWriteDetail* detail,
                objw__ObjectWriteDetail*& result) {
  if (!zoltserver::soapCallOf(soap).authorised(user))
    return zoltServerNotAuthorised(soap);
  result = accepted(soap, detail);
  // Every written value reports success.
  for (objw__AttributeWriteValue*& value : result->attributes)
    if (value) {
      auto* copy = soap_new_objw__AttributeWriteValue(soap);
      *copy = *value;
      copy->soap = soap;
      copy->result = static_cast<int*>(soap_malloc(soap, sizeof(int)));
      *copy->result = 0;
      value = copy;
    }
  return SOAP_OK;
}

int objw__preDocumentWrite(struct soap* soap, objw__UserDetail* user, objw__ObjectWriteDetail* detail, std::string,
                           objw__ObjectWriteDetail*& result) {
  if (!zoltserver::soapCallOf(soap).authorised(user))
    return zoltServerNotAuthorised(soap);
  result = accepted(soap, detail);
  result->currentRevision = storedRevision(soap, detail);
  if (result->currentRevision.empty()) {
    // The revision a new document will have once written.
    int revision = 0;
    if (detail && !readRevision(detail->currentRevision, revision)) {
      const std::string refused =
          "bad currentRevision " + detail->currentRevision + ": a number from 0 to " + std::to_string(INT_MAX - 1);
      return soap_sender_fault(soap, soap_strdup(soap, refused.c_str()), nullptr);
    }
    result->currentRevision = std::to_string(revision + 1);
  }
  return SOAP_OK;
}

int objw__documentWrite(struct soap* soap, objw__UserDetail* user, objw__ObjectWriteDetail*, std::string*& result) {
  if (!zoltserver::soapCallOf(soap).authorised(user))
    return zoltServerNotAuthorised(soap);
  result = newText(soap, "OK");
  return SOAP_OK;
}
