#pragma once
// Between the script runner and the script object model of hosts and plug-ins.

#include "HostTypes.h"

class IDFile;
class RunScriptParams;

namespace zhost {
// Runs a script file with the host's script runner (IScriptRunner::RunFile).
ErrorCode runScriptFile(const IDFile& file, ::RunScriptParams& params);
// Defines the host's own script objects and the members of every registered
// script provider; called before each script starts.
void installScriptObjects();
// Drops the provider objects kept between calls (before their plug-ins unload).
void releaseScriptProviders();
// Classes of the host's scripting and of its PDF export.
void registerScriptingClasses();
void registerPDFExportClasses();
}  // namespace zhost

class IScriptInfoManager;
IScriptInfoManager* hostScriptInfoManager();
