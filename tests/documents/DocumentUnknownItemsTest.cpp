// Walks over a document's items that meet an item the page-item factory does
// not know: a text frame anchoring such an item hands out no page item for it.

#include <memory>
#include <set>
#include <string>
#include <vector>

#include "../support/LogFileTestFixture.h"
#include "../support/PageItemDocument.h"
#include "HostTesting.h"
#include "IInlineCmds.h"
#include "ILayout.h"
#include "IPageItems.h"
#include "ITextFrame.h"
#include "dtpDocument.h"
#include "dtpObjectRetrievalInterface.h"
#include "dtpPageItemIterator.h"
#include "dtpPageItemIteratorFilter.h"
#include "dtpUpdateCounts.h"
#include "dtpVersionInterface.h"
#include "inZOLTDocumentHelper.h"
#include "inZOLTPageFactory.h"
#include "inZOLTPageItemHelper.h"

// Runs the document's operations over text frames that anchor an item the factory makes nothing
// of. anchoringFrame() builds such a frame in the host document and stores link data on it. The
// tests then go through the page iterator, the version map, layer actions, frame IDs and section
// bounds, and check that the anchored item is passed over while its text frame still counts.
class DocumentUnknownItemsTest : public LogFileTest {
 protected:
  DocumentUnknownItemsTest() : LogFileTest("zoltdocunknown", "docunknown", {}) {}

  void SetUp() override {
    LogFileTest::SetUp();
    doc = std::make_unique<PageItemDocument>("unknown");
    document = std::make_unique<dtpDocument>(new inZOLTDocumentHelper(doc->doc));
  }
  void TearDown() override {
    // The document's helper was made from the host document's reference, so it goes before the
    // host document does.
    document.reset();
    doc.reset();
    LogFileTest::TearDown();
  }
  void reset() override {
    // These singletons outlive a single test, so what one test filed or counted in them would
    // otherwise reach the next one.
    dtpObjectRetrievalInterface::resetForTesting();
    dtpVersionInterface::resetForTesting();
    dtpUpdateCounts::resetForTesting();
    LogFileTest::reset();
  }

  // A text frame whose story anchors a frame that has lost what makes it a
  // graphic frame: the factory makes no page item of it.
  UIDRef anchoringFrame(const PMRect& bounds, const dtpZOLTPageItemDataHolder& data) {
    const UIDRef frame = zhost::Text::createTextFrame(doc->spreadLayer(), bounds);
    const UIDRef story = zhost::Text::story(frame);
    // U+FFFC is Unicode's object replacement character. It sits at index 1, between "a" and "b",
    // and holds the place of the anchored item.
    EXPECT_TRUE(zhost::Text::insert(story, 0, std::u16string(u"a\uFFFCb")));
    const UIDRef anchored = doc->frame(PMRect(0, 0, 10, 10));
    InterfacePtr<ICommand> anchor(CmdUtils::CreateCommand(ClassID(kChangeILGCmdBoss)));
    // The range starts at index 1, where the placeholder character was inserted, so the text and
    // this number must be changed together.
    InterfacePtr<IRangeData>(anchor, PMIID(IRangeData::kDefaultIID))->Set(1, 1);
    InterfacePtr<IUIDData>(anchor, PMIID(IUIDData::kDefaultIID))->Set(anchored);
    anchor->SetItemList(UIDList(story));
    EXPECT_EQ(CmdUtils::ProcessCommand(anchor), kSuccess);
    // The interface is removed only after the anchoring command has succeeded, so the command
    // still works on a complete frame and the item loses it while already in the story.
    zhost::testing::removeInterface(anchored, PMIID(IGraphicFrameData::kDefaultIID));
    // The link data goes on the text frame and not on the anchored item, so the tests look for
    // versions and IDs on the outer frame.
    inZOLTPageItemHelper(frame).setZOLTPageItemData(data);
    return frame;
  }
  static dtpZOLTPageItemDataHolder withFrameID(const std::wstring& id) {
    dtpZOLTPageItemDataHolder data;
    data.FID = id;
    return data;
  }
  static std::wstring frameID(const UIDRef& item) { return inZOLTPageItemHelper(item).getZOLTPageItemData().FID; }

  std::unique_ptr<PageItemDocument> doc;
  std::unique_ptr<dtpDocument> document;
};

TEST_F(DocumentUnknownItemsTest, TheWalkHandsOutNothingForTheAnchoredItem) {
  anchoringFrame(PMRect(0, 0, 100, 50), {});
  const dtpPageItemIteratorFilter filter(true, true, true, true, false, false, true, false, false, false);
  std::unique_ptr<dtpPageItemIterator> walk = inZOLTPageFactory::createPageItemIterator(filter, document.get());
  ASSERT_TRUE(walk);
  int items = 0, missing = 0;
  // A null current item must not end the walk: next() still answers true for the anchored item,
  // and only getCurrentItem() comes back empty. Callers therefore have to check each item before
  // using it.
  while (walk->next()) {
    std::unique_ptr<dtpPageItem> item(walk->getCurrentItem());
    ++(item ? items : missing);
  }
  EXPECT_EQ(items, 1);
  EXPECT_EQ(missing, 1);
}

TEST_F(DocumentUnknownItemsTest, PageVersionsAndLayerActionsPassItOver) {
  dtpZOLTPageItemDataHolder data;
  data.versions = {L"V1"};
  anchoringFrame(PMRect(0, 0, 100, 50), data);
  // The text frame carries V1 and lies on "Layer 1", so page 0 must list V1 with exactly that
  // layer, although the walk also meets the anchored item.
  const dtpPageVersionMap map = document->getPageVersionMap(0);
  ASSERT_EQ(map.count(L"V1"), 1u);
  EXPECT_EQ(map.at(L"V1").layers, std::set<std::wstring>{L"Layer 1"});

  dtpZOLTDocDataHolder docData;
  docData.versions = {L"V1"};
  document->setZOLTDocData(docData);
  dtpLayerVersion target;
  target.versionID = L"V2";
  // The target names V2 for "Layer 1", so the document's version list must change from V1 to V2
  // even with the unknown item on that layer.
  EXPECT_TRUE(document->layerAction({{L"Layer 1", target}}, false, 0, false));
  EXPECT_EQ(document->getZOLTDocData().versions, std::vector<std::wstring>{L"V2"});
}

TEST_F(DocumentUnknownItemsTest, FrameIDsStayUniqueAroundIt) {
  const UIDRef first = anchoringFrame(PMRect(0, 0, 100, 50), withFrameID(L"X"));
  const UIDRef second = anchoringFrame(PMRect(0, 60, 100, 110), withFrameID(L"X"));
  dtpPageItem other(new inZOLTPageItemHelper(doc->frame(PMRect(0, 120, 100, 170))));
  // Two frames on the page already hold X, so a third frame is refused it, while the unused Y is
  // accepted.
  EXPECT_FALSE(document->canSetFrameID(&other, L"X"));
  EXPECT_TRUE(document->canSetFrameID(&other, L"Y"));

  // True means that an ID had to change. The first frame keeps X and the second becomes X-1.
  EXPECT_TRUE(document->ensureUniqueFrameIDs());
  EXPECT_EQ(frameID(first), L"X");
  EXPECT_EQ(frameID(second), L"X-1");
}

TEST_F(DocumentUnknownItemsTest, ASectionMeasuresItsPartsAroundIt) {
  dtpZOLTPageItemDataHolder data;
  data.A.setSourceRefID(L"Accessories", L"");
  // Both frames get the same source reference and the same SID, which is what lets them be
  // measured together as parts of one section.
  data.SID = 7;
  const UIDRef part = anchoringFrame(PMRect(0, 0, 100, 50), data);
  anchoringFrame(PMRect(0, 60, 100, 110), data);
  dtpPageItem item(new inZOLTPageItemHelper(part));
  double left = 0, top = 0, right = 0, bottom = 0;
  ASSERT_TRUE(item.getBounds(left, top, right, bottom, true, false));
  EXPECT_EQ(top, 0);
  // The part itself ends at 50. The bottom of 110 comes from the second frame, so the measuring
  // went on past the anchored items.
  EXPECT_EQ(bottom, 110);
}
