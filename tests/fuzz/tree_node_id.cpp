// A tree node ID read from a stored stream: any tokens read into a path no
// longer than the record, and what was read writes and reads back the same.
#include <cstdlib>

#include "FuzzSetup.h"
#include "IPMStream.h"
#include "indesign/uiCode/trees/inZOLTUIIntNodeID.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  zfuzz::environment();
  // The stream's text form when the input is one, else each byte an integer token.
  std::vector<zhost::TokenStream::Token> tokens;
  if (!zhost::TokenStream::fromText(zfuzz::bytes(data, size), tokens)) {
    tokens.clear();
    for (std::size_t i = 0; i < size; ++i) tokens.push_back({'i', std::int64_t(std::int8_t(data[i])), 0, {}});
  }
  auto in = zhost::TokenStream::reader(tokens);
  inZOLTUIIntNodeID node(7, dtpIntPath({1, 2}));
  node.Read(&in);
  if (node.getPath().size() > tokens.size()) std::abort();
  auto out = zhost::TokenStream::writer();
  node.Write(&out);
  auto back = zhost::TokenStream::reader(out.tokens());
  inZOLTUIIntNodeID again(7, dtpIntPath());
  again.Read(&back);
  if (again.getPath() != node.getPath() || back.HasError()) std::abort();
  zfuzz::endInput();
  return 0;
}
