#pragma once
// Builds generated ObjectRetrievalWS records by hand for conversion tests: the
// objects and the strings their optional members point to live as long as
// the builder.

#include <deque>
#include <memory>
#include <string>
#include <vector>

#include "soapH.h"

class WireObjects {
 public:
  template <class T>
  T* make() {
    auto object = std::make_shared<T>();
    held.push_back(object);
    return object.get();
  }
  std::string* text(const std::string& value) { return &strings.emplace_back(value); }
  int* number(int value) { return &numbers.emplace_back(value); }
  bool* flag(bool value) { return &flags.emplace_back(value ? 1 : 0).value; }

 private:
  struct Flag {
    explicit Flag(int v) : value(v != 0) {}
    bool value;
  };
  std::vector<std::shared_ptr<void>> held;
  std::deque<std::string> strings;
  std::deque<int> numbers;
  std::deque<Flag> flags;
};
