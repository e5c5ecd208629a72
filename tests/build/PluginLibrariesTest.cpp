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

namespace {
std::string definedSymbols(const std::string& library) {
  std::string command = "nm -C --defined-only '" + library + "'";
  std::string text;
  if (FILE* pipe = popen(command.c_str(), "r")) {
    char buffer[4096];
    while (size_t n = fread(buffer, 1, sizeof buffer, pipe)) text.append(buffer, n);
    pclose(pipe);
  }
  return text;
}
}  // namespace

// The UI plug-in builds in its own copies of the shared pieces only: a logic
// singleton or engine inside it would be a second, unconnected instance.
TEST(PluginLibraries, UiLibraryHoldsNoLogicCode) {
  std::string symbols = definedSymbols(std::string(ZOLT_BINARY_DIR) + "/libzoltlink-ui.so");
  ASSERT_FALSE(symbols.empty()) << "nm could not read the UI library";
  for (const char* shared : {" dtpLog::getInstance()", " dtpXMLElement::parseTree(", " dtpZOLTPageItemDataHolder::",
                             " dtpTableGrid::", " indtpZOLTUtils::getZOLTAppDataHolder()"})
    EXPECT_NE(symbols.find(shared), std::string::npos) << shared;
  for (const char* logic : {" dtpDBInterface::", " dtpCachedDoc::", " dtpDocument::", " dtpPlaceHandler::",
                            " dtpObjectRetrievalInterface::", " inZOLTDocumentHelper::", " dtpTextRef::"})
    EXPECT_EQ(symbols.find(logic), std::string::npos) << logic;
}
