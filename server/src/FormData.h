#pragma once

#include "HttpMessage.h"

#include <optional>
#include <string>
#include <vector>

namespace zoltserver {

// One field of a submitted form.
struct FormPart {
  std::string name;
  std::string fileName;    // empty when the part names none
  std::string contentType; // empty when the part names none
  std::string value;       // the exact bytes
};

// The fields of a request body: "multipart/form-data" or
// "application/x-www-form-urlencoded" (also taken when no type is given).
// Nothing when the body does not fit its type.
std::optional<std::vector<FormPart>> parseForm(const HttpRequest& request);

// Query text or url-encoded body: "a=1&b=x+y" with percent escapes.
std::vector<FormPart> parseUrlEncoded(const std::string& text);

const FormPart* findPart(const std::vector<FormPart>& parts, const std::string& name);

} // namespace zoltserver
