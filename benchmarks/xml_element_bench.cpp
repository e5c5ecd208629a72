// Parsing and writing large element trees, side by side with pugixml on the
// same records: about 1 MB and 10 MB of UTF-8 text (a big stored page plan or
// document dump, and ten of them) in two shapes, place items with a layer each
// and tables of rows of cells; and the same megabyte nested 2 and 128 deep.
#include <benchmark/benchmark.h>

#include <pugixml.hpp>

#include <map>
#include <string>
#include <utility>

#include "dtpXMLElement.h"
#include "dtpZOLTStringUtils.h"

namespace {

enum Shape { kItems = 0, kTables = 1 };

dtpXMLElement makeItems(int count) {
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

// Tables of 20 rows of 8 cells.
dtpXMLElement makeTables(int count) {
  dtpXMLElement root;
  root.setName(L"tables");
  for (int t = 0; t < count; ++t) {
    dtpXMLElement table;
    table.setName(L"table");
    table.setLongAttribute(L"O", 5000000 + t);
    table.setIntAttribute(L"R", 20);
    table.setIntAttribute(L"C", 8);
    for (int r = 0; r < 20; ++r) {
      dtpXMLElement row;
      row.setName(L"row");
      row.setIntAttribute(L"N", r + 1);
      for (int c = 0; c < 8; ++c) {
        dtpXMLElement cell;
        cell.setName(L"cell");
        cell.setIntAttribute(L"C", c + 1);
        cell.setAttribute(L"V", L"Gr\u00F6\u00DFe " + std::to_wstring(t * 160 + r * 8 + c));
        cell.setDoubleAttribute(L"W", 12.5 + c);
        row.addChild(cell);
      }
      table.addChild(row);
    }
    root.addChild(table);
  }
  return root;
}

// Counts for about 1 MB of UTF-8 text; the size argument multiplies them.
const dtpXMLElement& records(int shape, int megabytes) {
  static std::map<std::pair<int, int>, dtpXMLElement> cache;
  auto [it, added] = cache.try_emplace({shape, megabytes});
  if (added) it->second = shape == kItems ? makeItems(6600 * megabytes) : makeTables(146 * megabytes);
  return it->second;
}

const std::wstring& recordsText(int shape, int megabytes) {
  static std::map<std::pair<int, int>, std::wstring> cache;
  auto [it, added] = cache.try_emplace({shape, megabytes});
  if (added) it->second = records(shape, megabytes).toString(3);
  return it->second;
}

const std::string& recordsUTF8(int shape, int megabytes) {
  static std::map<std::pair<int, int>, std::string> cache;
  auto [it, added] = cache.try_emplace({shape, megabytes});
  if (added) it->second = dtpZOLTStringUtils::toUTF8(recordsText(shape, megabytes));
  return it->second;
}

void setLabel(benchmark::State& state) {
  state.SetLabel(std::string(state.range(0) == kItems ? "items " : "tables ") + std::to_string(state.range(1)) +
                 " MB");
}

void sizes(benchmark::internal::Benchmark* b) {
  for (int shape : {kItems, kTables})
    for (int megabytes : {1, 10}) b->Args({shape, megabytes});
  b->Unit(benchmark::kMillisecond);
}

// The element's own parse of the wide text, building and freeing the tree.
void BM_ParseTree(benchmark::State& state) {
  const std::wstring& text = recordsText(static_cast<int>(state.range(0)), static_cast<int>(state.range(1)));
  for (auto _ : state) {
    dtpXMLElement e;
    e.parseTree(text);
    benchmark::DoNotOptimize(e.children.size());
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) *
                          static_cast<int64_t>(recordsUTF8(state.range(0), state.range(1)).size()));
  setLabel(state);
}
BENCHMARK(BM_ParseTree)->Apply(sizes);

// Copying the parsed tree makes the same heap blocks without reading text:
// the floor of any parse into this element model.
void BM_CopyTree(benchmark::State& state) {
  dtpXMLElement parsed;
  parsed.parseTree(recordsText(static_cast<int>(state.range(0)), static_cast<int>(state.range(1))));
  for (auto _ : state) {
    dtpXMLElement e(parsed);
    benchmark::DoNotOptimize(e.children.size());
  }
  setLabel(state);
}
BENCHMARK(BM_CopyTree)->Apply(sizes);

// pugixml on the UTF-8 text, its own form: parsed in place of a copy, as
// load_buffer does.
void BM_PugiParse(benchmark::State& state) {
  const std::string& text = recordsUTF8(static_cast<int>(state.range(0)), static_cast<int>(state.range(1)));
  for (auto _ : state) {
    pugi::xml_document doc;
    pugi::xml_parse_result result = doc.load_buffer(text.data(), text.size(), pugi::parse_default, pugi::encoding_utf8);
    benchmark::DoNotOptimize(result.status);
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(text.size()));
  setLabel(state);
}
BENCHMARK(BM_PugiParse)->Apply(sizes);

// pugixml on the same wide text as the element (converted to UTF-8 first).
void BM_PugiParseWide(benchmark::State& state) {
  const std::wstring& text = recordsText(static_cast<int>(state.range(0)), static_cast<int>(state.range(1)));
  for (auto _ : state) {
    pugi::xml_document doc;
    pugi::xml_parse_result result =
        doc.load_buffer(text.data(), text.size() * sizeof(wchar_t), pugi::parse_default, pugi::encoding_wchar);
    benchmark::DoNotOptimize(result.status);
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) *
                          static_cast<int64_t>(recordsUTF8(state.range(0), state.range(1)).size()));
  setLabel(state);
}
BENCHMARK(BM_PugiParseWide)->Apply(sizes);

// Writing the tree parsed from the text, as pugixml writes its own.
void BM_ToString(benchmark::State& state) {
  dtpXMLElement root;
  root.parseTree(recordsText(static_cast<int>(state.range(0)), static_cast<int>(state.range(1))));
  for (auto _ : state) {
    std::wstring text = root.toString(3);
    benchmark::DoNotOptimize(text.data());
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) *
                          static_cast<int64_t>(recordsUTF8(state.range(0), state.range(1)).size()));
  setLabel(state);
}
BENCHMARK(BM_ToString)->Apply(sizes);

struct StringWriter : pugi::xml_writer {
  std::string text;
  void write(const void* data, std::size_t size) override { text.append(static_cast<const char*>(data), size); }
};

// pugixml writing the same tree, parsed from the same text, as UTF-8 without
// indentation.
void BM_PugiWrite(benchmark::State& state) {
  const std::string& text = recordsUTF8(static_cast<int>(state.range(0)), static_cast<int>(state.range(1)));
  pugi::xml_document doc;
  doc.load_buffer(text.data(), text.size());
  for (auto _ : state) {
    StringWriter writer;
    doc.save(writer, "", pugi::format_raw | pugi::format_no_declaration, pugi::encoding_utf8);
    benchmark::DoNotOptimize(writer.text.data());
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(text.size()));
  setLabel(state);
}
BENCHMARK(BM_PugiWrite)->Apply(sizes);

// The same megabyte at two depths: 16000 elements with the same attributes and
// explicit closing tags, as chains of depth - 1 elements under one root. Names
// are distinct per level, since an element cannot contain one of its own name.
const std::wstring& nestedText(int depth) {
  static std::map<int, std::wstring> cache;
  auto [it, added] = cache.try_emplace(depth);
  if (!added) return it->second;
  std::wstring& text = it->second;
  const int levels = depth - 1;
  const int chains = 16002 / levels;
  auto name = [](int level) {
    std::wstring n = std::to_wstring(1000 + level);
    n[0] = L'l';
    return n;
  };
  text = L"<root >";
  for (int c = 0; c < chains; ++c) {
    for (int l = 0; l < levels; ++l)
      text += L"<" + name(l) + L" A=\"" + std::to_wstring(100000 + c) + L"\" T=\"value of " + std::to_wstring(l) +
              L" &amp; more\" >";
    for (int l = levels; l-- > 0;) text += L"</" + name(l) + L">";
  }
  text += L"</root>";
  return text;
}

void BM_ParseDepth(benchmark::State& state) {
  const std::wstring& text = nestedText(static_cast<int>(state.range(0)));
  for (auto _ : state) {
    dtpXMLElement e;
    e.parseTree(text);
    benchmark::DoNotOptimize(e.children.size());
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(text.size()));
  state.counters["chars"] = static_cast<double>(text.size());
}
BENCHMARK(BM_ParseDepth)->Arg(2)->Arg(128)->Unit(benchmark::kMillisecond);

// The floor at each depth: deeper trees have more elements with children, each
// with its own list.
void BM_CopyDepth(benchmark::State& state) {
  dtpXMLElement parsed;
  parsed.parseTree(nestedText(static_cast<int>(state.range(0))));
  for (auto _ : state) {
    dtpXMLElement e(parsed);
    benchmark::DoNotOptimize(e.children.size());
  }
}
BENCHMARK(BM_CopyDepth)->Arg(2)->Arg(128)->Unit(benchmark::kMillisecond);

void BM_ToIndentedString(benchmark::State& state) {
  const dtpXMLElement& root = records(kItems, 1);
  for (auto _ : state) {
    std::wstring text = root.toIndentedString(0);
    benchmark::DoNotOptimize(text.data());
  }
}
BENCHMARK(BM_ToIndentedString)->Unit(benchmark::kMillisecond);

// A stored record's road: UTF-8 bytes to a tree and back.
void BM_StoredRoundTrip(benchmark::State& state) {
  const std::string& stored = recordsUTF8(kItems, 1);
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
  const dtpXMLElement& root = records(kItems, 1);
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
