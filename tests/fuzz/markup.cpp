// Tagged text read back from a story turned into server markup, against any
// conversion table and server value. Input: table lines (name, start text,
// stop text, wrap flag, separated by tabs), "----", the tagged text, "----",
// the server value. Every call ends; a refused text stays as it was; the
// distance of short texts is that of the table written out.
#include <algorithm>
#include <cstdlib>
#include <sstream>
#include <vector>

#include "FuzzSetup.h"
#include "dtpConvDetail.h"
#include "ComparisonTable.h"
#include "dtpStringToZOLT.h"

namespace {
std::vector<dtpConvDetail> table(const std::wstring& lines) {
  std::vector<dtpConvDetail> out;
  std::wistringstream in(lines);
  std::wstring line;
  while (out.size() < 64 && std::getline(in, line)) {
    std::wstring fields[4];
    std::size_t start = 0;
    for (std::size_t k = 0; k < 4; ++k) {
      const std::size_t tab = k < 3 ? line.find(L'\t', start) : std::wstring::npos;
      fields[k] = line.substr(start, tab == std::wstring::npos ? std::wstring::npos : tab - start);
      if (tab == std::wstring::npos) break;
      start = tab + 1;
    }
    out.emplace_back(L"OK", 0, 0, fields[0], fields[1], fields[2], fields[3] != L"0");
  }
  return out;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  zfuzz::environment();
  const std::vector<std::string> parts = zfuzz::parts(data, size, 3);
  std::wstring texts[3];
  for (std::size_t i = 0; i < parts.size(); ++i)
    texts[i] = zfuzz::wideText(reinterpret_cast<const std::uint8_t*>(parts[i].data()), parts[i].size());

  dtpStringToZOLT& converter = dtpStringToZOLT::getInstance();
  converter.loadTables(table(texts[0]));
  std::wstring text = texts[1];
  if (!converter.findBestMatch(text, texts[2]) && text != texts[1]) std::abort();

  std::wstring copy = texts[1];
  converter.replaceControlChars(copy);
  converter.fixCloseOrder(copy);
  converter.removeEmptyPairs(copy);
  converter.getWrappingTags(copy);
  if (texts[1].size() <= 2048 && texts[2].size() <= 2048 &&
      dtpStringToZOLT::distance(texts[1], texts[2]) != tableDistance(texts[1], texts[2]))
    std::abort();
  zfuzz::endInput();
  return 0;
}
