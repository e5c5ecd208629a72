#pragma once
// Root queries as one short text per root, for comparing what a query holder
// collected: "<context> <workspace> <object>/<type> v=<version> p=<plan>" and
// the selector tree in braces.

#include <string>
#include <vector>

#include "dtpObjectDetailRequest.h"
#include "dtpObjectRetrievalInterface.h"

inline std::string narrow(const std::wstring& text) { return std::string(text.begin(), text.end()); }

// a: attributes, t: tables, g: groups with their attributes, s: asset
// selectors (reference type>object@version); "assets" the get-all-assets flag,
// "af" the service's asset form, "tf" table form 2; then the sub-selectors.
inline std::string dumpSelector(const dtpObjectDetailSelector& s) {
  std::string text;
  const auto add = [&text](const std::string& part) { text += (text.empty() ? "" : " ") + part; };
  for (const dtpAttribID& a : s.attributes) add("a:" + narrow(a.getID()));
  for (const dtpAttribID& t : s.tables) add("t:" + narrow(t.getID()));
  for (const dtpAttribGroupSelector& g : s.attributeGroups) {
    std::string members;
    for (const dtpAttribID& a : g.attributes) members += (members.empty() ? "" : ",") + narrow(a.getID());
    add("g:" + narrow(g.groupID) + "(" + members + ")");
  }
  for (const dtpAssetSelector& a : s.assetSelectors)
    add("s:" + narrow(a.referenceType.getID()) + ">" + narrow(a.objectRef.objectID) + "@" + narrow(a.version));
  if (s.allAssets) add("assets");
  if (s.assetForm != 0) add(s.assetForm == dtpObjectRetrievalInterface::getInstance().getAssetForm() ? "af" : "af?");
  if (s.tableForm != 0) add(s.tableForm == 2 ? "tf" : "tf?");
  for (const auto& [ref, sub] : s.subSelectors) add(narrow(ref.getID()) + "{" + dumpSelector(*sub) + "}");
  return text;
}

inline std::vector<std::string> dumpQueries(const std::vector<dtpObjectDetailRequest>& queries) {
  std::vector<std::string> lines;
  for (const dtpObjectDetailRequest& q : queries) {
    std::string line = narrow(q.contextID.getID()) + " " + narrow(q.workspaceID.getID()) + " " +
                       narrow(q.objectRef.objectID) + "/" + narrow(q.objectRef.objectTypeID);
    if (!q.versionObjectID.empty()) line += " v=" + narrow(q.versionObjectID);
    if (!q.planID.empty()) line += " p=" + narrow(q.planID);
    const dtpObjectDetailSelector* selector = q.findSelector();
    line += " {" + (selector ? dumpSelector(*selector) : std::string("-")) + "}";
    lines.push_back(line);
  }
  return lines;
}
