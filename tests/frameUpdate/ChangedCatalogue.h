#pragma once
// A second stand-in server over a copy of the sample catalogue in which the
// test rewrote a few lines, with the connection logged on to it.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "ZoltTestServer.h"
#include "dtpDBInterface.h"
#include "dtpZOLTStringUtils.h"

class ChangedCatalogue {
 public:
  // File below server/data, text to find, its replacement.
  struct Edit {
    std::string file;
    std::string from;
    std::string to;
  };

  // Starts the server and logs on; a failure is a fatal test failure.
  void start(const std::filesystem::path& folder, const std::vector<Edit>& edits) {
    std::filesystem::remove_all(folder);
    std::filesystem::copy(std::filesystem::path(ZOLT_SOURCE_DIR) / "server" / "data", folder,
                          std::filesystem::copy_options::recursive);
    for (const Edit& edit : edits) {
      const std::filesystem::path file = folder / edit.file;
      std::stringstream text;
      text << std::ifstream(file).rdbuf();
      std::string content = text.str();
      const std::size_t at = content.find(edit.from);
      ASSERT_NE(at, std::string::npos) << edit.from;
      content.replace(at, edit.from.size(), edit.to);
      std::ofstream(file, std::ios::trunc) << content;
    }
    server = std::make_unique<ZoltTestServer>(folder.string());
    ASSERT_TRUE(server->start()) << server->startError();
    ASSERT_TRUE(dtpDBInterface::getInstance().authenticate(dtpZOLTStringUtils::fromUTF8(server->baseUrl()), L"admin",
                                                           "admin", L"", 0, L"", ""));
  }

  std::unique_ptr<ZoltTestServer> server;
};
