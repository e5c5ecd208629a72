#pragma once
// Formatting of log messages independent of the process locale.

// While it lives, wide arguments of printf formats (%ls, %lc) and narrow
// arguments of wide formats are converted as UTF-8 on this thread, whatever the
// process locale; in the "C" locale they would stop at the first non-ASCII
// character.
class dtpUTF8Formatting {
 public:
  dtpUTF8Formatting();
  ~dtpUTF8Formatting();
  dtpUTF8Formatting(const dtpUTF8Formatting&) = delete;
  dtpUTF8Formatting& operator=(const dtpUTF8Formatting&) = delete;

 private:
  void* previous = nullptr;
};
