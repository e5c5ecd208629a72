// The frame-data extension another plug-in may add to page items: a split
// tells it the new part's top before the part is made, and sizing a frame to
// its text hands it the item's split value and height-to-content flag.

#include "HostRegistry.h"
#include "IZOLTFrameAdjuster.h"
#include "IinZOLTPageItemData.h"
#include "TextHelperFixture.h"
#include "TextTestData.h"
#include "dtpPageItem.h"
#include "dtpZOLTPageItemDataHolder.h"

namespace {
// What the extension was told, with the frame count of the story at the time.
class RecordingFrameAdjuster : public CPMUnknown<IZOLTFrameAdjuster> {
 public:
  explicit RecordingFrameAdjuster(IPMUnknown* boss) : CPMUnknown(boss) {}
  void beforeSplit(PMReal newTop) override {
    calls.push_back("split at " + std::to_string(int(newTop.ToDouble())) + " with " + std::to_string(frames()) +
                    " frames");
  }
  void adjustFrame(bool splitContent, bool heightToContent) override {
    calls.push_back(std::string("adjust ") + (splitContent ? "split" : "whole") +
                    (heightToContent ? " to content" : ""));
  }
  void beforeDelete() override { calls.push_back("delete"); }
  static inline std::vector<std::string> calls;

 private:
  int32 frames() const {
    InterfacePtr<IMultiColumnTextFrame> text(inZOLTPageItemTextHelper(::GetUIDRef(this)).getTextFrame());
    InterfacePtr<IFrameList> list(text ? text->QueryFrameList() : nil);
    return list ? list->GetFrameCount() : -1;
  }
};

class FrameDataExtensionTest : public TextHelperTest {
 protected:
  // The extension on every item of the frame's class, as the other plug-in adds it.
  static void addExtension(const UIDRef& frame) {
    RecordingFrameAdjuster::calls.clear();
    zhost::PlugInResources extension;
    extension.implementations.push_back(
        {ImplementationID(0xA7911), "RecordingFrameAdjuster",
         [](IPMUnknown* boss) -> zhost::HostImplementation* { return new RecordingFrameAdjuster(boss); }});
    extension.classes.push_back({frame.GetDataBase()->GetClass(frame.GetUID()), "",
                                 {{PMIID(IZOLTFrameAdjuster::kDefaultIID), ImplementationID(0xA7911)}}, true});
    ASSERT_TRUE(zhost::HostRegistry::instance().registerPlugIn(extension, PluginID(0xA7900), "frame data"));
  }
};
}  // namespace

TEST_F(FrameDataExtensionTest, ASplitTellsTheExtensionTheNewTopBeforeThePartIsMade) {
  UIDRef source = textFrame(PMRect(10, 20, 70, 44), kSixParagraphs);
  addExtension(source);
  bool hasContent = false;
  std::unique_ptr<dtpPageItem> part(inZOLTPageItemTextHelper(source).createSplitPart(false, &hasContent, 100, 124));
  ASSERT_NE(part, nullptr);
  EXPECT_EQ(RecordingFrameAdjuster::calls, std::vector<std::string>{"split at 100 with 1 frames"});
}

TEST_F(FrameDataExtensionTest, SizingAFrameToItsTextHandsTheExtensionTheSplitValueAndTheHeightFlag) {
  struct Case {
    int32 splitValue;
    const char* call;
  };
  const Case cases[] = {{0, "adjust whole to content"}, {2, "adjust split to content"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.call);
    UIDRef frame = textFrame(PMRect(10, 20, 70, 200), "p0\rp1");
    addExtension(frame);
    dtpZOLTPageItemDataHolder data;
    data.setCSValue(c.splitValue);
    InterfacePtr<IinZOLTPageItemData> itemData(frame, PMIID(IinZOLTPageItemData::kDefaultIID));
    itemData->setPageItemData(data);
    itemData->setHeightToContentFlag(true);
    EXPECT_TRUE(inZOLTPageItemTextHelper(frame).adjust(500));
    EXPECT_EQ(RecordingFrameAdjuster::calls, std::vector<std::string>{c.call});
  }
}
