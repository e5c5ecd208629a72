/*
 * Sets up a new document for a test and turns the state of its text model into strings and number
 * pairs that can be compared in one assertion. Frames go on the layer that SetUp finds, and the
 * helpers that take a frame go through its story, so they report on the whole story. A separate
 * in-memory stream keeps what is written to it for inspection.
 */
#pragma once
// A document with text frames on its first spread, for the text model tests.

#include <string>
#include <vector>

#include "../host/LayoutFixture.h"
#include "ITextAttributes.h"
#include "ITextFrame.h"
#include "ITextModel.h"
#include "ITextModelCmds.h"
#include "ITaggedText.h"
#include "IWaxStrand.h"

namespace textfixture {
using layoutfixture::query;

class TextTest : public layoutfixture::FolderTest {
 protected:
  // A derived fixture has to call this before it makes frames, because frame() puts them on the
  // layer set here.
  void SetUp() override {
    FolderTest::SetUp();
    doc.ref = zhost::Documents::newDocument("text");
    layer = doc.spreadLayer(doc.spread(0), 0);
  }
  // A frame in the spread's (= the pasteboard's) coordinates.
  UIDRef frame(const PMRect& bounds, const TextFrameOptions& options = {}) {
    return zhost::Text::createTextFrame(layer, bounds, options);
  }
  static InterfacePtr<ITextModel> model(const UIDRef& frame) { return query<ITextModel>(zhost::Text::story(frame)); }
  static std::string text(const UIDRef& frame) { return zhost::Text::text(zhost::Text::story(frame)); }
  // Each composed line as "start+span@x,y" (origin in pasteboard coordinates).
  static std::vector<std::string> lines(const UIDRef& frame) {
    std::vector<std::string> out;
    InterfacePtr<IWaxStrand> wax(zhost::Text::story(frame), PMIID(IWaxStrand::kDefaultIID));
    // The caller owns the new iterator, so the unique_ptr deletes it.
    std::unique_ptr<IWaxIterator> it(wax->NewWaxLineIterator());
    for (const IWaxLine* l = it->GetNthWaxLine(0); l; l = it->GetNextWaxLine()) {
      // The line's own origin, sent through its transform, gives its place on the pasteboard.
      PMPoint o = l->GetTransform().Transform(PMPoint(0, 0));
      // The casts to int cut fractions off toward zero, so 12.7 is shown as 12.
      out.push_back(std::to_string(l->TextOrigin()) + "+" + std::to_string(l->GetTextSpan()) + "@" +
                    std::to_string(int(double(o.X()))) + "," + std::to_string(int(double(o.Y()))));
    }
    return out;
  }
  // Text start and span of every frame-list column.
  static std::vector<std::pair<int32, int32>> columns(const UIDRef& frame) {
    std::vector<std::pair<int32, int32>> out;
    // The list belongs to the story's model, not to the frame passed in.
    InterfacePtr<IFrameList> list(model(frame)->QueryFrameList());
    for (int32 i = 0; i < list->GetFrameCount(); ++i) {
      InterfacePtr<ITextFrameColumn> c(list->QueryNthFrame(i));
      out.push_back({c->TextStart(), c->TextSpan()});
    }
    return out;
  }
  static ErrorCode run(ICommand* cmd) { return layoutfixture::run(cmd); }
  static InterfacePtr<ITextModelCmds> cmds(const UIDRef& frame) { return query<ITextModelCmds>(zhost::Text::story(frame)); }
  static std::shared_ptr<WideString> wide(const std::string& utf8) { return std::make_shared<WideString>(utf8.c_str()); }

  layoutfixture::Doc doc;
  UIDRef layer;
};

// Collects the bytes a stream writes.
class Bytes final : public IXferBytes {
 public:
  uint32 Read(void*, uint32) override { return 0; }
  // Reports the full count, so the writer sees a complete write.
  uint32 Write(void* data, uint32 count) override {
    bytes.insert(bytes.end(), static_cast<unsigned char*>(data), static_cast<unsigned char*>(data) + count);
    return count;
  }
  // Moves nothing: a later Write still appends, so a stream that goes back to patch earlier bytes
  // would not show them patched.
  uint32 Seek(int32, int32) override { return 0; }
  void Flush() override {}
  int32 GetStreamState() override { return 0; }
  void SetEndOfStream() override {}
  std::vector<unsigned char> bytes;
};
}  // namespace textfixture
