#pragma once
// The table tag the cell tests write cells under.

#include "dtpXMLElement.h"

inline dtpXMLElement tableTag() {
  dtpXMLElement element;
  element.name = L"ZOLTTABLE";
  element.attributes = {{L"C", L"ctx"}, {L"W", L"ws"}, {L"O", L"T1"}};
  return element;
}
