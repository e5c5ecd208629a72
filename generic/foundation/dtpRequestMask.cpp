#include "dtpRequestMask.h"

#include <algorithm>
#include <functional>
#include <set>
#include <string_view>
#include <utility>
#include <vector>

#include "dtpXMLElement.h"

namespace {

const wchar_t* const kRequestPasswordKeys[] = {L"pass", L"prPW", L"encPass", L"encPrPW"};
const std::wstring kRequestMask = L"***";

bool isRequestQuote(wchar_t c) { return c == L'"' || c == L'\u00AB' || c == L'\u00BB' || c == L'\u201C' || c == L'\u201D'; }

void addRequestPasswords(const dtpXMLElement& element, std::set<std::wstring>& values) {
  for (const wchar_t* key : kRequestPasswordKeys) {
    const std::wstring& value = element.getAttributeRef(key);
    if (!value.empty()) values.insert(value);
  }
}

// The password values the element readers find in the request. Each tag is
// read on its own, by both readers (they tell keys and quotes apart
// differently), so that no nesting stops the reading.
std::set<std::wstring> requestPasswordValues(const std::wstring& request) {
  std::set<std::wstring> values;
  std::size_t open = request.find(L'<');
  while (open != std::wstring::npos) {
    const std::size_t close = request.find(L'>', open);
    if (close == std::wstring::npos) break;
    const std::wstring tag = request.substr(open, close - open + 1);
    dtpXMLElement element;
    element.parseElement(tag);
    addRequestPasswords(element, values);
    element.parseTree(tag);
    addRequestPasswords(element, values);
    open = request.find(L'<', close);
  }
  return values;
}

// The request with its entities decoded as the element readers decode values,
// and where each decoded character starts in the request.
void decodeRequest(const std::wstring& request, std::wstring& decoded, std::vector<std::size_t>& rawAt) {
  static const std::pair<std::wstring_view, wchar_t> entities[] = {
      {L"&quot;", L'"'}, {L"&apos;", L'\''}, {L"&lt;", L'<'}, {L"&gt;", L'>'},
      {L"&amp;", L'&'},  {L"&#171;", L'\u00AB'}, {L"&#187;", L'\u00BB'}};
  const std::wstring_view text(request);
  decoded.reserve(text.size());
  rawAt.reserve(text.size() + 1);
  for (std::size_t i = 0; i < text.size();) {
    rawAt.push_back(i);
    std::size_t length = 1;
    wchar_t c = text[i];
    if (c == L'&') {
      for (const auto& [entity, decodedChar] : entities) {
        if (text.substr(i).starts_with(entity)) {
          c = decodedChar;
          length = entity.size();
          break;
        }
      }
    }
    decoded.push_back(c);
    i += length;
  }
  rawAt.push_back(text.size());
}

bool isRequestSpace(wchar_t c) { return c == L' ' || (c >= L'\t' && c <= L'\r'); }

// Replaces the quoted value of every attribute written key="value" (blanks
// around the equals sign allowed): the ordinary form, also in a text the
// readers would not read, as a request cut short.
void maskAfterPasswordKey(std::wstring& text, const std::wstring& key) {
  std::size_t at = 0;
  while ((at = text.find(key, at)) != std::wstring::npos) {
    const std::size_t before = at;
    std::size_t p = at + key.size();
    at = p;
    if (before > 0 && !isRequestSpace(text[before - 1])) continue;
    while (p < text.size() && isRequestSpace(text[p])) ++p;
    if (p >= text.size() || text[p] != L'=') continue;
    ++p;
    while (p < text.size() && isRequestSpace(text[p])) ++p;
    // A key cut off after its equals sign, or not quoted, has no value here:
    // replacing past the end would throw.
    if (p >= text.size() || !isRequestQuote(text[p])) continue;
    std::size_t close = p + 1;
    while (close < text.size() && !isRequestQuote(text[close])) ++close;
    text.replace(p + 1, close - p - 1, kRequestMask);
    at = p + 1 + kRequestMask.size();
  }
}

}  // namespace

std::wstring maskRequestPasswords(const std::wstring& request) {
  std::wstring text = request;
  const std::set<std::wstring> values = requestPasswordValues(request);
  if (!values.empty()) {
    // Every place a value stands quoted, written plainly or with entities.
    std::wstring decoded;
    std::vector<std::size_t> rawAt;
    decodeRequest(request, decoded, rawAt);
    std::vector<std::pair<std::size_t, std::size_t>> spans;
    for (const std::wstring& value : values) {
      const std::boyer_moore_horspool_searcher searcher(value.begin(), value.end());
      for (auto it = std::search(decoded.begin(), decoded.end(), searcher); it != decoded.end();
           it = std::search(it + 1, decoded.end(), searcher)) {
        const auto first = static_cast<std::size_t>(it - decoded.begin());
        const std::size_t from = rawAt[first], to = rawAt[first + value.size()];
        // A value the readers read stands whole between two quotation marks.
        if (from > 0 && isRequestQuote(request[from - 1]) && to < request.size() && isRequestQuote(request[to]))
          spans.emplace_back(from, to);
      }
    }
    std::sort(spans.begin(), spans.end());
    std::wstring masked;
    masked.reserve(request.size());
    std::size_t done = 0;
    for (const auto& [first, end] : spans) {
      // A value quoted inside one masked already: going back to it would log
      // the rest of the outer one.
      if (end <= done) continue;
      if (first >= done) {
        masked.append(request, done, first - done);
        masked += kRequestMask;
      }
      done = end;
    }
    masked.append(request, done, std::wstring::npos);
    text = std::move(masked);
  }
  for (const wchar_t* key : kRequestPasswordKeys) maskAfterPasswordKey(text, key);
  return text;
}
