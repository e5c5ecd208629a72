/*
 * Keeps a map from filter key to shown flag, seeded with the switched-off keys of the preference
 * and enlarged by isEnabled(). The dialog works on a separate list: fillList() copies the map out,
 * setOn() changes the copy and applyList() writes it back.
 */
#include "dtpTaskFilter.h"

#include <memory>

#include "dtpZOLTAppDataHolder.h"
#include "indtpZOLTUtilsAppData.h"

std::unique_ptr<dtpTaskFilter>& dtpTaskFilter::instanceSlot() {
  static std::unique_ptr<dtpTaskFilter> instance;
  return instance;
}

dtpTaskFilter& dtpTaskFilter::getInstance() {
  std::unique_ptr<dtpTaskFilter>& instance = instanceSlot();
  if (!instance) {
    instance = std::make_unique<dtpTaskFilter>();
    instance->load(indtpZOLTUtils::getZOLTAppDataHolder().TKF);
  }
  return *instance;
}

void dtpTaskFilter::load(const std::wstring& stored) {
  states.clear();
  std::size_t start = 0;
  while (start <= stored.size()) {
    std::size_t end = stored.find(L'|', start);
    if (end == std::wstring::npos) end = stored.size();
    // Empty pieces are skipped, so "a||b" yields a and b.
    if (end > start) states[stored.substr(start, end - start)] = false;
    start = end + 1;
  }
}

// emplace leaves a known key's flag alone and adds an unknown one as shown, so asking also
// registers the key for the dialog.
bool dtpTaskFilter::isEnabled(const std::wstring& key) { return states.emplace(key, true).first->second; }

std::wstring dtpTaskFilter::toString() const {
  std::wstring text;
  for (const auto& [key, on] : states) {
    if (on) continue;
    if (!text.empty()) text += L'|';
    text += key;
  }
  return text;
}

void dtpTaskFilter::fillList() { list.assign(states.begin(), states.end()); }

void dtpTaskFilter::applyList() {
  for (const auto& [key, on] : list) states[key] = on;
}

void dtpTaskFilter::clearList() { list.clear(); }

std::wstring dtpTaskFilter::getName(unsigned index) const {
  return index < list.size() ? list[index].first : std::wstring();
}

void dtpTaskFilter::setOn(unsigned index, bool on) {
  if (index < list.size()) list[index].second = on;
}

bool dtpTaskFilter::isOn(unsigned index) const { return index < list.size() && list[index].second; }
