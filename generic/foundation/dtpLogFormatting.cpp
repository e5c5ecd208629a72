/*
 * Switches the calling thread to a UTF-8 character locale on construction and back on destruction.
 */
#include "dtpLogFormatting.h"

#include <locale.h>

namespace {
locale_t utf8Locale() {
  static locale_t locale = [] {
    locale_t l = ::newlocale(LC_CTYPE_MASK, "C.UTF-8", nullptr);
    return l ? l : ::newlocale(LC_CTYPE_MASK, "C.utf8", nullptr);
  }();
  return locale;
}
}  // namespace

dtpUTF8Formatting::dtpUTF8Formatting() {
  // With neither locale name available, previous stays null and the destructor restores nothing.
  if (locale_t l = utf8Locale()) previous = ::uselocale(l);
}

dtpUTF8Formatting::~dtpUTF8Formatting() {
  if (previous) ::uselocale(static_cast<locale_t>(previous));
}
