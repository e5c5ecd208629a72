// What a SOAP reply costs, read through a binding from the wire seam and
// converted into our records as the service interfaces do: hostile and
// ordinary shapes, each sent plain and gzipped, with the reply bounds (and the
// ordinary ones also with the bounds lifted). Counters: whether the reply was
// refused, the bytes on the wire, the bytes the parser read, the CPU time and
// the peak heap growth of reading and converting together (counted by this
// program's own allocator), against what the wire bytes allow.
#include <benchmark/benchmark.h>
#include <malloc.h>

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <cstring>
#include <ctime>
#include <functional>
#include <string>
#include <vector>

#include <zlib.h>

#include "ContextWSSoapBinding.h"
#include "ObjectRetrievalWSBinding.h"
#include "SoapContextLimits.h"
#include "CatalogueReplies.h"
#include "SoapWire.h"
#include "dtpContextDetail.h"
#include "dtpObjectDetailConversion.h"
#include "dtpZOLTStringUtils.h"

// --- the heap, counted -------------------------------------------------------
// Every allocation of the process goes through these; the peak is what the
// read and conversion took at most beyond where the heap stood before.
extern "C" {
// These are glibc's own names for its allocator. The replacements below must call them, since a
// malloc that called malloc would recurse without end.
void* __libc_malloc(std::size_t);
void* __libc_calloc(std::size_t, std::size_t);
void* __libc_realloc(void*, std::size_t);
void __libc_free(void*);
void* __libc_memalign(std::size_t, std::size_t);
}

namespace {
// Live bytes as malloc_usable_size gives them, so blocks count with their rounding up. The atomic
// is constant-initialised and therefore ready for allocations made before dynamic initialisers
// run.
std::atomic<std::int64_t> gHeap{0};
std::atomic<std::int64_t> gPeak{0};
// Adds a new block and raises the peak if the total passed it. A failed exchange reloads peak with
// the stored value, so the loop ends once another thread has put in something no lower.
void counted(void* p) {
  if (!p) return;
  const std::int64_t now = gHeap += static_cast<std::int64_t>(malloc_usable_size(p));
  std::int64_t peak = gPeak.load(std::memory_order_relaxed);
  while (now > peak && !gPeak.compare_exchange_weak(peak, now)) {
  }
}
// Must run before the block is released, because malloc_usable_size reads the block's own
// bookkeeping.
void uncounted(void* p) {
  if (p) gHeap -= static_cast<std::int64_t>(malloc_usable_size(p));
}
}  // namespace

extern "C" {
void* malloc(std::size_t size) {
  void* p = __libc_malloc(size);
  counted(p);
  return p;
}
void* calloc(std::size_t count, std::size_t size) {
  void* p = __libc_calloc(count, size);
  counted(p);
  return p;
}
// The old block is taken off first, as it may be gone afterwards. A null answer with a size above
// 0 means that the call failed and the old block still stands, so it is counted again; with size 0
// it was freed and stays off.
void* realloc(void* old, std::size_t size) {
  uncounted(old);
  void* p = __libc_realloc(old, size);
  counted(p ? p : (size ? old : nullptr));
  return p;
}
void free(void* p) {
  uncounted(p);
  __libc_free(p);
}
void* memalign(std::size_t alignment, std::size_t size) {
  void* p = __libc_memalign(alignment, size);
  counted(p);
  return p;
}
void* aligned_alloc(std::size_t alignment, std::size_t size) { return memalign(alignment, size); }
int posix_memalign(void** out, std::size_t alignment, std::size_t size) {
  *out = memalign(alignment, size);
  return *out ? 0 : ENOMEM;
}
}

namespace {

std::string contexts(const std::string& values) {
  return SoapWire::envelope("<context:getContextListResponse><result>" + values +
                            "</result></context:getContextListResponse>");
}

using catalogue_replies::objects;

std::string repeated(const std::string& text, std::size_t count) {
  std::string out;
  out.reserve(text.size() * count);
  for (std::size_t i = 0; i < count; ++i) out += text;
  return out;
}

// Control is turned round here: produce receives the feed function and calls it with the pieces in
// order. The state in z carries over between the calls, so the pieces become one gzip stream.
std::string gzipBody(const std::function<void(const std::function<void(const std::string&)>&)>& produce) {
  z_stream z{};
  // Window bits of 31 are 15, the largest window, plus 16, which asks zlib for a gzip header and
  // trailer instead of its own.
  deflateInit2(&z, Z_DEFAULT_COMPRESSION, Z_DEFLATED, 31, 8, Z_DEFAULT_STRATEGY);
  std::string body;
  std::vector<char> out(1 << 20);
  // A call that fills the whole output buffer may have more to give, so deflate is called again
  // until room is left over; by then the piece is used up and its string can go.
  auto feed = [&](const std::string& data, int flush) {
    z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(data.data()));
    z.avail_in = static_cast<uInt>(data.size());
    do {
      z.next_out = reinterpret_cast<Bytef*>(out.data());
      z.avail_out = static_cast<uInt>(out.size());
      deflate(&z, flush);
      body.append(out.data(), out.size() - z.avail_out);
    } while (z.avail_out == 0);
  };
  produce([&](const std::string& piece) { feed(piece, Z_NO_FLUSH); });
  // Writes what deflate still holds back, and the gzip trailer. Without it the stream would stop
  // short.
  feed(std::string(), Z_FINISH);
  deflateEnd(&z);
  return body;
}

std::string httpGzip(const std::string& body) {
  return "HTTP/1.1 200 OK\r\nContent-Type: text/xml; charset=utf-8\r\nContent-Encoding: gzip\r\nContent-Length: " +
         std::to_string(body.size()) + "\r\nConnection: close\r\n\r\n" + body;
}

// The body made in pieces and gzipped as it is made, so that gigabytes never
// stand in memory.
std::string gzippedPieces(const std::string& head, const std::function<std::string(std::size_t)>& piece,
                          std::size_t pieces, const std::string& tail) {
  return httpGzip(gzipBody([&](const auto& feed) {
    feed(head);
    for (std::size_t i = 0; i < pieces; ++i) feed(piece(i));
    feed(tail);
  }));
}

std::string gzipped(const std::string& reply) { return httpGzip(SoapWire::compressed(reply, true)); }

// Each element declares the prefixes afresh, to namespaces named at random.
std::string nestedDeclarations(std::size_t depth, std::size_t prefixes) {
  // Each element is left open, so the next one nests in it. With 5,000 levels of 110 prefixes,
  // 550,000 declarations are open at once where the text ends.
  std::string open;
  std::uint32_t seed = 11;
  for (std::size_t d = 0; d < depth; ++d) {
    open += "<objectDetail";
    for (std::size_t p = 0; p < prefixes; ++p) {
      // The seed starts from a fixed value and wraps at 32 bits, so the names look random yet are
      // the same in each run.
      seed = seed * 1103515245 + 12345;
      open += " xmlns:p" + std::to_string(p) + "=\"urn:" + std::to_string(seed) + "\"";
    }
    open += "><status>OK</status>";
  }
  return open;
}

enum class Sent { plainAndGzipped, asMade };

struct Shape {
  const char* name;
  bool hostile;
  bool objectList;  // read as an object list, otherwise as a context list
  std::function<std::string()> make;
  Sent sent = Sent::plainAndGzipped;  // asMade: make gives the whole HTTP reply
};

// This array must stay above kRegistered: both are set up before main, in the order they are
// written, and kRegistered walks the array and keeps references into it.
const Shape kShapes[] = {
    // Hostile: records shared through references.
    {"update road: a 10 KB value shared 2,000 times, the object 100 times", true, true,
     [] {
       // The value stands once in full and 1,999 times as a reference, the object once and 99
       // times. Copied out, that is 2,000 x 100 x 10,000 characters, or 2 GB, from about 48 KB of
       // references and one 10 KB text.
       std::string shared = "<objectDetail id=\"o\"><status>OK</status><attributes id=\"v\"><attribID>A</attribID>"
                            "<attribValue>" + std::string(10000, 'v') + "</attribValue></attributes>" +
                            repeated("<attributes href=\"#v\"/>", 1999) + "</objectDetail>";
       return objects("<value objectType=\"Product\"><status>OK</status>" + shared +
                      repeated("<objectDetail href=\"#o\"/>", 99) + "</value>");
     }},
    {"one context shared 20,000 times", true, false,
     [] {
       // The 20,000 list entries all refer to one record, but readAndConvert works by entry, so
       // 20,000 separate details come out.
       return contexts("<value id=\"c\"><status>OK</status><id>DE</id><name>" + std::string(10, 'n') + "</name></value>" +
                       repeated("<value href=\"#c\"/>", 19999));
     }},
    // Hostile: inflating far beyond what was sent.
    {"a stored value inflating ~90 times", true, true,
     [] {
       // The @ marks where the pieces go: what stands before it is the head, what follows is the
       // tail. The search takes the first one, so the envelope must not hold an @ itself.
       const std::string reply = objects("<value><status>OK</status><name>@</name></value>");
       const std::size_t at = reply.find('@');
       std::uint32_t seed = 99;
       return gzippedPieces(reply.substr(0, at),
                            [&](std::size_t) {
                              std::string runs;
                              // Fills at least 1 MiB with runs of 40 to 239 letters. The parity of
                              // the length so far picks the letter, so a run of odd length
                              // switches between a and b and an even one carries on.
                              while (runs.size() < (1 << 20)) {
                                seed = seed * 1103515245 + 12345;
                                runs += std::string(40 + (seed >> 16) % 200, runs.size() % 2 ? 'a' : 'b');
                              }
                              return runs;
                            },
                            105, reply.substr(at + 1));
     },
     Sent::asMade},
    {"ten million empty records", true, true,
     [] {
       const std::string reply = objects("@");
       const std::size_t at = reply.find('@');
       // A hundred objects of 100,000 records each (the runtime's limit on a
       // list), written in a few ways at random, so that it packs as ordinary replies do.
       const char* forms[] = {"<attributes/>", "<attributes />", "<attributes></attributes>", "<attributes  />"};
       std::uint32_t seed = 3;
       return gzippedPieces(reply.substr(0, at),
                            [&](std::size_t) {
                              std::string records = "<value>";
                              for (int r = 0; r < 100000; ++r) {
                                seed = seed * 1103515245 + 12345;
                                // Two bits of the seed give 0 to 3, one of four spellings of the
                                // same empty element, so the records are equal and only the
                                // packing differs.
                                records += forms[(seed >> 16) & 3];
                              }
                              return records + "</value>";
                            },
                            100, reply.substr(at + 1));
     },
     Sent::asMade},
    {"a 1 GiB text value", true, true,
     [] {
       // 1,024 pieces of 1 MiB, all one letter. Deflate packs such text about a thousand to one,
       // so about 1 MB goes over the wire and heap_allowed_MB comes to roughly 256 + 64 = 320,
       // against 1,074 MB of text.
       const std::string reply = objects("<value><status>OK</status><name>@</name></value>");
       const std::size_t at = reply.find('@');
       return gzippedPieces(reply.substr(0, at), [](std::size_t) { return std::string(1 << 20, 'x'); }, 1024,
                            reply.substr(at + 1));
     },
     Sent::asMade},
    // Hostile: empty records, each made into objects and records.
    {"100,000 empty object details", true, true, [] { return objects(repeated("<value/>", 100000)); }},
    {"100,000 empty attribute values", true, true,
     [] { return objects("<value>" + repeated("<attributes/>", 100000) + "</value>"); }},
    {"100,000 one-letter attribute texts", true, true,
     [] { return objects("<value><attributes>" + repeated("<attribValue>x</attribValue>", 100000) + "</attributes></value>"); }},
    {"100,000 empty assets", true, true,
     [] { return objects("<value>" + repeated("<assets/>", 100000) + "</value>"); }},
    {"100,000 empty table cells", true, true,
     [] { return objects("<value><tables><rows>" + repeated("<cells/>", 100000) + "</rows></tables></value>"); }},
    {"100,000 empty cell references", true, true,
     [] { return objects("<value><tables><rows><cells>" + repeated("<references/>", 100000) + "</cells></rows></tables></value>"); }},
    {"100,000 empty page cells", true, true,
     [] { return objects("<value><pagePlan>" + repeated("<cells/>", 100000) + "</pagePlan></value>"); }},
    {"100,000 empty plan variants", true, true,
     [] { return objects("<value><pagePlan>" + repeated("<planVariants/>", 100000) + "</pagePlan></value>"); }},
    {"100,000 empty term values", true, true,
     [] { return objects("<value><attributes>" + repeated("<termValues/>", 100000) + "</attributes></value>"); }},
    {"100,000 empty attribute groups", true, true,
     [] { return objects("<value>" + repeated("<attributeGroupValues/>", 100000) + "</value>"); }},
    {"100,000 empty contexts", true, false, [] { return contexts(repeated("<value/>", 100000)); }},
    // Hostile: fresh names, which the runtime compares with every name met before.
    {"128 fresh valueless names on each of 1,250 elements", true, false,
     [] {
       std::string values;
       for (int e = 0; e < 1250; ++e) {
         values += "<value";
         // The number runs on across elements, so no name comes twice: element 0 has a0 to a127,
         // element 1 starts at a128, and the last name is a159999.
         for (int n = 0; n < 128; ++n) values += " a" + std::to_string(e * 128 + n);
         values += "><id>DE</id></value>";
       }
       return contexts(values);
     }},
    {"12,000 unknown elements each declaring a 2,000-character prefix", true, false,
     [] {
       std::string values = "<value>";
       // The number follows 2,000 equal letters, so comparing two prefixes letter by letter has to
       // pass the whole common part before it meets a difference.
       for (int e = 0; e < 12000; ++e)
         values += "<x xmlns:" + std::string(2000, 'p') + std::to_string(e) + "=\"urn:x\"/>";
       return contexts(values + "<id>DE</id></value>");
     }},
    // Hostile: CPU time per byte (a deep namespace stack walked by every element).
    {"5,000 nested declarations of 110 prefixes over 1,500,000 prefixed unknown elements", true, true,
     [] {
       // The prefix deep is declared on the outermost value, beneath the 550,000 nested
       // declarations, so a search from the innermost one outwards passes them all before it finds
       // it.
       const std::string reply = objects("<value xmlns:deep=\"urn:deep\"><status>OK</status>" +
                                         nestedDeclarations(5000, 110) + "@</value>");
       const std::size_t at = reply.find('@');
       std::uint32_t seed = 5;
       return gzippedPieces(reply.substr(0, at),
                            [&](std::size_t) {
                              std::string elements;
                              for (int e = 0; e < 20000; ++e) {
                                seed = seed * 1103515245 + 12345;
                                elements += "<deep:x" + std::to_string(seed >> 8) + "/>";
                              }
                              return elements;
                            },
                            75, reply.substr(at + 1));
     },
     Sent::asMade},
    // Ordinary.
    {"a 40 MB layout document inline", false, true,
     [] {
       std::string document;
       document.reserve(40000000);
       std::uint32_t seed = 7;
       // With 64 letters picked at random, a character carries 6 bits of its 8, so gzip can save
       // only about a quarter: some 30 MB are still sent.
       while (document.size() < 40000000) {
         seed = seed * 1103515245 + 12345;
         document += "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/"[(seed >> 16) & 63];
       }
       return objects("<value objectType=\"Product\"><status>OK</status><objectID>P-1</objectID><defaultTemplate>"
                      "<content>" + document + "</content></defaultTemplate></value>");
     }},
    {"2,000 products x 100 attributes x 100 characters", false, true, [] { return catalogue_replies::products(2000, 100, 100); }},
    {"50,000 products", false, true, [] { return catalogue_replies::products(50000, 5, 12); }},
    {"300 values with HTML in CDATA", false, false,
     [] {
       std::string values;
       for (int i = 0; i < 300; ++i) {
         values += "<value><id><![CDATA[<p><span class=\"d" + std::to_string(i) + "\" style=\"s\"";
         // These are 300 x 200 = 60,000 different names, but inside CDATA they are text and not
         // attributes. The three brackets further on do not end the section either, as a space
         // follows them.
         for (int a = 0; a < 200; ++a) values += " a" + std::to_string(i * 200 + a) + "=\"x\"";
         values += "><b>Rake</b></span> ]]] -- ?> </p>]]></id></value>";
       }
       return contexts(values);
     }},
    {"10,000 contexts, each declaring a fresh prefix for itself and its type", false, false,
     [] {
       std::string values;
       for (int i = 0; i < 10000; ++i) {
         const std::string prefix = "ns" + std::to_string(i);
         values += "<value xmlns:" + prefix + "=\"urn:ContextWS\" xsi:type=\"" + prefix +
                   ":ContextDetail\"><status>OK</status><id>C" + std::to_string(i) + "</id><name>Context " +
                   std::to_string(i) + "</name></value>";
       }
       return contexts(values);
     }},
    {"10,000 products, each declaring a fresh prefix, with an objectType", false, true,
     [] {
       std::string values;
       for (int i = 0; i < 10000; ++i)
         values += "<value xmlns:ns" + std::to_string(i) +
                   "=\"urn:ObjectRetrievalWS\" objectType=\"Product\"><status>OK</status><objectID>P-" +
                   std::to_string(i) + "</objectID><name>Garden spade " + std::to_string(i) + "</name></value>";
       return objects(values);
     }},
};

// Set by each readAndConvert call and read by readShape after its loop. Null when no bound was the
// cause, which readShape labels as a plain failure.
const char* gRefusedBy = nullptr;

// Read and converted; the status, and the bound that refused it.
int readAndConvert(const Shape& shape, const std::string& reply, bool raw) {
  if (shape.objectList) {
    // The decoded records belong to the binding's soap context, so they are converted before b
    // goes out of scope. wire is declared after b and is therefore destroyed first.
    ObjectRetrievalWSBinding b;
    SoapWire wire(b.soap);
    if (raw) wire.replyRaw(reply);
    else wire.reply(reply);
    obj__UserDetail user;
    obj__ObjectDetailRetrieverArray retrievers;
    obj__ObjectDetailArray* result = nullptr;
    const int status = b.getObjectList(&user, &retrievers, nullptr, result);
    gRefusedBy = zoltSoapRefusingBound(b.soap);
    std::vector<dtpObjectDetail> details;
    if (status == SOAP_OK && result) dtpObjectDetailConversion::convertObjectDetailList(result->value, details);
    benchmark::DoNotOptimize(details.data());
    return status;
  }
  ContextWSSoapBinding b;
  SoapWire wire(b.soap);
  if (raw) wire.replyRaw(reply);
  else wire.reply(reply);
  context__UserDetail user;
  context__ContextDetailArray* result = nullptr;
  const int status = b.getContextList(&user, result);
  gRefusedBy = zoltSoapRefusingBound(b.soap);
  std::vector<dtpContextDetail> details;
  if (status == SOAP_OK && result) {
    // Null entries are passed over. A record entered many times through references is converted
    // anew for each entry.
    for (const context__ContextDetail* entry : result->value)
      if (entry)
        details.emplace_back(dtpZOLTStringUtils::fromUTF8(entry->status),
                             dtpContextID(dtpZOLTStringUtils::fromUTF8(entry->id)),
                             dtpZOLTStringUtils::fromUTF8(entry->name));
  }
  benchmark::DoNotOptimize(details.data());
  return status;
}

// The body's bytes on the wire.
std::size_t wireBytes(const std::string& reply, bool raw) {
  // The 4 steps over the characters of the blank line: found at 120 in a reply of 1,124 bytes, it
  // leaves a body of 1,000.
  return raw ? reply.size() - reply.find("\r\n\r\n") - 4 : reply.size();
}

// CPU time of the whole process, its threads added up, so waiting is left out. Seconds are widened
// before the multiplication: 2 s and 5 ns give 2,000,000,005.
std::uint64_t cpuNs() {
  timespec t{};
  clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
  return static_cast<std::uint64_t>(t.tv_sec) * 1000000000u + static_cast<std::uint64_t>(t.tv_nsec);
}

void readShape(benchmark::State& state, const Shape& shape, bool gzip) {
  const bool bounded = state.range(0) != 0;
  const bool raw = gzip || shape.sent == Sent::asMade;
  // Made before the loop, so that neither the time nor the heap of making it is measured. An
  // asMade shape is packed already and is used as it is, whatever gzip says.
  const std::string reply = shape.sent == Sent::asMade ? shape.make() : gzip ? gzipped(shape.make()) : shape.make();
  if (!bounded) {
    // The bounds are not tied to one binding. They have to be lifted before readAndConvert makes
    // its own, and reset after the loop, or the benchmarks that follow would run without them.
    zoltSoapSetReplyBoundsForTesting(SIZE_MAX, SIZE_MAX, UINT64_MAX);
    zoltSoapSetReplyBudgetForTesting({UINT64_MAX / 4, 0, SIZE_MAX, SIZE_MAX / 4, 0});
  }
  int status = SOAP_OK;
  std::uint64_t cpu = 0;
  std::int64_t peak = 0;
  for (auto _ : state) {
    // The peak is brought down to the present level first. Otherwise the higher mark left by
    // building the reply would be reported as the reader's.
    gPeak = gHeap.load();
    const std::int64_t before = gHeap;
    const std::uint64_t cpuBefore = cpuNs();
    status = readAndConvert(shape, reply, raw);
    cpu = cpuNs() - cpuBefore;
    peak = gPeak - before;
  }
  zoltSoapResetReplyBoundsForTesting();
  const double wire = static_cast<double>(wireBytes(reply, raw));
  state.counters["refused"] = status == SOAP_OK ? 0 : 1;
  state.counters["wire_MB"] = wire / 1e6;
  state.counters["cpu_s"] = static_cast<double>(cpu) / 1e9;
  // An allowance of 5 s plus 1 s for each MB sent, so 40 MB allow 45 s. It is only printed beside
  // cpu_s; nothing here stops or fails at it.
  state.counters["cpu_allowed_s"] = 5 + wire / 1e6;
  state.counters["heap_MB"] = static_cast<double>(peak) / 1e6;
  state.counters["heap_allowed_MB"] = 256 + 64 * wire / 1e6;
  if (status != SOAP_OK) state.SetLabel(gRefusedBy ? std::string("refused by ") + gRefusedBy : "failed");
}

const int kRegistered = [] {
  for (const Shape& shape : kShapes) {
    for (bool gzip : {false, true}) {
      if (gzip && shape.sent == Sent::asMade) continue;
      std::string name = std::string(shape.hostile ? "hostile: " : "ordinary: ") + shape.name;
      if (shape.sent == Sent::plainAndGzipped) name += gzip ? ", gzipped" : ", plain";
      else name += ", gzipped";
      // shape is held by reference, which works because it lies in the static table; gzip is a
      // loop variable and must be copied.
      auto* b = benchmark::RegisterBenchmark(name.c_str(), [&shape, gzip](benchmark::State& state) {
        readShape(state, shape, gzip);
      });
      b->ArgName("bounded")->Arg(1);
      // Without the bounds the hostile ones that refer, inflate or walk a deep
      // namespace stack take minutes and gigabytes.
      const std::string named = shape.name;
      // The choice hangs on words in the shape's name: renaming one of these so that it loses its
      // word adds the unbounded run for it, and a new costly shape needs one of the words to be
      // spared it.
      bool long_ = false;
      for (const char* dear : {"shared", "inflating", "million", "GiB", "nested declarations"})
        long_ = long_ || named.find(dear) != std::string::npos;
      if (!shape.hostile || !long_) b->Arg(0);
      // readShape keeps the figures of its last pass only, so a single pass makes them the figures
      // of the whole run.
      b->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();
    }
  }
  return 0;
}();

}  // namespace

namespace {

// --- what the budget costs a small reply -------------------------------------
// A context list of three, read over and over: with the budget, and with the
// context's hooks put back to the runtime's own (no budget at all); on the
// heap as it stands, and on a heap fragmented into two million free chunks
// (where a look at the whole heap's count would walk them all).

std::vector<void*>& fragments() {
  static std::vector<void*> blocks;
  return blocks;
}

// Makes 4,000,000 blocks of 32, 48, 64, 80 or 96 bytes and frees every other one. The kept
// neighbours stop the 2,000,000 holes from merging. The list lives until the program ends, so the
// heap stays fragmented and a later call returns at once.
void fragmentHeap() {
  if (!fragments().empty()) return;
  std::vector<void*>& blocks = fragments();
  blocks.reserve(4000000);
  for (int i = 0; i < 4000000; ++i) blocks.push_back(std::malloc(32 + (i % 5) * 16));
  for (std::size_t i = 0; i < blocks.size(); i += 2) {
    std::free(blocks[i]);
    blocks[i] = nullptr;
  }
}

void smallReply(benchmark::State& state) {
  const bool budget = state.range(0) != 0;
  if (state.range(1) != 0) fragmentHeap();
  // The last name is split into two literals because an a directly after the escape \xA7 would be
  // read as another hex digit.
  const std::string reply = contexts(
      "<value><status>OK</status><id>DE</id><name>Deutsch</name></value><value><status>OK</status><id>EN</id>"
      "<name>English</name></value><value><status>OK</status><id>FR</id><name>Fran\xC3\xA7" "ais</name></value>");
  // A fresh context supplies the runtime's default hooks. They are copied, not set to null, since
  // fparse has a default function of its own.
  struct soap* plain = soap_new();
  for (auto _ : state) {
    ContextWSSoapBinding b;
    if (!budget) {
      b.soap->fprepareinitrecv = plain->fprepareinitrecv;
      b.soap->fpreparerecv = plain->fpreparerecv;
      b.soap->fparse = plain->fparse;
      b.soap->feltbegin = plain->feltbegin;
      b.soap->fpreparefinalrecv = plain->fpreparefinalrecv;
    }
    SoapWire wire(b.soap);
    wire.reply(reply);
    context__UserDetail user;
    context__ContextDetailArray* result = nullptr;
    if (b.getContextList(&user, result) != SOAP_OK || !result || result->value.size() != 3)
      state.SkipWithError("not read");
  }
  soap_free(plain);
}
// The pairs without fragmentation come first, since fragmentHeap is not undone.
BENCHMARK(smallReply)->ArgNames({"budget", "fragmented"})->Args({0, 0})->Args({1, 0})->Args({0, 1})->Args({1, 1});

}  // namespace

namespace {
// What one look at the whole heap's count costs on the same heaps (the budget
// used to take five a reply).
void heapCountRead(benchmark::State& state) {
  if (state.range(0) != 0) fragmentHeap();
  // mallinfo2 visits free chunks to add them up, so its cost grows with the number of holes and
  // not with the bytes in use.
  for (auto _ : state) benchmark::DoNotOptimize(mallinfo2().uordblks);
}
BENCHMARK(heapCountRead)->ArgName("fragmented")->Arg(0)->Arg(1);
}  // namespace
