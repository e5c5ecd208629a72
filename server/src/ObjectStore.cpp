/*
 * Keeps the catalogue's objects findable by ID and walks their hierarchy upwards. Objects enter
 * through add(), then link() inverts the child lists into a map from child to parents, which the
 * path queries climb; an object added after that has no links until link() runs again. Stubs are
 * resolved to stored objects before they become keys, so queries must start from the stored
 * pointer. The store holds raw pointers and frees none.
 */
#include "ObjectStore.h"

#include <algorithm>
#include <functional>
#include <set>

namespace zoltserver {

void ObjectStore::add(obj__ObjectDetail* object) {
  objects_.push_back(object);
  byID_.emplace(text(object->objectID), object);
}

void ObjectStore::link() {
  parents_.clear();
  for (const obj__ObjectDetail* parent : objects_)
    for (const obj__ObjectDetail* item : parent->objectDetail)
      if (item) {
        auto& list = parents_[resolve(item)];
        if (std::find(list.begin(), list.end(), parent) == list.end())
          list.push_back(parent);
      }
}

const obj__ObjectDetail* ObjectStore::find(const std::string& objectID, const std::string* objectType) const {
  auto [first, last] = byID_.equal_range(objectID);
  for (auto it = first; it != last; ++it)
    if (!objectType || objectType->empty() || text(it->second->objectType) == *objectType)
      return it->second;
  return nullptr;
}

const obj__ObjectDetail* ObjectStore::resolve(const obj__ObjectDetail* item) const {
  if (!item || !item->objectID)
    return item;
  const obj__ObjectDetail* stored = find(*item->objectID, item->objectType);
  return stored ? stored : item;
}

// Climbs depth first: an object listed by both A and B yields two paths, {A, object} and {B,
// object}. Null gives no path.
std::vector<std::vector<const obj__ObjectDetail*>> ObjectStore::pathsTo(const obj__ObjectDetail* object) const {
  std::vector<std::vector<const obj__ObjectDetail*>> paths;
  std::vector<const obj__ObjectDetail*> chain; // bottom first
  std::set<const obj__ObjectDetail*> onChain;  // a cycle in the data ends a path
  std::function<void(const obj__ObjectDetail*)> climb = [&](const obj__ObjectDetail* o) {
    chain.push_back(o);
    onChain.insert(o);
    auto it = parents_.find(o);
    bool top = true;
    if (it != parents_.end())
      for (const obj__ObjectDetail* parent : it->second)
        if (!onChain.count(parent)) {
          top = false;
          climb(parent);
        }
    if (top)
      paths.emplace_back(chain.rbegin(), chain.rend());
    // Unmarking on the way back lets another branch pass through the same ancestor.
    onChain.erase(o);
    chain.pop_back();
  };
  if (object)
    climb(object);
  return paths;
}

bool ObjectStore::isBelow(const obj__ObjectDetail* object, const obj__ObjectDetail* ancestor) const {
  for (const auto& path : pathsTo(object))
    if (std::find(path.begin(), path.end(), ancestor) != path.end())
      return true;
  return false;
}

} // namespace zoltserver
