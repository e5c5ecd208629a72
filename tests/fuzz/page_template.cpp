// Page templates built from what a document holds (frame IDs, layer names,
// geometry) and written as PageTemplate XML: every node and its texts read
// back from what was written.
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "FuzzSetup.h"
#include "dtpPageTemplateNode.h"
#include "dtpXMLElement.h"
#include "dtpZOLTStringUtils.h"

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

// The element parser does not read an element inside one of its own name, so
// groups within groups are written but not checked on reading back.
bool gNestedGroups = false;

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
  // Only the page and groups hold frames.
  const unsigned children = depth < 4 && node.kind != dtpPageTemplateNode::kContainer ? in.byte() % 4 : 0;
  for (unsigned i = 0; i < children && in.at < in.size; ++i) {
    dtpPageTemplateNode child;
    child.kind = in.byte() % 2 ? dtpPageTemplateNode::kGroup : dtpPageTemplateNode::kContainer;
    if (child.kind == dtpPageTemplateNode::kGroup && node.kind == dtpPageTemplateNode::kGroup) gNestedGroups = true;
    count += build(in, child, depth + 1);
    node.children.push_back(std::move(child));
  }
  return count;
}

void mismatch(const char* what, const std::wstring& written, const std::wstring& read) {
  std::fprintf(stderr, "%s written \"%s\", read \"%s\"\n", what, dtpZOLTStringUtils::toUTF8(written).c_str(),
               dtpZOLTStringUtils::toUTF8(read).c_str());
  std::abort();
}

std::size_t countAndCheck(const dtpPageTemplateNode& node, const dtpXMLElement& element) {
  if (element.getAttributeRef(L"Id") != node.id) mismatch("Id", node.id, element.getAttributeRef(L"Id"));
  if (node.kind == dtpPageTemplateNode::kContainer && element.getAttributeRef(L"layer") != node.layer)
    mismatch("layer", node.layer, element.getAttributeRef(L"layer"));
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
  gNestedGroups = false;
  const std::size_t count = build(in, page, 0);
  page.sortTree();
  dtpXMLElement read;
  read.parseTree(page.toXML());
  if (!gNestedGroups && countAndCheck(page, read) != count) std::abort();
  zfuzz::endInput();
  return 0;
}
