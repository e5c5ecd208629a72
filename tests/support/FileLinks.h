#pragma once
// The two ways a name can lead into another file. A writer that must replace
// what lies at its name, never write through it, is tested over both.
#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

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

// Puts a link of the kind at the name, to a file "victim" (mode 0644) at target.
inline void linkToVictim(const FileLinkKind& link, const std::filesystem::path& target,
                         const std::filesystem::path& name) {
  std::filesystem::remove(name);
  std::ofstream(target, std::ios::binary | std::ios::trunc) << "victim";
  std::filesystem::permissions(target, std::filesystem::perms(0644));
  link.make(target, name);
}

// Empty when the target is as linkToVictim left it and the name is a regular
// file of its own; otherwise what differs.
inline std::string victimChanges(const std::filesystem::path& target, const std::filesystem::path& name) {
  std::string changes;
  std::ifstream in(target, std::ios::binary);
  const std::string content{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  if (content != "victim") changes += "target now holds \"" + content + "\"; ";
  struct stat st {};
  if (::stat(target.c_str(), &st) != 0 || (st.st_mode & 0777) != 0644) changes += "target's mode changed; ";
  if (!std::filesystem::is_regular_file(std::filesystem::symlink_status(name))) changes += "name is no regular file; ";
  else if (std::filesystem::hard_link_count(name) != 1) changes += "name still shares the target's content; ";
  return changes;
}

}  // namespace zolttest
