#include "dtpFreshFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

bool freshFileReplaces(const struct stat& entry) { return !S_ISREG(entry.st_mode) || entry.st_nlink != 1; }

namespace {
// A new file at a name known to be free, or made free; exclusive, so whatever
// was put at the name meanwhile makes this fail, not followed.
int createExclusive(const std::string& path, unsigned mode) {
  return ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, mode);
}

// The regular file of one name at the path, open for writing as it is (its
// bytes, owner and mode untouched); -1 when it cannot be opened, -2 when what
// was opened turns out to be a link or shared after all.
int openOwnFile(const std::string& path, int flags) {
  const int fd = ::open(path.c_str(), O_WRONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC | flags);
  if (fd < 0) return -1;
  struct stat st {};
  if (::fstat(fd, &st) != 0 || freshFileReplaces(st)) {
    ::close(fd);
    return -2;
  }
  ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
  return fd;
}

int replaceEntry(const std::string& path, unsigned mode) {
  ::unlink(path.c_str());
  return createExclusive(path, mode);
}
}  // namespace

int createFreshFile(const std::string& path, unsigned mode) {
  struct stat st {};
  if (::lstat(path.c_str(), &st) != 0) return errno == ENOENT ? createExclusive(path, mode) : -1;
  if (S_ISDIR(st.st_mode)) {
    errno = EISDIR;
    return -1;
  }
  if (freshFileReplaces(st)) return replaceEntry(path, mode);
  // The user's own file is emptied in place, never removed: one it may not
  // write stays as it is and the write fails.
  const int fd = openOwnFile(path, 0);
  if (fd == -2) return replaceEntry(path, mode);
  if (fd < 0) return -1;
  if (::ftruncate(fd, 0) != 0) {
    ::close(fd);
    return -1;
  }
  return fd;
}

namespace {
std::FILE* streamOf(int fd, const char* mode) {
  if (fd < 0) return nullptr;
  std::FILE* file = ::fdopen(fd, mode);
  if (!file) ::close(fd);
  return file;
}
}  // namespace

std::FILE* openFreshFile(const std::string& path, unsigned mode) { return streamOf(createFreshFile(path, mode), "wb"); }

bool writeFreshFile(const std::string& path, std::string_view bytes, unsigned mode) {
  const int fd = createFreshFile(path, mode);
  if (fd < 0) return false;
  std::size_t done = 0;
  while (done < bytes.size()) {
    const ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
    if (n <= 0) break;
    done += static_cast<std::size_t>(n);
  }
  return ::close(fd) == 0 && done == bytes.size();
}

std::FILE* openFileToAppend(const std::string& path) {
  struct stat st {};
  if (::lstat(path.c_str(), &st) != 0 || freshFileReplaces(st)) return openFreshFile(path);
  const int fd = openOwnFile(path, O_APPEND);
  if (fd == -2) return openFreshFile(path);
  return streamOf(fd, "ab");
}
