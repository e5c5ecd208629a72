#pragma once
// While it lives, documents opened through the document cache belong to the
// tag (one automatic pagination run), and the openers reuse them without
// asking the server. The tag is written without the cache lock. An empty tag
// suppresses nothing.

#include <string>

class dtpCachedDocSuppress {
 public:
  explicit dtpCachedDocSuppress(const std::wstring& tag);
  // Ends the suppression, whatever tag is current then.
  ~dtpCachedDocSuppress();
  dtpCachedDocSuppress(const dtpCachedDocSuppress&) = delete;
  dtpCachedDocSuppress& operator=(const dtpCachedDocSuppress&) = delete;
};
