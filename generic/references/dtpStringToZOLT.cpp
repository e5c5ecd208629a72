#include "dtpStringToZOLT.h"

#include <algorithm>
#include <cstdint>
#include <limits>
#include <memory>
#include <utility>

#include "dtpConvDetail.h"
#include "dtpConvInterface.h"
#include "dtpDBInterface.h"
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
  for (std::size_t at = text.find(part); at != std::wstring::npos; at = text.find(part, at)) text.erase(at, part.size());
}

// The tag starting at `lt` (a '<'): its text up to the next '>', and that '>'.
bool tagAt(const std::wstring& text, std::size_t lt, std::wstring& tag, std::size_t& gt) {
  gt = text.find(L'>', lt + 1);
  if (gt == std::wstring::npos) return false;
  tag.assign(text, lt + 1, gt - lt - 1);
  return true;
}

}  // namespace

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

bool dtpStringToZOLT::performReplace(std::size_t& pos, std::wstring& text, const ConversionEntry& entry) const {
  if (pos > text.size() || text.compare(pos, entry.startText.size(), entry.startText) != 0) return false;
  if (entry.single) {
    if (entry.startText == entry.name) return false;
    const std::wstring replacement = startReplacement(entry);
    text.replace(pos, entry.startText.size(), replacement);
    pos += replacement.size();
    return true;
  }
  const std::size_t stopFrom = pos + entry.startText.size();
  const std::size_t stop = entry.stopText.empty() ? stopFrom : text.find(entry.stopText, stopFrom);
  const std::wstring closing = stopReplacement(entry);
  if (stop != std::wstring::npos) {
    text.replace(stop, entry.stopText.size(), closing);
  } else {
    dtpLogCategoryMessage(DTP_SRC, kLogDebug, kCategory, "No close found %ls\n", text.c_str());
    text += closing;
  }
  const std::wstring opening = startReplacement(entry);
  text.replace(pos, entry.startText.size(), opening);
  pos += opening.size();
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

bool dtpStringToZOLT::generateCandidates(const std::wstring& text, std::set<std::wstring>& out) const {
  struct Branch {
    std::wstring text;
    std::size_t pos = 0;
  };
  // Readings branch wherever several entries replace the same place; the
  // branches wait here rather than on the call stack, which a long text
  // would exhaust.
  std::vector<Branch> pending;
  pending.push_back({text, 0});
  std::size_t paths = 1;
  while (!pending.empty()) {
    Branch branch = std::move(pending.back());
    pending.pop_back();
    std::wstring& work = branch.text;
    std::size_t& pos = branch.pos;
    while (pos < work.size()) {
      if (const std::size_t length = knownTagAt(work, pos)) {
        pos += length;
        continue;
      }
      const wchar_t c = work[pos];
      if (isControl(c)) {
        const auto escape = escapes.find(c);
        if (escape != escapes.end())
          work.replace(pos, 1, escape->second);
        else
          work.erase(pos, 1);
        if (work.size() > kMaxTextLength) {
          dtpLogCategoryMessage(DTP_SRC, kLogError, kCategory, "a reading grows beyond %zu characters\n",
                                kMaxTextLength);
          return false;
        }
        continue;
      }
      std::vector<Branch> replaced;
      const auto range = entries.equal_range(c);
      for (auto it = range.first; it != range.second; ++it) {
        const ConversionEntry& entry = it->second;
        if (work.compare(pos, entry.startText.size(), entry.startText) != 0) continue;
        Branch copy{work, pos};
        if (!performReplace(copy.pos, copy.text, entry)) continue;
        if (copy.text.size() > kMaxTextLength) {
          dtpLogCategoryMessage(DTP_SRC, kLogError, kCategory, "a reading grows beyond %zu characters\n",
                                kMaxTextLength);
          return false;
        }
        replaced.push_back(std::move(copy));
      }
      if (!replaced.empty()) {
        paths += replaced.size() - 1;
        if (paths > kMaxReadings) {
          dtpLogCategoryMessage(DTP_SRC, kLogError, kCategory, "the text has more than %zu readings\n",
                                kMaxReadings);
          return false;
        }
        // The first entry's reading is carried on at once, the others wait.
        for (std::size_t i = replaced.size(); i-- > 1;) pending.push_back(std::move(replaced[i]));
        branch = std::move(replaced[0]);
        continue;
      }
      if (!inZOLTPageItemBaseTextStrings::stripUnmapped(this, pos, work)) ++pos;
    }
    for (std::size_t at = work.find(L"\r\n"); at != std::wstring::npos; at = work.find(L"\r\n", at)) work.erase(at, 1);
    if (!fixCloseOrder(work)) {
      dtpLogCategoryMessage(DTP_SRC, kLogError, kCategory, "tags nested deeper than %zu\n", kMaxNestingDepth);
      return false;
    }
    removeEmptyPairs(work);
    out.insert(std::move(work));
  }
  return true;
}

bool dtpStringToZOLT::fixCloseOrder(std::wstring& text) const {
  std::vector<std::wstring> open;
  std::wstring tag;
  std::size_t gt = 0;
  for (std::size_t lt = text.find(L'<'); lt != std::wstring::npos; lt = text.find(L'<', lt + 1)) {
    if (!tagAt(text, lt, tag, gt)) break;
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
    if (found == std::wstring::npos) {
      lt = gt;
      continue;
    }
    open.pop_back();
    if (onlyTagsFollow(text, lt, found)) {
      // Moved before the current tag, which is then looked at again.
      text.erase(found, topClosing.size());
      text.insert(lt, topClosing);
    } else {
      lt = gt;
    }
  }
  return true;
}

void dtpStringToZOLT::removeEmptyPairs(std::wstring& text) const {
  std::wstring tag;
  std::size_t gt = 0;
  for (bool removed = true; removed;) {
    removed = false;
    std::size_t lt = text.find(L'<');
    while (lt != std::wstring::npos && tagAt(text, lt, tag, gt)) {
      const bool closing = !tag.empty() && tag[0] == L'/';
      const std::wstring name = closing ? tag.substr(1) : tag;
      if (!tag.empty() && isPairedName(name)) {
        const std::wstring partner = closing ? L"<" + name + L">" : L"</" + name + L">";
        if (text.compare(gt + 1, partner.size(), partner) == 0) {
          text.erase(lt, gt + 1 - lt + partner.size());
          removed = true;
          lt = text.find(L'<', lt);
          continue;
        }
      }
      lt = text.find(L'<', gt + 1);
    }
  }
}

std::set<std::wstring> dtpStringToZOLT::getWrappingTags(const std::wstring& text) const {
  std::set<std::wstring> names;
  std::wstring tag;
  std::size_t gt = 0;
  for (std::size_t lt = 0; lt < text.size() && text[lt] == L'<'; lt = gt + 1) {
    if (!tagAt(text, lt, tag, gt)) break;
    if (!isPairedName(tag)) continue;
    const std::size_t closing = text.find(L"</" + tag + L">", lt);
    if (closing != std::wstring::npos && onlyTagsFollow(text, closing)) names.insert(tag);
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
  if (text.size() > kMaxTextLength || serverValue.size() > kMaxTextLength) {
    dtpLogCategoryMessage(DTP_SRC, kLogError, kCategory,
                          "findBestMatch: text of %zu and server value of %zu characters, more than %zu; "
                          "the text is left as it is\n",
                          text.size(), serverValue.size(), kMaxTextLength);
    return false;
  }
  std::wstring work = text;
  inZOLTPageItemBaseTextStrings::stripLeadingTags(this, work);
  std::set<std::wstring> readings;
  if (!generateCandidates(work, readings)) {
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
