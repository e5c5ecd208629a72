#pragma once
// Object list replies as a catalogue sends them, for the reply bounds' tests
// and benchmark: products with word-like texts.
#include <cstdint>
#include <string>
#include <vector>

#include "SoapWire.h"

namespace catalogue_replies {

// Catalogue text: words of a vocabulary of a few thousand, as product texts
// are written; it packs four to five times.
class Words {
 public:
  Words() {
    for (int w = 0; w < 2000; ++w) {
      std::string word;
      const int length = 2 + static_cast<int>(next() % 9);
      for (int c = 0; c < length; ++c) word += static_cast<char>('a' + next() % 26);
      vocabulary.push_back(word);
    }
  }
  std::string text(std::size_t length) {
    std::string out;
    while (out.size() < length) out += vocabulary[next() % vocabulary.size()] + ' ';
    out.resize(length);
    return out;
  }

 private:
  std::uint32_t next() {
    seed = seed * 1103515245 + 12345;
    return seed >> 8;
  }
  std::uint32_t seed = 12345;
  std::vector<std::string> vocabulary;
};

inline std::string objects(const std::string& values) {
  return SoapWire::envelope("<obj:getObjectListResponse><result>" + values + "</result></obj:getObjectListResponse>");
}

// An object list of products, each with its attributes' texts of that length.
inline std::string products(int count, int attributes, std::size_t length) {
  Words words;
  std::string values;
  for (int p = 0; p < count; ++p) {
    values += "<value objectType=\"Product\"><status>OK</status><objectID>P-" + std::to_string(p) +
              "</objectID><name>" + words.text(20) + "</name>";
    for (int a = 0; a < attributes; ++a)
      values += "<attributes><attribID>A" + std::to_string(a) + "</attribID><attribValue>" + words.text(length) +
                "</attribValue></attributes>";
    values += "</value>";
  }
  return objects(values);
}

}  // namespace catalogue_replies
