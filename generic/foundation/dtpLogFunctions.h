#pragma once
// Log, assertion and alert entry points. Every call site passes its own source
// position first; use the DTP_SRC macro for it.

#include <string>

#define DTP_SRC __FILE__, __LINE__, __func__

// Logs the text of a failed condition at error level and goes on.
#define DTP_ASSERT(cond) \
  do { if (!(cond)) dtpSoftwareAssert(DTP_SRC, #cond); } while (0)
#define DTP_ASSERT_MSG(cond, text) \
  do { if (!(cond)) dtpSoftwareAssert(DTP_SRC, text); } while (0)

class dtpPageItemIDData;

enum dtpLogLevel : int {
  kLogError = 0,
  kLogWarning = 1,
  kLogLevel2 = 2,
  kLogInfo = 3,
  kLogDebug = 4,
  kLogFinest = 5,
  kLogMsgRecord = 6,
  kLogMsgPlayback = 7
};

// The caller's position as the alert operations of the host side receive it.
struct dtpSourceLocation {
  const char* file = nullptr;
  const char* function = nullptr;
  int line = 0;

  std::string getFile() const;             // trimmed path, the log category
  std::string getLineAndFunction() const;  // "line:function", the log source
};

void dtpLogMessage(const char* file, int line, const char* function, int level, const char* format, ...)
    __attribute__((format(printf, 5, 6)));
void dtpLogCategoryMessage(const char* file, int line, const char* function, int level, const char* category,
                           const char* format, ...) __attribute__((format(printf, 6, 7)));
void dtpLogLevel2Message(const char* file, int line, const char* function, const char* format, ...)
    __attribute__((format(printf, 4, 5)));
void dtpLogCheck(const char* file, int line, const char* function, bool condition, const char* format, ...)
    __attribute__((format(printf, 5, 6)));
void dtpSoftwareAssert(const char* file, int line, const char* function, const char* expression);
void dtpLogErrorAlert(const char* file, int line, const char* function, const char* format, ...)
    __attribute__((format(printf, 4, 5)));

// Alerts: string keys are translated by the host; each is logged as well.
bool dtpAskOkCancel(const char* file, int line, const char* function, const char* key);
bool dtpAskOkCancelForItem(const char* file, int line, const char* function, const char* key,
                           const dtpPageItemIDData& item);
bool dtpAskOkCancelWithDetail(const char* file, int line, const char* function, const char* key,
                              const std::wstring& detail);
void dtpErrorAlert(const char* file, int line, const char* function, const char* key, bool monitor = true);
void dtpAlertWithDetail(const char* file, int line, const char* function, const char* key,
                        const std::wstring& detail, int level);
int dtpAskChoice(const char* file, int line, const char* function, const char* message, const char* option1,
                 const char* option2, const char* option3, const dtpPageItemIDData& item, int defaultChoice,
                 bool monitor);

// Host side of the alerts (host glue of the logic plug-in): each logs its text
// with the caller's position and shows the host alert.
void platformErrorAlert(const dtpSourceLocation& location, const char* format, ...)
    __attribute__((format(printf, 2, 3)));
bool platformAskOKCancel(const dtpSourceLocation& location, const char* key);
bool platformAskOKCancelWithDetail(const dtpSourceLocation& location, const char* key, const std::wstring& detail);
bool platformAskOKCancelForItem(const dtpSourceLocation& location, const char* key, const dtpPageItemIDData& item);
void platformAlert(const dtpSourceLocation& location, const char* key, bool monitor, int level);
void platformAlertWithDetail(const dtpSourceLocation& location, const char* key, const std::wstring& detail,
                             int level);
int platformAskChoice(const dtpSourceLocation& location, const char* key, const char* choice1, const char* choice2,
                      const char* choice3, const dtpPageItemIDData& item, int defaultAnswer, bool monitor);

std::string trimSourcePath(const char* path);
std::string formatLineAndFunction(int line, const char* function);
