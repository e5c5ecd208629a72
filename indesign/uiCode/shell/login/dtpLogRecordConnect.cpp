// The connection record of a password login, written by the UI plug-in only.
// The password line stays empty: a password is never stored in the clear, and
// playback logs on with the password of whoever plays the recording back.

#include <cstdio>

#include "dtpFreshFile.h"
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
  writeFreshFile(path, text, 0600);
}
