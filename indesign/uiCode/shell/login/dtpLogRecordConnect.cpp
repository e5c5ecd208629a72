// The connection record of a password login, written by the UI plug-in only.
// The password line stays empty: playback replays the recorded replies and
// needs no password, and the comms folder is no place for one.

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>

#include "dtpLog.h"
#include "dtpProcessFolder.h"
#include "dtpZOLTStringUtils.h"

void dtpLog::recordConnect(const std::wstring& serverURL, const std::wstring& user, const std::string& /*password*/) {
  if (!isRecording()) return;
  char name[32];
  std::snprintf(name, sizeof(name), "%05lld_Connect.txt", static_cast<long long>(responseCounter));
  const std::string path =
      dtpZOLTStringUtils::toUTF8(getProcessSubFolderFile(kCommsFolder, dtpZOLTStringUtils::fromUTF8(name)));
  const std::string text =
      dtpZOLTStringUtils::toUTF8(serverURL) + "\n" + dtpZOLTStringUtils::toUTF8(user) + "\n\n";
  int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
  if (fd < 0) return;
  ::fchmod(fd, 0600);
  std::size_t done = 0;
  while (done < text.size()) {
    ssize_t n = ::write(fd, text.data() + done, text.size() - done);
    if (n <= 0) break;
    done += static_cast<std::size_t>(n);
  }
  ::close(fd);
}
