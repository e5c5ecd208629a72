#pragma once
// One rectangle of a page plan with the objects to mount in it.

#include <string>
#include <vector>

#include "dtpCellMount.h"

class dtpPageCell {
 public:
  // Mode 2 marks a note cell: its text names the plan note that is mounted.
  static constexpr int kNoteMode = 2;

  double left = 0;
  double top = 0;
  double right = 0;
  double bottom = 0;
  std::wstring cellID;
  int mode = 0;
  bool cellPickup = false;
  std::vector<dtpCellMount> mounts;
  std::wstring offer;
  std::wstring text;
  bool noteStatus = false;
};
