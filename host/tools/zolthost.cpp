// zolthost: runs a script the way a layout server does. It starts the host,
// loads the plug-in libraries that lie next to it, runs the script through the
// host's scripting, prints what the script prints, and answers 1 when the script
// fails (2 when it cannot start).
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "HostRegistry.h"
#include "HostTesting.h"
#include "ScriptRunner.h"

namespace {

int usage() {
  std::fprintf(stderr, "usage: zolthost run SCRIPT.jsx\n");
  return 2;
}

// The folder of this executable, where the plug-in libraries are built.
std::filesystem::path ownFolder(const char* argv0) {
  std::error_code error;
  std::filesystem::path self = std::filesystem::read_symlink("/proc/self/exe", error);
  if (error) self = std::filesystem::absolute(argv0, error);
  return self.parent_path();
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3 || std::string(argv[1]) != "run") return usage();
  const std::string script = argv[2];
  const std::filesystem::path folder = ownFolder(argv[0]);
  int status = 0;
  for (const char* name : {"libzoltlink-logic.so", "libzoltlink-ui.so"}) {
    std::string path = (folder / name).string();
    if (zhost::PlugInManager::load(path) != kSuccess) {
      std::fprintf(stderr, "zolthost: cannot load the plug-in %s\n", path.c_str());
      status = 2;
      break;
    }
  }
  if (status == 0) {
    // The plug-ins start as on a layout server: their log, folders and script objects.
    zhost::PlugInManager::startup();
    zhost::RunScriptParams params;
    params.showErrorAlert = false;  // no one to answer an alert on a server
    if (zhost::ScriptRunner::RunFile(script, params) != kSuccess) status = 1;
    zhost::PlugInManager::shutdown();
  }
  std::fflush(stdout);
  // Closes the documents, releases the script objects and unloads the plug-ins.
  zhost::testing::resetHost();
  return status;
}
