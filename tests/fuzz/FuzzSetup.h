#pragma once
// What every fuzz target shares: one process-wide environment and the turning
// of raw input bytes into the texts and parts the readers take.

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace zfuzz {

// Once per process: a temporary home folder with its process folder, a fresh
// host with the logic plug-in registered, a log without targets (errors are
// looked up, nothing is written) and no waiting between retries. Removed at
// exit. Returns the root folder.
const std::filesystem::path& environment();

// Forgets what the host records per input (alerts), which would otherwise grow
// across millions of runs.
void endInput();

// Each byte as one character (U+0000..U+00FF): every byte sequence is a text.
std::wstring wideText(const std::uint8_t* data, std::size_t size);
std::string bytes(const std::uint8_t* data, std::size_t size);

// The input cut at every line "----" (the line excluded), for readers that
// take several files or replies; at most `limit` parts, the last keeps the rest.
std::vector<std::string> parts(const std::uint8_t* data, std::size_t size, std::size_t limit);

void writeFile(const std::filesystem::path& path, const std::string& bytes);

}  // namespace zfuzz
