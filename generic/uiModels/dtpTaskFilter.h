#pragma once
// Which kinds of workflow task the task panel shows. A task's kind is its filter
// key; keys the user switched off are stored in the preference "TKF", joined by
// "|". Every key the task tree asks about becomes known, shown until switched
// off. The filter dialog edits a copy of the keys and applies it on OK.

#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

class dtpTaskFilter {
 public:
  // Made on first use from the preference in force.
  static dtpTaskFilter& getInstance();
  // Made afresh from the preference at the next use (defined with the tests).
  static void resetForTesting();

  dtpTaskFilter() = default;

  // Replaces the keys by the stored text's, all switched off.
  void load(const std::wstring& stored);
  bool isEnabled(const std::wstring& key);
  // The stored text of the keys switched off.
  std::wstring toString() const;

  // The dialog's copy.
  void fillList();
  void applyList();
  void clearList();
  unsigned getCount() const { return static_cast<unsigned>(list.size()); }
  std::wstring getName(unsigned index) const;
  void setOn(unsigned index, bool on);
  bool isOn(unsigned index) const;

 private:
  // Filled at the first getInstance, when the preference is in force.
  static std::unique_ptr<dtpTaskFilter>& instanceSlot();
  std::map<std::wstring, bool> states;  // key -> shown
  std::vector<std::pair<std::wstring, bool>> list;
};
