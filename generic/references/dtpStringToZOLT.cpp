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
    cleanTail = std::min(cleanTail, head.size() - (hpos + offset + length));
    // The characters before the place move into the room read already, not
    // those behind it: a story-long head would otherwise be moved for every
    // tag read while a closing at its end is pending.
    if (replacement.size() > length + hpos) {
      const std::size_t room = replacement.size() - length + headLeft();
      head.insert(0, room, L'\0');
      hpos += room;
    }
    const std::size_t from = hpos + length - replacement.size();
    if (from <= hpos)
      std::copy(head.begin() + long(hpos), head.begin() + long(hpos + offset), head.begin() + long(from));
    else
      std::copy_backward(head.begin() + long(hpos), head.begin() + long(hpos + offset),
                         head.begin() + long(from + offset));
    std::copy(replacement.begin(), replacement.end(), head.begin() + long(from + offset));
    hpos = from;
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
    } else if (hpos > kStretch + 2 * headLeft()) {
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

std::unique_ptr<dtpStringToZOLT>& dtpStringToZOLT::instanceSlot() {
  static std::unique_ptr<dtpStringToZOLT> instance;
  return instance;
}

dtpStringToZOLT& dtpStringToZOLT::getInstance() {
  auto& slot = instanceSlot();
  if (!slot) slot.reset(new dtpStringToZOLT());
  return *slot;
}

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
  Work work(std::numeric_limits<std::size_t>::max());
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
  Work work(std::numeric_limits<std::size_t>::max());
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
  Work work(std::numeric_limits<std::size_t>::max());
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

// More than any cost the table holds that matters.
constexpr std::uint32_t kFar = std::uint32_t(1) << 30;

// Where each character occurs in the pattern, 64 places to a word.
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
  const std::uint64_t* of(wchar_t c) const {
    const auto code = static_cast<std::uint32_t>(c);
    if (code < kDirect) return direct[code] ? direct[code]->data() : none.data();
    const auto found = occurrences.find(c);
    return found == occurrences.end() ? none.data() : found->second.data();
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

// What a row costs beyond its words, in word steps: a long story against a
// short distance is mostly rows.
constexpr std::size_t kRowSteps = 16;

// The word steps a comparison may still take.
class Budget {
 public:
  explicit Budget(std::size_t steps) : left(steps) {}
  bool spend(std::size_t steps) {
    if (steps > left) return false;
    left -= steps;
    return true;
  }
  bool affords(std::size_t steps) const { return steps <= left; }

 private:
  std::size_t left;
};

// A stretch of one row of the comparison table: the cells from just above
// block `first` to `last`, against a pattern of m characters. Cells are held
// as differences to the cell above (at most one apart), 64 to a word: bit k
// of `up` (`down`) of block b is set when cell 64b + k + 1 is one more
// (less) than the cell above it. `bottom` is the value of cell `last`.
//
// A cell costing more than the bound being tried lies on no path that does
// not, so the row is only kept where a path within the bound can pass (a
// band along the diagonals the end can be reached from). Every value held
// is the cost of some real path, never less than the table's own; those
// within the bound are the table's own. The cell above the band is taken as
// one more from row to row, and cells taken into the band at its end as one
// more than the cell above them: both are real paths.
struct Band {
  std::size_t first = 0;
  std::size_t last = 0;
  std::vector<std::uint64_t> up, down;
  std::uint32_t bottom = 0;
  std::uint32_t top = 0;  // the cell above the first block
  // Every cell costs more than the bound, and so will every cell of the
  // rows that follow.
  bool beyond = false;

  std::size_t blocks() const { return up.size(); }
};

// The blocks of a band over the cells [lo, hi] of a pattern of m characters
// (m > 0): cell 0 lies above block 0, cell c >= 1 in block (c - 1) / 64.
void blockRange(std::size_t lo, std::size_t hi, std::size_t m, std::size_t& firstBlock, std::size_t& lastBlock) {
  hi = std::min(std::max(hi, std::size_t(1)), m);
  lo = std::min(lo, hi);
  firstBlock = lo == 0 ? 0 : (lo - 1) / 64;
  lastBlock = (hi - 1) / 64;
}

// The cells [lo, hi] (clamped to the table) of a row given by `valueAt`.
template <typename ValueAt>
Band makeBand(std::size_t lo, std::size_t hi, std::size_t m, ValueAt valueAt) {
  std::size_t firstBlock = 0, lastBlock = 0;
  blockRange(lo, hi, m, firstBlock, lastBlock);
  Band band;
  band.first = firstBlock;
  band.last = std::min(64 * (lastBlock + 1), m);
  band.up.assign(lastBlock - firstBlock + 1, 0);
  band.down.assign(lastBlock - firstBlock + 1, 0);
  std::int64_t above = valueAt(64 * firstBlock);
  band.top = std::uint32_t(above);
  for (std::size_t c = 64 * firstBlock + 1; c <= band.last; ++c) {
    const std::int64_t value = valueAt(c);
    const std::uint64_t bit = std::uint64_t(1) << ((c - 1) % 64);
    if (value > above) band.up[(c - 1) / 64 - firstBlock] |= bit;
    if (value < above) band.down[(c - 1) / 64 - firstBlock] |= bit;
    above = value;
  }
  band.bottom = std::uint32_t(above);
  return band;
}

// The values of the band, from the cell above its first block on; `lo` is
// that cell.
void bandValues(const Band& band, std::size_t& lo, Values& values) {
  lo = 64 * band.first;
  values.resize(band.last - lo + 1);
  values.back() = band.bottom;
  for (std::size_t c = band.last; c > lo; --c) {
    const std::size_t w = (c - 1) / 64 - band.first;
    const unsigned bit = unsigned((c - 1) % 64);
    values[c - 1 - lo] =
        values[c - lo] - std::uint32_t((band.up[w] >> bit) & 1) + std::uint32_t((band.down[w] >> bit) & 1);
  }
}

int blockChange(const Band& band, std::size_t w) {
  const std::size_t cells = std::min(band.last - 64 * (band.first + w), std::size_t(64));
  const std::uint64_t mask = cells == 64 ? ~std::uint64_t(0) : (std::uint64_t(1) << cells) - 1;
  return __builtin_popcountll(band.up[w] & mask) - __builtin_popcountll(band.down[w] & mask);
}

// Blocks at either end whose cells all cost more than `limit` dropped, and
// those before the cell `lo`: no path within the bound passes them.
void trim(Band& band, std::uint32_t limit, std::size_t lo) {
  while (band.blocks() > 1 && band.bottom > limit + 64) {
    band.bottom = std::uint32_t(std::int64_t(band.bottom) - blockChange(band, band.blocks() - 1));
    band.up.pop_back();
    band.down.pop_back();
    band.last = 64 * (band.first + band.blocks());
  }
  std::size_t drop = 0;
  while (drop + 1 < band.blocks() && (64 * (band.first + drop + 1) < lo || band.top > limit + 64)) {
    band.top = std::uint32_t(std::int64_t(band.top) + blockChange(band, drop));
    ++drop;
  }
  if (drop != 0) {
    band.up.erase(band.up.begin(), band.up.begin() + long(drop));
    band.down.erase(band.down.begin(), band.down.begin() + long(drop));
    band.first += drop;
  }
  // A cell costs at least the top less its distance to it, and the bottom
  // less its distance to that.
  band.beyond = band.blocks() == 1 && std::uint64_t(band.top) + band.bottom > 2 * std::uint64_t(limit) + 64;
}

// The row after one more character (whose places in the pattern are
// `equal`), kept over the cells [lo, hi] of that row that a path within
// `limit` can reach. Cell 0 changes by `topStep` (0 or 1) when it lies in
// the band. (The block step of Myers' bit-vector algorithm, as Hyyrö writes
// it, with Ukkonen's cut-off.) False beyond the budget.
bool advance(Band& band, const std::uint64_t* equal, int topStep, std::size_t lo, std::size_t hi, std::size_t m,
             std::uint32_t limit, Budget& budget) {
  std::size_t firstBlock = 0, lastBlock = 0;
  blockRange(lo, hi, m, firstBlock, lastBlock);
  // Cells past the end cost one more than the cell above them; only while
  // that is within the bound can a path reach them.
  while (band.first + band.blocks() <= lastBlock && band.bottom <= limit) {
    band.up.push_back(~std::uint64_t(0));
    band.down.push_back(0);
    const std::size_t last = std::min(64 * (band.first + band.blocks()), m);
    band.bottom += std::uint32_t(last - band.last);
    band.last = last;
  }
  if (!budget.spend(band.blocks() + kRowSteps)) return false;
  const int carry = band.first == 0 ? topStep : 1;
  band.top += std::uint32_t(carry);
  // The carry between blocks as two bits, one for +1 and one for -1: a
  // branch on it is mispredicted as often as not.
  std::uint64_t carryUp = carry > 0, carryDown = carry < 0;
  const std::size_t words = band.blocks();
  const unsigned lastBit = unsigned((band.last - 1) % 64);
  const std::uint64_t* eqs = equal + band.first;
  std::uint64_t* ups = band.up.data();
  std::uint64_t* downs = band.down.data();
  for (std::size_t w = 0; w < words; ++w) {
    std::uint64_t eq = eqs[w];
    const std::uint64_t pv = ups[w];
    const std::uint64_t mv = downs[w];
    const std::uint64_t xv = eq | mv;
    eq |= carryDown;
    const std::uint64_t xh = (((eq & pv) + pv) ^ pv) | eq;
    std::uint64_t ph = mv | ~(xh | pv);
    std::uint64_t mh = pv & xh;
    if (w + 1 == words) band.bottom += std::uint32_t(int((ph >> lastBit) & 1) - int((mh >> lastBit) & 1));
    const std::uint64_t outUp = ph >> 63, outDown = mh >> 63;
    ph = (ph << 1) | carryUp;
    mh = (mh << 1) | carryDown;
    ups[w] = mh | ~(xv | ph);
    downs[w] = ph & xv;
    carryUp = outUp;
    carryDown = outDown;
  }
  trim(band, limit, lo);
  return true;
}

std::size_t clampedCell(std::int64_t cell, std::size_t m) {
  return cell < 0 ? 0 : std::min(std::size_t(cell), m);
}

// One reading of each run, so that the whole is the first, in the order of
// the whole texts, of those nearest the server value; `distance` is their
// distance. No reading of a run but the last begins another reading of it,
// so the order of whole texts is decided run by run. False beyond the
// budget.
//
// Comparing every combination of readings, one table each, doubles the work
// with every ambiguous run, and one whole table of a long story against a
// long server value is already more than can be waited for. Instead the
// table is read backwards once over all runs, keeping for the row at each
// run's end the least cost of finishing from each of its cells by any
// readings that follow (a run's readings give the least of their costs),
// and the least cost of starting afresh in the first column of a later row;
// then forwards once, taking in each run the first reading that still
// reaches the least distance. Both keep only the band of cells a path
// within a bound can pass, the bound raised until the distance lies within
// it: the work follows the length of the story times the distance, not
// times the length of the server value.
bool nearest(const std::vector<std::vector<std::wstring>>& runs, const std::wstring& server, Budget& budget,
             std::wstring* chosenOut, std::uint32_t& distance) {
  const std::size_t n = server.size();
  const std::size_t count = runs.size();
  // The shortest and longest readings of the runs from each run on.
  std::vector<std::size_t> restMin(count + 1, 0), restMax(count + 1, 0);
  for (std::size_t i = count; i-- > 0;) {
    std::size_t shortest = runs[i].front().size(), longest = shortest;
    for (const std::wstring& reading : runs[i]) {
      shortest = std::min(shortest, reading.size());
      longest = std::max(longest, reading.size());
    }
    restMin[i] = restMin[i + 1] + shortest;
    restMax[i] = restMax[i + 1] + longest;
  }
  // Backwards the table is read from its last cell: against the server value
  // reversed, from the last character of the readings to the first. Cell s
  // of a row holds the cost of finishing with the last s characters of the
  // server value; with r characters of the readings behind it the cost is
  // at least the distance of s to r.
  const Pattern reversed(std::wstring(server.rbegin(), server.rend()));
  struct Finish {
    Band cost;
    std::uint32_t afresh = kFar;  // the least cost from the first column of this or a later row
    // No path within the bound goes on from here.
    bool hopeless = false;
  };
  std::size_t rows = 0;
  for (const auto& readings : runs)
    for (const std::wstring& reading : readings) rows += reading.size();
  // Forwards one reading of each run is read, up to the last run with a choice.
  std::size_t forwardRows = 0;
  for (std::size_t i = 0; i < count; ++i)
    if (runs[i].size() > 1) forwardRows = restMax[0] - restMax[i];
  // The word steps of reading every row backwards and those forwards within
  // a bound, at the least.
  const auto foreseen = [&](std::int64_t bound) {
    return (rows + forwardRows) * (std::min(2 * std::size_t(bound), n) / 64 + 1 + kRowSteps);
  };
  // Most stories lie within the first bound, 64, which the first pass
  // tries. Where no path does, the rest of that pass finds the bound
  // cheaply: a narrow band that follows its least cell gives the cost of a
  // real path, no less than the distance. Grown from 64 by fourfold steps,
  // the bound was up to four times the distance, and the work with it.
  bool firstPass = true, estimating = false;
  // Cells kept to either side of the least one, and how much dearer than it
  // a cell kept may be; a path that jumps further (a long passage only one
  // of the texts has) is lost.
  constexpr std::int64_t kFollows = 128;
  constexpr std::uint32_t kDearer = 256;
  std::int64_t offset = 0;  // of the least cell, from the cell the lengths read point to
  Values cells;
  // The least cell's value.
  const auto follow = [&](const Band& band, std::size_t pointed) {
    std::size_t lo = 0;
    bandValues(band, lo, cells);
    const auto leastCell = std::min_element(cells.begin(), cells.end());
    offset = std::int64_t(lo + std::size_t(leastCell - cells.begin())) - std::int64_t(pointed);
    return *leastCell;
  };
  std::uint32_t limit = 0;
  const auto followed = [&](const Band& band, std::size_t pointed) {
    limit = follow(band, pointed) + kDearer;
  };
  std::int64_t bound = 64;
  std::int64_t tried = 0;  // the largest bound no path lay within
  // For each run of several readings, the finishing costs from its start
  // through each of its readings.
  std::vector<std::vector<Finish>> started(count);
  Values values, least;
  for (;;) {
    // Refused at once rather than after the budget is spent; short of that,
    // the largest bound the budget still affords is tried.
    if (!budget.affords(foreseen(bound))) {
      std::int64_t low = tried, high = bound;  // low affordable or tried, high not
      while (high - low > 1) {
        const std::int64_t middle = low + (high - low) / 2;
        (budget.affords(foreseen(middle)) ? low : high) = middle;
      }
      if (low <= tried) return false;
      bound = low;
    }
    const auto window = [&](std::size_t shortest, std::size_t longest, std::size_t& lo, std::size_t& hi) {
      if (estimating) {
        lo = clampedCell(std::int64_t(shortest) + offset - kFollows, n);
        hi = clampedCell(std::int64_t(longest) + offset + kFollows, n);
        return;
      }
      lo = clampedCell(std::int64_t(shortest) - bound, n);
      hi = clampedCell(std::int64_t(longest) + bound, n);
    };
    limit = std::uint32_t(bound);
    std::size_t rowsRead = 0;
    // Where no path within the first bound goes on, the rest of the first
    // pass estimates. The estimate costs a word and a row's steps for each
    // row left at the least, and is followed by a bound beyond this one.
    const auto startEstimating = [&]() {
      if (!budget.affords((rows - rowsRead) * (1 + kRowSteps) + foreseen(bound + 1))) return false;
      estimating = true;
      return true;
    };
    const auto backward = [&](Finish& finish, const std::wstring& reading, std::size_t behind) -> bool {
      std::size_t lo = 0, hi = 0;
      if (estimating) followed(finish.cost, restMin[behind]);
      for (std::size_t k = reading.size(); k-- > 0 && !finish.hopeless;) {
        const std::size_t read = reading.size() - k;
        window(restMin[behind] + read, restMax[behind] + read, lo, hi);
        if (!advance(finish.cost, reversed.of(reading[k]), 1, lo, hi, n, limit, budget)) return false;
        ++rowsRead;
        if (finish.cost.last == n) finish.afresh = std::min(finish.afresh, finish.cost.bottom);
        if (estimating) {
          if (read % 16 == 0) followed(finish.cost, restMin[behind] + read);
          continue;
        }
        if (finish.afresh <= limit) continue;
        // Every cell of the row costs more than the bound. The first pass
        // looks now and then, while the band still holds the cells around
        // the least one, which the estimate follows from there.
        if (firstPass && !finish.cost.beyond && read % 32 == 0 && follow(finish.cost, restMin[behind] + read) > limit) {
          if (!startEstimating()) return false;
          followed(finish.cost, restMin[behind] + read);
          continue;
        }
        if (!finish.cost.beyond) continue;
        if (!firstPass) {
          finish.hopeless = true;
          continue;
        }
        if (!startEstimating()) return false;
        followed(finish.cost, restMin[behind] + read);
      }
      return true;
    };
    Finish finish;
    {
      std::size_t lo = 0, hi = 0;
      window(0, 0, lo, hi);
      finish.cost = makeBand(lo, hi, n, [](std::size_t c) { return std::int64_t(c); });
      if (finish.cost.last == n) finish.afresh = finish.cost.bottom;
    }
    for (std::size_t i = count; i-- > 0 && !finish.hopeless;) {
      const auto& readings = runs[i];
      if (readings.size() == 1) {
        if (!backward(finish, readings.front(), i + 1)) return false;
        continue;
      }
      std::size_t unionLo = n, unionHi = 0;
      std::vector<std::pair<std::size_t, Values>> trials;
      std::uint32_t afresh = kFar;
      started[i].assign(readings.size(), finish);
      for (std::size_t r = 0; r < readings.size(); ++r) {
        Finish& trial = started[i][r];
        if (!backward(trial, readings[r], i + 1)) return false;
        // Its band stopped short of the run's start and costs more than the
        // bound anyway.
        if (trial.hopeless) continue;
        afresh = std::min(afresh, trial.afresh);
        std::size_t lo = 0;
        bandValues(trial.cost, lo, values);
        if (!budget.spend(values.size() / 16 + 1)) return false;
        unionLo = std::min(unionLo, lo);
        unionHi = std::max(unionHi, lo + values.size() - 1);
        trials.emplace_back(lo, values);
      }
      if (trials.empty()) {
        finish.hopeless = true;
        break;
      }
      least.assign(unionHi - unionLo + 1, kFar);
      for (const auto& [lo, trialValues] : trials)
        for (std::size_t k = 0; k < trialValues.size(); ++k)
          least[lo - unionLo + k] = std::min(least[lo - unionLo + k], trialValues[k]);
      // Neighbouring cells of the table differ by at most one: a cell no
      // reading's band held costs at most one more than its neighbour.
      for (std::size_t k = 1; k < least.size(); ++k) least[k] = std::min(least[k], least[k - 1] + 1);
      for (std::size_t k = least.size() - 1; k-- > 0;) least[k] = std::min(least[k], least[k + 1] + 1);
      const auto leastCell = std::min_element(least.begin(), least.end());
      if (firstPass && !estimating && *leastCell > limit && afresh > limit && !startEstimating()) return false;
      if (estimating) {
        offset = std::int64_t(unionLo + std::size_t(leastCell - least.begin())) - std::int64_t(restMin[i]);
        limit = *leastCell + kDearer;
      }
      std::size_t lo = 0, hi = 0;
      window(restMin[i], restMax[i], lo, hi);
      Finish merged;
      merged.afresh = afresh;
      merged.cost = makeBand(lo, hi, n, [&](std::size_t c) {
        if (c < unionLo) return std::int64_t(least.front()) + std::int64_t(unionLo - c);
        if (c > unionHi) return std::int64_t(least.back()) + std::int64_t(c - unionHi);
        return std::int64_t(least[c - unionLo]);
      });
      if (merged.cost.last == n) merged.afresh = std::min(merged.afresh, merged.cost.bottom);
      trim(merged.cost, limit, lo);
      finish = std::move(merged);
    }
    if (finish.hopeless) {
      tried = bound;
      bound *= 4;
      continue;
    }
    std::size_t lo = 0;
    bandValues(finish.cost, lo, values);
    distance = std::min(*std::min_element(values.begin(), values.end()), finish.afresh);
    firstPass = false;
    if (estimating) {
      // Should that cost be more than can be afforded, the distance may
      // still be less: the largest bound the budget affords is tried.
      estimating = false;
      tried = bound;
      bound = std::max<std::int64_t>(bound + 1, distance);
      continue;
    }
    if (distance <= bound) break;
    // Beyond the bound the values are costs of real paths, so the distance
    // is no more than the least of them.
    tried = bound;
    bound = std::min<std::int64_t>(distance, 4 * bound);
  }
  // A path of the least cost passes only cells within it.
  bound = distance;
  if (!chosenOut) return true;

  // Forwards: cell j of a row holds the least cost of reaching it, every
  // cell of the first row and column costing nothing. With r characters of
  // the readings still to come a path through cell j costs at least the
  // distance of n - j to r.
  const Pattern pattern(server);
  const auto window = [&](std::size_t shortest, std::size_t longest, std::size_t& lo, std::size_t& hi) {
    lo = clampedCell(std::int64_t(n) - std::int64_t(longest) - bound, n);
    hi = clampedCell(std::int64_t(n) - std::int64_t(shortest) + bound, n);
  };
  const auto forward = [&](Band& row, const std::wstring& reading, std::size_t behind) -> bool {
    std::size_t lo = 0, hi = 0;
    for (std::size_t k = 0; k < reading.size(); ++k) {
      const std::size_t toCome = reading.size() - k - 1;
      window(restMin[behind] + toCome, restMax[behind] + toCome, lo, hi);
      if (!advance(row, pattern.of(reading[k]), 0, lo, hi, n, distance, budget)) return false;
    }
    return true;
  };
  std::wstring& out = *chosenOut;
  // The row is carried forwards only up to the last run that has a choice.
  std::size_t lastChoice = 0;
  for (std::size_t i = 0; i < count; ++i)
    if (runs[i].size() > 1) lastChoice = i;
  Band row;
  {
    std::size_t lo = 0, hi = 0;
    window(restMin[0], restMax[0], lo, hi);
    row = makeBand(lo, hi, n, [](std::size_t) { return std::int64_t(0); });
  }
  Values reached, finishing;
  for (std::size_t i = 0; i < count; ++i) {
    const auto& readings = runs[i];
    if (readings.size() == 1) {
      if (i < lastChoice && !forward(row, readings.front(), i + 1)) return false;
      out += readings.front();
      continue;
    }
    // A reading still reaches the least distance when a path of that cost
    // crosses the run's start into it: the cost of reaching a cell there
    // plus that of finishing from it through the reading, which the
    // backward pass kept. Only the reading chosen is then read forwards.
    std::size_t reachedLo = 0;
    bandValues(row, reachedLo, reached);
    if (!budget.spend(reached.size() / 16 + 1)) return false;
    const std::wstring* chosen = &readings.back();
    for (std::size_t r = 0; r < readings.size(); ++r) {
      const Finish& start = started[i][r];
      if (start.hopeless) continue;
      std::size_t finishingLo = 0;
      bandValues(start.cost, finishingLo, finishing);
      if (!budget.spend(finishing.size() / 16 + 1)) return false;
      std::uint32_t reach = start.afresh;
      for (std::size_t k = 0; k < reached.size(); ++k) {
        const std::size_t s = n - (reachedLo + k);
        if (s >= finishingLo && s - finishingLo < finishing.size())
          reach = std::min(reach, reached[k] + finishing[s - finishingLo]);
      }
      if (reach == distance) {
        chosen = &readings[r];
        break;
      }
    }
    if (i < lastChoice && !forward(row, *chosen, i + 1)) return false;
    out += *chosen;
    started[i].clear();
  }
  return true;
}

}  // namespace

std::size_t dtpStringToZOLT::distance(const std::wstring& a, const std::wstring& b) {
  // The first row and column of the table stay 0.
  if (b.empty() || a.empty()) return 0;
  Budget budget(std::numeric_limits<std::size_t>::max());
  std::uint32_t d = 0;
  nearest({{a}}, b, budget, nullptr, d);
  return d;
}

bool dtpStringToZOLT::findBestMatch(std::wstring& text, const std::wstring& serverValue) const {
  Work work(kWorkBase + kWorkPerCharacter * (text.size() + serverValue.size() + tableSize()));
  const std::wstring original = text;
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

  std::vector<std::vector<std::wstring>> readings;
  readings.reserve(runs.size());
  for (Run& run : runs) readings.push_back(std::move(run.readings));
  if (readings.size() == 1) {
    const std::set<std::wstring> serverWrapping = getWrappingTags(serverValue);
    for (std::wstring& candidate : readings.front()) {
      for (const std::wstring& name : getWrappingTags(candidate)) {
        if (serverWrapping.count(name) != 0) continue;
        removeAll(candidate, L"<" + name + L">");
        removeAll(candidate, L"</" + name + L">");
      }
    }
  }
  // No tag of a run but the last wraps the whole text, so nothing else is
  // unwrapped.
  bool ambiguous = false;
  for (const auto& run : readings) ambiguous |= run.size() > 1;
  text.clear();
  if (!ambiguous) {
    // A single reading is the result whatever its distance.
    for (const auto& run : readings) text += run.front();
    return true;
  }
  if (serverValue.empty() && readings.size() == 1) {
    // The first shortest reading that is not empty.
    for (const std::wstring& reading : readings.front())
      if (text.empty() || reading.size() < text.size()) text = reading;
    return true;
  }
  if (serverValue.empty()) {
    // Every run but the first begins with a plain character.
    for (const auto& run : readings) {
      const std::wstring* shortest = &run.front();
      for (const std::wstring& reading : run)
        if (reading.size() < shortest->size()) shortest = &reading;
      text += *shortest;
    }
    return true;
  }
  Budget budget(kCompareWork);
  std::wstring chosen;
  std::uint32_t distance = 0;
  if (!nearest(readings, serverValue, budget, &chosen, distance)) {
    text = original;
    dtpLogCategoryMessage(DTP_SRC, kLogError, kCategory,
                          "findBestMatch: a text of %zu characters needs more work than allowed; "
                          "the text is left as it is\n",
                          text.size());
    return false;
  }
  text = std::move(chosen);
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
