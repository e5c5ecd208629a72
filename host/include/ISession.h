#pragma once
// The session, its workspace and the host-wide objects around it.

#include <string>

#include "IPMUnknown.h"
#include "PMString.h"
#include "UIDRef.h"
#include "ui/Subject.h"

class IActiveContext;
class IWorkspace;

class ISession : public IPMUnknown {
 public:
  static constexpr uint32 kDefaultIID = 0x7F010;
  // The session workspace (one reference).
  virtual IWorkspace* QueryWorkspace() = 0;
  virtual UIDRef GetWorkspaceRef() const = 0;
  // The front document, its selection and view (no reference), see ui/ActiveContext.h.
  ZHOST_API IActiveContext* GetActiveContext() const;
};

// The workspace of the session or of a document.
class IWorkspace : public IPMUnknown {
 public:
  static constexpr uint32 kDefaultIID = 0x2201;
};

// The class of workspaces, for plug-ins that add interfaces to them.
constexpr ClassID kWorkspaceBoss{0x7F101};

// Present on the session of the host's server edition only.
class IServerEdition : public IPMUnknown {
 public:
  static constexpr uint32 kDefaultIID = 0x1DBFF;
  virtual void SetServerMode(bool serverMode) = 0;
};

// The session of this process, created on first use; nil after a test removed it.
ZHOST_API ISession* GetExecutionContextSession();

namespace zhost {
// The session's own database (the workspace and what plug-ins keep on it) in a
// file of the document format. Loading replaces it; a file that is not such a
// database changes nothing.
class ZHOST_API SessionPreferences {
 public:
  static ErrorCode save(const std::string& path);
  static ErrorCode load(const std::string& path);
};
}  // namespace zhost

class ICommandLineArgs {
 public:
  // The number of a numbered host instance, -1 for none.
  virtual int32 GetInstanceNumber() const = 0;

 protected:
  virtual ~ICommandLineArgs() = default;
};
extern ZHOST_API ICommandLineArgs* gCommandLineArgs;

// The host's utilities object (class kUtilsBoss).
constexpr uint32 kUtilsBoss = 0x7F102;
class ZHOST_API UtilsBoss {
 public:
  static IPMUnknown* QueryUtils(PMIID interfaceID);
};

// The page items of a document changed.
class IPageItemBroadcast : public IPMUnknown {
 public:
  static constexpr uint32 kDefaultIID = 0x2C2F;
  virtual void Broadcast(IDataBase* db, ClassID theChange, const PMIID& protocol, void* changedBy,
                         void* changeData) = 0;
};

// A text carried by a command; the host's implementation, for plug-in classes.
constexpr uint32 kStringDataImpl = 0x7F200;
class IStringData : public IPMUnknown {
 public:
  static constexpr uint32 kDefaultIID = 0x1007;
  virtual void Set(const PMString& text) = 0;
  virtual const PMString& Get() const = 0;
};
