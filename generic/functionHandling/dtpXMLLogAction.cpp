/*
 * Turns a "log" request into one entry of the log: the attributes are read, the level name becomes
 * a number, and the entry is written if the log accepts that level for that category.
 */
#include "dtpXMLLogAction.h"

#include "dtpLog.h"
#include "dtpXMLElement.h"
#include "dtpZOLTStringUtils.h"

std::wstring dtpXMLLogAction::getActionName() { return L"log"; }

void dtpXMLLogAction::perform(const std::wstring& request) {
  dtpXMLElement element;
  element.parseElement(request);
  if (element.name != getActionName()) return;

  std::wstring level;
  std::wstring category;
  std::wstring scriptInfo;
  std::wstring message;
  element.getAttribute(L"level", level);
  element.getAttribute(L"category", category);
  element.getAttribute(L"scriptInfo", scriptInfo);
  element.getAttribute(L"message", message);
  // Entries end in a line break unless the script ended them itself.
  if (message.empty() || static_cast<std::uint32_t>(message.back()) > 32) message += L"\n";

  const std::string categoryText = dtpZOLTStringUtils::toUTF8(category);
  const std::int32_t levelNumber = dtpLog::levelFromName(dtpZOLTStringUtils::toUTF8(level));
  dtpLog& log = dtpLog::getInstance();
  // Asked before the message is converted, so a disabled level saves that work.
  if (!log.isEnabled(levelNumber, categoryText)) return;
  log.write(levelNumber, categoryText, scriptInfo.empty() ? std::string("SCRIPT") : dtpZOLTStringUtils::toUTF8(scriptInfo),
            dtpZOLTStringUtils::toUTF8(message), true);
}
