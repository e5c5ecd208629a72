/*
 * Turns a plug-in's folder of JSON files into registered classes, strings and layouts.
 * loadPlugInResources reads the recognised files into one Collected, and a fault in any of them is
 * thrown as an exception, so the registry and the layout list are touched only after all files
 * have passed. Files beyond the three built-in names go to readers added with
 * registerResourceReader, whose apply functions run last. checkResourceText sends one text through
 * the same readers and keeps only the error. The feature set held here decides the locale, and
 * with it which strings are kept.
 */
#include "ui/Resources.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>

#include <nlohmann/json.hpp>

#include "ui/UIInternal.h"

namespace fs = std::filesystem;
using nlohmann::json;

namespace zhost::ui {
bool nestedDeeper(const std::string& text, int limit);

namespace {
// read checks one file and may return an apply function for later; forget may be empty and is
// called by forgetResources.
struct Reader {
  ResourceReader read;
  std::function<void()> forget;
};
// A function-local static is built on first use, so a reader can also be registered during static
// initialisation.
std::map<std::string, Reader>& readers() {
  static std::map<std::string, Reader> map;
  return map;
}

// forgetResources puts back this same value, so the two must change together.
uint16 gFeatureSet = 0x100;

std::string hexID(uint32 n) {
  char text[16];
  std::snprintf(text, sizeof text, "0x%X", n);
  return text;
}

// Throws std::runtime_error with the reason; the caller adds the file.
[[noreturn]] void refuse(const std::string& reason) { throw std::runtime_error(reason); }

// Refusing unknown keys reports a misspelt optional key, which would otherwise silently take its
// default. It is also the check that the value is an object at all, which the lookups after it
// rely on.
void onlyKeys(const json& object, std::initializer_list<const char*> allowed, const std::string& what) {
  if (!object.is_object()) refuse(what + " is not an object");
  for (auto& item : object.items()) {
    const std::string& key = item.key();
    if (std::none_of(allowed.begin(), allowed.end(), [&](const char* k) { return key == k; }))
      refuse(what + ": unknown key \"" + key + "\"");
  }
}

// A missing key and a malformed ID give the same message, so this is for required IDs; callers
// test contains first when the ID is optional.
uint32 idOf(const json& object, const char* key, const std::string& what) {
  uint32 id = 0;
  if (!object.contains(key) || !readID(object.at(key), id)) refuse(what + ": \"" + key + "\" is no ID");
  return id;
}

// The numbers are two corners, not a position and a size: [10, 20, 110, 50] measures 100 by 30.
// Equal edges pass, so a frame may have no extent.
PMRect frameOf(const json& object, const std::string& what) {
  const json* f = object.contains("frame") ? &object.at("frame") : nullptr;
  if (!f || !f->is_array() || f->size() != 4) refuse(what + ": \"frame\" is not four numbers");
  double v[4];
  for (size_t i = 0; i < 4; ++i) {
    if (!(*f)[i].is_number()) refuse(what + ": \"frame\" is not four numbers");
    v[i] = (*f)[i].get<double>();
  }
  if (v[2] < v[0] || v[3] < v[1]) refuse(what + ": \"frame\" has a negative size");
  return PMRect(v[0], v[1], v[2], v[3]);
}

std::string textOf(const json& object, const char* key, const std::string& what) {
  if (!object.contains(key)) return "";
  if (!object.at(key).is_string()) refuse(what + ": \"" + key + "\" is not a text");
  return object.at(key).get<std::string>();
}

// An absent flag counts as true, so widgets are visible and enabled unless the file says
// otherwise.
bool flagOf(const json& object, const char* key, const std::string& what) {
  if (!object.contains(key)) return true;
  if (!object.at(key).is_boolean()) refuse(what + ": \"" + key + "\" is not true or false");
  return object.at(key).get<bool>();
}

// What one plug-in's files bring, before anything is registered.
struct Collected {
  // Classes and add-ins in reading order; a child finds its parent here only if the parent was
  // read before it.
  std::vector<ClassEntry> classes;
  // Holds the texts of the current locale only, while stringFiles covers every locale.
  std::vector<std::pair<std::string, std::string>> strings;
  // Which file defined each locale's key, so that a second definition names both.
  std::map<std::pair<std::string, std::string>, std::string> stringFiles;
  std::vector<LayoutSpec> layouts;
  // Run only after the registry has accepted the plug-in.
  std::vector<std::function<void()>> applies;
};

using Interfaces = std::vector<std::pair<PMIID, ImplementationID>>;

// Keeps the order and any repeated interface of the list; for a class, readBosses then merges
// repeats so that the last one wins.
Interfaces interfacesOf(const json& list, const std::string& what) {
  if (!list.is_array()) refuse(what + ": \"interfaces\" is not a list");
  Interfaces result;
  for (const json& pair : list) {
    uint32 iid = 0, impl = 0;
    if (!pair.is_array() || pair.size() != 2 || !readID(pair[0], iid) || !readID(pair[1], impl))
      refuse(what + ": an interface is not [interface, implementation]");
    result.push_back({PMIID(iid), ImplementationID(impl)});
  }
  return result;
}

// The "addIn" key alone tells an add-in from a class. An add-in may name a class outside the
// plug-in's prefix, and several may name the same class.
void readBosses(const json& doc, PluginID plugIn, Collected& c) {
  if (!doc.is_array()) refuse("the top level is not a list");
  for (const json& entry : doc) {
    if (entry.is_object() && entry.contains("addIn")) {
      onlyKeys(entry, {"addIn", "interfaces"}, "an add-in");
      uint32 cls = idOf(entry, "addIn", "an add-in");
      const std::string what = "add-in to " + hexID(cls);
      if (!entry.contains("interfaces")) refuse(what + ": no \"interfaces\"");
      c.classes.push_back({ClassID(cls), "", interfacesOf(entry.at("interfaces"), what), true});
      continue;
    }
    onlyKeys(entry, {"class", "name", "parent", "interfaces"}, "a class");
    uint32 cls = idOf(entry, "class", "a class");
    const std::string what = "class " + hexID(cls);
    if (!inPrefix(cls, plugIn)) refuse(what + " is outside the plug-in's prefix " + hexID(plugIn.Get() & ~0xFFu));
    // Add-ins are passed over, since one may name a class this plug-in defines itself.
    for (const ClassEntry& e : c.classes)
      if (!e.addIn && e.id == ClassID(cls)) refuse(what + " is defined twice");
    Interfaces list;
    // The parent's interfaces are copied at this moment. A parent from the same plug-in must
    // therefore stand earlier, in this file or in one sorted before it, and add-ins collected
    // along the way are not part of the copy.
    if (entry.contains("parent")) {
      uint32 parent = idOf(entry, "parent", what);
      auto own = std::find_if(c.classes.begin(), c.classes.end(),
                              [&](const ClassEntry& e) { return !e.addIn && e.id == ClassID(parent); });
      if (own != c.classes.end())
        list = own->interfaces;
      else if (HostRegistry::instance().isClass(ClassID(parent)))
        list = HostRegistry::instance().interfacesOf(ClassID(parent));
      else
        refuse(what + ": parent " + hexID(parent) + " is no class");
    }
    if (entry.contains("interfaces")) {
      // Own interfaces replace inherited ones in place and new ones go to the end: a parent list
      // A:1, B:2 with own B:3, C:4 gives A:1, B:3, C:4.
      for (auto& pair : interfacesOf(entry.at("interfaces"), what)) {
        // clang 14 cannot capture a structured binding in a lambda.
        const auto& iid = pair.first;
        const auto& impl = pair.second;
        auto found = std::find_if(list.begin(), list.end(), [&](auto& p) { return p.first == iid; });
        if (found != list.end())
          found->second = impl;
        else
          list.push_back({iid, impl});
      }
    }
    std::string name = entry.contains("name") ? textOf(entry, "name", what) : hexID(cls);
    c.classes.push_back({ClassID(cls), name, list, false});
  }
}

// Every locale is checked, so a fault in a locale not in use still refuses the file.
void readStrings(const json& doc, const std::string& file, Collected& c) {
  if (!doc.is_object()) refuse("the top level is not an object of locales");
  for (auto& [locale, table] : doc.items()) {
    if (!table.is_object()) refuse("locale \"" + locale + "\" is not an object of texts");
    for (auto& [key, text] : table.items()) {
      if (!text.is_string()) refuse("locale \"" + locale + "\": \"" + key + "\" is not a text");
      // try_emplace leaves an existing entry alone, so first still names the file that defined the
      // key before.
      auto [first, added] = c.stringFiles.try_emplace({locale, key}, file);
      if (!added) refuse("locale \"" + locale + "\": \"" + key + "\" is defined twice, also in " + first->second);
      // The locale is chosen while reading; changing the feature set later does not bring in the
      // other texts.
      if (locale == LocaleSetting::GetLocale().GetName()) c.strings.push_back({key, text.get<std::string>()});
    }
  }
}

// Recursive, with depth 1 for a layout's own widgets. The first fault in a child refuses the whole
// file, so no partial tree gets out.
WidgetSpec readWidget(const json& w, int depth) {
  if (depth > kMaxResourceDepth) refuse("widgets nested deeper than " + std::to_string(kMaxResourceDepth));
  onlyKeys(w, {"id", "type", "frame", "label", "class", "visible", "enabled", "children", "bind"}, "a widget");
  WidgetSpec spec;
  spec.id = idOf(w, "id", "a widget");
  const std::string what = "widget " + hexID(spec.id);
  spec.type = textOf(w, "type", what);
  if (widgetClassOf(spec.type) == kInvalidClass) refuse(what + ": unknown type \"" + spec.type + "\"");
  spec.frame = frameOf(w, what);
  spec.label = textOf(w, "label", what);
  if (w.contains("class")) spec.classID = idOf(w, "class", what);
  spec.visible = flagOf(w, "visible", what);
  spec.enabled = flagOf(w, "enabled", what);
  if (w.contains("bind")) {
    if (!w.at("bind").is_array()) refuse(what + ": \"bind\" is not a list");
    // Edges are or-ed together, so their order and repeats do not matter. An entry that is not a
    // text equals none of the four and is refused.
    for (const json& edge : w.at("bind")) {
      if (edge == "right")
        spec.bind |= WidgetSpec::kBindRight;
      else if (edge == "bottom")
        spec.bind |= WidgetSpec::kBindBottom;
      else if (edge == "left")
        spec.bind |= WidgetSpec::kBindLeft;
      else if (edge == "top")
        spec.bind |= WidgetSpec::kBindTop;
      else
        refuse(what + ": \"bind\" takes \"left\", \"top\", \"right\" and \"bottom\"");
    }
  }
  if (w.contains("children")) {
    if (!w.at("children").is_array()) refuse(what + ": \"children\" is not a list");
    for (const json& child : w.at("children")) spec.children.push_back(readWidget(child, depth + 1));
  }
  return spec;
}

void readLayouts(const json& doc, PluginID plugIn, Collected& c) {
  if (!doc.is_array()) refuse("the top level is not a list");
  for (const json& l : doc) {
    onlyKeys(l, {"rsrc", "id", "menu", "kind", "class", "title", "frame", "widgets"}, "a layout");
    if (!l.contains("rsrc") || !l.at("rsrc").is_number_integer()) refuse("a layout has no \"rsrc\" number");
    LayoutSpec spec;
    spec.plugIn = plugIn;
    spec.rsrc = l.at("rsrc").get<int32>();
    const std::string what = "layout " + std::to_string(spec.rsrc);
    // Without an "id" the rsrc number serves: rsrc 100 gets id 100.
    spec.id = l.contains("id") ? idOf(l, "id", what) : uint32(spec.rsrc);
    if (l.contains("menu")) spec.menu = idOf(l, "menu", what);
    spec.kind = textOf(l, "kind", what);
    // This also makes "kind" required, as textOf returns an empty text for a missing key.
    if (spec.kind != "dialog" && spec.kind != "panel" && spec.kind != "rows")
      refuse(what + ": kind is not \"dialog\", \"panel\" or \"rows\"");
    if (l.contains("class")) spec.classID = idOf(l, "class", what);
    spec.title = textOf(l, "title", what);
    spec.frame = frameOf(l, what);
    if (l.contains("widgets")) {
      if (!l.at("widgets").is_array()) refuse(what + ": \"widgets\" is not a list");
      for (const json& w : l.at("widgets")) spec.widgets.push_back(readWidget(w, 1));
    }
    // c spans all files of the folder, so a layout from a file read earlier is found too.
    for (const LayoutSpec& other : c.layouts)
      if (other.rsrc == spec.rsrc) refuse(what + " is defined twice");
    c.layouts.push_back(std::move(spec));
  }
}

// Size and nesting are checked on the raw text, before the parser builds anything from it.
json parseBounded(const std::string& text) {
  if (text.size() > kMaxResourceFileSize) refuse("larger than " + std::to_string(kMaxResourceFileSize) + " bytes");
  // Each widget level costs two levels of JSON, its object and its "children" list. A widget at
  // depth d opens at level 2d + 2 and its frame at 2d + 3, so one at the full kMaxResourceDepth
  // still fits.
  if (nestedDeeper(text, kMaxResourceDepth * 2 + 4)) refuse("nested too deep");
  try {
    return json::parse(text);
  } catch (const json::exception& e) {
    // Turns the parser's exception into the one type refuse throws, so all reasons read alike.
    refuse(std::string("not JSON: ") + e.what());
  }
}

// Reads one file into c; throws with the reason.
void readFile(const std::string& fileName, const std::string& text, const ResourceContext& context, Collected& c) {
  json doc = parseBounded(text);
  if (fileName == "bosses.json") return readBosses(doc, context.plugIn, c);
  if (fileName == "strings.json") return readStrings(doc, context.path, c);
  if (fileName == "layouts.json") return readLayouts(doc, context.plugIn, c);
  auto reader = readers().find(fileName);
  // Both callers ask known first, so this matters only if a reader is removed in between.
  if (reader == readers().end()) return;
  ResourceResult result = reader->second.read(doc, context);
  if (!result.error.empty()) refuse(result.error);
  // Only queued: a fault in a later file must leave nothing applied.
  if (result.apply) c.applies.push_back(std::move(result.apply));
}

bool known(const std::string& fileName) {
  return fileName == "bosses.json" || fileName == "strings.json" || fileName == "layouts.json" ||
         readers().count(fileName) != 0;
}
}  // namespace

// An empty reader unregisters the name, and a second reader for a name replaces the first. One
// given a built-in name is not reached, as readFile tests those names first.
void registerResourceReader(const std::string& fileName, ResourceReader reader, std::function<void()> forget) {
  if (!reader) {
    readers().erase(fileName);
    return;
  }
  readers()[fileName] = {std::move(reader), std::move(forget)};
}

// Takes a whole number from 0 to 0xFFFFFFFF or a text such as "0x1F", read as 1, then 1 * 16 + 15
// = 31. Negative numbers, fractions and decimal texts fail, and id is left untouched on failure.
bool readID(const json& value, uint32& id) {
  if (value.is_number_unsigned() && value.get<uint64>() <= 0xFFFFFFFFu) {
    id = value.get<uint32>();
    return true;
  }
  if (!value.is_string()) return false;
  const std::string& s = value.get_ref<const std::string&>();
  // A length of 3 to 10 means one to eight digits, so n cannot overflow 32 bits.
  if (s.size() < 3 || s.size() > 10 || s[0] != '0' || (s[1] != 'x' && s[1] != 'X')) return false;
  uint32 n = 0;
  for (size_t i = 2; i < s.size(); ++i) {
    char ch = s[i];
    int digit = ch >= '0' && ch <= '9'   ? ch - '0'
                : ch >= 'a' && ch <= 'f' ? ch - 'a' + 10
                : ch >= 'A' && ch <= 'F' ? ch - 'A' + 10
                                         : -1;
    if (digit < 0) return false;
    n = n * 16 + uint32(digit);
  }
  id = n;
  return true;
}

// The low byte is free: 0x7FB23 lies in the prefix of plug-in 0x7FB00, 0x7FC00 does not.
bool inPrefix(uint32 number, PluginID plugIn) { return (number & ~0xFFu) == (plugIn.Get() & ~0xFFu); }

// Only the last extension goes: "dir/Foo.bar.so" gives "dir/Foo.bar.resources".
std::string resourceFolderOf(const std::string& libraryPath) {
  fs::path p(libraryPath);
  return (p.parent_path() / (p.stem().string() + ".resources")).string();
}

// Returns an empty text on success, otherwise the reason with the file or folder in front. Any
// return before registerPlugIn leaves the registry and the layouts unchanged.
std::string loadPlugInResources(const std::string& folder, PluginID plugIn, const std::string& owner,
                                const PlugInResources& linked) {
  std::vector<fs::path> files;
  std::error_code ec;
  // A folder that is not there would read as a plug-in without resources.
  if (!fs::is_directory(folder, ec)) return folder + ": no such resource folder";
  {
    // Looks in the folder and one level of subfolders; files with unknown names are skipped
    // without an error.
    for (auto& entry : fs::directory_iterator(folder, ec)) {
      if (entry.is_directory()) {
        for (auto& inner : fs::directory_iterator(entry.path(), ec))
          if (inner.is_regular_file() && known(inner.path().filename().string())) files.push_back(inner.path());
      } else if (entry.is_regular_file() && known(entry.path().filename().string())) {
        files.push_back(entry.path());
      }
    }
  }
  // Directory order is unspecified. Sorting fixes which parents are already known and which of two
  // definitions counts as the second.
  std::sort(files.begin(), files.end());
  Collected c;
  for (const fs::path& file : files) {
    try {
      // Asked before reading, so an oversized file is never loaded. If the size cannot be had,
      // file_size returns the largest value and the file is refused here as well.
      if (fs::file_size(file, ec) > kMaxResourceFileSize)
        refuse("larger than " + std::to_string(kMaxResourceFileSize) + " bytes");
      std::ifstream in(file, std::ios::binary);
      std::stringstream text;
      text << in.rdbuf();
      if (!in) refuse("cannot be read");
      readFile(file.filename().string(), text.str(), {plugIn, owner, file.string()}, c);
    } catch (const std::exception& e) {
      return file.string() + ": " + e.what();
    }
  }
  // Layouts of one rsrc in two files.
  for (size_t i = 0; i < c.layouts.size(); ++i)
    for (size_t j = i + 1; j < c.layouts.size(); ++j)
      if (c.layouts[i].rsrc == c.layouts[j].rsrc)
        return folder + ": layout " + std::to_string(c.layouts[i].rsrc) + " is defined twice";
  // Linked and folder resources go in as one registration, the linked ones first.
  PlugInResources merged = linked;
  merged.classes.insert(merged.classes.end(), c.classes.begin(), c.classes.end());
  merged.strings.insert(merged.strings.end(), c.strings.begin(), c.strings.end());
  if (!HostRegistry::instance().registerPlugIn(merged, plugIn, owner)) {
    std::string reason = folder + ": the plug-in's IDs conflict with those registered";
    auto problems = HostRegistry::instance().problems();
    if (!problems.empty()) reason += " (" + problems.back() + ")";
    return reason;
  }
  // Nothing is refused from here on. Layouts go in before the apply functions run, so these can
  // already find the plug-in's classes and layouts.
  for (LayoutSpec& l : c.layouts) layouts().push_back(std::move(l));
  for (auto& apply : c.applies) apply();
  return "";
}

// Each call starts with an empty Collected, so clashes between files do not show, and a parent
// class must be in the same text or already registered. A name without a reader gives no error, as
// the loader would skip it.
std::string checkResourceText(const std::string& fileName, const std::string& text, PluginID plugIn) {
  Collected c;
  try {
    if (known(fileName)) readFile(fileName, text, {plugIn, "check", fileName}, c);
  } catch (const std::exception& e) {
    return e.what();
  }
  return "";
}

// The readers themselves stay registered, and the registry's classes are not touched here.
void forgetResources() {
  layouts().clear();
  gFeatureSet = 0x100;
  for (auto& [name, reader] : readers())
    if (reader.forget) reader.forget();
}
}  // namespace zhost::ui

PMLocaleId LocaleSetting::GetLocale() {
  PMLocaleId id;
  id.fFeatureSet = zhost::ui::gFeatureSet;
  return id;
}

namespace zhost::testing {
// Has to come before loading to affect a plug-in's strings, since readStrings picks the locale as
// it reads.
void setFeatureSet(uint16 featureSet) { ui::gFeatureSet = featureSet; }
}  // namespace zhost::testing
