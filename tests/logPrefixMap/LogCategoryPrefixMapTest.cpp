// Log categories are the paths of the source files inside the tree (a
// product file's inside its product folder) also when the compiler spells
// every path through a prefix map.

#include "../foundation/dtpLogTestFixture.h"
#include "dtpLogFunctions.h"

namespace {
constexpr const char* kInTree = "tests/logPrefixMap/LogCategoryPrefixMapTest.cpp";

class LogCategoryPrefixMapTest : public dtpLogTestFixture {};
}  // namespace

TEST_F(LogCategoryPrefixMapTest, CategoriesAreInTreePaths) {
  // The build really spells this file through the map.
  ASSERT_EQ(std::string(__FILE__).rfind("/zolt-mapped-tree/", 0), 0u) << __FILE__;
  EXPECT_EQ(trimSourcePath(__FILE__), kInTree);
  // A product source spelled through the map gets its product folder's path.
  EXPECT_EQ(trimSourcePath("/zolt-mapped-tree/generic/dbInterface/catalogue/dtpObjectWriteInterface.cpp"),
            "generic/dbInterface/dtpObjectWriteInterface.cpp");

  // A rule for the in-tree path takes this file's entries.
  std::filesystem::create_directories(processFolder() / "logs");
  writeFile(optionsFile(), "<dtpLogOptions>\n\t<dtpLogFile targetName=\"t\" file=\"" +
                               (processFolder() / "logs" / "t.log").string() +
                               "\" maxsize=\"1M\" skipHeader=\"1\" />\n\t<dtpLogRule category=\"" + kInTree +
                               "\" level=\"debug\" target=\"t\" />\n</dtpLogOptions>\n");
  dtpLog::getInstance().initialise();
  dtpLogMessage(DTP_SRC, kLogDebug, "mapped %d", 1);
  EXPECT_EQ(readFile(processFolder() / "logs" / "t.log"), "mapped 1\n");
}
