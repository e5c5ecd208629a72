#pragma once
// Text frames on the first spread of a stand-in document, wrapped as text page
// items, for splitting and space reports. Figures follow the stand-in's
// composer: every character advances 6 points, every line is 12 points high.

#include <memory>
#include <string>
#include <vector>

#include "../support/LogFileTestFixture.h"
#include "../support/PageItemDocument.h"
#include "ITextFrame.h"
#include "ITextModel.h"
#include "dtpPageItemText.h"
#include "dtpZOLTPageItemDataHolder.h"
#include "inZOLTPageItemHelper.h"
#include "inZOLTPageItemTextHelper.h"

// A text item whose placing state a test can set and read, also on items the
// page factory made.
class SplitItem : public dtpPageItemText {
 public:
  explicit SplitItem(const UIDRef& frame)
      : dtpPageItemText(new inZOLTPageItemHelper(frame), new inZOLTPageItemTextHelper(frame), nullptr) {}

  static int64_t& processToIndex(dtpPageItemText& item) { return item.*(&SplitItem::fProcessToIndex); }
  static uint32_t& state(dtpPageItemText& item) { return item.*(&SplitItem::fState); }
  static std::unique_ptr<dtpRef>& continuing(dtpPageItemText& item) { return item.*(&SplitItem::fContinuingRef); }
  static std::vector<dtpPageItem*>& mounted(dtpPageItem& item) { return item.*(&SplitItem::fMountedItems); }
  static double& sectionOffset(dtpPageItem& item) { return item.*(&SplitItem::fSectionOffset); }
};

class TextSplitTest : public LogFileTest {
 protected:
  TextSplitTest()
      : LogFileTest("zolttextsplit", "textsplit",
                    {{"dtpPageItemText", "debug"},
                     {"generic/dtpPageItemTextSplit.cpp", "error"},
                     {"generic/dtpPageItemTextEdits.cpp", "error"}}) {}

  void SetUp() override {
    LogFileTest::SetUp();
    doc = std::make_unique<PageItemDocument>("textsplit");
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
  // Link data with the split rules (a frame rule of 1 takes the object rule 1 along).
  static dtpZOLTPageItemDataHolder splitRules(int32_t frameRule, int32_t objectRule, bool repeated) {
    dtpZOLTPageItemDataHolder data;
    data.setCSFValue(frameRule);
    if (objectRule != 0) data.setCSBOValue(objectRule);
    if (repeated) data.A.setSourceRefID(L"Variants", L"");
    return data;
  }
  static void setLinkData(const UIDRef& frame, const dtpZOLTPageItemDataHolder& data) {
    inZOLTPageItemHelper(frame).setZOLTPageItemData(data);
  }
  static PMRect bounds(const UIDRef& item) { return zhost::Layout::pasteboardBounds(item); }
  static UIDRef hostItem(const dtpPageItem* item) {
    auto* helper = item ? dynamic_cast<inZOLTPageItemHelper*>(item->getPageItemHelper()) : nullptr;
    return helper ? helper->getUIDRef() : UIDRef();
  }
  // The frames of the frame's story in thread order.
  static std::vector<UID> thread(const UIDRef& frame) {
    std::vector<UID> uids;
    for (const dtpPageItemIDData& part : inZOLTPageItemTextHelper(frame).getParts())
      uids.push_back(part.getUIDRef()->GetUID());
    return uids;
  }
  int32 itemCount() const { return InterfacePtr<IHierarchy>(doc->spreadLayer())->GetChildCount(); }
  bool logged(const std::string& part) { return takeLog().find(part) != std::string::npos; }

  std::unique_ptr<PageItemDocument> doc;
};
