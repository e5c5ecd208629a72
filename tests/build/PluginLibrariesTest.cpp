#include <gtest/gtest.h>

#include <dlfcn.h>

#include <regex>
#include <sstream>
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
std::string commandOutput(const std::string& command) {
  std::string text;
  if (FILE* pipe = popen(command.c_str(), "r")) {
    char buffer[4096];
    while (size_t n = fread(buffer, 1, sizeof buffer, pipe)) text.append(buffer, n);
    pclose(pipe);
  }
  return text;
}

std::string definedSymbols(const std::string& library) {
  return commandOutput("nm -C --defined-only '" + library + "'");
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

// The UI plug-in reaches the server through the logic plug-in only: no SOAP
// layer or gSOAP runtime inside it, defined or needed.
TEST(PluginLibraries, UiLibraryHoldsAndNeedsNoSoapLayer) {
  std::string library = std::string(ZOLT_BINARY_DIR) + "/libzoltlink-ui.so";
  std::string symbols = commandOutput("nm -C '" + library + "'");
  ASSERT_FALSE(symbols.empty()) << "nm could not read the UI library";
  std::istringstream lines(symbols);
  std::string line;
  // soap_ functions and members, generated envelope types, contract tables and
  // the binding classes.
  const std::regex soap(R"((^|[^A-Za-z0-9])(soap_|SOAP_ENV__|namespaces$)|[A-Za-z]+WS(Soap)?Binding::)");
  std::string found;
  int count = 0;
  while (std::getline(lines, line))
    if (std::regex_search(line.size() > 19 ? line.substr(19) : line, soap) && ++count <= 5) found += line + "\n";
  EXPECT_EQ(count, 0) << found;
  std::string dynamic = commandOutput("readelf -d '" + library + "'");
  ASSERT_NE(dynamic.find("(NEEDED)"), std::string::npos) << "readelf could not read the UI library";
  EXPECT_EQ(dynamic.find("gsoap"), std::string::npos) << dynamic;
}
