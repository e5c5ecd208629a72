// Both plug-ins loaded from their libraries as the host loads them, in a
// program that links neither: before start-up no hook of either is set, after
// it every one is, each library answering for its own.

#include <dlfcn.h>
#include <gmock/gmock.h>

#include <sstream>
#include <string>
#include <vector>

#include "HostRegistry.h"
#include "HostTesting.h"

namespace {
const std::string kUiLibrary = std::string(ZOLT_BINARY_DIR) + "/libzoltlink-ui.so";
const std::string kLogicLibrary = std::string(ZOLT_BINARY_DIR) + "/libzoltlink-logic.so";

// The library's own list of its hooks still unset.
std::vector<std::string> unsetIn(const std::string& library) {
  void* handle = ::dlopen(library.c_str(), RTLD_NOW | RTLD_NOLOAD);
  if (!handle) return {"library not loaded"};
  const auto unset = reinterpret_cast<const char* (*)()>(::dlsym(handle, "ZoltUnsetHooks"));
  std::vector<std::string> names;
  if (!unset) names.push_back("no ZoltUnsetHooks");
  std::istringstream lines(unset ? unset() : "");
  for (std::string line; std::getline(lines, line);) names.push_back(line);
  ::dlclose(handle);
  return names;
}
}  // namespace

TEST(HookTest, EachPlugInLoadedFromItsLibrarySetsAllItsHooksAtStartUp) {
  zhost::testing::resetHost();
  for (const std::string& library : {kUiLibrary, kLogicLibrary}) {
    SCOPED_TRACE(library);
    ASSERT_EQ(::dlopen(library.c_str(), RTLD_NOW | RTLD_NOLOAD), nullptr) << "loaded before the test";
    ASSERT_EQ(zhost::PlugInManager::load(library), kSuccess);
    EXPECT_THAT(unsetIn(library), ::testing::Not(::testing::IsEmpty())) << "hooks set before start-up";
  }
  zhost::PlugInManager::startup();
  for (const std::string& library : {kUiLibrary, kLogicLibrary}) {
    SCOPED_TRACE(library);
    EXPECT_THAT(unsetIn(library), ::testing::IsEmpty());
  }
  zhost::PlugInManager::shutdown();
}
