#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

// Checks that `body` holds each of `expected` in that order, and none of `absent`.
inline void expectFragments(const std::string& body, const std::vector<std::string>& expected,
                            const std::vector<std::string>& absent = {}) {
  std::size_t at = 0;
  for (const std::string& fragment : expected) {
    std::size_t found = body.find(fragment, at);
    EXPECT_NE(found, std::string::npos) << "missing or out of order: " << fragment << "\n" << body;
    if (found != std::string::npos)
      at = found + fragment.size();
  }
  for (const std::string& fragment : absent)
    EXPECT_EQ(body.find(fragment), std::string::npos) << "unexpected: " << fragment << "\n" << body;
}
