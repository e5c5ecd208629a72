#pragma once
// The UI suites' log set-up: one file target "ui" in the process folder's
// options, the given categories routed into it at their levels, and the log
// started again so that it reads them.

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "dtpLog.h"

using UiLogRules = std::vector<std::pair<std::string, std::string>>;  // category, level

inline void writeUiLogOptions(const std::filesystem::path& processFolder, const std::filesystem::path& logPath,
                              const UiLogRules& rules, const char* maxSize = "1M") {
  std::ofstream options(processFolder / "inZOLTLogOptions.xml");
  options << "<dtpLogOptions>\n<dtpLogFile targetName=\"ui\" file=\"" << logPath.string()
          << "\" maxsize=\"" << maxSize << "\" skipHeader=\"1\" />\n";
  for (const auto& [category, level] : rules)
    options << "<dtpLogRule category=\"" << category << "\" level=\"" << level << "\" target=\"ui\" />\n";
  options << "</dtpLogOptions>\n";
  options.close();
  dtpLog::resetForTesting();
  dtpLog::getInstance().initialise();
}

// The expressions of the software assertions a log text reports, in order.
inline std::vector<std::string> softwareAssertions(const std::string& log) {
  std::vector<std::string> found;
  std::istringstream lines(log);
  for (std::string line; std::getline(lines, line);)
    if (line.find("software assert: ") != std::string::npos) found.push_back(line.substr(line.rfind(", ") + 2));
  return found;
}
