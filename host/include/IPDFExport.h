#pragma once
// Exporting documents to PDF by command (see "PDF export" in host/README.md).

#include <functional>
#include <string>
#include <vector>

#include "FileUtils.h"
#include "IPMUnknown.h"
#include "PMString.h"
#include "UIDRef.h"

// The PDF export command.
constexpr uint32 kPDFExportCmdBoss = 0x2505;

// Export settings: on the command, on each preset and on the session workspace.
class IPDFExportPrefs : public IPMUnknown {
 public:
  static constexpr uint32 kDefaultIID = 0x2507;
  virtual void CopyPrefs(const IPDFExportPrefs* other) = 0;
  virtual void SetPDFExCompatibilityLevel(int32 level) = 0;
  virtual void SetPDFExEmbedFonts(int32 embed) = 0;
};

// Security settings: on the command and on the session workspace.
class IPDFSecurityPrefs : public IPMUnknown {
 public:
  static constexpr uint32 kDefaultIID = 0x2510;
  virtual void CopyPrefs(const IPDFSecurityPrefs* other) = 0;
};

// The named export presets of the session workspace.
class IPDFExptStyleListMgr : public IPMUnknown {
 public:
  static constexpr uint32 kDefaultIID = 0x2513;
  virtual int32 GetNumStyles() const = 0;
  // -1 when no preset has the name.
  virtual int32 GetStyleIndexByName(const PMString& name) const = 0;
  // The preset object (it answers IPDFExportPrefs).
  virtual UIDRef GetNthStyleRef(int32 index) const = 0;
};

// The file a command writes.
class ISysFileData : public IPMUnknown {
 public:
  static constexpr uint32 kDefaultIID = 0xE03;
  virtual void Set(const IDFile& file) = 0;
  virtual const IDFile& GetSysFile() const = 0;
};

// How much a command may show (0: nothing).
class IUIFlagData : public IPMUnknown {
 public:
  static constexpr uint32 kDefaultIID = 0xE20;
  virtual void Set(int32 flags) = 0;
  virtual int32 Get() const = 0;
};

// The pages an export writes, in order, and the output's name.
class IOutputPages : public IPMUnknown {
 public:
  static constexpr uint32 kDefaultIID = 0x16318;
  virtual void InitializeFrom(IDataBase* db) = 0;
  virtual void AppendOutputPageUIDRef(const UIDRef& page) = 0;
  virtual void SetName(const PMString& name) = 0;
  virtual int32 GetOutputPageCount() const = 0;
};

// The session's preferences of an interface (one reference), or nil.
ZHOST_API IPMUnknown* QuerySessionPreferences(PMIID interfaceID);

namespace zhost {
namespace testing {
// Adds a PDF export preset of that name to the session workspace.
ZHOST_API void addPDFPreset(const std::string& name);
// The PDF export command calls the watcher with its target path before it
// writes the file (written false) and after (written true), until another
// watcher (or none) is set or the host is reset.
ZHOST_API void watchPDFExports(std::function<void(const std::string& path, bool written)> watcher);
}  // namespace testing
}  // namespace zhost
