// Tagged text read back from a story turned into server markup: an ordinary
// text of a given size (paragraphs with bold, italic and styled runs, tabs,
// unmapped colour runs) against a conversion table of 100 entries, each with
// its own start text, so the text has one reading. Characters per second.
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "dtpConvDetail.h"
#include "dtpStringToZOLT.h"

namespace {
constexpr int kEntries = 100;

std::vector<dtpConvDetail> table() {
  std::vector<dtpConvDetail> entries;
  entries.emplace_back(L"OK", 0, 0, L"b", L"<cTypeface:Bold>", L"<cTypeface:>", true);
  entries.emplace_back(L"OK", 0, 0, L"i", L"<cTypeface:Italic>", L"<cTypeface:>", true);
  entries.emplace_back(L"OK", 0, 0, L"tab", L"<0x0009>", L"", true);
  for (int k = entries.size(); k < kEntries; ++k) {
    const std::wstring n = std::to_wstring(k);
    entries.emplace_back(L"OK", 0, 0, L"s" + n, L"<cStyle:S" + n + L">", L"<cStyle:>", true);
  }
  return entries;
}

// About `size` characters of host tagged text.
std::wstring text(std::size_t size) {
  std::wstring out;
  for (int k = 0; out.size() < size; ++k) {
    out += L"Border shears with <cTypeface:Bold>hardened blades<cTypeface:> and a\tgrip of ";
    out += L"<cColor:Red>ash wood<cColor:>, <cStyle:S" + std::to_wstring(3 + k % (kEntries - 3)) +
           L">size " + std::to_wstring(k) + L"<cStyle:>; <cTypeface:Italic>cut cleanly<cTypeface:>.\r\n";
  }
  return out;
}

void BM_FindBestMatch(benchmark::State& state) {
  dtpStringToZOLT& converter = dtpStringToZOLT::getInstance();
  converter.loadTables(table());
  const std::wstring input = text(std::size_t(state.range(0)));
  const std::wstring serverValue = L"Border shears";
  for (auto _ : state) {
    std::wstring work = input;
    if (!converter.findBestMatch(work, serverValue)) state.SkipWithError("refused");
    benchmark::DoNotOptimize(work);
  }
  state.SetItemsProcessed(int64_t(state.iterations()) * int64_t(input.size()));
}
BENCHMARK(BM_FindBestMatch)->Arg(16000)->Arg(64 << 10)->Arg(1 << 20)->Unit(benchmark::kMillisecond);
}  // namespace
