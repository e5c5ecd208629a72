#pragma once
// What the text import command reads and where: the tagged text and, before
// processing, the story whose database takes the import; afterwards the story
// the import made.

#include <string>

#include "IPMUnknown.h"
#include "UIDRef.h"

class IinZOLTTextImportData : public IPMUnknown {
 public:
  static constexpr uint32 kDefaultIID = 0xA7A03;

  virtual void setData(const std::wstring& text, const UIDRef& target) = 0;
  virtual std::wstring getText() const = 0;
  virtual UIDRef getTarget() const = 0;
  virtual void setTargetRef(const UIDRef& target) = 0;
};
