#pragma once
// What the script providers share: their error codes, typed readers of a
// request's parameters, the writer of the return value, the method frame with
// its log lines and timing, the progress logger and the display of collected
// errors on a script's document.

#include <functional>
#include <string>
#include <vector>

#include "IScript.h"
#include "PMReal.h"
#include "PMString.h"
#include "inZOLTLogicErrorCodes.h"

// Parameter readers: true when the value was read; otherwise the value stays
// and error is set (0xA7A01 no request data or no value for the ID, 0xA7A00
// the host cannot extract it, 0xA7A01 a value of another type).
bool getScriptParamPMString(PMString& value, ScriptID id, IScriptRequestData* data, ErrorCode& error);
bool getScriptParamString(std::wstring& value, ScriptID id, IScriptRequestData* data, ErrorCode& error);
bool getScriptParamBool16(bool16& value, ScriptID id, IScriptRequestData* data, ErrorCode& error);
bool getScriptParamBool(bool& value, ScriptID id, IScriptRequestData* data, ErrorCode& error);
bool getScriptParamPMReal(PMReal& value, ScriptID id, IScriptRequestData* data, ErrorCode& error);
bool getScriptParamReal(double& value, ScriptID id, IScriptRequestData* data, ErrorCode& error);
// Truncated toward zero; a number that is not finite or beyond 32 bits is refused with 0xA7A01.
bool getScriptParamInt(int32& value, ScriptID id, IScriptRequestData* data, ErrorCode& error);
// The script object (one reference; the one held before is released on success).
bool getScriptParamObject(IScript*& value, ScriptID id, IScriptRequestData* data, ErrorCode& error);
// Appends the strings of a list; error becomes 0 on success.
bool getScriptParamPMStringList(std::vector<PMString>& values, ScriptID id, IScriptRequestData* data,
                                ErrorCode& error);
bool getScriptParamStringList(std::vector<std::wstring>& values, ScriptID id, IScriptRequestData* data,
                              ErrorCode& error);

bool hasScriptParam(IScriptRequestData* data, ScriptID id);
bool extractScriptParam(IScriptRequestData* data, ScriptID id, ScriptData& out);

// Hands one value to the host as the result of the method or property.
void appendScriptReturnData(IScriptRequestData* data, IScript* target, ScriptID id, const ScriptData& value);
void appendScriptReturnString(IScriptRequestData* data, IScript* target, ScriptID id, const std::wstring& value);
void appendScriptReturnBool(IScriptRequestData* data, IScript* target, ScriptID id, bool value);
void appendScriptReturnReal(IScriptRequestData* data, IScript* target, ScriptID id, double value);

// The script name of a method ID; empty when unknown.
std::wstring getScriptMethodName(IScriptRequestData* data, ScriptID methodID);

// Progress of unattended work: logged, and shown on the server edition.
void serverLog(const std::wstring& message, bool isError);
void serverLog(const char* message, bool isError);

// Writes the errors the log monitor collected into a frame of the document of
// the script object; other objects do nothing.
void displayErrorsOnScriptDocument(IScript* target);

// The frame of every provider's HandleMethod: start and end lines in the
// category "script", the method timed under its script name, a handler result
// of 1 reported as 0xA7A00.
ErrorCode runScriptMethod(const char* startLine, const char* endLine, ScriptID methodID, IScriptRequestData* data,
                          const std::function<ErrorCode()>& handler);

// The checks every handler starts with: 0xA7A00 without request data or when
// the target stands for not exactly one host object, 0xA7A01 without target;
// kSuccess otherwise.
ErrorCode checkScriptRequest(IScriptRequestData* data, IScript* target);
// The host object the target stands for (the null reference when none).
UIDRef getScriptTargetRef(IScript* target);
