/*
 * Serialises a log rule as one XML element, widening its UTF-8 strings for the attributes and
 * converting the result back.
 */
#include "dtpLogRule.h"

#include "dtpLog.h"
#include "dtpXMLElement.h"
#include "dtpZOLTStringUtils.h"

std::string dtpLogRule::toXMLString() const {
  dtpXMLElement element;
  element.setName(L"dtpLogRule", true);
  element.setAttribute(L"category", dtpZOLTStringUtils::fromUTF8(category));
  // Written as the level's name, not its number.
  element.setAttribute(L"level", dtpZOLTStringUtils::fromUTF8(dtpLog::levelName(level)));
  element.setAttribute(L"target", dtpZOLTStringUtils::fromUTF8(target));
  return dtpZOLTStringUtils::toUTF8(element.toString(0));
}
