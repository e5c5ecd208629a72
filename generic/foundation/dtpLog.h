#pragma once
// The one log of the process: rules and targets from the options file in the
// process folder, queued entries until initialisation, rotated files,
// monitoring of errors and warnings, and the record and playback switches.

#include <cstddef>
#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "Observer.h"
#include "dtpLogRule.h"
#include "dtpLogTarget.h"

class dtpDocumentHelper;
class dtpXMLElement;

class dtpLog : public Observer {
 public:
  struct MonitorEntry {
    std::int32_t level = 0;
    std::wstring text;
  };
  struct QueuedEntry {
    bool wide = false;
    std::int32_t level = 0;
    std::string category;
    std::string source;
    std::string text;
    std::wstring wideText;
  };
  struct CachedRule {
    std::int32_t level = 0;
    int target = -1;  // index into the targets, -1 for none
  };

  static dtpLog& getInstance();
  // Destroys the instance and forgets the options check time (tests only).
  static void resetForTesting();

  ~dtpLog() override;
  void update(Subject* subject) override;

  // Writing and monitoring.
  void initialise();
  bool isInitialised() const { return initialised; }
  bool isEnabled(std::int32_t level, const std::string& category);
  void write(std::int32_t level, const std::string& category, const std::string& source, const std::string& text,
             bool monitor);
  void writeWide(std::int32_t level, const std::string& category, const std::string& source,
                 const std::wstring& text, bool monitor);
  bool startMonitoring();
  void stopMonitoring(bool clear);
  bool isMonitoring() const { return monitoring; }
  std::wstring getMonitoredMessages(bool clear);
  // A copy taken under the log's lock, oldest first.
  std::vector<MonitorEntry> getMonitorList();
  std::wstring getLastError() const { return lastError; }
  void beginShutdown();

  // Configuration.
  std::string getDynamicConfig(const std::string& name) const;
  // Drops the setting and writes the options file again.
  void removeDynamicConfig(const std::string& name);
  const dtpLogTarget* findTarget(std::int32_t level, const std::string& category);
  void loadOptions(bool force);
  void readOptions();
  // The options file at path as one text: its lines without line ends, up to
  // the first empty line. Answers 0, or the system error number when the file
  // cannot be read (EINVAL for one that is not a regular file).
  static int readOptionsText(const std::string& path, std::string& text);
  void applyOptionsElement(const std::wstring& tag, const dtpXMLElement& element);
  void writeOptions();
  void writeDefaultOptions();
  void migrateOptions(const std::wstring& newPath);
  std::wstring getOptionsFilePath(bool current) const;
  static std::int32_t levelFromName(const std::string& name);
  // Name written into the options file; empty for level 2 and unknown numbers.
  static std::string levelName(std::int32_t level);
  // Name used in the monitored messages.
  static std::wstring levelToName(std::int32_t level);

  const std::string& getOptionsPath() const { return optionsPath; }
  const std::vector<dtpLogRule>& getRules() const { return rules; }
  const std::vector<dtpLogTarget>& getTargets() const { return targets; }
  const std::map<std::string, std::string>& getDynamicSettings() const { return dynamicSettings; }

  // Record and playback state.
  bool isPlayback() const { return playbackActive; }
  // folder: the playback folder (ending in a separator), empty for the comms folder.
  void startPlayback(const std::string& folder);
  void stopPlayback();
  bool isRecording();
  void recordPreferences(const std::wstring& text, const std::wstring& folder);
  void readPreferences(std::wstring& text);
  // Numbered traffic, action and parameter files in the comms folder.
  void logCommsMessage(const char* bytes, std::uint64_t length, int isResponse);
  void logActionInstruction(int action);
  void logActionParameters(const std::wstring& text);
  // Saves the document as the numbered document file of the comms folder.
  void recordDocument(dtpDocumentHelper* document, std::uint64_t number);
  // Playback reads under the playback folder; readStandAlone answers 0 without a file.
  std::size_t readStandAlone(char* buffer, std::size_t capacity);
  void readConnectDetails(std::wstring& server, std::wstring& user, std::string& password);
  // While recording: the numbered "_Connect.txt" of the comms folder with the
  // server URL and the user (UI plug-in only).
  void recordConnect(const std::wstring& serverURL, const std::wstring& user, const std::string& password);
  bool readActionInstruction(const std::string& fileName, int& action);
  void readPlaybackFile(const std::string& fileName, std::string& text);
  // A file read whole into bytes, as recorded files are: only a regular file,
  // opened without waiting (a FIFO never blocks), and no longer than limit;
  // anything else is refused, and logged unless quiet.
  enum class RecordedFile { read, notOpened, refused };
  static RecordedFile readRecordedFile(const std::string& path, std::size_t limit, std::string& bytes,
                                       bool quiet = false);

  std::int64_t requestCounter = 1;
  std::int64_t responseCounter = 1;
  bool recordDocumentPending = false;
  bool openDocumentPending = false;
  bool playbackActive = false;
  std::string playbackFolder;
  std::int32_t downloadCounter = 1;

 private:
  dtpLog();
  void applyDynamicSettingsToPreferences();
  // The recorded file open for reading (-1 when not): a file that is no
  // regular file is refused, and logged unless quiet; never waits on a FIFO.
  static int openRecordedFile(const std::string& path, RecordedFile& state, bool quiet);
  void writeEntry(std::int32_t level, const std::string& category, const std::string& source,
                  const std::string* text, const std::wstring* wideText, bool monitor);

  std::string optionsPath;
  std::int64_t lastModification = 0;
  std::vector<dtpLogRule> rules;
  std::vector<dtpLogTarget> targets;
  std::map<std::string, std::string> dynamicSettings;
  std::map<std::string, CachedRule> ruleCache;

  bool monitoring = false;
  std::vector<MonitorEntry> monitorList;
  std::wstring lastError;
  bool shuttingDown = false;
  bool initialised = false;
  std::vector<QueuedEntry> queue;
};
