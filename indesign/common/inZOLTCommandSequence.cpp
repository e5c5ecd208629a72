/*
 * Ties a timing item, labelled with the translated name, to the life of a command sequence; the
 * base part is constructed first and destroyed last.
 */
#include "inZOLTCommandSequence.h"

namespace {
// Translates a copy, so the caller's name stays untranslated.
std::string translatedName(const PMString& name) {
  PMString copy = name;
  copy.Translate();
  return copy.GetPlatformString();
}
}  // namespace

inZOLTCommandSequence::inZOLTCommandSequence(const PMString& name, bool abortable)
    : inZOLTBaseCommandSequence(name, abortable),
      fPerformance(std::make_unique<dtpPerformance::Item>(1, translatedName(name), std::wstring())) {}

inZOLTCommandSequence::~inZOLTCommandSequence() {
  // The timing closes before the sequence does.
  fPerformance.reset();
}
