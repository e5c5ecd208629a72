#pragma once
// Reads the provider's JSON answers (discovery document, token answers).
// Stands in for the host's JSON reader (JSON::read_json, JSON::GetString)
// until the host offers it; the same operations, so callers swap by name.

#include <cstddef>
#include <memory>
#include <string>

namespace inZOLTOpenIDJson {

// Answers larger or deeper than these are refused as unreadable.
constexpr std::size_t kMaxTextBytes = 1024 * 1024;
constexpr int kMaxDepth = 32;

class Document {
 public:
  Document();
  ~Document();
  Document(Document&&) noexcept;
  Document& operator=(Document&&) noexcept;

  // The text value of a top-level key; a number as its decimal text. Throws a
  // standard exception when the key is missing or holds no text or number.
  std::string GetString(const char* key) const;

 private:
  friend Document read_json(const std::string& text);
  struct Value;
  std::unique_ptr<Value> value;
};

// Throws a standard exception when the text is not one JSON object within the bounds.
Document read_json(const std::string& text);

}  // namespace inZOLTOpenIDJson
