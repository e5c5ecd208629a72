/*
 * Keeps the process's single log. Entries queue up until initialise() has loaded the options;
 * after that findTarget() picks a target for each by the rule for its category. The options live
 * in an XML file that is looked at again, unless forced, at most every ten seconds, and is
 * rewritten when a rule is learnt or a setting removed. A change of process folder discards rules,
 * targets and cache and initialises again. One recursive mutex is held along this path, since the
 * methods call one another. The playback half reads recorded files, accepting only regular ones
 * within a size limit.
 */
#include "dtpLog.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <mutex>

#include "HostTesting.h"
#include "dtpFreshFile.h"
#include "dtpLogClock.h"
#include "dtpLogFunctions.h"
#include "dtpProcessFolder.h"
#include "dtpProcessFolderChange.h"
#include "dtpXMLElement.h"
#include "dtpZOLTAppDataHolder.h"
#include "dtpZOLTStringUtils.h"
#include "indtpZOLTUtils.h"

namespace {
const char* const kOptionsFileName = "inZOLTLogOptions.xml";
const wchar_t* const kDefaultLogName = L"inZOLT.0.log";
// Far beyond any preferences record: a recorded "Preferences.txt" larger than
// this is refused.
const std::size_t kMaxPlaybackPreferencesBytes = std::size_t{1} << 20;
// Far beyond any options file, which holds a line per log category and
// setting (a few kilobytes).
const std::size_t kMaxOptionsBytes = std::size_t{64} << 20;

// Recursive: initialisation reads the preferences, which log again.
std::recursive_mutex& logMutex() {
  // Allocated once and never deleted, so code that runs while static objects are being destroyed
  // can still lock it.
  static auto* m = new std::recursive_mutex;
  return *m;
}

// Not before this time (seconds) is the options file looked at again.
std::int64_t gNextOptionsCheck = 0;

std::unique_ptr<dtpLog>& logStorage() {
  // The subject first, so that it outlives the log at unload.
  dtpProcessFolderChange::instance();
  static std::unique_ptr<dtpLog> storage;
  return storage;
}

std::wstring wide(const std::string& s) { return dtpZOLTStringUtils::fromUTF8(s); }
std::string utf8(const std::wstring& s) { return dtpZOLTStringUtils::toUTF8(s); }

std::string attribute(const dtpXMLElement& e, const wchar_t* key) {
  std::wstring value;
  return utf8(e.getAttribute(key, value));
}

dtpLogTarget defaultTarget() {
  dtpLogTarget t;
  t.name = "dtpLog";
  t.file = utf8(getProcessSubFolderFile(kLogsFolder, kDefaultLogName));
  t.maxsize = 10485760;
  t.history = 20;
  t.skipHeader = false;
  t.cycle = true;
  return t;
}
}  // namespace

dtpLog& dtpLog::getInstance() {
  std::lock_guard<std::recursive_mutex> lock(logMutex());
  auto& storage = logStorage();
  if (!storage) {
    // The new log is not initialised yet: what is written to it waits in the queue until
    // initialise() runs. Attaching it to the folder subject is what brings later folder changes to
    // update().
    storage.reset(new dtpLog);
    storage->attach(&dtpProcessFolderChange::instance());
  }
  return *storage;
}

void dtpLog::resetForTesting() {
  std::lock_guard<std::recursive_mutex> lock(logMutex());
  logStorage().reset();
  // The check time lives outside the object, so destroying the log does not clear it; left alone,
  // the next log could skip its first unforced look at the options file.
  gNextOptionsCheck = 0;
}

dtpLog::dtpLog() = default;
dtpLog::~dtpLog() = default;

// ---- configuration ----

std::int32_t dtpLog::levelFromName(const std::string& name) {
  // The comparison is exact, and any other name, the empty one included, falls through to 0. A
  // rule with a misspelt level therefore lets errors through and nothing else. No name gives level
  // 2.
  if (name == "warning" || name == "warn") return 1;
  if (name == "info") return 3;
  if (name == "debug") return 4;
  if (name == "finest") return 5;
  if (name == "msgrecord") return 6;
  if (name == "msgplayback") return 7;
  return 0;
}

std::string dtpLog::levelName(std::int32_t level) {
  switch (level) {
    case 0: return "error";
    case 1: return "warning";
    case 3: return "info";
    case 4: return "debug";
    case 5: return "finest";
    case 6: return "msgrecord";
    case 7: return "msgplayback";
    default: return "";
  }
}

std::wstring dtpLog::levelToName(std::int32_t level) {
  switch (level) {
    case 0: return L"error";
    case 1: return L"warning";
    // Unlike levelName(), this gives level 2 a name, because monitoring collects levels 0 to 2 and
    // each entry needs one for its attribute.
    case 2:
    case 3: return L"info";
    case 4: return L"debug";
    case 5: return L"finest";
    case 6: return L"msgrecord";
    case 7: return L"msgplayback";
    default: return L"warning";
  }
}

// A setting that is absent and one stored with an empty value look the same to the caller.
std::string dtpLog::getDynamicConfig(const std::string& name) const {
  auto it = dynamicSettings.find(name);
  return it == dynamicSettings.end() ? std::string() : it->second;
}

void dtpLog::removeDynamicConfig(const std::string& name) {
  std::lock_guard<std::recursive_mutex> lock(logMutex());
  dynamicSettings.erase(name);
  writeOptions();
}

std::wstring dtpLog::getOptionsFilePath(bool current) const {
  if (current) return getProcessSubFolderFile(kProcessFolder, wide(kOptionsFileName));
  std::string path = zhost::HostSettings::homeFolder();  // the value of HOME
  path += "/inZOLTLogOptions";
  std::int32_t instance = getHostInstanceNumber();
  // Instance 2 gives "inZOLTLogOptions.2.xml". The suffix is held to seven characters, the dot and
  // six digits, so 1234567 becomes ".123456".
  if (instance > 0) path += ("." + std::to_string(instance)).substr(0, 7);
  path += ".xml";
  return wide(path);
}

void dtpLog::loadOptions(bool force) {
  std::lock_guard<std::recursive_mutex> lock(logMutex());
  // The path is settled once and stays until update() clears it. The file in the process folder
  // wins; failing that, one in the home folder is copied over and migrated; failing both, defaults
  // are written.
  if (optionsPath.empty()) {
    std::wstring current = getOptionsFilePath(true);
    if (fileExists(current)) {
      optionsPath = utf8(current);
    } else {
      std::wstring former = getOptionsFilePath(false);
      if (fileExists(former)) {
        getProcessSubFolder(kLogsFolder);
        copyFile(former, current);
        // The former log file is looked for beside the former options file, so the folder is kept
        // with its separator: "/a/inZOLTLogOptions.xml" gives "/a/".
        std::size_t cut = former.find_last_of(L"/\\");
        std::wstring formerFolder = cut == std::wstring::npos ? std::wstring() : former.substr(0, cut + 1);
        copyFile(formerFolder + kDefaultLogName, getProcessSubFolderFile(kLogsFolder, kDefaultLogName));
        migrateOptions(current);
      } else {
        optionsPath = utf8(current);
        writeDefaultOptions();
      }
    }
    getProcessSubFolder(kCommsFolder);
    if (indtpZOLTUtils::isServerMode()) getProcessSubFolder(kPackageFolder);
  }

  std::int64_t now = dtpLogClock::nowSeconds();
  // findTarget() comes through here for every entry, so the file is not examined each time: after
  // a look at second 100, unforced calls return until second 110. A forced call also moves the
  // time on.
  if (now < gNextOptionsCheck && !force) return;
  gNextOptionsCheck = now + 10;
  // The path is already settled at this point; during shutdown only the reading is skipped, and
  // the rules in memory stay in force.
  if (shuttingDown) return;

  struct stat st {};
  if (::stat(optionsPath.c_str(), &st) != 0) return;
  std::int64_t modified = static_cast<std::int64_t>(st.st_mtime);
  // writeOptions() does not touch lastModification, so a file this log has just written can count
  // as changed and be read back at the next check. What is in memory must therefore survive a
  // round trip through the file.
  if (force || modified > lastModification) {
    readOptions();
    lastModification = modified;
  }
}

int dtpLog::readOptionsText(const std::string& path, std::string& text) {
  // Read as recordings are: a FIFO at the name would hang the host, a link to
  // an endless device would grow until killed.
  std::string bytes;
  // Cleared so that an error number left by some earlier call is not mistaken for the reason this
  // file did not open; if none is set afterwards, ENOENT stands in.
  errno = 0;
  const RecordedFile read = readRecordedFile(path, kMaxOptionsBytes, bytes, true);
  if (read == RecordedFile::notOpened) return errno != 0 ? errno : ENOENT;
  if (read == RecordedFile::refused) return EINVAL;
  // Lines without their line ends, up to the first empty line.
  std::size_t start = 0;
  while (start < bytes.size()) {
    std::size_t end = bytes.find('\n', start);
    // A line end right at the start of a line means an empty line, which ends the text:
    // "ab\ncd\n\nef" gives "abcd". A last line without a line end runs to the end of the bytes.
    if (end == start) break;
    if (end == std::string::npos) end = bytes.size();
    text.append(bytes, start, end - start);
    start = end + 1;
  }
  return 0;
}

void dtpLog::readOptions() {
  std::lock_guard<std::recursive_mutex> lock(logMutex());
  std::string text;
  // Leaving here, or below when nothing was parsed, keeps the rules and targets already in memory,
  // since they are cleared only once a root element is applied.
  if (readOptionsText(optionsPath, text) != 0) return;
  dtpXMLElement root;
  root.parseTree(wide(text));
  if (root.name.empty()) return;
  applyOptionsElement(root.name, root);
}

void dtpLog::applyOptionsElement(const std::wstring& tag, const dtpXMLElement& element) {
  if (tag == L"dtpLogOptions") {
    // The cache holds indexes into the targets, so it has to go whenever they do. Dynamic settings
    // are not cleared: those in the file overwrite entries of the same name and the others remain.
    rules.clear();
    targets.clear();
    ruleCache.clear();
  } else if (tag == L"dtpLogFile") {
    dtpLogTarget t;
    t.name = attribute(element, L"targetName");
    if (t.name.empty()) t.name = attribute(element, L"name");
    t.file = attribute(element, L"file");
    t.maxsize = parseSizeValue(attribute(element, L"maxsize"));
    t.history = parseIntValue(attribute(element, L"history"));
    // Only the value 1 switches this flag, or the cycle flag below, on.
    t.skipHeader = parseIntValue(attribute(element, L"skipHeader")) == 1;
    t.cycle = parseIntValue(attribute(element, L"cycle")) == 1;
    targets.push_back(t);
  } else if (tag == L"dtpLogRule") {
    dtpLogRule r;
    r.category = attribute(element, L"category");
    r.level = levelFromName(attribute(element, L"level"));
    r.target = attribute(element, L"target");
    rules.push_back(r);
  } else if (tag == L"dtpDynamicConfig") {
    dynamicSettings[attribute(element, L"name")] = attribute(element, L"value");
  }
  // The element itself is handled before its children, so the root clears the old lists first and
  // the files and rules inside it then fill them again.
  for (const dtpXMLElement& child : element.children) applyOptionsElement(child.name, child);
}

void dtpLog::writeOptions() {
  std::lock_guard<std::recursive_mutex> lock(logMutex());
  // The file is rebuilt wholly from memory; comments or elements that applyOptionsElement() does
  // not know are not carried over.
  std::string text = "<dtpLogOptions>\n";
  for (const dtpLogTarget& t : targets) text += "\t" + t.toXMLString() + "\n";
  for (const dtpLogRule& r : rules) text += "\t" + r.toXMLString() + "\n";
  // Names and values go through the entities like every attribute, so that a
  // value with a quotation mark or '<' reads back the same.
  for (const auto& [name, value] : dynamicSettings) {
    text += "\t<dtpDynamicConfig name=\"" + utf8(dtpXMLElement::encodeEntities(wide(name))) + "\" value=\"" +
            utf8(dtpXMLElement::encodeEntities(wide(value))) + "\" />\n";
  }
  text += "</dtpLogOptions>\n";
  writeFreshFile(optionsPath, text);
}

void dtpLog::writeDefaultOptions() {
  std::lock_guard<std::recursive_mutex> lock(logMutex());
  targets.assign(1, defaultTarget());
  rules.clear();
  ruleCache.clear();
  // With the time at zero, the file about to be written counts as newer at the next check and is
  // read back.
  lastModification = 0;
  writeOptions();
}

void dtpLog::migrateOptions(const std::wstring& newPath) {
  std::lock_guard<std::recursive_mutex> lock(logMutex());
  optionsPath = utf8(newPath);
  readOptions();
  std::string logFile = utf8(getProcessSubFolderFile(kLogsFolder, kDefaultLogName));
  for (dtpLogTarget& t : targets)
    if (t.file.find("inZOLT.0.log") != std::string::npos) t.file = logFile;
  writeOptions();
}

// Answers a pointer into the targets, or null when the entry is not to be written. The pointer
// holds only until the options are read again, so use it under the lock and do not keep it.
const dtpLogTarget* dtpLog::findTarget(std::int32_t level, const std::string& category) {
  std::lock_guard<std::recursive_mutex> lock(logMutex());
  loadOptions(false);
  auto cached = ruleCache.find(category);
  if (cached != ruleCache.end()) {
    const CachedRule& c = cached->second;
    // The level is compared on every call and is not part of the key. With a cached level of 3,
    // entries of level 0 to 3 pass and one of level 4 gets null.
    return level <= c.level && c.target >= 0 ? &targets[static_cast<std::size_t>(c.target)] : nullptr;
  }

  // A rule without a target counts as none; it stays in the file untouched,
  // and the rule learnt below is found on the next read instead of being
  // appended again.
  std::int32_t ruleLevel = 0;
  std::string targetName;
  bool matched = false;
  for (const dtpLogRule& r : rules) {
    if (r.category == category && !r.target.empty()) {
      ruleLevel = r.level;
      targetName = r.target;
      matched = true;
      break;
    }
  }
  // A category without a usable rule gets one here: level 1, so errors and warnings, to the first
  // target. It is also saved, which makes it visible and editable in the options file.
  if (!matched && !targets.empty()) {
    ruleLevel = 1;
    targetName = targets.front().name;
    // A nameless first target cannot be named by a rule: a rule learnt for it
    // would have no target, and every re-read would append another.
    if (!targetName.empty()) {
      rules.push_back({category, ruleLevel, targetName});
      writeOptions();
    }
  }

  // A rule that names a target not in the list keeps the index -1. That is cached too, so the
  // category stays silent until the options are read again.
  CachedRule entry{ruleLevel, -1};
  if (!targetName.empty()) {
    for (std::size_t i = 0; i < targets.size(); ++i) {
      if (targets[i].name == targetName) {
        entry.target = static_cast<int>(i);
        break;
      }
    }
  }
  ruleCache[category] = entry;
  return level <= entry.level && entry.target >= 0 ? &targets[static_cast<std::size_t>(entry.target)] : nullptr;
}

void dtpLog::update(Subject* subject) {
  if (subject != &dtpProcessFolderChange::instance()) return;
  std::lock_guard<std::recursive_mutex> lock(logMutex());
  // Cleared first, because initialise() returns at once while it is set. Until it is set again,
  // new entries go back to the queue.
  initialised = false;
  optionsPath.clear();
  targets.clear();
  rules.clear();
  ruleCache.clear();
  lastModification = 0;
  initialise();
}

// ---- writing ----

void dtpLog::initialise() {
  std::lock_guard<std::recursive_mutex> lock(logMutex());
  if (initialised) return;
  loadOptions(true);
  // Set only after the options are loaded: whatever is logged during the load is queued instead of
  // looking for a target among half-read rules.
  initialised = true;
  // Rotation comes before the queue is written out, so the waiting entries land after it.
  for (const dtpLogTarget& t : targets)
    if (t.cycle) t.rotate(true);

  std::vector<QueuedEntry> pending;
  // The queue is emptied before the replay, so no entry is written twice. The replay passes false
  // for monitoring, but a queued error still becomes the last error.
  pending.swap(queue);
  for (const QueuedEntry& e : pending) {
    if (e.wide)
      writeWide(e.level, e.category, e.source, e.wideText, false);
    else
      write(e.level, e.category, e.source, e.text, false);
  }
  applyDynamicSettingsToPreferences();
}

void dtpLog::applyDynamicSettingsToPreferences() {
  dtpZOLTAppDataHolder prefs = indtpZOLTUtils::getZOLTAppDataHolder();
  // Any non-empty value counts, whatever it says, and the setting can only turn the preference on,
  // not off.
  if (!prefs.ARA && !getDynamicConfig("relinkAssetsWhenOpeningDocument").empty()) {
    prefs.ARA = true;
    indtpZOLTUtils::setZOLTAppDataHolder(prefs);
  }
  std::string retries = getDynamicConfig("maxSOAPRetries");
  if (!retries.empty()) {
    int value = std::atoi(retries.c_str());
    // "3" gives 3; "0", or text that does not start with a number, gives -1; without the setting
    // the value is 5.
    prefs.MSR = value == 0 ? -1 : value;
  } else {
    prefs.MSR = 5;
  }
  indtpZOLTUtils::setZOLTAppDataHolder(prefs);
}

bool dtpLog::isEnabled(std::int32_t level, const std::string& category) {
  std::lock_guard<std::recursive_mutex> lock(logMutex());
  // Before initialisation the rules are unknown, so callers are told to go ahead; the entry is
  // queued and judged by its rule at the replay.
  if (!initialised) return true;
  return findTarget(level, category) != nullptr;
}

// Exactly one of text and wideText is given, the other is null; write() and writeWide() see to
// that, and the code below relies on it.
void dtpLog::writeEntry(std::int32_t level, const std::string& category, const std::string& source,
                        const std::string* text, const std::wstring* wideText, bool monitor) {
  std::lock_guard<std::recursive_mutex> lock(logMutex());
  if (!initialised) {
    QueuedEntry e;
    e.wide = wideText != nullptr;
    e.level = level;
    e.category = category;
    e.source = source;
    if (text) e.text = *text;
    if (wideText) e.wideText = *wideText;
    queue.push_back(std::move(e));
    return;
  }
  if (const dtpLogTarget* target = findTarget(level, category)) {
    if (text)
      target->writeEntry(category, level, source, *text);
    else
      target->writeEntry(category, level, source, *wideText);
  }
  // Monitoring and the last error do not depend on a target: an error whose category has none is
  // still remembered here. Text is converted to wide characters only when one of the two needs it.
  bool monitored = monitoring && monitor && level >= 0 && level <= 2;
  if (!monitored && level != 0) return;
  std::wstring asWide = text ? wide(*text) : *wideText;
  if (monitored) monitorList.push_back({level, asWide});
  if (level == 0) lastError = asWide;
}

void dtpLog::write(std::int32_t level, const std::string& category, const std::string& source,
                   const std::string& text, bool monitor) {
  writeEntry(level, category, source, &text, nullptr, monitor);
}

void dtpLog::writeWide(std::int32_t level, const std::string& category, const std::string& source,
                       const std::wstring& text, bool monitor) {
  writeEntry(level, category, source, nullptr, &text, monitor);
}

bool dtpLog::startMonitoring() {
  std::lock_guard<std::recursive_mutex> lock(logMutex());
  monitorList.clear();
  monitoring = true;
  return true;
}

void dtpLog::stopMonitoring(bool clear) {
  std::lock_guard<std::recursive_mutex> lock(logMutex());
  monitoring = false;
  if (clear) monitorList.clear();
}

std::wstring dtpLog::getMonitoredMessages(bool clear) {
  std::lock_guard<std::recursive_mutex> lock(logMutex());
  std::vector<MonitorEntry> entries = monitorList;
  std::wstring text;
  for (const MonitorEntry& m : entries) {
    dtpXMLElement e;
    e.setName(L"Log", true);
    // The level's name becomes the attribute and the text its value, so an entry of level 1
    // carries a "warning" attribute.
    e.setAttribute(levelToName(m.level), m.text);
    text += L"\t" + e.toString(0) + L"\n";
  }
  if (clear && !monitorList.empty()) monitorList.clear();
  return text;
}

std::vector<dtpLog::MonitorEntry> dtpLog::getMonitorList() {
  std::lock_guard<std::recursive_mutex> lock(logMutex());
  return monitorList;
}

void dtpLog::beginShutdown() {
  std::lock_guard<std::recursive_mutex> lock(logMutex());
  // Nothing here sets it back. Entries are still written afterwards; the options file is just no
  // longer read again.
  shuttingDown = true;
}

// ---- record and playback ----

bool dtpLog::isRecording() {
  std::lock_guard<std::recursive_mutex> lock(logMutex());
  // The initialised test is needed because isEnabled() answers true before initialisation, which
  // would count as recording. Playback excludes recording, so a replay is not recorded in turn.
  return initialised && !playbackActive && isEnabled(kLogMsgRecord, "commsState");
}

void dtpLog::startPlayback(const std::string& folder) {
  // The folder first: finding the comms folder reads the preferences. Taken
  // once playback runs, they would come from a recording whose folder is not
  // known yet: an alert that no preferences file was found, and the comms
  // folder of the default process folder in place of the current one.
  if (folder.empty()) {
    playbackFolder = utf8(getProcessSubFolder(kCommsFolder));
  } else if (folder.find(':') != std::string::npos) {
    // The host's own path form: "Macintosh HD:rec:" is /Volumes/Macintosh HD/rec/.
    std::string path = folder;
    for (char& c : path)
      if (c == ':') c = '/';
    playbackFolder = "/Volumes/" + path;
  } else {
    // A path without ':' is already a POSIX one. Put under /Volumes/ it named
    // no folder: nothing was replayed, and the run still answered success.
    playbackFolder = folder;
  }
  playbackActive = true;
  downloadCounter = 1;
}

void dtpLog::stopPlayback() { playbackActive = false; }

void dtpLog::recordPreferences(const std::wstring& text, const std::wstring& folder) {
  // The mode applies to a file created here; an existing regular file is emptied in place and
  // keeps its own.
  writeFreshFile(utf8(folder) + "/Preferences.txt", utf8(text), 0600);
}

int dtpLog::openRecordedFile(const std::string& path, RecordedFile& state, bool quiet) {
  // Not blocking at the open: a FIFO at the name would wait for a writer.
  const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) {
    state = RecordedFile::notOpened;
    return -1;
  }
  struct stat st {};
  // The open descriptor is examined, not the path, so the file checked is the very one that will
  // be read.
  if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    ::close(fd);
    if (!quiet) dtpLogMessage(DTP_SRC, kLogError, "recorded file %s is not a regular file; not read", path.c_str());
    state = RecordedFile::refused;
    return -1;
  }
  state = RecordedFile::read;
  return fd;
}

dtpLog::RecordedFile dtpLog::readRecordedFile(const std::string& path, std::size_t limit, std::string& bytes,
                                               bool quiet) {
  RecordedFile opened = RecordedFile::notOpened;
  const int fd = openRecordedFile(path, opened, quiet);
  if (fd < 0) return opened;
  std::string read;
  char buffer[4096];
  ssize_t n;
  bool tooLarge = false;
  while ((n = ::read(fd, buffer, sizeof buffer)) > 0) {
    // Compared with the room left rather than by adding, which cannot overflow, as the size read
    // never exceeds the limit. With a limit of 10 and 8 bytes read, 2 more are accepted and 3 are
    // refused.
    if (static_cast<std::size_t>(n) > limit - read.size()) {
      tooLarge = true;
      break;
    }
    read.append(buffer, static_cast<std::size_t>(n));
  }
  ::close(fd);
  if (tooLarge) {
    if (!quiet)
      dtpLogMessage(DTP_SRC, kLogError, "recorded file %s is larger than %zu bytes; not read", path.c_str(), limit);
    return RecordedFile::refused;
  }
  // The caller's string is touched only on success, and then appended to, so earlier contents stay
  // in front.
  bytes.append(read);
  return RecordedFile::read;
}

void dtpLog::readPreferences(std::wstring& text) {
  // No separator is added, so the playback folder must end in one: "/a/rec" would give
  // "/a/recPreferences.txt".
  std::string path = playbackFolder + "Preferences.txt";
  std::string bytes;
  const RecordedFile read = readRecordedFile(path, kMaxPlaybackPreferencesBytes, bytes);
  if (read != RecordedFile::read) {
    // Only a file that did not open raises the alert; a refused one has been logged by the reader
    // already. In both cases the caller's text stays as it was.
    if (read == RecordedFile::notOpened) {
      std::string message = "Unable to find file " + path + "\n";
      dtpErrorAlert(DTP_SRC, message.c_str(), true);
    }
    return;
  }
  text = wide(bytes);
}
