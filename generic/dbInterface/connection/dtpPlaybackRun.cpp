/*
 * Replays recorded server traffic. A run puts the log into playback, authenticates with the
 * recorded connection details, then walks the numbered action files; each file's number selects
 * its parameter file and, for a place action, its document. Steps that touch documents go through
 * a shared set of hooks. The log singleton carries the state between steps: the folder, the
 * response counter and whether a document must still be opened. The replay steps rely on that
 * state, so the log must be in playback before they are called.
 */
#include "dtpPlaybackRun.h"

#include <cstdio>
#include <vector>

#include "FileUtils.h"
#include "dtpDBInterface.h"
#include "dtpFlatPlanHandler.h"
#include "dtpLog.h"
#include "dtpLogFunctions.h"
#include "dtpObjectDetailRequest.h"
#include "dtpObjectRetrievalInterface.h"
#include "dtpPlaceData.h"
#include "dtpVersionInterface.h"
#include "dtpZOLTAppDataHolder.h"
#include "dtpZOLTObjectRef.h"
#include "dtpZOLTStringUtils.h"
#include "indtpZOLTUtils.h"

namespace {

// Documents made from plans by the flat-plan engine; the other steps are
// plugged in by their owners.
dtpPlaybackRun::Hooks defaultHooks() {
  dtpPlaybackRun::Hooks hooks;
  hooks.createDocFromPlan = [](const dtpObjectDetail& plan, const dtpContextID& contextID,
                               const dtpWorkspaceID& workspaceID, const std::wstring& extension) {
    // The hook returns nothing, so the handler's result is owned here and deleted at once.
    delete dtpFlatPlanHandler::createDocFromPlan(plan, contextID, workspaceID, extension);
  };
  return hooks;
}

// Built on first use, so the hooks can be set or read even while other static objects are being
// constructed.
dtpPlaybackRun::Hooks& hooksSlot() {
  static dtpPlaybackRun::Hooks hooks = defaultHooks();
  return hooks;
}

// Pads to five digits to match the recorded names: 7 with "_Document.indd" gives
// "00007_Document.indd". The buffer also holds a longer int with its sign.
std::string numbered(int number, const char* suffix) {
  char digits[16];
  std::snprintf(digits, sizeof digits, "%05d", number);
  return digits + std::string(suffix);
}

}  // namespace

// Replaces the whole set: a Hooks value that leaves createDocFromPlan empty also removes the
// flat-plan default.
void dtpPlaybackRun::setHooks(Hooks hooks) { hooksSlot() = std::move(hooks); }

const dtpPlaybackRun::Hooks& dtpPlaybackRun::getHooks() { return hooksSlot(); }

// Reads decimal digits, so leading zeros do no harm: "00012_x.dat" gives 12, while "123456.dat"
// stops after five digits and gives 12345.
int dtpPlaybackRun::fileNumber(const std::string& fileName) {
  int number = 0;
  if (std::sscanf(fileName.c_str(), "%5d", &number) != 1) return 0;
  return number;
}

bool dtpPlaybackRun::runRecordedMessages(const std::string& folder) {
  dtpLog& log = dtpLog::getInstance();
  if (log.isPlayback() || log.isRecording()) {
    dtpErrorAlert(DTP_SRC, "0xa7a00kZOLTRunningPlayBackKey");
    return false;
  }
  // Recorded file names are appended to the folder, so it must end in a separator.
  std::string named = folder;
  // A colon anywhere marks a colon-separated path: "Disk:Rec" becomes "Disk:Rec:", while
  // "/tmp/rec" becomes "/tmp/rec/". An empty folder stays empty and does not turn into the root.
  const char separator = folder.find(':') != std::string::npos ? ':' : '/';
  if (!named.empty() && named.back() != separator) named += separator;
  log.startPlayback(named);
  log.responseCounter = 1;
  // Makes the first place action of this run open its document.
  log.openDocumentPending = true;

  std::wstring server, user;
  std::string password;
  log.readConnectDetails(server, user, password);
  // A recording made through the connect dialog holds no password. The one
  // who plays it back has logged on to the recorded server as the recorded
  // user, through that dialog: that logon's password serves. Without one the
  // connection would not count as usable and every recorded call be skipped.
  dtpDBInterface& db = dtpDBInterface::getInstance();
  if (password.empty() && db.getConnection().serverURL == server && db.getConnection().userName == user)
    password = db.getConnection().password;
  db.authenticate(server, user, password, L"", 0, L"", "");

  // Reads the stored holder, changes two fields and writes it back, so that its other fields keep
  // their values.
  dtpZOLTAppDataHolder preferences = indtpZOLTUtils::getZOLTAppDataHolder();
  preferences.S = server;
  preferences.UN = user;
  indtpZOLTUtils::setZOLTAppDataHolder(preferences);

  // Collected first: replaying may write into the folder it walks.
  std::vector<std::string> actions;
  zhost::FolderTraverser entries(IDFile(log.playbackFolder));
  IDFile entry;
  while (entries.Next(&entry)) {
    if (FileUtils::IsDirectory(entry)) continue;
    if (FileUtils::GetExtension(entry).GetUTF8String() != "dat") continue;
    actions.push_back(entry.GetFileName().GetUTF8String());
  }
  for (const auto& name : actions) {
    int number = fileNumber(name);
    // Names without a leading number yield 0 and are passed over, since no parameter file could be
    // matched to them.
    if (number > 0) replayRecordedAction(name, number);
  }

  log.stopPlayback();
  // Playback has already been stopped when the document is released. The run then reports true,
  // however many actions were replayed.
  if (const auto& release = getHooks().releaseDocument) release();
  return true;
}

bool dtpPlaybackRun::replayRecordedAction(const std::string& fileName, int number) {
  dtpLog& log = dtpLog::getInstance();
  int action = -1;
  if (!log.readActionInstruction(fileName, action)) return true;
  std::string parameters = numbered(number, "_ActionParameters.txt");
  // Set before the replay, because replayPerformPlace builds its document name from this counter.
  // Action values other than 0 and 1 replay nothing.
  log.responseCounter = number;
  if (action == 0)
    replayCreateDocFromPlan(parameters);
  else if (action == 1)
    replayPerformPlace(parameters);
  return true;
}

void dtpPlaybackRun::replayCreateDocFromPlan(const std::string& parameterFileName) {
  std::string text;
  dtpLog::getInstance().readPlaybackFile(parameterFileName, text);
  // The file holds context ID, workspace ID and the two parts of the object reference, one per
  // line. Missing lines stay empty: "C1\nW1\nA" fills three, then position 8 exceeds the size 7
  // and the loop ends before substr could throw.
  std::wstring lines[4];
  std::size_t position = 0;
  for (auto& line : lines) {
    if (position > text.size()) break;
    std::size_t end = text.find('\n', position);
    if (end == std::string::npos) end = text.size();
    line = dtpZOLTStringUtils::fromUTF8(text.substr(position, end - position));
    position = end + 1;
  }
  dtpObjectDetailRequest request{dtpWorkspaceID(lines[1]), dtpContextID(lines[0]),
                                 dtpZOLTObjectRef(lines[2], lines[3]), dtpContextID(lines[0]), std::wstring(),
                                 std::wstring()};
  // The detail is requested even when no hook is set; only the creation is skipped.
  dtpObjectDetail plan = dtpObjectRetrievalInterface::getInstance().getSingleObjectDetail(request, true);
  const auto& create = getHooks().createDocFromPlan;
  if (!create) return;
  create(plan, request.contextID, request.workspaceID, L".indd");
}

void dtpPlaybackRun::replayPerformPlace(const std::string& parameterFileName) {
  dtpLog& log = dtpLog::getInstance();
  const std::string documentPath =
      log.playbackFolder + numbered(static_cast<int>(log.responseCounter), "_Document.indd");
  // Tells the observers directly instead of through notifyChange, so the interface's two list
  // flags keep their values.
  dtpDBInterface::getInstance().notifyObservers();

  std::string text;
  log.readPlaybackFile(parameterFileName, text);
  dtpPlaceData place(dtpZOLTStringUtils::fromUTF8(text));
  const std::vector<std::wstring>& versionIDs = place.getVersionIDs();
  // Only the first version's detail is fetched; without versions the request goes out with an
  // empty ID.
  place.getVersionDetail() =
      dtpVersionInterface::getInstance().getVersionDetail(versionIDs.empty() ? std::wstring() : versionIDs.front());

  const Hooks& hooks = getHooks();
  // Only the first place action of a run opens a document; later ones place into that same
  // document. The flag is cleared even without an open hook.
  if (log.openDocumentPending) {
    if (hooks.openDocument) hooks.openDocument(dtpZOLTStringUtils::fromUTF8(documentPath));
    log.openDocumentPending = false;
  }
  hooks.performPlace(place);
}
