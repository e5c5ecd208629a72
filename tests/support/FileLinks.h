#pragma once
// The two ways a name can lead into another file. A writer that must replace
// what lies at its name, never write through it, is tested over both.
#include <filesystem>

namespace zolttest {

struct FileLinkKind {
  const char* kind;
  void (*make)(const std::filesystem::path& target, const std::filesystem::path& link);
};

inline constexpr FileLinkKind kFileLinkKinds[] = {
    {"symbolic link",
     [](const std::filesystem::path& t, const std::filesystem::path& l) { std::filesystem::create_symlink(t, l); }},
    {"hard link",
     [](const std::filesystem::path& t, const std::filesystem::path& l) { std::filesystem::create_hard_link(t, l); }},
};

}  // namespace zolttest
