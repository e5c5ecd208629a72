/*
 * Holds the state of one search dialog and carries a typed text through to matches and server
 * paths. runSearch fills in the scope and limit, lets isSearchable decide whether the server is
 * asked, and sorts what comes back. Row selections refer to that sorted list, so getSelectedMatch
 * and showPaths must be used with rows of the current matches. The remaining functions supply the
 * row text and icon names.
 */
#include "dtpTypeAheadSearchState.h"

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdlib>

#include "dtpDB_ID.h"
#include "dtpLog.h"
#include "indesign/uiCode/shell/bridge/dtpUIDBFacade.h"
#include "indesign/uiCode/shell/bridge/indtpUIDBInterface.h"

namespace {

// The positive number a configuration entry holds, else 0.
long positiveSetting(const std::string& text) {
  // strtol sets errno on overflow but never clears it, so an old error would otherwise reject a
  // good number.
  errno = 0;
  char* end = nullptr;
  const long value = std::strtol(text.c_str(), &end, 10);
  // Text without leading digits leaves end at the start and counts as unset, while trailing text
  // is ignored: "12x" gives 12.
  if (errno != 0 || end == text.c_str() || value <= 0 || value > INT_MAX) return 0;
  return value;
}

// Both IDs are needed to name a starting object; with either one empty the search covers the whole
// server.
bool searchesBelow(const dtpZOLTObjectRef& ref) { return !ref.objectID.empty() && !ref.objectTypeID.empty(); }

}  // namespace

dtpTypeAheadSearchState& dtpTypeAheadSearchState::getInstance() {
  static dtpTypeAheadSearchState state;
  return state;
}

std::wstring dtpTypeAheadSearchState::getResultText(int32_t index) const {
  return results[static_cast<std::size_t>(index)]->getText();
}

void dtpTypeAheadSearchState::sortMatches() {
  // The stable sort keeps matches of equal name in the order the server sent them.
  std::stable_sort(matches.begin(), matches.end(), [](const dtpTypeAheadMatch& a, const dtpTypeAheadMatch& b) {
    return dtpDB_ID::compareText(a.name, b.name) < 0;
  });
}

void dtpTypeAheadSearchState::sortPaths() {
  std::stable_sort(paths.begin(), paths.end(),
                   [](const std::vector<dtpObjectDetail>& a, const std::vector<dtpObjectDetail>& b) {
                     return std::lexicographical_compare(
                         a.begin(), a.end(), b.begin(), b.end(), [](const dtpObjectDetail& x, const dtpObjectDetail& y) {
                           return dtpDB_ID::compareText(x.name, y.name) < 0;
                         });
                   });
}

bool dtpTypeAheadSearchState::isSearchable(const dtpTypeAheadRequest& request) const {
  const bool below = !request.searchUnderObjectID.empty() && !request.searchUnderObjectTypeID.empty();
  long minimum = below ? 3 : 1;
  bool belowSetting = false;
  if (below) {
    const std::string setting = dtpLog::getInstance().getDynamicConfig("typeaheadSearchBelowLimit");
    if (!setting.empty()) {
      // Any text in this entry, even one that is no positive number, keeps the general limit from
      // being read; "abc" therefore leaves the minimum at 3.
      belowSetting = true;
      if (const long value = positiveSetting(setting)) minimum = value;
    }
  }
  if (!belowSetting) {
    const std::string setting = dtpLog::getInstance().getDynamicConfig("typeaheadSearchLimit");
    // Without an entry of its own, a search below an object takes the general limit too: a value
    // of 5 replaces the 3, and a value of 2 lowers it.
    if (const long value = positiveSetting(setting)) minimum = value;
  }
  if (static_cast<long>(request.searchString.size()) < minimum || request.resultLimit < 1) return false;
  const bool anyCategory = request.product || request.asset || request.classification || request.entity ||
                           request.publishing || request.attributeGroup || request.attribute || request.reference ||
                           request.tableType || request.commercial;
  // A type filter alone is enough here, but runSearch clears that filter, so its searches need at
  // least one category flag.
  return anyCategory || !request.filterObjectTypeIDs.empty();
}

void dtpTypeAheadSearchState::runSearch(dtpTypeAheadRequest request) {
  // The request is a private copy, so the scope, limit and default workspace and context set here
  // don't reach the caller. They must be in place before isSearchable, which tests the scope and
  // limit.
  request.searchUnderObjectID = searchesBelow(searchUnder) ? searchUnder.objectID : std::wstring();
  request.searchUnderObjectTypeID = searchesBelow(searchUnder) ? searchUnder.objectTypeID : std::wstring();
  request.resultLimit = kResultLimit;
  request.workspaceID = dtpWorkspaceID();
  request.contextID = dtpContextID();
  request.filterObjectTypeIDs.clear();
  if (isSearchable(request))
    matches = dtpUIDBFacade::getInstance().typeAheadSearch(request);
  else
    matches.clear();
  sortMatches();
}

dtpTypeAheadMatch dtpTypeAheadSearchState::getSelectedMatch(const std::vector<dtpIntPath>& selectedRows) {
  selectedMatch = dtpTypeAheadMatch();
  // A lone match wins whatever is selected, which agrees with canConfirm accepting it without a
  // selected row.
  if (matches.size() == 1) return matches.front();
  // Only a path of exactly one element names a result row; [3] stands for matches[3] in sorted
  // order.
  if (selectedRows.size() != 1 || selectedRows.front().size() != 1) return dtpTypeAheadMatch();
  return matches[static_cast<std::size_t>(selectedRows.front()[0])];
}

bool dtpTypeAheadSearchState::canConfirm(std::size_t selectedRowCount) const {
  return selectedRowCount == 1 || matches.size() == 1;
}

void dtpTypeAheadSearchState::showPaths(bool on, const std::vector<dtpIntPath>& selectedRows) {
  // Emptying first means that switching off, or having no usable match, leaves no paths of an
  // earlier selection behind.
  paths.clear();
  if (!on) return;
  const dtpTypeAheadMatch match = getSelectedMatch(selectedRows);
  if (match.path.empty()) return;
  // The last element of the match's path is the object whose paths are fetched; the same element
  // supplies the ID in getRowText.
  dtpObjectDetailRequest request = dtpUIDBFacade::getInstance().makeObjectRequest(match.path.back());
  request.pathsUnder = searchUnder;
  paths = indtpUIDBInterface::getPathsToObject(request);
  sortPaths();
}

int32_t dtpTypeAheadSearchState::getNumChildren(const dtpIntPath& path) const {
  return path.isRoot() ? static_cast<int32_t>(matches.size()) : 0;
}

std::wstring dtpTypeAheadSearchState::getRowText(const dtpTypeAheadMatch& match) {
  // A match named Shoe whose path ends in P1 reads Shoe(P1); without a path it reads Shoe().
  return match.name + L"(" + (match.path.empty() ? std::wstring() : match.path.back().objectID) + L")";
}

std::wstring dtpTypeAheadSearchState::getIconName(const dtpTypeAheadMatch& match) {
  const std::wstring lastType = match.path.empty() ? std::wstring() : match.path.back().objectTypeID;
  const std::wstring& type = match.userType;
  // The type of the last path element is tested before the user type, so a match ending in a
  // Version gets that icon whatever its user type.
  if (lastType == L"Version") return L"Version.gif";
  if (lastType == L"Actual Page") return L"FlatPlannerPage.gif";
  if (type == L"vemra.normalattribute") return L"Attribute.gif";
  if (type == L"table type") return L"TableTypes.gif";
  if (type == L"vemra.grouping attribute") return L"AttributeGroup.gif";
  static const std::pair<const wchar_t*, const wchar_t*> byUserType[] = {
      {L"referencetype.product", L"ProductReference.gif"},
      {L"referencetype.classification", L"ClassificationReference.gif"},
      {L"referencetype.asset", L"AssetReference.gif"},
      {L"referencetype.entity", L"EntityReference.gif"},
      {L"Term-list user-type root", L"TermsList.gif"},
      {L"InDesign Document", L"PublicationDocument.gif"},
      {L"Quark Document", L"PublicationDocument.gif"},
      {L"vemra.ProductTemplate.InDesign", L"ProductTemplate.png"},
      {L"vemra.PriceTemplate.InDesign", L"ProductTemplate.png"},
      {L"vemra.PageTemplate.InDesign", L"PageTemplate.png"},
      {L"vemra.Master Document.InDesign", L"PublicationTemplate.png"},
  };
  for (const auto& [userType, icon] : byUserType)
    if (type == userType) return icon;
  // A user type outside the table is returned unchanged as the icon name, so callers may receive a
  // name without a file extension.
  return type;
}
