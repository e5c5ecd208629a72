#pragma once
// Documents with text frames on the first spread (whose coordinates are the
// pasteboard's) for the host text helpers, with the helpers' log categories
// written to one file. Figures follow the stand-in's composer: every character
// advances 6 points, every line is 12 points high.

#include <memory>
#include <string>

#include "../support/LogFileTestFixture.h"
#include "../support/PageItemDocument.h"
#include "CmdUtils.h"
#include "HostTesting.h"
#include "IDocument.h"
#include "ITextAttributes.h"
#include "ITextFrame.h"
#include "ITextModel.h"
#include "InterfacePtr.h"
#include "inZOLTPageItemTextHelper.h"

inline TextFrameOptions textColumns(int32 count, double gutter) {
  TextFrameOptions options;
  options.columns = count;
  options.gutter = gutter;
  return options;
}

class TextHelperTest : public LogFileTest {
 protected:
  TextHelperTest()
      : LogFileTest("zolttexthelper", "text",
                    {{"inZOLTPageItemTextHelper", "debug"},
                     {"inZOLTPageItemBaseTextHelper", "debug"},
                     {"inZOLTTextIteratorTextHelperAdaptor", "debug"},
                     {"inZOLTTextIterator", "debug"},
                     {"wax", "debug"}}) {}

  void SetUp() override {
    LogFileTest::SetUp();
    doc = std::make_unique<PageItemDocument>("text");
  }
  void TearDown() override {
    doc.reset();
    LogFileTest::TearDown();
  }

  // A text frame holding the text (the story's final return comes on its own).
  UIDRef textFrame(const PMRect& bounds, const std::string& text = "", const TextFrameOptions& options = {}) {
    UIDRef frame = zhost::Text::createTextFrame(doc->spreadLayer(), bounds, options);
    if (!text.empty()) zhost::Text::insert(zhost::Text::story(frame), 0, text);
    return frame;
  }
  static UIDRef story(const UIDRef& frame) { return zhost::Text::story(frame); }
  // The story's text without its final return.
  static std::string text(const UIDRef& frame) {
    std::string all = zhost::Text::text(story(frame));
    return all.empty() ? all : all.substr(0, all.size() - 1);
  }
  static PMRect bounds(const UIDRef& item) { return zhost::Layout::pasteboardBounds(item); }
  static double height(const UIDRef& item) { return bounds(item).Bottom() - bounds(item).Top(); }
  static int32 undoCount() { return zhost::CommandProcessor::undoCount(); }
  static void undo() { zhost::CommandProcessor::undo(); }
  bool logged(const std::string& text) { return takeLog().find(text) != std::string::npos; }

  std::unique_ptr<PageItemDocument> doc;
};
