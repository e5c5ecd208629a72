#pragma once
// The fuzz targets linked into the replay driver, by name.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

struct FuzzTarget {
  std::string name;
  int (*run)(const std::uint8_t* data, std::size_t size);
};

const std::vector<FuzzTarget>& fuzzTargets();
