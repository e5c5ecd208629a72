// Time the SOAP runtime takes over hostile and ordinary replies, read through
// a binding from the wire seam: with the reply bounds, and with the bounds
// lifted (what the runtime alone would spend; minutes for the hostile ones).
// Counters: whether the reply was refused, its size plain and gzipped.
#include <benchmark/benchmark.h>
#include <chrono>
#include <cstdint>
#include <functional>
#include <string>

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

struct Shape {
  const char* name;
  bool objectList;  // read as an object list, otherwise as a context list
  std::function<std::string()> make;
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
    wire.reply(reply);
    obj__UserDetail user;
    obj__ObjectDetailRetrieverArray retrievers;
    obj__ObjectDetailArray* result = nullptr;
    return b.getObjectList(&user, &retrievers, nullptr, result);
  }
  ContextWSSoapBinding b;
  SoapWire wire(b.soap);
  wire.reply(reply);
  context__UserDetail user;
  context__ContextDetailArray* result = nullptr;
  return b.getContextList(&user, result);
}

void readShape(benchmark::State& state, const Shape& shape) {
  const bool bounded = state.range(0) != 0;
  const std::string reply = shape.make();
  if (!bounded) zoltSoapSetReplyBoundsForTesting(SIZE_MAX, SIZE_MAX, UINT64_MAX);
  int status = SOAP_OK;
  for (auto _ : state) status = read(shape, reply);
  zoltSoapResetReplyBoundsForTesting();
  state.counters["refused"] = status == SOAP_OK ? 0 : 1;
  state.counters["MB"] = static_cast<double>(reply.size()) / 1e6;
  state.counters["gzip_KB"] = static_cast<double>(SoapWire::compressed(reply, true).size()) / 1e3;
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
