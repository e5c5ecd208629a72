#include "dtpStringToZOLT.h"

#include <algorithm>
#include <cstdint>
#include <limits>
#include <memory>
#include <utility>

#include "dtpConvDetail.h"
#include "dtpConvInterface.h"
#include "dtpDBInterface.h"
#include "dtpLog.h"
#include "dtpLogFunctions.h"
#include "inZOLTPageItemBaseTextStrings.h"

namespace {

const char* const kCategory = "dtpStringToZOLT";

std::unique_ptr<dtpStringToZOLT>& instanceSlot() {
  static std::unique_ptr<dtpStringToZOLT> instance;
  return instance;
}

// Below 32 and neither line feed nor carriage return; wchar_t is signed here.
bool isControl(wchar_t c) {
  const auto code = static_cast<std::uint32_t>(c);
  return code < 32 && c != L'\n' && c != L'\r';
}

// Every '>' at or after `from` ends the text or is followed by '<': only tags
// lie there. With `to`, only those before it are looked at.
bool onlyTagsFollow(const std::wstring& text, std::size_t from, std::size_t to = std::wstring::npos) {
  for (std::size_t k = text.find(L'>', from); k != std::wstring::npos && k < to; k = text.find(L'>', k + 1)) {
    if (k + 1 < text.size() && text[k + 1] != L'<') return false;
  }
  return true;
}

void removeAll(std::wstring& text, const std::wstring& part) {
  // Built anew: what follows a removal is what followed the part before.
  std::wstring out;
  std::size_t from = 0;
  for (std::size_t at = text.find(part); at != std::wstring::npos; at = text.find(part, from)) {
    out.append(text, from, at - from);
    from = at + part.size();
  }
  if (from == 0) return;
  out.append(text, from, std::wstring::npos);
  text = std::move(out);
}

// Every carriage return directly followed by a line feed removed.
void removeCarriageReturns(std::wstring& text) {
  std::wstring out;
  out.reserve(text.size());
  for (std::size_t k = 0; k < text.size(); ++k) {
    if (text[k] != L'\r' || k + 1 == text.size() || text[k + 1] != L'\n') out += text[k];
  }
  text = std::move(out);
}

// The tag starting at `lt` (a '<'): its text up to the next '>', and that '>'.
bool tagAt(const std::wstring& text, std::size_t lt, std::wstring& tag, std::size_t& gt) {
  gt = text.find(L'>', lt + 1);
  if (gt == std::wstring::npos) return false;
  tag.assign(text, lt + 1, gt - lt - 1);
  return true;
}

}  // namespace

// The steps one conversion may still take.
class dtpStringToZOLT::Work {
 public:
  explicit Work(std::size_t steps) : left(steps) {}
  static Work unbounded() { return Work(std::numeric_limits<std::size_t>::max()); }
  bool spend(std::size_t steps) {
    if (steps > left) {
      exhausted = true;
      left = 0;
      return false;
    }
    left -= steps;
    return true;
  }
  bool isExhausted() const { return exhausted; }

 private:
  std::size_t left;
  bool exhausted = false;
};

// The readings of one run of the text, in order, each once.
struct dtpStringToZOLT::Run {
  std::vector<std::wstring> readings;
};

// Readings under way that agree on what they have still to read: the parts
// read so far (one per way of reading them), and the rest. The rest is the
// original text from `baseFrom`, behind `head`, which holds the part that
// was changed (a stop text replaced, an escape put in). Copying a reading
// copies only the changed part, and two readings whose rests are both plain
// original text from one place are read on as one.
class dtpStringToZOLT::Reading {
 public:
  Reading(const std::wstring& original, std::size_t from, std::wstring read) : base(&original), baseFrom(from) {
    done.push_back(std::move(read));
  }

  std::size_t left() const { return headLeft() + base->size() - baseFrom; }
  // The rest is the original text from restStart().
  bool isPlainRest() const { return headLeft() == 0; }
  std::size_t restStart() const { return baseFrom; }
  std::vector<std::wstring>& parts() { return done; }
  const std::vector<std::wstring>& parts() const { return done; }
  std::size_t partsSize() const {
    std::size_t size = headLeft();
    for (const std::wstring& part : done) size += part.size();
    return size;
  }

  wchar_t at(std::size_t offset) const {
    const std::size_t inHead = headLeft();
    return offset < inHead ? head[hpos + offset] : (*base)[baseFrom + offset - inHead];
  }
  bool startsWith(const std::wstring& part, std::size_t offset = 0) const {
    if (offset > left() || part.size() > left() - offset) return false;
    const std::size_t inHead = headLeft();
    if (offset >= inHead) return base->compare(baseFrom + offset - inHead, part.size(), part) == 0;
    if (offset + part.size() <= inHead) return head.compare(hpos + offset, part.size(), part) == 0;
    for (std::size_t k = 0; k < part.size(); ++k)
      if (at(offset + k) != part[k]) return false;
    return true;
  }
  // Offset of the first `part` at or after offset `from`; `scanned` tells how
  // far the search looked.
  std::size_t find(const std::wstring& part, std::size_t from, std::size_t& scanned) const {
    const std::size_t inHead = headLeft();
    scanned = 0;
    if (from < inHead) {
      const std::size_t found = head.find(part, hpos + from);
      if (found != std::wstring::npos) {
        scanned = found - hpos - from + part.size();
        return found - hpos;
      }
      scanned = inHead - from;
      for (std::size_t k = std::max(from, inHead + 1 > part.size() ? inHead + 1 - part.size() : 0); k < inHead; ++k)
        if (startsWith(part, k)) return k;
    }
    const std::size_t start = baseFrom + (from > inHead ? from - inHead : 0);
    if (start > base->size()) return std::wstring::npos;
    const std::size_t found = base->find(part, start);
    scanned += (found == std::wstring::npos ? base->size() : found + part.size()) - start;
    return found == std::wstring::npos ? found : found - baseFrom + inHead;
  }
  // Where the unmapped host tag starting the rest and its closing tag lie,
  // as offsets (the host helper's answer and alerts).
  bool findUnmapped(std::size_t& tagEnd, std::size_t& closing, std::size_t& closingEnd, std::size_t& scanned) {
    const std::wstring* text = base;
    std::size_t from = baseFrom;
    if (headLeft() != 0) {
      // The host helper reads one string: give it as much of the rest as it
      // needs, so that it finds, or alerts, as on the whole rest.
      while (!foundWithin(head, hpos) && baseFrom < base->size()) materialize(std::max(headLeft() * 2, kStretch));
      text = &head;
      from = hpos;
    }
    const bool found = inZOLTPageItemBaseTextStrings::findUnmapped(*text, from, tagEnd, closing, closingEnd);
    scanned = (found && closing != std::wstring::npos ? closingEnd : text->size()) - from + 1;
    if (!found) return false;
    tagEnd -= from;
    if (closing != std::wstring::npos) {
      closing -= from;
      closingEnd -= from;
    }
    return true;
  }

  // `length` characters at `offset` replaced; the cost is about the offset
  // plus the replacement.
  void replace(std::size_t offset, std::size_t length, const std::wstring& replacement) {
    materialize(offset + length);
    head.replace(hpos + offset, length, replacement);
    cleanTail = std::min(cleanTail, head.size() - (hpos + offset + replacement.size()));
  }
  void appendAtEnd(const std::wstring& part) {
    materialize(left());
    head += part;
    cleanTail = 0;
  }
  // `length` characters of the rest read as `replacement`.
  void take(std::size_t length, const std::wstring& replacement) {
    for (std::wstring& part : done) part += replacement;
    consume(length);
  }
  void takeAsIs(std::size_t length) {
    std::wstring front;
    front.reserve(length);
    for (std::size_t k = 0; k < length; ++k) front += at(k);
    take(length, front);
  }
  std::wstring rest() const { return head.substr(hpos) + base->substr(baseFrom); }

 private:
  static constexpr std::size_t kStretch = 256;

  // The host helper would find the tag, its end, its closing tag and that
  // tag's end within `text`.
  static bool foundWithin(const std::wstring& text, std::size_t pos) {
    const std::size_t colon = text.find(L':', pos);
    if (colon == std::wstring::npos) return false;
    const int64_t end = inZOLTPageItemBaseTextStrings::findUnescaped(text, L'>', colon);
    if (end < 0) return false;
    const std::size_t closing = text.find(text.c_str() + pos, std::size_t(end), colon - pos + 1);
    return closing != std::wstring::npos && inZOLTPageItemBaseTextStrings::findUnescaped(text, L'>', closing) >= 0;
  }
  std::size_t headLeft() const { return head.size() - hpos; }
  // At least `count` characters of the rest (or all) held in the head.
  void materialize(std::size_t count) {
    if (count <= headLeft()) return;
    const std::size_t more = std::min(count - headLeft(), base->size() - baseFrom);
    head.append(*base, baseFrom, more);
    baseFrom += more;
    cleanTail += more;
  }
  void consume(std::size_t length) {
    const std::size_t inHead = headLeft();
    if (length <= inHead) {
      hpos += length;
    } else {
      baseFrom += length - inHead;
      hpos = head.size();
    }
    if (headLeft() <= cleanTail) {
      // What is left of the head is original text again.
      baseFrom -= headLeft();
      head.clear();
      hpos = 0;
      cleanTail = 0;
    } else if (hpos > kStretch && hpos * 2 > head.size()) {
      head.erase(0, hpos);
      hpos = 0;
    }
  }

  const std::wstring* base;
  std::size_t baseFrom;
  std::wstring head;
  std::size_t hpos = 0;
  // The last cleanTail characters of the head are the original text before baseFrom.
  std::size_t cleanTail = 0;
  std::vector<std::wstring> done;
};

dtpStringToZOLT& dtpStringToZOLT::getInstance() {
  auto& slot = instanceSlot();
  if (!slot) slot.reset(new dtpStringToZOLT());
  return *slot;
}

void dtpStringToZOLT::resetForTesting() { instanceSlot().reset(); }

dtpStringToZOLT::dtpStringToZOLT() {
  dtpDBInterface& connection = dtpDBInterface::getInstance();
  attach(&connection);
  if (connection.getConnection().isUsable()) loadTables(dtpConvInterface::getInstance().getConvDetailList());
}

dtpStringToZOLT::~dtpStringToZOLT() = default;

void dtpStringToZOLT::update(Subject* subject) {
  if (subject != &dtpDBInterface::getInstance()) return;
  // The conversion service observes the same connection and may be told after
  // us; until then it would hand out the previous connection's table.
  dtpConvInterface& conversions = dtpConvInterface::getInstance();
  conversions.update(subject);
  loadTables(conversions.getConvDetailList());
}

void dtpStringToZOLT::loadTables(const std::vector<dtpConvDetail>& details) {
  entries.clear();
  knownTags.clear();
  escapes.clear();
  pairedNames.clear();
  runsSeparable = true;
  const std::vector<dtpConvDetail> list = details;
  for (const dtpConvDetail& detail : list) {
    if (detail.convStart.empty()) continue;
    knownTags.insert(L"<" + detail.name + L"/>");
    knownTags.insert(L"<" + detail.name + L">");
    knownTags.insert(L"</" + detail.name + L">");
    int code = 0;
    if (inZOLTPageItemBaseTextStrings::parseCharacterEscape(detail.convStart, code))
      escapes[static_cast<wchar_t>(code)] = detail.convStart;
    ConversionEntry entry;
    entry.single = detail.convStop.empty();
    entry.startText = detail.convStart;
    entry.stopText = detail.convStop;
    entry.name = detail.name;
    entry.wrapInTags = detail.wrapInTags;
    if (!entry.single) {
      pairedNames.insert(entry.name);
      if (entry.name.find_first_of(L"<>") != std::wstring::npos) runsSeparable = false;
    }
    const wchar_t key = entry.startText[0];
    entries.emplace(key, std::move(entry));
  }
}

std::wstring dtpStringToZOLT::startReplacement(const ConversionEntry& entry) const {
  if (!entry.wrapInTags) return entry.name;
  return entry.single ? L"<" + entry.name + L"/>" : L"<" + entry.name + L">";
}

std::wstring dtpStringToZOLT::stopReplacement(const ConversionEntry& entry) const {
  return entry.wrapInTags ? L"</" + entry.name + L">" : entry.name;
}

bool dtpStringToZOLT::applies(const Reading& reading, const ConversionEntry& entry) const {
  return reading.startsWith(entry.startText) && !(entry.single && entry.startText == entry.name);
}

bool dtpStringToZOLT::performReplace(Reading& reading, const ConversionEntry& entry, Work& work) const {
  if (!applies(reading, entry)) return false;
  const std::size_t startLength = entry.startText.size();
  if (!entry.single) {
    const std::wstring closing = stopReplacement(entry);
    std::size_t scanned = 0;
    const std::size_t stop =
        entry.stopText.empty() ? startLength : reading.find(entry.stopText, startLength, scanned);
    if (!work.spend(scanned)) return false;
    if (stop != std::wstring::npos) {
      if (!work.spend(stop + entry.stopText.size() + closing.size())) return false;
      reading.replace(stop, entry.stopText.size(), closing);
    } else {
      const bool logged = dtpLog::getInstance().isEnabled(kLogDebug, kCategory);
      if (!work.spend(reading.left() + closing.size() + (logged ? reading.parts().front().size() : 0))) return false;
      // Readings that share their rest are told once.
      if (logged)
        dtpLogCategoryMessage(DTP_SRC, kLogDebug, kCategory, "No close found %ls\n",
                              (reading.parts().front() + reading.rest()).c_str());
      reading.appendAtEnd(closing);
    }
  }
  const std::wstring opening = startReplacement(entry);
  if (!work.spend(opening.size() * reading.parts().size())) return false;
  reading.take(startLength, opening);
  return true;
}

bool dtpStringToZOLT::performReplace(std::size_t& pos, std::wstring& text, const ConversionEntry& entry) const {
  if (pos > text.size()) return false;
  const std::wstring original = text;
  Reading reading(original, pos, original.substr(0, pos));
  Work work = Work::unbounded();
  if (!performReplace(reading, entry, work)) return false;
  pos = reading.parts().front().size();
  text = reading.parts().front() + reading.rest();
  return true;
}

std::size_t dtpStringToZOLT::knownTagAt(const Reading& reading) const {
  // Every known tag begins with '<' and has at least two characters; those
  // sharing the rest's first two characters are neighbours in the set.
  if (reading.left() < 2 || reading.at(0) != L'<') return 0;
  const std::wstring head{reading.at(0), reading.at(1)};
  for (auto it = knownTags.lower_bound(head); it != knownTags.end() && it->compare(0, 2, head) == 0; ++it) {
    if (reading.startsWith(*it)) return it->size();
  }
  return 0;
}

bool dtpStringToZOLT::isPairedName(const std::wstring& name) const { return pairedNames.count(name) != 0; }

std::size_t dtpStringToZOLT::tableSize() const {
  std::size_t size = 0;
  for (const auto& [key, entry] : entries) size += entry.startText.size() + entry.stopText.size() + entry.name.size();
  return size;
}

bool dtpStringToZOLT::isPlain(wchar_t c) const {
  return c != L'<' && c != L'>' && !isControl(c) && entries.count(c) == 0;
}

bool dtpStringToZOLT::readStep(Reading& reading, std::vector<const ConversionEntry*>& matching, Work& work) const {
  matching.clear();
  const std::size_t copies = reading.parts().size();
  if (const std::size_t length = knownTagAt(reading)) {
    reading.takeAsIs(length);
    return work.spend(length * copies);
  }
  const wchar_t c = reading.at(0);
  if (isControl(c)) {
    const auto escape = escapes.find(c);
    if (escape != escapes.end())
      reading.replace(0, 1, escape->second);  // the escape is read in turn
    else
      reading.take(1, std::wstring());
    return true;
  }
  const auto range = entries.equal_range(c);
  for (auto it = range.first; it != range.second; ++it) {
    if (applies(reading, it->second)) matching.push_back(&it->second);
  }
  if (!matching.empty()) return true;
  std::size_t tagEnd = 0, closing = 0, closingEnd = 0, scanned = 0;
  if (c == L'<' && reading.findUnmapped(tagEnd, closing, closingEnd, scanned)) {
    if (!work.spend(scanned)) return false;
    if (closing != std::wstring::npos) reading.replace(closing, closingEnd - closing + 1, std::wstring());
    reading.take(tagEnd + 1, std::wstring());
    return true;
  }
  if (c == L'<' && !work.spend(scanned)) return false;
  reading.takeAsIs(1);
  return work.spend(copies);
}

namespace {

// A '<' with no '>' behind it: the tag it opens would reach into what follows.
bool endsInsideTag(const std::wstring& text) {
  const std::size_t lt = text.rfind(L'<');
  return lt != std::wstring::npos && text.find(L'>', lt) == std::wstring::npos;
}

}  // namespace

bool dtpStringToZOLT::finishReading(std::wstring& text, Work& work) const {
  removeCarriageReturns(text);
  return fixCloseOrder(text, work) && removeEmptyPairs(text, work);
}

bool dtpStringToZOLT::finishRun(const std::wstring& raw, bool first, std::wstring& out, Work& work) const {
  // The whole-text steps give the same as on the whole text when every tag
  // of the run ends in it, every paired tag opened in it is closed in it
  // (and no closing is looked for beyond it), and the text that follows
  // begins with a plain character. Only the first run can hold tags that
  // wrap the whole text: it is cut off only when its leading tags are closed
  // before its end.
  // A carriage return at its end may belong to a line feed that follows.
  if (!runsSeparable || (!raw.empty() && raw.back() == L'\r') || !work.spend(raw.size())) return false;
  std::wstring text = raw;
  removeCarriageReturns(text);
  if (endsInsideTag(text)) return false;
  bool settled = false;
  if (!fixCloseOrder(text, work, &settled) || !settled || endsInsideTag(text)) return false;
  if (!removeEmptyPairs(text, work)) return false;
  if (first && !text.empty() && text[0] == L'<') {
    std::size_t trailing = 0;
    for (std::size_t k = text.find(L'>'); k != std::wstring::npos; k = text.find(L'>', k + 1)) {
      if (k + 1 == text.size() || text[k + 1] != L'<') trailing = k + 1;
    }
    std::wstring tag;
    std::size_t gt = 0;
    for (std::size_t lt = 0; lt < text.size() && text[lt] == L'<'; lt = gt + 1) {
      if (!tagAt(text, lt, tag, gt)) break;
      if (!isPairedName(tag)) continue;
      const std::size_t closing = text.find(L"</" + tag + L">", lt);
      if (closing == std::wstring::npos || closing >= trailing) return false;
    }
  }
  out = std::move(text);
  return true;
}

bool dtpStringToZOLT::generateRuns(const std::wstring& text, std::vector<Run>& runs, Work& work,
                                   bool& tooMany) const {
  // Readings branch wherever several entries replace the same place. The
  // branches are read side by side, the least advanced first, and branches
  // whose rests are the same original text are read on as one: each way of
  // reading an ambiguous run joins the others behind it. Where a single
  // branch is left before a plain character, the readings so far form a run
  // of their own: every reading of the text is one reading of each run.
  std::vector<Reading> live;
  live.emplace_back(text, 0, std::wstring());
  std::vector<const ConversionEntry*> matching;
  const std::size_t none = std::numeric_limits<std::size_t>::max();
  std::size_t plainAt = none;  // the single reading stood before a plain character here
  std::size_t triedAt = 0;     // the size at which the run could not be cut off last
  for (;;) {
    std::size_t pick = 0;
    for (std::size_t k = 1; k < live.size(); ++k)
      if (live[k].left() > live[pick].left()) pick = k;
    if (live[pick].isPlainRest()) {
      for (std::size_t k = live.size(); k-- > 0;) {
        if (k == pick || !live[k].isPlainRest() || live[k].restStart() != live[pick].restStart()) continue;
        auto& into = live[pick].parts();
        auto& from = live[k].parts();
        if (!work.spend(from.size())) return false;
        into.insert(into.end(), std::make_move_iterator(from.begin()), std::make_move_iterator(from.end()));
        live.erase(live.begin() + long(k));
        if (k < pick) --pick;
      }
    }
    if (live.size() == 1) {
      Reading& reading = live.front();
      if (reading.left() == 0) break;
      std::vector<std::wstring>& parts = reading.parts();
      if (reading.isPlainRest() && isPlain(reading.at(0))) {
        const std::size_t size = reading.partsSize();
        if (parts.size() == 1) {
          plainAt = parts.front().size();
        } else if (size >= 2 * triedAt) {
          Run run;
          bool cut = true;
          for (const std::wstring& part : parts) {
            std::wstring out;
            if (!(cut = finishRun(part, runs.empty(), out, work))) break;
            run.readings.push_back(std::move(out));
          }
          std::sort(run.readings.begin(), run.readings.end());
          run.readings.erase(std::unique(run.readings.begin(), run.readings.end()), run.readings.end());
          // One reading of a run that begins another would make the order
          // of the readings depend on the runs that follow.
          for (std::size_t k = 1; cut && k < run.readings.size(); ++k)
            cut = run.readings[k].compare(0, run.readings[k - 1].size(), run.readings[k - 1]) != 0;
          if (work.isExhausted()) return false;
          if (cut) {
            runs.push_back(std::move(run));
            parts.assign(1, std::wstring());
            triedAt = 0;
          } else {
            triedAt = size;
          }
        }
      }
    }
    Reading& reading = live[pick];
    if (!work.spend(1) || !readStep(reading, matching, work)) return false;
    if (matching.empty()) continue;

    if (live.size() == 1 && reading.parts().size() == 1 && plainAt != none && plainAt > 0 && plainAt >= 2 * triedAt) {
      std::wstring& part = reading.parts().front();
      std::wstring out;
      if (finishRun(part.substr(0, plainAt), runs.empty(), out, work)) {
        runs.push_back(Run{{std::move(out)}});
        part.erase(0, plainAt);
        triedAt = 0;
      } else {
        triedAt = plainAt;
      }
      if (work.isExhausted()) return false;
    }
    plainAt = none;
    std::size_t readings = 0;
    for (const Reading& other : live) readings += other.parts().size();
    readings += (matching.size() - 1) * reading.parts().size();
    if (readings > kMaxReadings) {
      tooMany = true;
      return false;
    }
    std::vector<Reading> others(matching.size() - 1, reading);
    if (!work.spend(others.size() * reading.partsSize())) return false;
    if (!performReplace(reading, *matching[0], work)) return false;
    for (std::size_t i = 1; i < matching.size(); ++i) {
      if (!performReplace(others[i - 1], *matching[i], work)) return false;
    }
    for (Reading& other : others) live.push_back(std::move(other));
  }
  Run last;
  for (std::wstring& part : live.front().parts()) {
    if (!finishReading(part, work)) return false;
    last.readings.push_back(std::move(part));
  }
  std::sort(last.readings.begin(), last.readings.end());
  last.readings.erase(std::unique(last.readings.begin(), last.readings.end()), last.readings.end());
  runs.push_back(std::move(last));
  return true;
}

bool dtpStringToZOLT::fixCloseOrder(std::wstring& text) const {
  Work work = Work::unbounded();
  return fixCloseOrder(text, work);
}

bool dtpStringToZOLT::fixCloseOrder(std::wstring& text, Work& work, bool* settled) const {
  std::vector<std::wstring> open;
  bool lookedBeyond = false;
  std::wstring tag;
  std::size_t gt = 0;
  for (std::size_t lt = text.find(L'<'); lt != std::wstring::npos; lt = text.find(L'<', lt + 1)) {
    if (!tagAt(text, lt, tag, gt)) break;
    if (!work.spend(gt - lt + 1)) return false;
    const bool closing = !tag.empty() && tag[0] == L'/';
    const std::wstring name = closing ? tag.substr(1) : tag;
    if (tag.empty() || !isPairedName(name)) {
      lt = gt;
      continue;
    }
    if (!closing) {
      if (open.size() >= kMaxNestingDepth) return false;
      open.push_back(name);
      lt = gt;
      continue;
    }
    if (open.empty()) {
      lt = gt;
      continue;
    }
    if (name == open.back()) {
      open.pop_back();
      lt = gt;
      continue;
    }
    const std::wstring topClosing = L"</" + open.back() + L">";
    const std::size_t found = text.find(topClosing, lt);
    if (!work.spend((found == std::wstring::npos ? text.size() : found + topClosing.size()) - lt)) return false;
    if (found == std::wstring::npos) {
      lookedBeyond = true;
      lt = gt;
      continue;
    }
    open.pop_back();
    if (onlyTagsFollow(text, lt, found)) {
      // Moved before the current tag, which is then looked at again.
      std::rotate(text.begin() + long(lt), text.begin() + long(found), text.begin() + long(found + topClosing.size()));
    } else {
      lt = gt;
    }
  }
  if (settled) *settled = open.empty() && !lookedBeyond;
  return true;
}

void dtpStringToZOLT::removeEmptyPairs(std::wstring& text) const {
  Work work = Work::unbounded();
  removeEmptyPairs(text, work);
}

bool dtpStringToZOLT::removeEmptyPairs(std::wstring& text, Work& work) const {
  std::wstring tag;
  std::size_t gt = 0;
  for (bool removed = true; removed;) {
    removed = false;
    if (!work.spend(text.size() + 1)) return false;
    // A pass copies what it keeps; after a removal it goes on with what
    // followed the pair.
    std::wstring kept;
    std::size_t copied = 0;
    std::size_t lt = text.find(L'<');
    while (lt != std::wstring::npos && tagAt(text, lt, tag, gt)) {
      const bool closing = !tag.empty() && tag[0] == L'/';
      const std::wstring name = closing ? tag.substr(1) : tag;
      if (!tag.empty() && isPairedName(name)) {
        const std::wstring partner = closing ? L"<" + name + L">" : L"</" + name + L">";
        if (text.compare(gt + 1, partner.size(), partner) == 0) {
          kept.append(text, copied, lt - copied);
          copied = gt + 1 + partner.size();
          removed = true;
          lt = text.find(L'<', copied);
          continue;
        }
      }
      lt = text.find(L'<', gt + 1);
    }
    if (!removed) break;
    kept.append(text, copied, std::wstring::npos);
    text = std::move(kept);
  }
  return true;
}

std::set<std::wstring> dtpStringToZOLT::getWrappingTags(const std::wstring& text) const {
  std::set<std::wstring> names;
  if (text.empty() || text[0] != L'<') return names;
  // Closing tags from `trailing` on lie in the trailing run of tags.
  std::size_t trailing = 0;
  for (std::size_t k = text.find(L'>'); k != std::wstring::npos; k = text.find(L'>', k + 1)) {
    if (k + 1 < text.size() && text[k + 1] != L'<') trailing = k + 1;
  }
  // The first closing tag of each name at or after the tag last looked at.
  std::map<std::wstring, std::size_t> closings;
  std::wstring tag;
  std::size_t gt = 0;
  for (std::size_t lt = 0; lt < text.size() && text[lt] == L'<'; lt = gt + 1) {
    if (!tagAt(text, lt, tag, gt)) break;
    if (!isPairedName(tag)) continue;
    auto [known, added] = closings.try_emplace(tag, 0);
    if (added || (known->second != std::wstring::npos && known->second < lt))
      known->second = text.find(L"</" + tag + L">", lt);
    if (known->second != std::wstring::npos && known->second >= trailing) names.insert(tag);
  }
  return names;
}

namespace {

using Values = std::vector<std::uint32_t>;

// One column of the comparison table against a pattern of m characters,
// held as the differences between neighbouring cells (at most one apart),
// 64 to a word: bit k of `up` (`down`) is set when cell k + 1 is one more
// (less) than cell k. Cell 0 is `top`. One more character of the other text
// costs a few word operations per 64 cells.
struct Column {
  std::uint32_t top = 0;
  std::vector<std::uint64_t> up, down;
};

// Where each character occurs in the pattern.
class Pattern {
 public:
  explicit Pattern(const std::wstring& text) : size(text.size()), words((text.size() + 63) / 64) {
    for (std::size_t k = 0; k < text.size(); ++k) {
      std::vector<std::uint64_t>& bits = occurrences[text[k]];
      bits.resize(words, 0);
      bits[k / 64] |= std::uint64_t(1) << (k % 64);
    }
    none.assign(words, 0);
    for (const auto& [c, bits] : occurrences)
      if (static_cast<std::uint32_t>(c) < kDirect) direct[static_cast<std::uint32_t>(c)] = &bits;
  }
  const std::vector<std::uint64_t>& of(wchar_t c) const {
    const auto code = static_cast<std::uint32_t>(c);
    if (code < kDirect) return direct[code] ? *direct[code] : none;
    const auto found = occurrences.find(c);
    return found == occurrences.end() ? none : found->second;
  }
  std::size_t size;
  std::size_t words;

 private:
  // Most characters are looked up directly.
  static constexpr std::uint32_t kDirect = 256;
  std::map<wchar_t, std::vector<std::uint64_t>> occurrences;
  const std::vector<std::uint64_t>* direct[kDirect] = {};
  std::vector<std::uint64_t> none;
};

// The column after one more character (whose occurrences are `equal`); the
// cell 0 changes by `topStep` (0 or 1). Answers the change of the last cell.
// (The block step of Myers' bit-vector algorithm, as Hyyrö writes it.)
int advance(Column& column, const std::vector<std::uint64_t>& equal, int topStep, std::size_t m) {
  int carry = topStep;
  int last = 0;
  const std::size_t words = column.up.size();
  const unsigned lastBit = unsigned((m - 1) % 64);
  for (std::size_t w = 0; w < words; ++w) {
    std::uint64_t eq = equal[w];
    const std::uint64_t pv = column.up[w];
    const std::uint64_t mv = column.down[w];
    const std::uint64_t xv = eq | mv;
    if (carry < 0) eq |= 1;
    const std::uint64_t xh = (((eq & pv) + pv) ^ pv) | eq;
    std::uint64_t ph = mv | ~(xh | pv);
    std::uint64_t mh = pv & xh;
    if (w + 1 == words) last = int((ph >> lastBit) & 1) - int((mh >> lastBit) & 1);
    const int out = (ph >> 63) ? 1 : ((mh >> 63) ? -1 : 0);
    ph <<= 1;
    mh <<= 1;
    if (carry < 0)
      mh |= 1;
    else if (carry > 0)
      ph |= 1;
    column.up[w] = mh | ~(xv | ph);
    column.down[w] = ph & xv;
    carry = out;
  }
  column.top += std::uint32_t(topStep);
  return last;
}

void toValues(const Column& column, std::size_t m, Values& values) {
  values.resize(m + 1);
  values[0] = column.top;
  for (std::size_t k = 1; k <= m; ++k) {
    const std::size_t w = (k - 1) / 64;
    const unsigned bit = unsigned((k - 1) % 64);
    values[k] = values[k - 1] + std::uint32_t((column.up[w] >> bit) & 1) - std::uint32_t((column.down[w] >> bit) & 1);
  }
}

Column fromValues(const Values& values) {
  const std::size_t m = values.size() - 1;
  Column column;
  column.top = values[0];
  column.up.assign((m + 63) / 64, 0);
  column.down.assign((m + 63) / 64, 0);
  for (std::size_t k = 1; k <= m; ++k) {
    const std::uint64_t bit = std::uint64_t(1) << ((k - 1) % 64);
    if (values[k] > values[k - 1]) column.up[(k - 1) / 64] |= bit;
    if (values[k] < values[k - 1]) column.down[(k - 1) / 64] |= bit;
  }
  return column;
}

}  // namespace

std::size_t dtpStringToZOLT::distance(const std::wstring& a, const std::wstring& b) {
  // The first row and column of the table stay 0: every column starts at 0
  // and so does the first.
  if (b.empty()) return 0;
  const Pattern pattern(b);
  Column column;
  column.up.assign(pattern.words, 0);
  column.down.assign(pattern.words, 0);
  std::size_t last = 0;
  for (const wchar_t c : a) last = std::size_t(std::ptrdiff_t(last) + advance(column, pattern.of(c), 0, b.size()));
  return last;
}

namespace {

// One reading of each run, so that the whole is the first, in the order of
// the whole texts, of those nearest the server value (the first shortest
// when the server value is empty). No reading of a run but the last begins
// another reading of it, so the order of whole texts is decided run by run.
//
// Comparing every combination of readings, one table each, doubles the work
// with every ambiguous run: a story with a hundred bold labels would never
// end. Instead the table is read backwards once over all runs, keeping for
// the row at each run's end the least cost of finishing from each of its
// cells by any readings that follow (a run's readings give the least of
// their costs), and the least cost of starting afresh in the first column
// of a later row; then forwards once, taking in each run the first reading
// that still reaches the least distance.
std::wstring chooseAcross(const std::vector<std::vector<std::wstring>>& runs, const std::wstring& server) {
  std::wstring out;
  if (server.empty()) {
    for (const auto& readings : runs) {
      const std::wstring* shortest = &readings.front();
      for (const std::wstring& reading : readings)
        if (reading.size() < shortest->size()) shortest = &reading;
      out += *shortest;
    }
    return out;
  }
  const std::size_t n = server.size();
  // Backwards the table is read from its last cell: against the server value
  // reversed, from the last character of the readings to the first.
  const Pattern reversed(std::wstring(server.rbegin(), server.rend()));
  struct Finish {
    Column cost;                                           // cell n - j: the cost of finishing from cell j
    std::uint32_t afresh = std::numeric_limits<std::uint32_t>::max();  // from the first cell of a later row
    std::uint32_t first = 0;                               // the cost from cell 0
  };
  const auto backward = [&](Finish& finish, const std::wstring& reading) {
    for (std::size_t k = reading.size(); k-- > 0;) {
      finish.afresh = std::min(finish.afresh, finish.first);
      finish.first = std::uint32_t(std::int64_t(finish.first) + advance(finish.cost, reversed.of(reading[k]), 1, n));
    }
  };
  Finish finish;
  finish.cost.up.assign(reversed.words, ~std::uint64_t(0));
  finish.cost.down.assign(reversed.words, 0);
  finish.first = std::uint32_t(n);
  std::vector<Finish> after(runs.size());
  Values values, least;
  for (std::size_t i = runs.size(); i-- > 0;) {
    const auto& readings = runs[i];
    if (readings.size() == 1) {
      backward(finish, readings.front());
      continue;
    }
    after[i] = finish;
    Finish best;
    least.assign(n + 1, std::numeric_limits<std::uint32_t>::max());
    for (const std::wstring& reading : readings) {
      Finish trial = after[i];
      backward(trial, reading);
      toValues(trial.cost, n, values);
      for (std::size_t j = 0; j <= n; ++j) least[j] = std::min(least[j], values[j]);
      best.afresh = std::min({best.afresh, trial.afresh, trial.first});
    }
    best.cost = fromValues(least);
    best.first = least[n];
    finish = std::move(best);
  }
  toValues(finish.cost, n, values);
  const std::uint32_t distance =
      std::min({*std::min_element(values.begin(), values.end()), finish.afresh, finish.first});

  const Pattern pattern(server);
  Column row;
  row.up.assign(pattern.words, 0);
  row.down.assign(pattern.words, 0);
  const auto forward = [&](Column& column, const std::wstring& reading) {
    for (const wchar_t c : reading) advance(column, pattern.of(c), 0, n);
  };
  Values reached, finishing;
  for (std::size_t i = 0; i < runs.size(); ++i) {
    const auto& readings = runs[i];
    if (readings.size() == 1) {
      forward(row, readings.front());
      out += readings.front();
      continue;
    }
    toValues(after[i].cost, n, finishing);
    const std::wstring* chosen = nullptr;
    for (const std::wstring& reading : readings) {
      Column trial = row;
      forward(trial, reading);
      toValues(trial, n, reached);
      std::uint32_t reach = std::min(after[i].afresh, after[i].first);
      for (std::size_t j = 0; j <= n; ++j) reach = std::min(reach, reached[j] + finishing[n - j]);
      if (reach == distance || &reading == &readings.back()) {
        chosen = &reading;
        row = std::move(trial);
        break;
      }
    }
    out += *chosen;
    after[i] = Finish();
  }
  return out;
}

}  // namespace

bool dtpStringToZOLT::findBestMatch(std::wstring& text, const std::wstring& serverValue) const {
  Work work(kWorkBase + kWorkPerCharacter * (text.size() + serverValue.size() + tableSize()));
  std::wstring untagged = text;
  inZOLTPageItemBaseTextStrings::stripLeadingTags(this, untagged);
  std::vector<Run> runs;
  bool tooMany = false;
  if (!generateRuns(untagged, runs, work, tooMany)) {
    if (work.isExhausted())
      dtpLogCategoryMessage(DTP_SRC, kLogError, kCategory,
                            "findBestMatch: a text of %zu characters needs more work than allowed; "
                            "the text is left as it is\n",
                            text.size());
    else if (tooMany)
      dtpLogCategoryMessage(DTP_SRC, kLogError, kCategory,
                            "findBestMatch: a run of the text has more than %zu readings; the text is left as it is\n",
                            kMaxReadings);
    else
      dtpLogCategoryMessage(DTP_SRC, kLogError, kCategory,
                            "findBestMatch: tags nested deeper than %zu; the text is left as it is\n",
                            kMaxNestingDepth);
    return false;
  }

  bool ambiguous = false;
  for (const Run& run : runs) ambiguous |= run.readings.size() > 1;
  if (runs.size() > 1) {
    // No tag of the first run wraps the whole text, so nothing is unwrapped.
    std::vector<std::vector<std::wstring>> readings;
    readings.reserve(runs.size());
    for (Run& run : runs) readings.push_back(std::move(run.readings));
    if (!ambiguous) {
      text.clear();
      for (const auto& reading : readings) text += reading.front();
      return true;
    }
    text = chooseAcross(readings, serverValue);
    return true;
  }

  const std::set<std::wstring> serverWrapping = getWrappingTags(serverValue);
  std::vector<std::wstring> candidates;
  for (const std::wstring& reading : runs.front().readings) {
    std::wstring candidate = reading;
    for (const std::wstring& name : getWrappingTags(candidate)) {
      if (serverWrapping.count(name) != 0) continue;
      removeAll(candidate, L"<" + name + L">");
      removeAll(candidate, L"</" + name + L">");
    }
    candidates.push_back(std::move(candidate));
  }
  // A single reading is the result whatever its distance.
  if (candidates.size() == 1) {
    text = std::move(candidates.front());
    return true;
  }
  std::wstring result;
  std::size_t best = std::numeric_limits<std::size_t>::max();
  for (std::wstring& candidate : candidates) {
    if (!serverValue.empty()) {
      const std::size_t d = distance(candidate, serverValue);
      if (d < best) {
        best = d;
        result = std::move(candidate);
      }
    } else if (result.empty() || candidate.size() < result.size()) {
      result = std::move(candidate);
    }
  }
  text = std::move(result);
  return true;
}

void dtpStringToZOLT::replaceControlChars(std::wstring& text) const {
  std::wstring out;
  out.reserve(text.size());
  for (const wchar_t c : text) {
    if (!isControl(c)) {
      out += c;
      continue;
    }
    const auto escape = escapes.find(c);
    if (escape != escapes.end()) out += escape->second;
  }
  text = std::move(out);
}
