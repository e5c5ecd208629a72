#pragma once
// The event-handler script registry: the handler scripts of the event-handler
// folder by file name, each with the events it does not receive. Read on first
// use and again whenever the process folder changes.

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>

#include "Observer.h"

class dtpScriptFolderObserver : public Observer {
 public:
  struct Handler {
    std::wstring file;                // full path of the script
    std::set<std::wstring> filter;    // events not delivered to it
  };

  // Created, attached to the process-folder change and scanned on first use.
  static dtpScriptFolderObserver& getInstance();
  // Forgets the registry (defined by the tests).
  static void resetForTesting();

  ~dtpScriptFolderObserver() override;
  void update(Subject* subject) override;

  // Makes the handler of that file name current; null (and none current) when
  // the name is empty or no such script was found.
  Handler* lookup(const std::wstring& name);
  Handler* getCurrent();
  const std::optional<std::wstring>& getCurrentName() const { return current; }
  // Makes a handler current again after a nested run, unless the table was
  // read again in between.
  void restoreCurrent(const std::optional<std::wstring>& name, std::uint64_t scanNumber);
  std::uint64_t getScanNumber() const { return scans; }

  const std::map<std::wstring, Handler>& getHandlers() const { return handlers; }
  // The folder the table was read from; empty when there was none.
  const std::wstring& getFolder() const { return folder; }

 private:
  static std::unique_ptr<dtpScriptFolderObserver>& instanceSlot();
  dtpScriptFolderObserver();
  void scan();

  std::map<std::wstring, Handler> handlers;
  std::optional<std::wstring> current;
  std::wstring folder;
  std::uint64_t scans = 0;
};
