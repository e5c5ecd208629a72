#pragma once
// The host's JSON reader: the text values of a document's top-level keys.

#include <map>
#include <string>

#include "HostTypes.h"

class ZHOST_API JSON {
 public:
  // Bounds on a document: longer or deeper texts are refused.
  static constexpr size_t kMaxTextSize = 1u << 20;
  static constexpr int kMaxDepth = 64;

  // Reads a document whose top level is an object; throws a standard exception
  // (std::runtime_error) when the text is not such a document, replacing nothing.
  void read_json(const std::string& text);
  // The text of a top-level string, or the decimal text of a number (booleans
  // as "true"/"false"); throws std::out_of_range when the key is missing or its
  // value is null, an object or an array.
  std::string GetString(const std::string& key) const;
  bool HasKey(const std::string& key) const { return fValues.count(key) != 0; }

 private:
  // Key to text; a value that has no text is kept with fText false.
  struct Value {
    std::string text;
    bool isText = true;
  };
  std::map<std::string, Value> fValues;
};
