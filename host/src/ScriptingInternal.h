#pragma once
// Between the script runner and the script object model of hosts and plug-ins.

namespace zhost {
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
