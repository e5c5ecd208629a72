#pragma once
// One file target of the log options.

#include <cstdint>
#include <string>

struct dtpLogTarget {
  std::string name;
  std::string file;
  std::uint64_t maxsize = 0;  // bytes above which the file is rotated; 0: no limit
  std::int32_t history = 0;
  bool skipHeader = false;
  bool cycle = false;

  // The target's "dtpLogFile" element in the single-element form.
  std::string toXMLString() const;

  void writeEntry(const std::string& category, std::int32_t level, const std::string& source,
                  const std::string& text) const;
  void writeEntry(const std::string& category, std::int32_t level, const std::string& source,
                  const std::wstring& text) const;
  // Pieces of the line before the text (time, fraction, level tag, category,
  // source), written to the line being built: it goes to the file whole.
  void writeHeader(std::string& line, std::int32_t level, const std::string& category,
                   const std::string& source) const;
  void rotate(bool truncate) const;
  std::string getFileName(std::int32_t index) const;
};

// Size text ("10M", "512k", "2G", "1024") to bytes.
std::uint64_t parseSizeValue(const std::string& text);
// Bytes to the size text written into the options file.
std::string formatSizeValue(std::uint64_t bytes);
// The decimal number at the start of the text, 0 when there is none.
std::int32_t parseIntValue(const std::string& text);
// Copies a file byte for byte; failures are silent.
void copyFile(const std::wstring& source, const std::wstring& target);
