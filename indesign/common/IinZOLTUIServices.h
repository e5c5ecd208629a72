#pragma once
// The UI plug-in's services on the host's utilities object, as the logic side calls them.

#include "IPMUnknown.h"
#include "UIDRef.h"

class IinZOLTUIServices : public IPMUnknown {
 public:
  static constexpr uint32 kDefaultIID = 0xA7B0B;
  // Selects the page item in the layout.
  virtual void selectPageItem(const UIDRef& item) = 0;
  // The answer the three-choice dialog starts from.
  virtual void setDefaultChoice(int choice) = 0;
  // Shows the three-choice dialog (untranslated keys); answers 1, 2 or another value for the third.
  virtual int askChoice(const char* messageKey, const char* choice1, const char* choice2, const char* choice3,
                        const UIDRef& item) = 0;
};
