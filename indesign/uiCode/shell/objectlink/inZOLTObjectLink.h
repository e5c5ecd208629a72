#pragma once
// A link to one server object as seen in one version, with the view that
// should show it: "zolt://kind?key=value&...". Filled from a selection, shown
// and edited as text in the URL dialog, carried by workflow tasks, opened.

#include <cstddef>
#include <map>
#include <string>
#include <vector>

#include "dtpContextID.h"
#include "dtpObjectDetail.h"
#include "dtpWorkspaceID.h"
#include "dtpZOLTObjectRef.h"

class inZOLTObjectLink {
 public:
  inZOLTObjectLink() = default;
  explicit inZOLTObjectLink(const std::wstring& url) { parse(url); }

  // Anything but "zolt://" with a query gives an empty link.
  void parse(const std::wstring& url);
  std::wstring toURL() const;

  // An empty value stores nothing; spaces are kept as "+".
  void setValue(const std::wstring& key, const std::wstring& value);
  // The stored value with its percent escapes decoded; empty when missing.
  std::wstring getValue(const std::wstring& key) const;
  // "DTPPublicationView" or "DTPStructureView" from "editor", else empty.
  std::wstring getView() const;
  dtpContextID getContextID() const;
  dtpWorkspaceID getWorkspaceID() const;
  dtpZOLTObjectRef getObjectRef() const;

  // Names the object selected in the view ("DTPPublicationView", else the
  // structure view) in the current version; empty without a selection.
  inZOLTObjectLink& setFromSelection(const std::wstring& view);

  // Makes the link's version current when it differs from the shown one and
  // has the link's view (defaultView when it names none) show the object.
  static void open(const inZOLTObjectLink& link, const inZOLTObjectLink& shown, const std::wstring& defaultView);
  // Shows a path from the root to an object: the structure or publication
  // view ("DTPStructureView", "DTPPublicationView") brought forward with the
  // object selected; any other view shows nothing.
  static void showPath(const std::wstring& view, const std::vector<dtpObjectDetail>& path);

  // The link of the object-link menu action.
  static inZOLTObjectLink& getCurrentLink();

  std::wstring pathKind;
  std::map<std::wstring, std::wstring> values;

 private:
  void clear();
  void addQueryPart(std::wstring part);
};
