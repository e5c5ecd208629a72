#pragma once
// A fresh log and host for tests that check what the placement records log
// or alert: every category goes to one file without line headers (warnings
// and errors; "columnBalancing" down to debug).

#include "LogFileTestFixture.h"

class PlacementLogTest : public LogFileTest {
 protected:
  PlacementLogTest() : LogFileTest("zoltplacement", "placement", {{"columnBalancing", "debug"}}) {}
};
