#pragma once
// The subject on which a change of the process folder is announced. One
// instance per library.

#include "Subject.h"

class dtpProcessFolderChange : public Subject {
 public:
  static dtpProcessFolderChange& instance();

  // Tells every attached observer that the process folder changed.
  static void announce();
};
