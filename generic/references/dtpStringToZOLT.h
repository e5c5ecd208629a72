#pragma once
// Turns tagged text read back from a story into the server's markup again.
// The server's conversion table maps each server tag to the host text that
// stands for it; several entries may share one host text, and host formatting
// may wrap more or less than the server value did, so of every reading the
// table allows the one closest to the server's value is kept. Readings are
// not compared one by one: that doubles the work with every ambiguous run.
//
// One process-wide converter; it rebuilds its tables whenever the server
// connection changes.

#include <cstddef>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "Observer.h"

class dtpConvDetail;

class dtpStringToZOLT : public Observer {
 public:
  struct ConversionEntry {
    bool single = true;  // no stop text
    std::wstring startText;
    std::wstring stopText;
    std::wstring name;
    // Written as "<name>", "</name>", "<name/>"; otherwise the bare name.
    bool wrapInTags = true;
  };

  // Bounds against hostile text and tables, far above what real texts need:
  // more than kMaxReadings readings of one run of the text (the stretch
  // between two places where every reading agrees on what follows), paired
  // tags nested deeper than kMaxNestingDepth, or more work than kWorkBase
  // plus kWorkPerCharacter steps (characters scanned, copied or moved) for
  // each character of the text, the server value and the table make
  // findBestMatch fail. An ordinary text of any length takes a few steps per
  // character, and its runs have a handful of readings each. Choosing among
  // readings takes word steps of 64 table cells, about the length of the
  // readings times their distance to the server value over 32, and a few
  // for each character; where that would pass kCompareWork (a story of
  // 400,000 characters ten thousand edits away from its server value, about
  // a second of work) findBestMatch fails too.
  static constexpr std::size_t kCompareWork = std::size_t(1) << 28;
  static constexpr std::size_t kMaxReadings = 1024;
  static constexpr std::size_t kWorkPerCharacter = 64;
  static constexpr std::size_t kWorkBase = std::size_t(1) << 20;
  static constexpr std::size_t kMaxNestingDepth = 256;

  static dtpStringToZOLT& getInstance();
  // Drops the instance; the next getInstance builds a fresh one. Defined by
  // the tests only.
  static void resetForTesting();

  ~dtpStringToZOLT() override;
  dtpStringToZOLT(const dtpStringToZOLT&) = delete;
  dtpStringToZOLT& operator=(const dtpStringToZOLT&) = delete;

  // A change of the connection reloads the tables; other subjects are ignored.
  void update(Subject* subject) override;

  // Empties the tables and fills them from the entries of a conversion table.
  void loadTables(const std::vector<dtpConvDetail>& details);

  // Replaces `text` by its server-markup reading closest to `serverValue`
  // (the shortest non-empty one when the server value is empty); of equally
  // close ones the first in order. False, with an error logged and `text`
  // unchanged, when the input is beyond the bounds.
  bool findBestMatch(std::wstring& text, const std::wstring& serverValue) const;

  // Characters below 32 other than line feed and carriage return become their
  // escape from the table, or go when the table has none.
  void replaceControlChars(std::wstring& text) const;

  // Replaces the entry's start text at `pos` (and for a paired entry its next
  // stop text) by the server tags; `pos` then lies behind the replacement.
  // False when the start text is not at `pos` or a single entry's start text
  // is its name.
  bool performReplace(std::size_t& pos, std::wstring& text, const ConversionEntry& entry) const;

  // Closing tags of paired names moved into nesting order where only tags lie
  // between; false when the tags are nested deeper than kMaxNestingDepth.
  bool fixCloseOrder(std::wstring& text) const;
  // Adjacent closing and opening (or opening and closing) tags of one paired
  // name removed, until none is left.
  void removeEmptyPairs(std::wstring& text) const;
  // The paired names whose tags wrap the whole text.
  std::set<std::wstring> getWrappingTags(const std::wstring& text) const;

  // Edit distance in which a leading part of either text costs nothing.
  static std::size_t distance(const std::wstring& a, const std::wstring& b);

 private:
  class Reading;
  class Work;
  struct Run;

  dtpStringToZOLT();
  static std::unique_ptr<dtpStringToZOLT>& instanceSlot();

  // The readings of `text`, run by run; false when a bound is exceeded
  // (`tooMany` when it is the number of readings).
  bool generateRuns(const std::wstring& text, std::vector<Run>& runs, Work& work, bool& tooMany) const;
  bool performReplace(Reading& reading, const ConversionEntry& entry, Work& work) const;
  bool applies(const Reading& reading, const ConversionEntry& entry) const;
  // One step of reading: a known tag, a control character or an unmapped tag
  // taken, or the entries that replace the place collected in `matching`.
  bool readStep(Reading& reading, std::vector<const ConversionEntry*>& matching, Work& work) const;
  // The whole-text steps that end a reading; false beyond the nesting bound.
  bool finishReading(std::wstring& text, Work& work) const;
  // `raw` finished as its own run when nothing of it reaches into the text
  // that follows, which begins with a plain character.
  bool finishRun(const std::wstring& raw, bool first, std::wstring& out, Work& work) const;
  // Taken as it is, and nothing reaches across it.
  bool isPlain(wchar_t c) const;
  bool fixCloseOrder(std::wstring& text, Work& work, bool* settled = nullptr) const;
  bool removeEmptyPairs(std::wstring& text, Work& work) const;
  std::size_t tableSize() const;
  // The known server tag starting the rest of `reading`, its length; 0 when none does.
  std::size_t knownTagAt(const Reading& reading) const;
  bool isPairedName(const std::wstring& name) const;
  std::wstring startReplacement(const ConversionEntry& entry) const;
  std::wstring stopReplacement(const ConversionEntry& entry) const;

  std::multimap<wchar_t, ConversionEntry> entries;
  std::set<std::wstring> knownTags;
  std::map<wchar_t, std::wstring> escapes;
  std::set<std::wstring> pairedNames;
  // Paired names hold no '<' or '>', so the tags of a run end within it.
  bool runsSeparable = true;
};
