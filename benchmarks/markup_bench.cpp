// Tagged text read back from a story turned into server markup: an ordinary
// text of a given size (paragraphs with bold, italic and styled runs, tabs,
// unmapped colour runs) against a conversion table of 100 entries, each with
// its own start text, so the text has one reading; the same text with a few
// runs that two entries share; and stories of bold labels, each of which two
// entries share, against a server value as long as the story. Characters per
// second.
#include <benchmark/benchmark.h>

#include <string>
#include <utility>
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

// Each iteration converts a fresh copy: the conversion works in place.
void convertEachIteration(benchmark::State& state, dtpStringToZOLT& converter, const std::wstring& input,
                          const std::wstring& serverValue) {
  for (auto _ : state) {
    std::wstring work = input;
    if (!converter.findBestMatch(work, serverValue)) state.SkipWithError("refused");
    benchmark::DoNotOptimize(work);
  }
  state.SetItemsProcessed(int64_t(state.iterations()) * int64_t(input.size()));
}

void BM_FindBestMatch(benchmark::State& state) {
  dtpStringToZOLT& converter = dtpStringToZOLT::getInstance();
  converter.loadTables(table());
  const std::wstring input = text(std::size_t(state.range(0)));
  const std::wstring serverValue = L"Border shears";
  convertEachIteration(state, converter, input, serverValue);
}
BENCHMARK(BM_FindBestMatch)->Arg(16000)->Arg(64 << 10)->Arg(1 << 20)->Unit(benchmark::kMillisecond);

// Every 1000th paragraph has a heavy run, which "strong" and "heavy" share.
void BM_FindBestMatchFewAmbiguousRuns(benchmark::State& state) {
  dtpStringToZOLT& converter = dtpStringToZOLT::getInstance();
  std::vector<dtpConvDetail> entries = table();
  entries.emplace_back(L"OK", 0, 0, L"strong", L"<cTypeface:Heavy>", L"<cTypeface:>", true);
  entries.emplace_back(L"OK", 0, 0, L"heavy", L"<cTypeface:Heavy>", L"<cTypeface:>", true);
  converter.loadTables(entries);
  std::wstring input;
  const std::wstring paragraph = text(1);
  for (int k = 0; input.size() < std::size_t(state.range(0)); ++k)
    input += (k % 1000 == 999 ? L"<cTypeface:Heavy>Note<cTypeface:> " : L"") + paragraph;
  const std::wstring serverValue = L"Border shears";
  convertEachIteration(state, converter, input, serverValue);
}
BENCHMARK(BM_FindBestMatchFewAmbiguousRuns)->Arg(1 << 20)->Unit(benchmark::kMillisecond);

// A story of about `size` characters with `labels` bold labels, "b" and
// "strong" sharing the host's bold, against the server value it came from
// with one word changed in every other line.
void BM_FindBestMatchBoldLabels(benchmark::State& state) {
  dtpStringToZOLT& converter = dtpStringToZOLT::getInstance();
  std::vector<dtpConvDetail> entries = table();
  entries.emplace_back(L"OK", 0, 0, L"strong", L"<cTypeface:Bold>", L"<cTypeface:>", true);
  converter.loadTables(entries);
  const auto labels = std::size_t(state.range(1));
  const std::size_t line = std::size_t(state.range(0)) / labels;
  std::wstring input, serverValue;
  for (std::size_t k = 0; k < labels; ++k) {
    const std::wstring label = L"Label " + std::to_wstring(k) + L":";
    std::wstring rest = L" a description of the item";
    while (rest.size() + label.size() + 40 < line) rest += L", its size and its use";
    rest += L".\r";
    input += L"<cTypeface:Bold>" + label + L"<cTypeface:>" + rest;
    const std::wstring tag = k % 3 ? L"strong" : L"b";
    serverValue += L"<" + tag + L">" + label + L"</" + tag + L">" + (k % 2 ? L" new" : L"") + rest;
  }
  convertEachIteration(state, converter, input, serverValue);
}
BENCHMARK(BM_FindBestMatchBoldLabels)
    ->Args({20000, 100})
    ->Args({1114, 10})
    ->Args({4055, 10})
    ->Args({400000, 400})
    ->Unit(benchmark::kMillisecond);

// The bold story of the benchmark's first argument in characters and the
// server value it came from with its second argument's count of words changed.
std::pair<std::wstring, std::wstring> boldStory(dtpStringToZOLT& converter, const benchmark::State& state) {
  std::vector<dtpConvDetail> entries = table();
  entries.emplace_back(L"OK", 0, 0, L"strong", L"<cTypeface:Bold>", L"<cTypeface:>", true);
  converter.loadTables(entries);
  const auto changes = std::size_t(state.range(1));
  std::wstring input = L"<cTypeface:Bold>", serverValue = L"<strong>";
  for (std::size_t k = 0; input.size() < std::size_t(state.range(0)); ++k) {
    const std::wstring n = std::to_wstring(k);
    input += L"Item " + n + L" is <cStyle:S3>sharp<cStyle:> and light, made of steel.\r";
    serverValue += L"Item " + n + L" is <s3>sharp</s3> and " + (k < changes ? L"heavy" : L"light") + L", made of steel.\r";
  }
  input += L"<cTypeface:>";
  serverValue += L"</strong>";
  return {input, serverValue};
}

// A story of about `size` characters, bold from its first character to its
// last ("b" and "strong" share the host's bold, so the story has two
// readings), with hundreds of styled runs, against the server value it came
// from with `changes` words changed.
void BM_FindBestMatchBoldStory(benchmark::State& state) {
  dtpStringToZOLT& converter = dtpStringToZOLT::getInstance();
  auto [input, serverValue] = boldStory(converter, state);
  convertEachIteration(state, converter, input, serverValue);
}
BENCHMARK(BM_FindBestMatchBoldStory)
    ->Args({400000, 0})
    ->Args({400000, 100})
    ->Args({400000, 1000})
    ->Unit(benchmark::kMillisecond);

// The bold story against a server value of as many other characters: the
// time until it is refused.
void BM_FindBestMatchStoryAgainstOtherText(benchmark::State& state) {
  dtpStringToZOLT& converter = dtpStringToZOLT::getInstance();
  std::vector<dtpConvDetail> entries = table();
  entries.emplace_back(L"OK", 0, 0, L"strong", L"<cTypeface:Bold>", L"<cTypeface:>", true);
  converter.loadTables(entries);
  std::wstring input = L"<cTypeface:Bold>";
  for (std::size_t k = 0; input.size() < std::size_t(state.range(0)); ++k)
    input += L"Item " + std::to_wstring(k) + L" is <cStyle:S3>sharp<cStyle:> and light, made of steel.\r";
  input += L"<cTypeface:>";
  const std::wstring serverValue(input.size(), L'q');
  for (auto _ : state) {
    std::wstring work = input;
    benchmark::DoNotOptimize(converter.findBestMatch(work, serverValue));
  }
}
BENCHMARK(BM_FindBestMatchStoryAgainstOtherText)->Arg(400000)->Unit(benchmark::kMillisecond);

// The bold story of `size` characters against the server value it came from
// with `changes` words changed, where that is more than is compared: the
// time until it is refused.
void BM_FindBestMatchBoldStoryRefused(benchmark::State& state) {
  dtpStringToZOLT& converter = dtpStringToZOLT::getInstance();
  auto [input, serverValue] = boldStory(converter, state);
  for (auto _ : state) {
    std::wstring work = input;
    benchmark::DoNotOptimize(converter.findBestMatch(work, serverValue));
  }
}
BENCHMARK(BM_FindBestMatchBoldStoryRefused)
    ->Args({4000000, 100})
    ->Args({400000, 3000})
    ->Unit(benchmark::kMillisecond);
}  // namespace
