// The stand-in host's document file: any file opens as a document or not at
// all, and an opened document saves, opens again and saves to the same text.
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>

#include "FuzzSetup.h"
#include "IDocument.h"

namespace {

std::string readFile(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::filesystem::path& root = zfuzz::environment();
  const std::filesystem::path input = root / "input.zdoc", first = root / "first.zdoc", second = root / "second.zdoc";
  zfuzz::writeFile(input, zfuzz::bytes(data, size));
  UIDRef document;
  if (zhost::Documents::open(input.string(), &document) != kSuccess) {
    zfuzz::endInput();
    return 0;
  }
  if (zhost::Documents::save(document.GetDataBase(), first.string()) != kSuccess) std::abort();
  zhost::Documents::close(document.GetDataBase());

  UIDRef again;
  if (zhost::Documents::open(first.string(), &again) != kSuccess) std::abort();
  if (zhost::Documents::save(again.GetDataBase(), second.string()) != kSuccess) std::abort();
  zhost::Documents::close(again.GetDataBase());
  const std::string saved = readFile(first), resaved = readFile(second);
  if (saved != resaved) {
    std::fprintf(stderr, "saved:\n%s\nsaved again:\n%s\n", saved.c_str(), resaved.c_str());
    std::abort();
  }
  zfuzz::endInput();
  return 0;
}
