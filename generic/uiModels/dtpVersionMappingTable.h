#pragma once
// When pages are picked up from another document: which version of the target
// publication each version of the picked-up content becomes. Filled from the
// two sets of version IDs with the versions' names from the server; the dialog
// picks a target per source by name, and the pickup reads the mappings once
// they are accepted. One source and one target are mapped and accepted at once.

#include <cstddef>
#include <map>
#include <set>
#include <string>

class dtpVersionMappingTable {
 public:
  using Mappings = std::map<std::wstring, std::wstring>;  // source -> target, empty while unmapped
  using Position = Mappings::const_iterator;

  static void fill(const std::set<std::wstring>& sources, const std::set<std::wstring>& targets);
  static std::size_t getNumMappings();
  // end() when the index is not below the count.
  static Position getMapping(std::size_t index);
  static Position begin();
  static Position end();
  static const std::set<std::wstring>& getTargets();
  // A version the table does not know gets, and answers, an empty name.
  static std::wstring getVersionName(const std::wstring& versionID);
  // The last target in order with that name; an index past the end is ignored.
  static void setTargetByName(std::size_t index, const std::wstring& name);
  // Every source has a target of its own.
  static bool isValid();
  static void setApplied(bool applied);
  static bool isApplied();

 private:
  struct Data {
    Mappings mappings;
    std::map<std::wstring, std::wstring> names;
    std::set<std::wstring> targets;
    bool applied = false;
  };
  static Data& data();
};
