// zolthost: runs a script the way a layout server does. It starts the host,
// loads the plug-in libraries that lie next to it, runs the script through the
// host's scripting, prints what the script prints, and exits with 0 when the
// script ran to its end, 1 when it failed, 2 when it cannot start (a wrong
// command line, a script it cannot read or run, a plug-in that does not load).
#include <unistd.h>

#include <cctype>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <utility>
#include <vector>

#include "HostRegistry.h"
#include "HostUserFolder.h"
#include "HostTesting.h"
#include "ScriptRunner.h"

namespace {

int usage() {
  std::fprintf(stderr, "usage: zolthost run [--home FOLDER] [--define NAME=VALUE]... SCRIPT.jsx\n");
  return 2;
}

// The folder of this executable, where the plug-in libraries are built.
std::filesystem::path ownFolder(const char* argv0) {
  std::error_code error;
  std::filesystem::path self = std::filesystem::read_symlink("/proc/self/exe", error);
  if (error) self = std::filesystem::absolute(argv0, error);
  return self.parent_path();
}

bool isIdentifier(const std::string& name) {
  if (name.empty() || std::isdigit(static_cast<unsigned char>(name[0]))) return false;
  for (char c : name)
    if (!std::isalnum(static_cast<unsigned char>(c)) && c != '_' && c != '$') return false;
  return true;
}

// Why the script cannot be run, empty when it can.
std::string unrunnable(const std::string& script) {
  if (!zhost::ScriptRunner::CanRun(script) || std::filesystem::path(script).extension() == ".jsxbin")
    return "not a script this host runs";
  std::error_code error;
  if (!std::filesystem::is_regular_file(script, error) || !std::ifstream(script)) return "cannot read the script file";
  return "";
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 3 || std::string(argv[1]) != "run") return usage();
  zhost::RunScriptParams params;
  params.showErrorAlert = false;  // no one to answer an alert on a server
  int at = 2;
  for (; at + 1 < argc && std::string(argv[at]).starts_with("--"); at += 2) {
    const std::string option = argv[at];
    if (option == "--home") {
      if (!*argv[at + 1]) return usage();
      zhost::testing::setUserFolder(std::string(argv[at + 1]));
      continue;
    }
    if (option != "--define") return usage();
    const std::string definition = argv[at + 1];
    const size_t equals = definition.find('=');
    if (equals == std::string::npos || !isIdentifier(definition.substr(0, equals))) return usage();
    params.globals.emplace_back(definition.substr(0, equals), definition.substr(equals + 1));
  }
  if (at != argc - 1) return usage();
  const std::string script = argv[at];
  if (std::string why = unrunnable(script); !why.empty()) {
    std::fprintf(stderr, "zolthost: %s: %s\n", script.c_str(), why.c_str());
    return 2;
  }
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
    if (zhost::ScriptRunner::RunFile(script, params) != kSuccess) status = 1;
    zhost::PlugInManager::shutdown();
    // Nobody sees an alert here: the error alerts go where the caller looks.
    for (const zhost::AlertRecord& alert : zhost::testing::alerts())
      if (alert.kind == zhost::AlertRecord::kError) std::fprintf(stderr, "zolthost: error alert: %s\n", alert.text.c_str());
  }
  std::fflush(stdout);
  // Closes the documents, releases the script objects and unloads the plug-ins.
  zhost::testing::resetHost();
  return status;
}
