/*
 * Converts text between the host's string types and the standard ones, and carries out the alerts
 * that the generic layer asks for. Text made from program data is marked untranslatable, so that
 * the host does not take it for a string-table key. An alert given by key translates the key,
 * writes the text to the log and only then shows the box, so the log entry exists before the user
 * answers. The UI services are queried anew for each call and may be absent, which the alerts here
 * allow for.
 */
#include "inZOLTHostGlue.h"

#include <cstdarg>
#include <cstring>

#include "CAlert.h"
#include "IinZOLTUIServices.h"
#include "IScriptUtils.h"
#include "ISession.h"
#include "InterfacePtr.h"
#include "dtpLog.h"
#include "dtpLogFunctions.h"
#include "dtpPageItemIDData.h"
#include "dtpZOLTStringUtils.h"

std::wstring translateString(const char* key) {
  PMString text(key);
  text.Translate();
  // The text is already translated, so the conversion must not translate it again.
  return fromPMString(text, false);
}

PMString toPMString(const std::wstring& text) {
  PMString result(toWideString(text));
  result.SetTranslatable(false);
  return result;
}

PMString narrowToPMString(const std::string& bytes) {
  PMString result;
  // Empty input skips the insertion and yields an empty string.
  if (!bytes.empty()) result.Insert(bytes.c_str(), 0x7FFFFFFF, 0, -1);
  result.SetTranslatable(false);
  return result;
}

WideString toWideString(const std::wstring& text) {
  WideString result;
  result.reserve(text.size());
  for (wchar_t c : text) result.Append(static_cast<UTF32TextChar>(c));
  return result;
}

// Translation works on a copy and calls this function once more with translate off, so the
// recursion is one level deep and the caller's string is unchanged.
std::wstring fromPMString(const PMString& text, bool translate) {
  if (translate) {
    PMString copy = text;
    copy.Translate();
    return fromPMString(copy, false);
  }
  if (text.IsEmpty()) return std::wstring();
  const UTF16TextChar* units = text.GrabUTF16Buffer();
  // The view takes its length from the terminating zero, so a zero unit inside the text would end
  // it early. It points into the host's buffer and is used up before the function returns.
  std::u16string_view view(reinterpret_cast<const char16_t*>(units));
  return dtpZOLTStringUtils::fromUTF16(view);
}

// A surrogate pair becomes its one character: kept as two units, every
// record persisted through streamWideString turned a character above U+FFFF
// into two lone surrogates, which reached the server and the XML as broken
// UTF-8. A lone surrogate stays as it is.
std::wstring fromWideString(const WideString& text) {
  const std::u16string& units = text.units();
  std::wstring result;
  result.reserve(units.size());
  for (std::size_t i = 0; i < units.size(); ++i) {
    const char16_t unit = units[i];
    // The length check keeps a high surrogate at the very end from reading past the text.
    if (unit >= 0xD800 && unit <= 0xDBFF && i + 1 < units.size() && units[i + 1] >= 0xDC00 &&
        units[i + 1] <= 0xDFFF) {
      // For the units D83D and DE00 this is 0x10000 + (0x3D << 10) + 0x200 = 0x1F600.
      result.push_back(static_cast<wchar_t>(0x10000 + ((unit - 0xD800) << 10) + (units[i + 1] - 0xDC00)));
      // Steps over the low surrogate, which is already part of the character just added.
      ++i;
    } else {
      result.push_back(static_cast<wchar_t>(unit));
    }
  }
  return result;
}

std::string toBase64UTF8(const PMString& text) {
  std::string utf8 = text.GetUTF8String();
  return base64Encode(utf8.data(), utf8.size(), false);
}

std::wstring filePathToWideString(const AFile& file) {
  return dtpZOLTStringUtils::fromUTF8(file.GetPath(1).GetUTF8String());
}

// One function serves both directions: the text is converted, passed through the stream and taken
// back. When writing, the caller's text is therefore assigned again from the host string.
void streamWideString(IPMStream* stream, std::wstring& text) {
  WideString host = toWideString(text);
  host.ReadWrite(stream);
  text = fromWideString(host);
}

// ---- Platform side of the alerts (the foundation's front ends call these).
namespace {
void writeLog(int level, const dtpSourceLocation& at, const std::wstring& text, bool monitor) {
  dtpLog::getInstance().writeWide(level, at.getFile(), at.getLineAndFunction(), text, monitor);
}

PMString translated(const char* key) {
  PMString text(key);
  text.Translate();
  return text;
}

// The joined message is marked untranslatable because its first part is already translated and the
// detail is plain data.
PMString withDetail(const PMString& text, const std::wstring& detail) {
  if (detail.empty()) return text;
  PMString message = text;
  message.Append("\n");
  message.Append(toPMString(detail));
  message.SetTranslatable(false);
  return message;
}

void showAlert(const PMString& message, int level) {
  if (level == 0)
    CAlert::ErrorAlert(message);
  else if (level == 1)
    CAlert::WarningAlert(message);
  else
    CAlert::InformationAlert(message);
}

bool askOKCancel(const PMString& message) {
  // The answer is the number of the button pressed, counted from 1, so 1 stands for OK.
  return CAlert::ModalAlert(message, "OK", "Cancel", "", 1, 4) == 1;
}

}  // namespace

IinZOLTUIServices* queryUIServices() {
  return static_cast<IinZOLTUIServices*>(UtilsBoss::QueryUtils(PMIID(IinZOLTUIServices::kDefaultIID)));
}

// Takes a printf format and not a string-table key, so the text is shown as formatted. Output
// longer than 4095 bytes is cut to fit the buffer.
void platformErrorAlert(const dtpSourceLocation& location, const char* format, ...) {
  char buffer[4096];
  // Clearing the buffer first leaves a terminated string to log even if the formatting fails.
  std::memset(buffer, 0, sizeof buffer);
  va_list args;
  va_start(args, format);
  int written = std::vsnprintf(buffer, sizeof buffer, format, args);
  va_end(args);
  if (written < 0) buffer[sizeof buffer - 1] = 0;
  dtpLog::getInstance().write(0, location.getFile(), location.getLineAndFunction(), buffer, true);
  PMString message = narrowToPMString(buffer);
  message.SetTranslatable(false);
  CAlert::ErrorAlert(message);
}

bool platformAskOKCancel(const dtpSourceLocation& location, const char* key) {
  PMString text = translated(key);
  writeLog(3, location, fromPMString(text), true);
  return askOKCancel(text);
}

bool platformAskOKCancelWithDetail(const dtpSourceLocation& location, const char* key, const std::wstring& detail) {
  PMString text = translated(key);
  writeLog(3, location, fromPMString(text) + L" [" + detail + L"]", true);
  return askOKCancel(withDetail(text, detail));
}

// Selects the item before asking, so the user can see which one is meant. Without UI services the
// question is still asked, only without the selection.
bool platformAskOKCancelForItem(const dtpSourceLocation& location, const char* key, const dtpPageItemIDData& item) {
  InterfacePtr<IinZOLTUIServices> ui(queryUIServices());
  if (ui) ui->selectPageItem(item.getUIDRef() ? *item.getUIDRef() : UIDRef::gNull);
  return platformAskOKCancel(location, key);
}

void platformAlert(const dtpSourceLocation& location, const char* key, bool monitor, int level) {
  PMString text = translated(key);
  writeLog(level, location, fromPMString(text), monitor);
  showAlert(text, level);
}

void platformAlertWithDetail(const dtpSourceLocation& location, const char* key, const std::wstring& detail,
                             int level) {
  PMString text = translated(key);
  // The log shows the brackets even for an empty detail, whereas the alert then shows the text
  // alone.
  writeLog(level, location, fromPMString(text) + L" [" + detail + L"]", true);
  showAlert(withDetail(text, detail), level);
}

// Asks with up to three named choices, or falls back to a plain error alert and the default answer
// when the UI services are absent or a script is running. In the fallback the text is logged
// twice, at level 3 here and at level 0 by platformAlert.
int platformAskChoice(const dtpSourceLocation& location, const char* key, const char* choice1, const char* choice2,
                      const char* choice3, const dtpPageItemIDData& item, int defaultAnswer, bool monitor) {
  PMString text = translated(key);
  writeLog(3, location, fromPMString(text), true);
  InterfacePtr<IinZOLTUIServices> ui(queryUIServices());
  InterfacePtr<IScriptUtils> scripting(
      static_cast<IScriptUtils*>(UtilsBoss::QueryUtils(PMIID(IScriptUtils::kDefaultIID))));
  bool scriptRunning = false;
  if (scripting) {
    for (int32 i = 0; i < scripting->GetScriptRunnerCount(); ++i) {
      InterfacePtr<IScriptRunner> runner(scripting->QueryScriptRunner(i));
      if (runner && runner->GetState() == 1) scriptRunning = true;
    }
  }
  if (!ui || scriptRunning) {
    platformAlert(location, key, monitor, 0);
    return defaultAnswer;
  }
  ui->setAlertResult(defaultAnswer);
  return ui->showItemAlert(key, choice1, choice2, choice3, item.getUIDRef() ? *item.getUIDRef() : UIDRef::gNull);
}
