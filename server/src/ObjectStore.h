#pragma once

#include "soapH.h"

#include <map>
#include <string>
#include <vector>

namespace zoltserver {

// The catalogue's objects (obj:ObjectDetail as stored in data/objects/), with
// their parent links. An object lists its children in "objectDetail" and the
// objects it references in "refObjects", as stubs: an item that names an
// object ID (and type) stands for that stored object.
class ObjectStore {
public:
  void add(obj__ObjectDetail* object);
  // Builds the parent links once every object is added.
  void link();

  // By ID and, when given and not empty, type; null when unknown.
  const obj__ObjectDetail* find(const std::string& objectID, const std::string* objectType) const;
  // The stored object a child or reference item stands for, or the item itself.
  const obj__ObjectDetail* resolve(const obj__ObjectDetail* item) const;
  const std::vector<const obj__ObjectDetail*>& all() const { return objects_; }

  // Every chain from a top object (one that nobody lists as a child) down to
  // `object`, top first.
  std::vector<std::vector<const obj__ObjectDetail*>> pathsTo(const obj__ObjectDetail* object) const;
  // True when `object` is `ancestor` or lies anywhere below it.
  bool isBelow(const obj__ObjectDetail* object, const obj__ObjectDetail* ancestor) const;

  static std::string text(const std::string* value) { return value ? *value : std::string(); }

private:
  std::vector<const obj__ObjectDetail*> objects_;
  std::multimap<std::string, const obj__ObjectDetail*> byID_;
  std::map<const obj__ObjectDetail*, std::vector<const obj__ObjectDetail*>> parents_;
};

} // namespace zoltserver
