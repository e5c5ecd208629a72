/*
 * Tests the helpers that read a script call's parameters and append its return value, using a
 * request kept in memory in place of a real script run. Each test fills the request with values by
 * ID, calls a helper and checks three things: the answer, the error code and what became of the
 * caller's variable. Variables and codes start at odd values such as 77, 5 or 9, so that an
 * untouched one can be told from one that was written.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <map>
#include <string>
#include <vector>

#include "HostTestFixture.h"
#include "inZOLTLogicScriptUtils.h"

namespace {

constexpr ScriptID kParam = MakeScriptID("iSxx");

// A request holding one value per ID; IDs listed in `unreadable` fail extraction.
class FakeRequest final : public IScriptRequestData {
 public:
  // An ID can stand in both this map and the unreadable list; it then counts as present but fails
  // extraction, which is how the tests separate a host failure from a missing parameter.
  std::map<ScriptID, ScriptData> values;
  std::vector<ScriptID> unreadable;
  std::vector<ScriptData> returned;

  bool16 HasRequestData(ScriptID id) const override { return values.count(id) != 0; }
  ErrorCode ExtractRequestData(ScriptID id, ScriptData& data) const override {
    for (ScriptID bad : unreadable)
      if (bad == id) return kScriptNotHandledError;
    // This throws for an ID without a value, so a helper has to ask HasRequestData first; the row
    // "no value for the ID" depends on that order.
    data = values.at(id);
    return kSuccess;
  }
  // The ID is dropped and values are kept in call order, so tests find a returned value by its
  // position.
  void AppendReturnData(IScript*, ScriptID, const ScriptData& data) override { returned.push_back(data); }
  bool16 IsPropertyGet() const override { return false; }
  bool16 IsPropertyPut() const override { return false; }
  int32 GetRequestClient() const override { return 1; }
};

ScriptData real(double value) {
  ScriptData d;
  d.SetPMReal(value);
  return d;
}
ScriptData text(const char* value) {
  ScriptData d;
  d.SetPMString(PMString(value));
  return d;
}
ScriptData flag(bool value) {
  ScriptData d;
  d.SetBoolean(value);
  return d;
}

class ScriptParamTest : public zhost::testing::HostTest {};

}  // namespace

TEST_F(ScriptParamTest, IntegersTruncateTowardZeroAndRefuseWhatDoesNotFit) {
  struct Case {
    const char* name;
    ScriptData value;
    bool read;
    int32 expected;  // the value after the call (it starts at 77)
    ErrorCode error;  // it starts at 5
  };
  const double inf = std::numeric_limits<double>::infinity();
  // On success the code keeps its 5, so callers must set it before the call. The limits are exact:
  // 2147483647 is read and -2147483649 is refused. 4294967296 is 2 to the 32nd, which would become
  // 0 if its upper bits were simply cut off.
  const Case cases[] = {
      {"3.99", real(3.99), true, 3, 5},
      {"-2.9", real(-2.9), true, -2, 5},
      {"largest", real(2147483647.0), true, 2147483647, 5},
      {"smallest", real(-2147483648.0), true, -2147483647 - 1, 5},
      {"beyond 32 bits", real(4294967296.0), false, 77, kZOLTLogicParameterError},
      {"below 32 bits", real(-2147483649.0), false, 77, kZOLTLogicParameterError},
      {"infinity", real(inf), false, 77, kZOLTLogicParameterError},
      {"not a number", real(std::nan("")), false, 77, kZOLTLogicParameterError},
      {"a text", text("3"), false, 77, kZOLTLogicParameterError},
  };
  for (const Case& c : cases) {
    FakeRequest request;
    request.values[kParam] = c.value;
    int32 value = 77;
    ErrorCode error = 5;
    EXPECT_EQ(getScriptParamInt(value, kParam, &request, error), c.read) << c.name;
    EXPECT_EQ(value, c.expected) << c.name;
    EXPECT_EQ(error, c.error) << c.name;
  }
}

TEST_F(ScriptParamTest, FailuresAreCheckedInOrderAndLeaveTheValue) {
  struct Case {
    const char* name;
    bool withRequest;
    bool present;
    bool unreadable;
    ErrorCode error;
  };
  // The third row is wrong twice, unreadable and of another type, and must give the failure code:
  // extraction is tried before the type is looked at. In the first row the value exists, but the
  // helper gets a null request.
  const Case cases[] = {
      {"no request data", false, true, false, kZOLTLogicParameterError},
      {"no value for the ID", true, false, false, kZOLTLogicParameterError},
      {"host cannot extract", true, true, true, kZOLTLogicFailureError},
      {"another type", true, true, false, kZOLTLogicParameterError},
  };
  for (const Case& c : cases) {
    FakeRequest request;
    if (c.present) request.values[kParam] = real(1);  // a number where texts and booleans are read
    if (c.unreadable) request.unreadable.push_back(kParam);
    IScriptRequestData* data = c.withRequest ? &request : nullptr;
    std::wstring s = L"kept";
    ErrorCode error = 0;
    EXPECT_FALSE(getScriptParamString(s, kParam, data, error)) << c.name;
    EXPECT_EQ(error, c.error) << c.name;
    EXPECT_EQ(s, L"kept") << c.name;
    bool b = true;
    // The code is reset so that the boolean read has to set it again; otherwise the string read's
    // code would satisfy the check. The number 1 is not accepted as true.
    error = 0;
    EXPECT_FALSE(getScriptParamBool(b, kParam, data, error)) << c.name;
    EXPECT_EQ(error, c.error) << c.name;
    EXPECT_TRUE(b) << c.name;
  }
}

TEST_F(ScriptParamTest, SeveralReadsStopAtTheFirstFailureWithItsCode) {
  FakeRequest request;
  request.values[MakeScriptID("iSaa")] = text("server");
  request.values[MakeScriptID("iSbb")] = flag(true);
  std::wstring first, second;
  ErrorCode error = kSuccess;
  // The reads are chained with && and share one code, so a failure skips the reads after it and
  // its code survives. The first text stays filled although the chain as a whole fails.
  bool read = getScriptParamString(first, MakeScriptID("iSaa"), &request, error) &&
              getScriptParamString(second, MakeScriptID("iSbb"), &request, error);
  EXPECT_FALSE(read);
  EXPECT_EQ(first, L"server");
  EXPECT_EQ(error, kZOLTLogicParameterError);
}

TEST_F(ScriptParamTest, StringListsAppendOnlyWhenEveryElementIsAString) {
  ScriptData good, mixed, single;
  good.SetList({text("a"), text("\xC3\xA9")});
  mixed.SetList({text("a"), real(2), text("c")});
  single.SetPMString(PMString("a"));
  FakeRequest request;
  request.values[MakeScriptID("iSg1")] = good;
  request.values[MakeScriptID("iSm1")] = mixed;
  request.values[MakeScriptID("iSs1")] = single;

  std::vector<std::wstring> list{L"before"};
  // Unlike the integer read, a successful list read does write the code: 9 becomes kSuccess.
  ErrorCode error = 9;
  EXPECT_TRUE(getScriptParamStringList(list, MakeScriptID("iSg1"), &request, error));
  EXPECT_EQ(error, kSuccess);
  EXPECT_EQ(list, (std::vector<std::wstring>{L"before", L"a", L"\u00e9"}));

  error = kSuccess;
  EXPECT_FALSE(getScriptParamStringList(list, MakeScriptID("iSm1"), &request, error));
  EXPECT_EQ(error, kZOLTLogicParameterError);
  EXPECT_EQ(list.size(), 3u) << "the caller's list stays as it was";
  // The PMString variant fills the caller's list directly: "a" is added, the number 2 stops it and
  // "c" is never reached. The wide string variant above leaves its list untouched, so the two
  // cannot be swapped where a failed read must change nothing.
  std::vector<PMString> partial;
  EXPECT_FALSE(getScriptParamPMStringList(partial, MakeScriptID("iSm1"), &request, error));
  EXPECT_EQ(partial.size(), 1u) << "elements read before the bad one stay";

  error = kSuccess;
  EXPECT_FALSE(getScriptParamStringList(list, MakeScriptID("iSs1"), &request, error));
  EXPECT_EQ(error, kScriptWrongTypeError) << "a value that is no list is the host's type error";
}

TEST_F(ScriptParamTest, ProbesAndReturnValues) {
  FakeRequest request;
  request.values[kParam] = text("x");
  // This ID has a value as well, so the failed extraction below comes from the host's refusal and
  // not from a missing value.
  request.unreadable.push_back(MakeScriptID("iSbd"));
  request.values[MakeScriptID("iSbd")] = text("y");
  ScriptData out;
  EXPECT_TRUE(hasScriptParam(&request, kParam));
  EXPECT_FALSE(hasScriptParam(&request, MakeScriptID("iSno")));
  EXPECT_FALSE(hasScriptParam(nullptr, kParam));
  EXPECT_TRUE(extractScriptParam(&request, kParam, out));
  EXPECT_FALSE(extractScriptParam(&request, MakeScriptID("iSbd"), out));
  appendScriptReturnString(&request, nullptr, kParam, L"\u00e9t\u00e9");
  ASSERT_EQ(request.returned.size(), 1u);
  PMString returned;
  ASSERT_EQ(request.returned[0].GetPMString(returned), kSuccess);
  // The wide text has three characters and comes back as five bytes, two for each accented letter.
  EXPECT_EQ(returned.GetUTF8String(), "\xC3\xA9t\xC3\xA9");
  // The first letter goes into the highest byte: i, S, d, c are 69, 53, 64, 63.
  EXPECT_EQ(MakeScriptID("iSdc"), 0x69536463u);
}
