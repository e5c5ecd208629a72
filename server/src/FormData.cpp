/*
 * Turns a request body or query text into a list of FormParts. parseForm chooses by Content-Type:
 * a multipart body goes to parseMultipart, with the boundary that headerParameter finds in the
 * same header, and url-encoded text goes to parseUrlEncoded, which needs no request and also takes
 * bare text. Multipart values are copied byte for byte, while url-encoded names and values pass
 * through unescape. The multipart parser gives up on the first structural error; the url-encoded
 * one takes any text.
 */
#include "FormData.h"

#include <strings.h>

namespace zoltserver {

namespace {

// Gives -1 for anything but a hex digit, so that unescape can tell a bad digit from a real 0.
int hexValue(char c) {
  if (c >= '0' && c <= '9')
    return c - '0';
  if (c >= 'a' && c <= 'f')
    return c - 'a' + 10;
  if (c >= 'A' && c <= 'F')
    return c - 'A' + 10;
  return -1;
}

// A '%' without two hex digits behind it stays as it is: "100%" and "%zz" come out unchanged. The
// output is not scanned again, so "%2B" gives 2 * 16 + 11 = 43, a '+', and not a space.
std::string unescape(const std::string& text) {
  std::string out;
  for (std::size_t i = 0; i < text.size(); ++i) {
    char c = text[i];
    if (c == '+') {
      out.push_back(' ');
    } else if (c == '%' && i + 2 < text.size() && hexValue(text[i + 1]) >= 0 && hexValue(text[i + 2]) >= 0) {
      out.push_back(static_cast<char>(hexValue(text[i + 1]) * 16 + hexValue(text[i + 2])));
      i += 2;
    } else {
      out.push_back(c);
    }
  }
  return out;
}

// Value of `key=...` in a header value such as `form-data; name="a"`.
std::string headerParameter(const std::string& value, const std::string& key) {
  // The search starts behind the first ';', so the leading word ("form-data") is never taken for a
  // parameter. Comparing right after the ';' and its spaces keeps "name" from matching inside
  // "filename".
  std::size_t pos = 0;
  while ((pos = value.find(';', pos)) != std::string::npos) {
    ++pos;
    while (pos < value.size() && value[pos] == ' ')
      ++pos;
    if (strncasecmp(value.c_str() + pos, (key + "=").c_str(), key.size() + 1) != 0)
      continue;
    pos += key.size() + 1;
    if (pos < value.size() && value[pos] == '"') {
      // A quoted value without its closing quote runs to the end of the header.
      std::size_t end = value.find('"', pos + 1);
      return value.substr(pos + 1, end == std::string::npos ? std::string::npos : end - pos - 1);
    }
    std::size_t end = value.find(';', pos);
    return value.substr(pos, end == std::string::npos ? std::string::npos : end - pos);
  }
  return {};
}

std::optional<std::vector<FormPart>> parseMultipart(const std::string& body, const std::string& boundary) {
  if (boundary.empty())
    return std::nullopt;
  const std::string delimiter = "--" + boundary;
  std::vector<FormPart> parts;
  if (body.compare(0, delimiter.size(), delimiter) != 0)
    return std::nullopt;
  // At the top of the loop pos stands just behind a delimiter and is at most body.size(), which
  // compare() needs in order not to throw.
  std::size_t pos = delimiter.size();
  for (;;) {
    // "--" behind a delimiter closes the form; whatever follows it is ignored.
    if (body.compare(pos, 2, "--") == 0)
      return parts;
    if (body.compare(pos, 2, "\r\n") != 0)
      return std::nullopt;
    pos += 2;
    std::size_t headersEnd = body.find("\r\n\r\n", pos);
    if (headersEnd == std::string::npos)
      return std::nullopt;
    FormPart part;
    bool named = false;
    std::size_t line = pos;
    while (line < headersEnd) {
      // Always found: a line break starts at headersEnd itself, so the last header's eol is
      // headersEnd and line then moves past it, ending the loop.
      std::size_t eol = body.find("\r\n", line);
      std::string header = body.substr(line, eol - line);
      std::size_t colon = header.find(':');
      if (colon != std::string::npos) {
        std::string name = header.substr(0, colon);
        std::string value = header.substr(colon + 1);
        value.erase(0, value.find_first_not_of(' '));
        if (strcasecmp(name.c_str(), "Content-Disposition") == 0) {
          part.name = headerParameter(value, "name");
          part.fileName = headerParameter(value, "filename");
          named = true;
        } else if (strcasecmp(name.c_str(), "Content-Type") == 0) {
          part.contentType = value;
        }
      }
      line = eol + 2;
    }
    // One part without Content-Disposition rejects the whole body; a part whose header lacks a
    // name is kept with an empty one.
    if (!named)
      return std::nullopt;
    std::size_t contentStart = headersEnd + 4;
    // The line break before a delimiter belongs to the delimiter, so "abc\r\n--x" gives the value
    // "abc" for the boundary "x".
    std::size_t next = body.find("\r\n" + delimiter, contentStart);
    if (next == std::string::npos)
      return std::nullopt;
    part.value = body.substr(contentStart, next - contentStart);
    parts.push_back(std::move(part));
    pos = next + 2 + delimiter.size();
  }
}

} // namespace

std::vector<FormPart> parseUrlEncoded(const std::string& text) {
  std::vector<FormPart> parts;
  std::size_t pos = 0;
  while (pos <= text.size()) {
    std::size_t end = text.find('&', pos);
    if (end == std::string::npos)
      end = text.size();
    // Pairs are cut at '&' and the first '=' before unescaping, so an escaped "%26" or "%3D" stays
    // part of its value. "a=1&&b" gives a with "1" and b with an empty value.
    std::string pair = text.substr(pos, end - pos);
    if (!pair.empty()) {
      std::size_t eq = pair.find('=');
      FormPart part;
      part.name = unescape(pair.substr(0, eq));
      if (eq != std::string::npos)
        part.value = unescape(pair.substr(eq + 1));
      parts.push_back(std::move(part));
    }
    pos = end + 1;
  }
  return parts;
}

std::optional<std::vector<FormPart>> parseForm(const HttpRequest& request) {
  std::string type = request.header("Content-Type");
  if (strncasecmp(type.c_str(), "multipart/form-data", 19) == 0)
    return parseMultipart(request.body, headerParameter(type, "boundary"));
  if (type.empty() || strncasecmp(type.c_str(), "application/x-www-form-urlencoded", 33) == 0)
    return parseUrlEncoded(request.body);
  return std::nullopt;
}

// Names match by exact case and the first of several wins. The pointer leads into `parts` and
// holds only while that vector lives unchanged; null when no part has the name.
const FormPart* findPart(const std::vector<FormPart>& parts, const std::string& name) {
  for (const FormPart& part : parts)
    if (part.name == name)
      return &part;
  return nullptr;
}

} // namespace zoltserver
