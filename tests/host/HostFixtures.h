#pragma once
// Where the host tests find their image fixtures.

#include <string>

inline const std::string kImages = std::string(ZOLT_SOURCE_DIR) + "/tests/fixtures/host/";
