#pragma once
// Host alerts. The stand-in records them and answers modal ones from a queue.

#include "PMString.h"

class ZHOST_API CAlert {
 public:
  static void ErrorAlert(const PMString& message);
  static void WarningAlert(const PMString& message);
  static void InformationAlert(const PMString& message);
  // Answers the chosen button (1, 2 or 3).
  static int16 ModalAlert(const PMString& message, const PMString& button1, const PMString& button2,
                          const PMString& button3, int16 defaultButton, int16 iconID);
};
