#pragma once
// The diagnostics XML actions of the global dispatcher: log monitoring,
// performance statistics, the log options file and the log files.

#include <string>

std::wstring xmlAction_logMonitoring(const std::wstring& request);
std::wstring xmlAction_performance(const std::wstring& request);
std::wstring xmlAction_setLogConfig(const std::wstring& request);
std::wstring xmlAction_getLogConfig();
std::wstring xmlAction_uploadLogFile(const std::wstring& request);
std::wstring xmlAction_getLogFileNames();
std::wstring intToWideString(int value);
