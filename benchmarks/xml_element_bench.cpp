// Parsing and writing a large element tree: about 1 MB of place records, the
// size of a big stored page plan or document dump.
#include <benchmark/benchmark.h>

#include <string>

#include "dtpXMLElement.h"
#include "dtpZOLTStringUtils.h"

namespace {

dtpXMLElement makeRecords(int count) {
  dtpXMLElement root;
  root.setName(L"placedata");
  root.setIntAttribute(L"K", 2);
  root.setAttribute(L"PUB", L"Spring catalogue \u00E9t\u00E9 \U0001F600");
  for (int i = 0; i < count; ++i) {
    dtpXMLElement item;
    item.setName(L"item");
    item.setLongAttribute(L"O", 1000000 + i);
    item.setIntAttribute(L"OT", 12);
    item.setAttribute(L"A", L"attr-" + std::to_wstring(i % 97));
    item.setDoubleAttribute(L"X", 12.5 + i);
    item.setDoubleAttribute(L"Y", 0.25 * i);
    item.setBoolAttribute(L"L", (i % 3) == 0, true);
    item.setAttribute(L"T", L"Product \u201C" + std::to_wstring(i) + L"\u201D & <size> 'M'");
    dtpXMLElement layer;
    layer.setName(L"layer");
    layer.setAttribute(L"N", L"Text");
    layer.setIntAttribute(L"V", i % 5 + 1);
    item.addChild(layer);
    root.addChild(item);
  }
  return root;
}

// Enough records for about 1 MB of UTF-8 text.
const dtpXMLElement& records() {
  static const dtpXMLElement root = makeRecords(6600);
  return root;
}

const std::wstring& recordsText() {
  static const std::wstring text = records().toString(3);
  return text;
}

void BM_ParseTree(benchmark::State& state) {
  const std::wstring& text = recordsText();
  for (auto _ : state) {
    dtpXMLElement e;
    e.parseTree(text);
    benchmark::DoNotOptimize(e.children.size());
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(text.size()));
  state.counters["chars"] = static_cast<double>(text.size());
}
BENCHMARK(BM_ParseTree)->Unit(benchmark::kMillisecond);

void BM_ToString(benchmark::State& state) {
  const dtpXMLElement& root = records();
  std::size_t size = 0;
  for (auto _ : state) {
    std::wstring text = root.toString(3);
    size = text.size();
    benchmark::DoNotOptimize(text.data());
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(size));
}
BENCHMARK(BM_ToString)->Unit(benchmark::kMillisecond);

void BM_ToIndentedString(benchmark::State& state) {
  const dtpXMLElement& root = records();
  for (auto _ : state) {
    std::wstring text = root.toIndentedString(0);
    benchmark::DoNotOptimize(text.data());
  }
}
BENCHMARK(BM_ToIndentedString)->Unit(benchmark::kMillisecond);

// A stored record's road: UTF-8 bytes to a tree and back.
void BM_StoredRoundTrip(benchmark::State& state) {
  const std::string stored = dtpZOLTStringUtils::toUTF8(recordsText());
  for (auto _ : state) {
    dtpXMLElement e;
    e.parseTree(dtpZOLTStringUtils::fromUTF8(stored));
    std::string again = dtpZOLTStringUtils::toUTF8(e.toString(3));
    benchmark::DoNotOptimize(again.data());
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(stored.size()));
  state.counters["utf8_bytes"] = static_cast<double>(stored.size());
}
BENCHMARK(BM_StoredRoundTrip)->Unit(benchmark::kMillisecond);

// Reading typed attributes of every record, as the record classes do.
void BM_TypedReads(benchmark::State& state) {
  const dtpXMLElement& root = records();
  for (auto _ : state) {
    int64_t sum = 0;
    for (const auto& item : root.children) {
      int64_t o = 0;
      int32_t ot = 0;
      double x = 0;
      bool l = false;
      sum += item.getLongAttribute(L"O", o) + item.getIntAttribute(L"OT", ot) +
             static_cast<int64_t>(item.getDoubleAttribute(L"X", x)) + item.getBoolAttribute(L"L", l);
    }
    benchmark::DoNotOptimize(sum);
  }
  state.SetItemsProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(root.children.size()));
}
BENCHMARK(BM_TypedReads)->Unit(benchmark::kMillisecond);

}  // namespace
