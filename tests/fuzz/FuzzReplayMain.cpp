// Replays every file of the given folders (or the given files) through the
// named fuzz target once, without a fuzzing engine: the corpora as regression
// tests. Usage: fuzz_replay TARGET PATH...
#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "FuzzTargets.h"

// Finds the target named by the first argument, collects files from the remaining paths and hands
// the bytes of each to the target within this one process. A target that aborts ends the whole
// run, so the last "replaying" line names the input to blame. The exit code is 2 for an unknown or
// missing target, and 1 if a file cannot be opened or none is found.
int main(int argc, char** argv) {
  namespace fs = std::filesystem;
  const FuzzTarget* target = nullptr;
  for (const FuzzTarget& candidate : fuzzTargets())
    if (argc > 1 && candidate.name == argv[1]) target = &candidate;
  if (!target) {
    std::fprintf(stderr, "usage: %s TARGET PATH...; targets:", argv[0]);
    for (const FuzzTarget& candidate : fuzzTargets()) std::fprintf(stderr, " %s", candidate.name.c_str());
    std::fprintf(stderr, "\n");
    return 2;
  }
  std::vector<fs::path> inputs;
  for (int i = 2; i < argc; ++i) {
    fs::path arg(argv[i]);
    if (fs::is_directory(arg)) {
      for (const auto& entry : fs::recursive_directory_iterator(arg))
        if (entry.is_regular_file()) inputs.push_back(entry.path());
    } else {
      // A path that does not exist lands here too and is counted as failed when opening it fails.
      inputs.push_back(arg);
    }
  }
  // Directory iteration has no fixed order; sorting makes runs over the same files comparable.
  std::sort(inputs.begin(), inputs.end());
  int failed = 0;
  for (const fs::path& path : inputs) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
      std::fprintf(stderr, "cannot read %s\n", path.c_str());
      ++failed;
      continue;
    }
    std::vector<char> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    std::fprintf(stderr, "replaying %s\n", path.c_str());
    target->run(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size());
  }
  if (inputs.empty()) {
    std::fprintf(stderr, "no corpus files\n");
    return 1;
  }
  // `failed` counts files that could not be opened; the value returned by the target is not looked
  // at.
  std::printf("%zu passed, %d failed\n", inputs.size() - static_cast<std::size_t>(failed), failed);
  return failed ? 1 : 0;
}
