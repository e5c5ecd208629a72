#pragma once
// A GoogleTest fixture that starts every test with a fresh host.

#include <gtest/gtest.h>

#include "HostTesting.h"

namespace zhost::testing {
class HostTest : public ::testing::Test {
 protected:
  void SetUp() override { resetHost(); }
  void TearDown() override { resetHost(); }
};
}  // namespace zhost::testing
