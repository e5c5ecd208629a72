#include "dtpFreshFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

int createFreshFile(const std::string& path, unsigned mode) {
  struct stat st {};
  if (::lstat(path.c_str(), &st) == 0) {
    if (S_ISDIR(st.st_mode)) {
      errno = EISDIR;
      return -1;
    }
    if (::unlink(path.c_str()) != 0) return -1;
  } else if (errno != ENOENT) {
    return -1;
  }
  // Exclusive: whatever was put at the name meanwhile makes this fail, not followed.
  return ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, mode);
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
  const int fd = ::open(path.c_str(), O_WRONLY | O_APPEND | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
  if (fd >= 0) {
    struct stat st {};
    if (::fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && st.st_nlink == 1) return streamOf(fd, "ab");
    ::close(fd);
  }
  return openFreshFile(path);
}
