#pragma once
// While it lives, documents opened through the document cache belong to the
// tag (one automatic pagination run, or one planned-page mount), and the
// openers reuse them without asking the server again; the cache keeps them
// open until the scope ends, whatever its size. The tag is written without
// the cache lock. An empty tag suppresses nothing.

#include <string>

class dtpCachedDocSuppress {
 public:
  explicit dtpCachedDocSuppress(const std::wstring& tag);
  // Restores the tag of an enclosing scope (none outside one).
  ~dtpCachedDocSuppress();
  dtpCachedDocSuppress(const dtpCachedDocSuppress&) = delete;
  dtpCachedDocSuppress& operator=(const dtpCachedDocSuppress&) = delete;

  static bool isActive();
  // A tag that no other scope of the process had, for work without a name of its own.
  static std::wstring uniqueTag(const std::wstring& prefix);

 private:
  std::wstring fPrevious;
};
