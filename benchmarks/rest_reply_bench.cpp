// Collecting a REST reply as libcurl hands it over: pieces of 16 KB (its
// largest write) appended to the caller's vector, for replies of 16, 64 and
// 256 MB. The time should grow with the reply, not with its square.
#include <benchmark/benchmark.h>

#include <vector>

#include "dtpCurlWrapper.h"

namespace {

constexpr std::size_t kPiece = 16 * 1024;

void collectReply(benchmark::State& state) {
  const std::size_t total = static_cast<std::size_t>(state.range(0)) << 20;
  std::vector<char> piece(kPiece, 'x');
  for (auto _ : state) {
    std::vector<unsigned char> reply;
    for (std::size_t done = 0; done < total; done += kPiece)
      dtpCurlWrapper::appendToBuffer(piece.data(), 1, kPiece, &reply);
    benchmark::DoNotOptimize(reply.data());
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * static_cast<std::int64_t>(total));
}

}  // namespace

BENCHMARK(collectReply)->Arg(16)->Arg(64)->Arg(256)->Unit(benchmark::kMillisecond);
