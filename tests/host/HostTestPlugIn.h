#pragma once
// A small plug-in of the tests (prefix 0xEE000): a persistent value, a command that sets it.

#include <string>
#include <vector>

#include "CmdUtils.h"
#include "HostRegistry.h"
#include "IPMStream.h"
#include "InterfacePtr.h"

namespace hosttest {
constexpr uint32 kPrefix = 0xEE000;
constexpr uint32 IID_ITESTVALUE = 0xEE001;
constexpr uint32 kTestValueImpl = 0xEE001;  // same number, another kind
constexpr uint32 kTestValueBoss = 0xEE001;
constexpr uint32 kSetTestValueCmdBoss = 0xEE002;
constexpr uint32 kSetTestValueCmdImpl = 0xEE002;
constexpr uint32 kTransientValueImpl = 0xEE003;

class ITestValue : public IPMUnknown {
 public:
  static constexpr uint32 kDefaultIID = IID_ITESTVALUE;
  virtual void set(int32 number, const std::u16string& text) = 0;
  virtual int32 number() const = 0;
  virtual std::u16string text() const = 0;
};

// Creates an object of kTestValueBoss in the database and answers its UID.
UIDRef newTestObject(IDataBase* db);
// Processes the set command on the object; the value -1 makes the command fail.
ErrorCode setValue(const UIDRef& object, int32 number, const std::u16string& text = u"");
int32 valueOf(const UIDRef& object);
// The update-link signals the test responder heard, with the number of links of each.
std::vector<std::pair<uint32, int32>>& signalsHeard();
}  // namespace hosttest
