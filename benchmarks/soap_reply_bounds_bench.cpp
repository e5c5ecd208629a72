// Time the SOAP runtime takes over hostile and ordinary replies, read through
// a binding from the wire seam: with the reply bounds, and with the bounds
// lifted (what the runtime alone would spend; minutes for the hostile ones).
// Counters: whether the reply was refused, its size plain and gzipped.
#include <benchmark/benchmark.h>
#include <algorithm>
#include <chrono>
#include <ctime>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include <zlib.h>

#include "ContextWSSoapBinding.h"
#include "ObjectRetrievalWSBinding.h"
#include "SoapContextLimits.h"
#include "SoapWire.h"

namespace {

std::string contexts(const std::string& values) {
  return SoapWire::envelope("<context:getContextListResponse><result>" + values +
                            "</result></context:getContextListResponse>");
}

std::string objects(const std::string& values) {
  return SoapWire::envelope("<obj:getObjectListResponse><result>" + values + "</result></obj:getObjectListResponse>");
}

// Names n0..n(count-1) after the prefix, each with the value or valueless.
std::string names(const std::string& prefix, std::size_t first, std::size_t count, const char* value) {
  std::string text;
  for (std::size_t i = first; i < first + count; ++i) {
    text += ' ' + prefix + std::to_string(i);
    if (value) text += std::string("=\"") + value + '"';
  }
  return text;
}

// Elements that each bring `each` fresh names.
std::string freshNames(std::size_t elements, std::size_t each, const std::string& prefix, const char* value) {
  std::string values;
  for (std::size_t e = 0; e < elements; ++e)
    values += "<value" + names(prefix, e * each, each, value) + "><id>DE</id></value>";
  return values;
}

const std::string kLongPrefix(2000, 'p');

std::string repeated(const std::string& text, std::size_t count) {
  std::string out;
  out.reserve(text.size() * count);
  for (std::size_t i = 0; i < count; ++i) out += text;
  return out;
}

// An HTTP reply whose gzipped body is head, `count` times the filler, tail:
// compressed as it is made, so that gigabytes never stand in memory.
std::string gzippedReply(const std::string& head, char filler, std::size_t count, const std::string& tail) {
  z_stream z{};
  deflateInit2(&z, Z_BEST_COMPRESSION, Z_DEFLATED, 31, 8, Z_DEFAULT_STRATEGY);
  std::string body;
  std::vector<char> out(1 << 20);
  auto feed = [&](const char* data, std::size_t size, int flush) {
    z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(data));
    z.avail_in = static_cast<uInt>(size);
    do {
      z.next_out = reinterpret_cast<Bytef*>(out.data());
      z.avail_out = static_cast<uInt>(out.size());
      deflate(&z, flush);
      body.append(out.data(), out.size() - z.avail_out);
    } while (z.avail_out == 0);
  };
  feed(head.data(), head.size(), Z_NO_FLUSH);
  const std::string chunk(1 << 20, filler);
  for (std::size_t left = count; left; left -= std::min(left, chunk.size()))
    feed(chunk.data(), std::min(left, chunk.size()), Z_NO_FLUSH);
  feed(tail.data(), tail.size(), Z_FINISH);
  deflateEnd(&z);
  return "HTTP/1.1 200 OK\r\nContent-Type: text/xml; charset=utf-8\r\nContent-Encoding: gzip\r\nContent-Length: " +
         std::to_string(body.size()) + "\r\nConnection: close\r\n\r\n" + body;
}

// The reply gzipped whole, as an HTTP reply.
std::string gzipped(const std::string& reply) {
  const std::string body = SoapWire::compressed(reply, true);
  return "HTTP/1.1 200 OK\r\nContent-Type: text/xml; charset=utf-8\r\nContent-Encoding: gzip\r\nContent-Length: " +
         std::to_string(body.size()) + "\r\nConnection: close\r\n\r\n" + body;
}

std::string collidingValues(const char* form) {
  std::string values;
  for (const std::string& id : SoapWire::collidingIds(10000, 1000)) {
    std::string element = form;
    values += element.replace(element.find("%s"), 2, id);
  }
  return contexts(values);
}

std::string nestedDeclarations(std::size_t depth, std::size_t prefixes, const std::string& bottom) {
  std::string open, close;
  for (std::size_t d = 0; d < depth; ++d) {
    open += "<objectDetail";
    for (std::size_t p = 0; p < prefixes; ++p)
      open += " xmlns:p" + std::to_string(p) + "=\"urn:p" + std::to_string(p) + "\"";
    open += "><status>OK</status>";
    close += "</objectDetail>";
  }
  return open + bottom + close;
}

struct Shape {
  const char* name;
  bool objectList;  // read as an object list, otherwise as a context list
  std::function<std::string()> make;
  bool raw = false;  // make gives the whole HTTP reply
};

const Shape kShapes[] = {
    // Hostile.
    {"valueless 160,000 names on one element", false,
     [] { return contexts("<value" + names("a", 0, 160000, nullptr) + "><id>DE</id></value>"); }},
    {"valueless 128 fresh names on each of 1,250 elements", false,
     [] { return contexts(freshNames(1250, 128, "a", nullptr)); }},
    {"2,000-char shared prefix, 127 names on each of 172 elements", false,
     [] { return contexts(freshNames(172, 127, kLongPrefix, "1")); }},
    {"12,000 elements each declaring a 2,000-char prefix", false,
     [] { return contexts(freshNames(12000, 1, "xmlns:" + kLongPrefix, "urn:ContextWS")); }},
    {"short fresh names, 100 on each of 2,000 elements", false,
     [] { return contexts(freshNames(2000, 100, "a", "1")); }},
    {"a fresh name on each of 20,000 elements", false,
     [] { return contexts(freshNames(20000, 1, "ns", "urn:ContextWS")); }},
    {"10,000 fresh names, then 1,000,000 empty elements", false,
     [] {
       std::string empty;
       for (int i = 0; i < 1000000; ++i) empty += "<x/>";
       return contexts(freshNames(100, 100, "a", "1") + "<value>" + empty + "<id>DE</id></value>");
     }},
    {"10,000 values with colliding 1,000-character ids", false,
     [] { return collidingValues("<value id=\"%s\"><id>DE</id></value>"); }},
    {"10,000 values with colliding 1,000-character ids, gzipped", false,
     [] { return gzipped(collidingValues("<value id=\"%s\"><id>DE</id></value>")); }, true},
    {"10,000 references to undefined colliding ids", false, [] { return collidingValues("<value href=\"#%s\"/>"); }},
    {"10,000 references to undefined colliding ids, gzipped", false,
     [] { return gzipped(collidingValues("<value href=\"#%s\"/>")); }, true},
    {"5,000 nested declarations of 110 prefixes, 10,000 prefixed unknown elements at the bottom", true,
     [] {
       return objects("<value xmlns:deep=\"urn:deep\"><status>OK</status>" +
                      nestedDeclarations(5000, 110, repeated("<deep:x/>", 10000)) + "</value>");
     }},
    {"5,000 nested declarations of 110 prefixes, 10,000 prefixed unknown elements at the bottom, gzipped", true,
     [] {
       return gzipped(objects("<value xmlns:deep=\"urn:deep\"><status>OK</status>" +
                              nestedDeclarations(5000, 110, repeated("<deep:x/>", 10000)) + "</value>"));
     },
     true},
    {"1,000,000 unknown elements under 441 long declarations", true,
     [] {
       // Four nested elements of at most 111 declarations each.
       std::string open, close;
       for (int p = 0; p < 441; ++p) {
         if (p % 111 == 0) {
           if (p) open += "><status>OK</status>";
           open += "<objectDetail";
           close += "</objectDetail>";
         }
         open += " xmlns:q" + std::to_string(p) + "=\"urn:" + std::string(1000, 'n') + std::to_string(p) + "\"";
       }
       return objects("<value><status>OK</status>" + open + "><status>OK</status>" + repeated("<x/>", 1000000) + close +
                      "</value>");
     }},
    {"2,000 MiB of text gzipped", true,
     [] {
       const std::string reply = objects("<value><status>OK</status><name>@</name></value>");
       const std::size_t at = reply.find('@');
       return gzippedReply(reply.substr(0, at), 'x', std::size_t{2000} << 20, reply.substr(at + 1));
     },
     true},
    {"a 1 GiB text value gzipped", true,
     [] {
       const std::string reply = objects("<value><status>OK</status><name>@</name></value>");
       const std::size_t at = reply.find('@');
       return gzippedReply(reply.substr(0, at), 'x', std::size_t{1} << 30, reply.substr(at + 1));
     },
     true},
    // Ordinary.
    {"a 40 MiB document inline", true,
     [] {
       return objects("<value objectType=\"Product\"><status>OK</status><objectID>P-1</objectID><name>" +
                      std::string(std::size_t{40} << 20, 'x') + "</name></value>");
     }},
    {"2,000 products x 100 attributes x 100 characters", true,
     [] {
       std::string values;
       const std::string text(100, 'v');
       for (int p = 0; p < 2000; ++p) {
         values += "<value objectType=\"Product\"><objectID>P-" + std::to_string(p) + "</objectID>";
         for (int a = 0; a < 100; ++a)
           values += "<attributes><attribID>A" + std::to_string(a) + "</attribID><attribValue>" + text +
                     "</attribValue></attributes>";
         values += "</value>";
       }
       return objects(values);
     }},
    {"50,000 products", true,
     [] {
       std::string values;
       for (int p = 0; p < 50000; ++p) {
         values += "<value objectType=\"Product\"><status>OK</status><objectID>P-" + std::to_string(p) +
                   "</objectID><name>Garden spade " + std::to_string(p) + "</name>";
         for (int a = 0; a < 5; ++a)
           values += "<attributes><attribID>A" + std::to_string(a) + "</attribID><attribValue>value " +
                     std::to_string(p * 5 + a) + "</attribValue></attributes>";
         values += "</value>";
       }
       return objects(values);
     }},
    {"a fresh xmlns prefix on each of 10,000 elements", false,
     [] { return contexts(freshNames(10000, 1, "xmlns:ns", "urn:ContextWS")); }},
    {"300 values with HTML in CDATA", false,
     [] {
       std::string values;
       for (int i = 0; i < 300; ++i)
         values += "<value><id><![CDATA[<p><span class=\"d" + std::to_string(i) + "\" style=\"s\"" +
                   names("a", i * 200, 200, "x") + "><b>Rake</b></span> ]]] -- ?> </p>]]></id></value>";
       return contexts(values);
     }},
};

int read(const Shape& shape, const std::string& reply) {
  if (shape.objectList) {
    ObjectRetrievalWSBinding b;
    SoapWire wire(b.soap);
    if (shape.raw) wire.replyRaw(reply);
    else wire.reply(reply);
    obj__UserDetail user;
    obj__ObjectDetailRetrieverArray retrievers;
    obj__ObjectDetailArray* result = nullptr;
    return b.getObjectList(&user, &retrievers, nullptr, result);
  }
  ContextWSSoapBinding b;
  SoapWire wire(b.soap);
  if (shape.raw) wire.replyRaw(reply);
  else wire.reply(reply);
  context__UserDetail user;
  context__ContextDetailArray* result = nullptr;
  return b.getContextList(&user, result);
}

void readShape(benchmark::State& state, const Shape& shape) {
  const bool bounded = state.range(0) != 0;
  const std::string reply = shape.make();
  if (!bounded) {
    zoltSoapSetReplyBoundsForTesting(SIZE_MAX, SIZE_MAX, UINT64_MAX);
    zoltSoapSetReplyBudgetForTesting({UINT64_MAX / 2, 0, SIZE_MAX, SIZE_MAX / 2, 0});
  }
  int status = SOAP_OK;
  const std::clock_t cpuBefore = std::clock();
  for (auto _ : state) status = read(shape, reply);
  zoltSoapResetReplyBoundsForTesting();
  state.counters["refused"] = status == SOAP_OK ? 0 : 1;
  state.counters["MB"] = static_cast<double>(reply.size()) / 1e6;
  if (!shape.raw) state.counters["gzip_KB"] = static_cast<double>(SoapWire::compressed(reply, true).size()) / 1e3;
  // What the read cost in CPU time, besides the real time.
  state.counters["cpu_s"] = static_cast<double>(std::clock() - cpuBefore) / CLOCKS_PER_SEC;
}

const int kRegistered = [] {
  for (const Shape& shape : kShapes)
    benchmark::RegisterBenchmark(shape.name, readShape, shape)
        ->ArgName("bounded")
        ->Arg(1)
        ->Arg(0)
        ->Iterations(1)
        ->Unit(benchmark::kMillisecond)
        ->UseRealTime();
  return 0;
}();

}  // namespace
