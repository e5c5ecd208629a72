#pragma once
// Text frames on the first spread of a stand-in document, wrapped as text page
// items over the host helpers. Figures follow the stand-in's composer: every
// character advances 6 points, every line is 12 points high.

#include <memory>
#include <string>

#include "../support/LogFileTestFixture.h"
#include "../support/PageItemDocument.h"
#include "ITextFrame.h"
#include "ITextModel.h"
#include "dtpPageItemText.h"
#include "dtpZOLTPlaceDataHolder.h"
#include "inZOLTPageItemHelper.h"
#include "inZOLTPageItemTextHelper.h"

// A text item whose pass state a test can set and read.
class TextItem : public dtpPageItemText {
 public:
  explicit TextItem(const UIDRef& frame, const dtpUpdateOptions* options = nullptr)
      : dtpPageItemText(new inZOLTPageItemHelper(frame), new inZOLTPageItemTextHelper(frame), options) {}
  using dtpPageItemText::fContext;
  using dtpPageItemText::fNewObject;
  using dtpPageItemText::fProcessToIndex;
  using dtpPageItemText::fState;
  using dtpPageItemText::fVersion;
  using dtpPageItemText::fWorkspace;
};

class TextItemTest : public LogFileTest {
 protected:
  TextItemTest() : LogFileTest("zolttextitem", "textitem", {{"dtpPageItemText::adjust", "debug"},
                                                            {"indesign/logicCode/inZOLTTextIterator.cpp", "error"},
                                                            {"generic/dtpPageItemTextProcess.cpp", "error"},
                                                            {"generic/dtpPageItemTextPlace.cpp", "error"}}) {}

  void SetUp() override {
    LogFileTest::SetUp();
    doc = std::make_unique<PageItemDocument>("textitem");
  }
  void TearDown() override {
    doc.reset();
    LogFileTest::TearDown();
  }

  // A text frame holding the text (the story's final return comes on its own).
  UIDRef textFrame(const PMRect& bounds, const std::string& text = "") {
    UIDRef frame = zhost::Text::createTextFrame(doc->spreadLayer(), bounds);
    if (!text.empty()) zhost::Text::insert(zhost::Text::story(frame), 0, text);
    return frame;
  }
  // Marks the frame with a place element whose record names the object.
  void placeRecord(const UIDRef& frame, const dtpZOLTObjectRef& object) {
    doc->mark(frame, doc->element(doc->rootElement(), "ZOLTPLACE"), "Story");
    dtpZOLTPlaceDataHolder record;
    record.O = object;
    ASSERT_TRUE(inZOLTPageItemHelper(frame).setPlaceDataHolder(record));
  }
  // The story's text without its final return.
  static std::string text(const UIDRef& frame) {
    std::string all = zhost::Text::text(zhost::Text::story(frame));
    return all.empty() ? all : all.substr(0, all.size() - 1);
  }
  // Story index of the end of the first occurrence of the text (ASCII stories).
  static int64_t endOf(const UIDRef& frame, const std::string& part) {
    std::string all = text(frame);
    std::size_t at = all.find(part);
    return at == std::string::npos ? -1 : int64_t(at + part.size());
  }
  bool logged(const std::string& part) { return takeLog().find(part) != std::string::npos; }
  static int64_t startOf(const UIDRef& frame, const std::string& part) {
    std::size_t at = text(frame).find(part);
    return at == std::string::npos ? -1 : int64_t(at);
  }

  std::unique_ptr<PageItemDocument> doc;
};
