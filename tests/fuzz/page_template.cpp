// Page templates built from what a document holds (frame IDs, layer names,
// geometry) and written as PageTemplate XML: every node and its texts read
// back from what was written.
#include <cstdlib>
#include <cstring>

#include "FuzzSetup.h"
#include "dtpPageTemplateNode.h"
#include "dtpXMLElement.h"

namespace {

struct Input {
  const std::uint8_t* data;
  std::size_t size;
  std::size_t at = 0;

  std::uint8_t byte() { return at < size ? data[at++] : 0; }
  double number() {
    double value = 0;
    if (size - at >= sizeof value) {
      std::memcpy(&value, data + at, sizeof value);
      at += sizeof value;
    }
    return value;
  }
  std::wstring text() {
    const std::size_t length = byte() % 16;
    const std::size_t n = length < size - at ? length : size - at;
    std::wstring out = zfuzz::wideText(data + at, n);
    at += n;
    return out;
  }
};

std::size_t build(Input& in, dtpPageTemplateNode& node, unsigned depth) {
  node.x = in.number();
  node.y = in.number();
  node.width = in.number();
  node.height = in.number();
  node.containerType = in.byte() % 9;
  node.orderKey = in.byte() % 4;
  node.id = in.text();
  node.layer = in.text();
  std::size_t count = 1;
  const unsigned children = depth < 4 ? in.byte() % 4 : 0;
  for (unsigned i = 0; i < children && in.at < in.size; ++i) {
    dtpPageTemplateNode child;
    child.kind = in.byte() % 2 ? dtpPageTemplateNode::kGroup : dtpPageTemplateNode::kContainer;
    count += build(in, child, depth + 1);
    node.children.push_back(std::move(child));
  }
  return count;
}

std::size_t countAndCheck(const dtpPageTemplateNode& node, const dtpXMLElement& element) {
  if (element.getAttributeRef(L"Id") != node.id) std::abort();
  if (node.kind == dtpPageTemplateNode::kContainer && element.getAttributeRef(L"layer") != node.layer) std::abort();
  if (element.children.size() != node.children.size()) std::abort();
  std::size_t count = 1;
  for (std::size_t i = 0; i < node.children.size(); ++i) count += countAndCheck(node.children[i], element.children[i]);
  return count;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  zfuzz::environment();
  Input in{data, size};
  dtpPageTemplateNode page;
  page.pagesInSpread = in.byte();
  page.spreadIndex = in.byte();
  const std::size_t count = build(in, page, 0);
  page.sortTree();
  dtpXMLElement read;
  read.parseTree(page.toXML());
  if (countAndCheck(page, read) != count) std::abort();
  zfuzz::endInput();
  return 0;
}
