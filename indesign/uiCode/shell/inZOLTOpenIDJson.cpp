/*
 * Parses size- and depth-bounded JSON text into a document that must be an object, then serves its
 * top-level values as text; each refusal is an exception.
 */
#include "inZOLTOpenIDJson.h"

#include <nlohmann/json.hpp>

#include <stdexcept>

namespace inZOLTOpenIDJson {

struct Document::Value {
  nlohmann::json json;
};

Document::Document() : value(std::make_unique<Value>()) {}
// Defaulted here, where Value is complete, because unique_ptr cannot delete an incomplete type.
Document::~Document() = default;
Document::Document(Document&&) noexcept = default;
Document& Document::operator=(Document&&) noexcept = default;

Document read_json(const std::string& text) {
  if (text.size() > kMaxTextBytes) throw std::length_error("JSON text too long");
  // Depth is checked as the parser descends, before a deep value is built.
  const nlohmann::json::parser_callback_t bound = [](int depth, nlohmann::json::parse_event_t, nlohmann::json&) {
    // The outermost object starts at depth 0; throwing here abandons the whole parse.
    if (depth > kMaxDepth) throw std::length_error("JSON nested too deeply");
    return true;
  };
  Document document;
  document.value->json = nlohmann::json::parse(text, bound);
  if (!document.value->json.is_object()) throw std::invalid_argument("JSON text is not an object");
  return document;
}

std::string Document::GetString(const char* key) const {
  const nlohmann::json& json = value->json;
  auto it = json.find(key);
  if (it == json.end()) throw std::out_of_range(std::string("JSON key missing: ") + key);
  if (it->is_string()) return it->get<std::string>();
  // Tested before the signed case, which also accepts unsigned numbers: 18446744073709551615 read
  // as int64_t would come out as -1.
  if (it->is_number_unsigned()) return std::to_string(it->get<std::uint64_t>());
  if (it->is_number_integer()) return std::to_string(it->get<std::int64_t>());
  if (it->is_number()) return it->dump();
  throw std::invalid_argument(std::string("JSON key holds no text: ") + key);
}

}  // namespace inZOLTOpenIDJson
