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

// One reading under way: the part already read, and the rest to read, which
// begins at `pos` of `buffer`. Characters before `pos` are free room, so a
// change further on moves only the characters between it and `pos`, never
// the remainder of a long text.
class dtpStringToZOLT::Reading {
 public:
  Reading(std::wstring read, std::wstring rest) : done(std::move(read)), buffer(std::move(rest)) {}

  std::size_t left() const { return buffer.size() - pos; }
  const std::wstring& text() const { return buffer; }
  std::size_t at() const { return pos; }
  std::wstring& result() { return done; }
  std::wstring whole() const { return done + buffer.substr(pos); }

  bool startsWith(const std::wstring& part) const {
    return left() >= part.size() && buffer.compare(pos, part.size(), part) == 0;
  }
  // Offset from the front of the first `part` at or after offset `from`.
  std::size_t find(const std::wstring& part, std::size_t from) const {
    const std::size_t found = buffer.find(part, pos + from);
    return found == std::wstring::npos ? found : found - pos;
  }
  // `length` characters of the front read as `replacement`.
  void take(std::size_t length, const std::wstring& replacement) {
    done += replacement;
    pos += length;
  }
  void takeAsIs(std::size_t length) {
    done.append(buffer, pos, length);
    pos += length;
  }
  void append(const std::wstring& part) { buffer += part; }
  // `length` characters at `offset` from the front replaced; the cost is the
  // offset plus the replacement.
  void replace(std::size_t offset, std::size_t length, const std::wstring& replacement) {
    std::size_t from = pos + offset;
    if (replacement.size() <= length) {
      const std::size_t shrink = length - replacement.size();
      std::move_backward(buffer.begin() + long(pos), buffer.begin() + long(from),
                         buffer.begin() + long(from + shrink));
      pos += shrink;
      std::copy(replacement.begin(), replacement.end(), buffer.begin() + long(from + shrink));
      return;
    }
    const std::size_t grow = replacement.size() - length;
    if (pos < grow) {
      const std::size_t room = std::max(grow, buffer.size());
      buffer.insert(0, room, L'\0');
      pos += room;
      from += room;
    }
    std::move(buffer.begin() + long(pos), buffer.begin() + long(from), buffer.begin() + long(pos - grow));
    pos -= grow;
    std::copy(replacement.begin(), replacement.end(), buffer.begin() + long(from - grow));
  }

 private:
  std::wstring done;
  std::wstring buffer;
  std::size_t pos = 0;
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
    if (!entry.single) pairedNames.insert(entry.name);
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
    const std::size_t stop = entry.stopText.empty() ? startLength : reading.find(entry.stopText, startLength);
    if (stop != std::wstring::npos) {
      if (!work.spend(stop + entry.stopText.size() + closing.size())) return false;
      reading.replace(stop, entry.stopText.size(), closing);
    } else {
      const bool logged = dtpLog::getInstance().isEnabled(kLogDebug, kCategory);
      if (!work.spend(reading.left() + closing.size() + (logged ? reading.result().size() : 0))) return false;
      if (logged)
        dtpLogCategoryMessage(DTP_SRC, kLogDebug, kCategory, "No close found %ls\n", reading.whole().c_str());
      reading.append(closing);
    }
  }
  const std::wstring opening = startReplacement(entry);
  if (!work.spend(opening.size())) return false;
  reading.take(startLength, opening);
  return true;
}

bool dtpStringToZOLT::performReplace(std::size_t& pos, std::wstring& text, const ConversionEntry& entry) const {
  if (pos > text.size()) return false;
  Reading reading(text.substr(0, pos), text.substr(pos));
  Work work = Work::unbounded();
  if (!performReplace(reading, entry, work)) return false;
  pos = reading.result().size();
  text = reading.whole();
  return true;
}

std::size_t dtpStringToZOLT::knownTagAt(const std::wstring& text, std::size_t pos) const {
  // Every known tag begins with '<' and has at least two characters; those
  // sharing the text's first two characters are neighbours in the set.
  if (pos + 1 >= text.size() || text[pos] != L'<') return 0;
  const std::wstring head = text.substr(pos, 2);
  for (auto it = knownTags.lower_bound(head); it != knownTags.end() && it->compare(0, 2, head) == 0; ++it) {
    if (text.compare(pos, it->size(), *it) == 0) return it->size();
  }
  return 0;
}

bool dtpStringToZOLT::isPairedName(const std::wstring& name) const { return pairedNames.count(name) != 0; }

std::size_t dtpStringToZOLT::tableSize() const {
  std::size_t size = 0;
  for (const auto& [key, entry] : entries) size += entry.startText.size() + entry.stopText.size() + entry.name.size();
  return size;
}

bool dtpStringToZOLT::generateCandidates(const std::wstring& text, std::set<std::wstring>& out, Work& work) const {
  // Readings branch wherever several entries replace the same place; the
  // branches wait here rather than on the call stack, which a long text
  // would exhaust.
  std::vector<Reading> pending;
  pending.emplace_back(std::wstring(), text);
  std::size_t paths = 1;
  std::vector<const ConversionEntry*> matching;
  while (!pending.empty()) {
    Reading reading = std::move(pending.back());
    pending.pop_back();
    while (reading.left() > 0) {
      if (!work.spend(1)) return false;
      const std::wstring& rest = reading.text();
      const std::size_t pos = reading.at();
      if (const std::size_t length = knownTagAt(rest, pos)) {
        reading.takeAsIs(length);
        continue;
      }
      const wchar_t c = rest[pos];
      if (isControl(c)) {
        const auto escape = escapes.find(c);
        if (escape != escapes.end())
          reading.replace(0, 1, escape->second);  // the escape is read in turn
        else
          reading.take(1, std::wstring());
        continue;
      }
      matching.clear();
      const auto range = entries.equal_range(c);
      for (auto it = range.first; it != range.second; ++it) {
        if (!work.spend(it->second.startText.size())) return false;
        if (applies(reading, it->second)) matching.push_back(&it->second);
      }
      if (!matching.empty()) {
        paths += matching.size() - 1;
        if (paths > kMaxReadings) {
          dtpLogCategoryMessage(DTP_SRC, kLogError, kCategory, "the text has more than %zu readings\n",
                                kMaxReadings);
          return false;
        }
        std::vector<Reading> others(matching.size() - 1, reading);
        if (!work.spend(others.size() * (reading.text().size() + reading.result().size()))) return false;
        if (!performReplace(reading, *matching[0], work)) return false;
        for (std::size_t i = 1; i < matching.size(); ++i) {
          if (!performReplace(others[i - 1], *matching[i], work)) return false;
        }
        // The first entry's reading is carried on at once, the others wait.
        for (std::size_t i = others.size(); i-- > 0;) pending.push_back(std::move(others[i]));
        continue;
      }
      std::size_t tagEnd = 0, closing = 0, closingEnd = 0;
      if (c == L'<' && inZOLTPageItemBaseTextStrings::findUnmapped(rest, pos, tagEnd, closing, closingEnd)) {
        if (!work.spend((closing == std::wstring::npos ? rest.size() : closingEnd) - pos + 1)) return false;
        if (closing != std::wstring::npos) reading.replace(closing - pos, closingEnd - closing + 1, std::wstring());
        reading.take(tagEnd - pos + 1, std::wstring());
      } else {
        if (c == L'<' && !work.spend(reading.left())) return false;
        reading.takeAsIs(1);
      }
    }
    std::wstring& result = reading.result();
    removeCarriageReturns(result);
    if (!fixCloseOrder(result, work)) {
      if (!work.isExhausted())
        dtpLogCategoryMessage(DTP_SRC, kLogError, kCategory, "tags nested deeper than %zu\n", kMaxNestingDepth);
      return false;
    }
    if (!removeEmptyPairs(result, work)) return false;
    out.insert(std::move(result));
  }
  return true;
}

bool dtpStringToZOLT::fixCloseOrder(std::wstring& text) const {
  Work work = Work::unbounded();
  return fixCloseOrder(text, work);
}

bool dtpStringToZOLT::fixCloseOrder(std::wstring& text, Work& work) const {
  std::vector<std::wstring> open;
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

std::size_t dtpStringToZOLT::distance(const std::wstring& a, const std::wstring& b) {
  // Two rows of the table suffice; the first row and column stay 0.
  std::vector<std::size_t> previous(b.size() + 1, 0);
  std::vector<std::size_t> current(b.size() + 1, 0);
  for (std::size_t i = 1; i <= a.size(); ++i) {
    current[0] = 0;
    for (std::size_t j = 1; j <= b.size(); ++j) {
      const std::size_t change = previous[j - 1] + (a[i - 1] == b[j - 1] ? 0 : 1);
      current[j] = std::min({change, current[j - 1] + 1, previous[j] + 1});
    }
    std::swap(previous, current);
  }
  return previous[b.size()];
}

bool dtpStringToZOLT::findBestMatch(std::wstring& text, const std::wstring& serverValue) const {
  Work work(kWorkBase + kWorkPerCharacter * (text.size() + serverValue.size() + tableSize()));
  std::wstring untagged = text;
  inZOLTPageItemBaseTextStrings::stripLeadingTags(this, untagged);
  std::set<std::wstring> readings;
  if (!generateCandidates(untagged, readings, work)) {
    if (work.isExhausted())
      dtpLogCategoryMessage(DTP_SRC, kLogError, kCategory,
                            "findBestMatch: a text of %zu characters needs more work than allowed\n", text.size());
    dtpLogCategoryMessage(DTP_SRC, kLogError, kCategory, "findBestMatch: the text is left as it is\n");
    return false;
  }

  const std::set<std::wstring> serverWrapping = getWrappingTags(serverValue);
  std::vector<std::wstring> candidates;
  candidates.reserve(readings.size());
  std::size_t cells = 0;
  for (const std::wstring& reading : readings) {
    std::wstring candidate = reading;
    for (const std::wstring& name : getWrappingTags(candidate)) {
      if (serverWrapping.count(name) != 0) continue;
      removeAll(candidate, L"<" + name + L">");
      removeAll(candidate, L"</" + name + L">");
    }
    if (!serverValue.empty()) cells += (candidate.size() + 1) * (serverValue.size() + 1);
    candidates.push_back(std::move(candidate));
  }
  // A single reading is the result whatever its distance.
  if (candidates.size() == 1) {
    text = std::move(candidates.front());
    return true;
  }
  if (cells > kMaxComparisonCells) {
    dtpLogCategoryMessage(DTP_SRC, kLogError, kCategory,
                          "findBestMatch: %zu readings too long to compare with the server value; "
                          "the text is left as it is\n",
                          candidates.size());
    return false;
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
