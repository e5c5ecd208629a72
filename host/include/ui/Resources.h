#pragma once
// A plug-in's resource files (see "Resources" in host/README.md): read when the
// plug-in loads, from the folder named after its library with ".resources".

#include <cstddef>
#include <functional>
#include <string>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "HostTypes.h"
#include "LocaleSetting.h"

namespace zhost {
struct PlugInResources;

namespace ui {
// Bounds on one resource file: larger or deeper files are refused.
constexpr size_t kMaxResourceFileSize = 4u << 20;
constexpr int kMaxResourceDepth = 32;

// What a reader knows about the file it reads.
struct ResourceContext {
  PluginID plugIn;    // the plug-in's ID; its prefix is the ID with the low byte cleared
  std::string owner;  // the plug-in's name
  std::string path;   // the file
};

// A reader's verdict. Nothing is registered while reading: apply runs only
// when every file of the plug-in was accepted, so a refused plug-in leaves no trace.
struct ResourceResult {
  std::string error;  // empty: accepted
  std::function<void()> apply;
};

using ResourceReader = std::function<ResourceResult(const nlohmann::json& content, const ResourceContext& context)>;

// Adds the reader of one file kind ("menus.json"); forget runs when the plug-ins
// are unloaded (resetHost), to drop what apply registered. A null reader removes the kind.
ZHOST_API void registerResourceReader(const std::string& fileName, ResourceReader reader,
                                      std::function<void()> forget = {});

// An ID as the files write it: a hexadecimal string ("0xA7B18") or a number.
ZHOST_API bool readID(const nlohmann::json& value, uint32& id);
// True when the number carries the plug-in's prefix.
ZHOST_API bool inPrefix(uint32 number, PluginID plugIn);

// Reads a resource folder (its files, and those of its sub-folders one level
// down, in path order) and registers it with the plug-in's linked resources.
// Answers the reason ("<file>: <reason>") when refused; then nothing is registered.
ZHOST_API std::string loadPlugInResources(const std::string& folder, PluginID plugIn, const std::string& owner,
                                          const PlugInResources& linked);
// The folder of a plug-in library: "/x/libzoltlink-ui.so" -> "/x/libzoltlink-ui.resources".
ZHOST_API std::string resourceFolderOf(const std::string& libraryPath);
// Checks one file's text as the loader would, registering nothing (fuzzing).
ZHOST_API std::string checkResourceText(const std::string& fileName, const std::string& text, PluginID plugIn);
}  // namespace ui
}  // namespace zhost
