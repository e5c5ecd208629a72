/*
 * Turns the text of one JSON object into a map from key to text that is looked up by name. Reading
 * checks size and nesting before the parser runs, then reports each failure it detects as a
 * runtime_error. Lookups use only what the last successful read stored.
 */
#include "ui/JSON.h"

#include <stdexcept>

#include <nlohmann/json.hpp>

#include "HostTypes.h"

namespace zhost::ui {
// Depth of nesting, counted without recursion so that a deep text cannot exhaust the stack.
bool nestedDeeper(const std::string& text, int limit) {
  int depth = 0;
  bool inString = false, escaped = false;
  for (char c : text) {
    if (inString) {
      // After a backslash one character is skipped, so the quote in \" does not end the string and
      // brackets inside strings are not counted.
      if (escaped)
        escaped = false;
      else if (c == '\\')
        escaped = true;
      else if (c == '"')
        inString = false;
      continue;
    }
    if (c == '"') {
      inString = true;
    } else if (c == '{' || c == '[') {
      if (++depth > limit) return true;
    } else if (c == '}' || c == ']') {
      --depth;
    }
  }
  return false;
}
}  // namespace zhost::ui

void JSON::read_json(const std::string& text) {
  if (text.size() > kMaxTextSize) throw std::runtime_error("JSON text longer than " + std::to_string(kMaxTextSize));
  if (zhost::ui::nestedDeeper(text, kMaxDepth)) throw std::runtime_error("JSON nested deeper than " + std::to_string(kMaxDepth));
  nlohmann::json doc;
  try {
    doc = nlohmann::json::parse(text);
  } catch (const nlohmann::json::exception& e) {
    throw std::runtime_error(e.what());
  }
  if (!doc.is_object()) throw std::runtime_error("JSON text is not an object");
  std::map<std::string, Value> values;
  for (auto& [key, value] : doc.items()) {
    Value v;
    // Numbers and booleans keep their JSON spelling, so true becomes "true". Null, arrays and
    // objects keep their key but are marked as having no text.
    if (value.is_string())
      v.text = value.get<std::string>();
    else if (value.is_number() || value.is_boolean())
      v.text = value.dump();
    else
      v.isText = false;
    values[key] = std::move(v);
  }
  // Replaced only here, so a read that throws leaves the earlier values in place.
  fValues = std::move(values);
}

std::string JSON::GetString(const std::string& key) const {
  auto it = fValues.find(key);
  if (it == fValues.end()) throw std::out_of_range("no JSON key \"" + key + "\"");
  if (!it->second.isText) throw std::out_of_range("JSON key \"" + key + "\" has no text value");
  return it->second.text;
}
