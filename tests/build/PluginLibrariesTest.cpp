#include <gtest/gtest.h>

#include <dlfcn.h>

#include <string>

// Both plug-ins must load as the host would load them: every symbol resolved.
TEST(PluginLibraries, LoadWithAllSymbolsResolved) {
  for (const char* name : {"libzoltlink-logic.so", "libzoltlink-ui.so"}) {
    std::string path = std::string(ZOLT_BINARY_DIR) + "/" + name;
    void* handle = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
    ASSERT_NE(handle, nullptr) << dlerror();
    dlclose(handle);
  }
}
