// The template size a document records: the bounds of all its items against
// the size range stored with it.

#include <memory>
#include <set>
#include <vector>

#include "../support/LogFileTestFixture.h"
#include "../support/PageItemDocument.h"
#include "dtpDocument.h"
#include "inZOLTDocumentHelper.h"
#include "inZOLTPageItemHelper.h"
#include "dtpPageItemIterator.h"
#include "dtpPlaceData.h"
#include "IPageItems.h"

namespace {
// A copy that shows version "VM" on its layer, as placed frames report it.
struct MountedCopy : dtpPageItem {
  using dtpPageItem::dtpPageItem;
  // Writes under the name of the layer the copy lies on, so several copies on one layer share a
  // single entry.
  void getMountedLayerVersionData(dtpLayerVersionMap& layerMap) override {
    layerMap[getLayerName()].versionID = L"VM";
  }
};
// Hands out the host's copies as versioned frames.
struct VersionedCopies : inZOLTDocumentHelper {
  using inZOLTDocumentHelper::inZOLTDocumentHelper;
  bool copyToDestination(int32_t destPageIndex, const std::set<dtpPageItem*>& items, dtpDocumentHelper* destination,
                         const dtpLayerMap& layerMap, std::vector<dtpPageItem*>& createdItems, double verticalOffset,
                         double horizontalOffset) override {
    // The host's copies go to a list of their own, so that the caller receives none of the plain
    // wrappers deleted below.
    std::vector<dtpPageItem*> copies;
    const bool done = inZOLTDocumentHelper::copyToDestination(destPageIndex, items, destination, layerMap, copies,
                                                              verticalOffset, horizontalOffset);
    for (dtpPageItem* copy : copies) {
      // The new wrapper takes its UIDRef from the old one, so it has to be built before the old
      // one is deleted. The frame in the document stays; just its wrapper is exchanged.
      createdItems.push_back(new MountedCopy(new inZOLTPageItemHelper(*dtpPageItemIDData(copy).getUIDRef())));
      delete copy;
    }
    return done;
  }
};
}  // namespace

// Holds a template document for the tests. The cases below build further documents of their own,
// because copying needs a separate source and target and each size case needs a fresh set of
// items.
class DocumentServerDocsTest : public LogFileTest {
 protected:
  DocumentServerDocsTest() : LogFileTest("zoltdocserver", "docserver", {}) {}

  void SetUp() override {
    LogFileTest::SetUp();
    doc = std::make_unique<PageItemDocument>("templates");
    document = std::make_unique<dtpDocument>(new inZOLTDocumentHelper(doc->doc));
  }
  void TearDown() override {
    // The dtpDocument refers to the host document, so it is released first.
    document.reset();
    doc.reset();
    LogFileTest::TearDown();
  }

  std::unique_ptr<PageItemDocument> doc;
  std::unique_ptr<dtpDocument> document;
};

// The two frames together span 0 to 200 across and 0 to 80 down. The stored range stays when both
// measures fall inside it. With 150..250 by 90..100 the width fits but 80 is below 90, so both
// ranges collapse to the actual 200 and 80.
TEST_F(DocumentServerDocsTest, TemplateSizeKeepsAStoredRangeThatHoldsIt) {
  struct Case {
    const char* name;
    bool withItems;  // 200 x 80 points
    bool rangeSet;
    double range[4];   // minimum and maximum width, minimum and maximum height
    double result[4];
  };
  const Case cases[] = {
      {"no items, range 0..10 kept", false, true, {0, 10, 0, 10}, {0, 10, 0, 10}},
      {"no items, no range", false, false, {0, 0, 0, 0}, {0, 0, 0, 0}},
      {"items outside the range", true, true, {0, 10, 0, 10}, {200, 200, 80, 80}},
      {"items inside the range", true, true, {150, 250, 50, 100}, {150, 250, 50, 100}},
      {"only the height outside", true, true, {150, 250, 90, 100}, {200, 200, 80, 80}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    PageItemDocument local("sizes");
    dtpDocument sized(new inZOLTDocumentHelper(local.doc));
    if (c.withItems) {
      local.frame(PMRect(0, 0, 100, 50));
      local.frame(PMRect(110, 30, 200, 80));
    }
    dtpZOLTDocDataHolder data;
    data.DL = dtpZOLTDocDataHolder::kProductTemplate;
    // Without this call the document data has no range, which is different from a stored range of
    // zeros.
    if (c.rangeSet) data.setSizeRange(c.range[0], c.range[1], c.range[2], c.range[3]);
    sized.setZOLTDocData(data);

    dtpZOLTDocDataHolder record;
    sized.getTemplateSizes(record);
    // Holds for the empty document without a stored range as well: the record then has a range
    // whose four values are 0.
    EXPECT_TRUE(record.hasSizeRange());
    EXPECT_EQ(record.Tiw, c.result[0]);
    EXPECT_EQ(record.Taw, c.result[1]);
    EXPECT_EQ(record.Tih, c.result[2]);
    EXPECT_EQ(record.Tah, c.result[3]);
    // The record goes back to the caller only.
    EXPECT_EQ(sized.getZOLTDocData().sizeRangeSet, c.rangeSet);
  }
}

// The destination knows version VD while the copies report VM, which raises the question. OK keeps
// both copies and Cancel removes both, with one question for the pair. Copies that report no
// version are kept without asking, so the queued Cancel has no effect.
TEST_F(DocumentServerDocsTest, CopiesOfAnotherVersionAreKeptOrDroppedAfterOneQuestionPerVersion) {
  struct Case {
    const char* name;
    bool versioned;
    int16 answer;  // 1 OK, 2 Cancel
    std::size_t questions;
    std::size_t kept;
  };
  const Case cases[] = {
      {"accepted", true, 1, 1, 2},
      {"rejected", true, 2, 1, 0},
      {"copies without versions", false, 2, 0, 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    PageItemDocument source("source");
    dtpDocument templateDoc(c.versioned ? new VersionedCopies(source.doc) : new inZOLTDocumentHelper(source.doc));
    std::set<dtpPageItem*> items;
    // The set passed to the copy holds bare pointers; this vector owns the items and keeps them
    // alive through the call.
    std::vector<std::unique_ptr<dtpPageItem>> owned;
    for (double top : {0.0, 60.0}) {
      owned.push_back(std::make_unique<dtpPageItem>(new inZOLTPageItemHelper(source.frame(PMRect(0, top, 50, top + 50)))));
      items.insert(owned.back().get());
    }
    PageItemDocument target("target");
    dtpDocument destination(new inZOLTDocumentHelper(target.doc));
    dtpVersionDetail onlyVersion;
    onlyVersion.versionObjectID = L"VD";
    zhost::testing::clearAlerts();
    // The answer has to be waiting before the copy starts, because the question comes up inside
    // that call.
    zhost::testing::queueAlertAnswer(c.answer);
    std::vector<dtpPageItem*> out;
    templateDoc.copyToDestination(destination, 0, items, {onlyVersion}, {}, 0, 0, out);
    // The returned copies belong to the caller and are taken over here for deletion.
    std::vector<std::unique_ptr<dtpPageItem>> outOwned(out.begin(), out.end());

    ASSERT_EQ(zhost::testing::alerts().size(), c.questions);
    if (c.questions) {
      const std::string& text = zhost::testing::alerts()[0].text;
      // The question has to name the version found on the copies as well as the one expected in
      // the destination.
      EXPECT_NE(text.find("VM"), std::string::npos) << text;
      EXPECT_NE(text.find("VD"), std::string::npos) << text;
    }
    EXPECT_EQ(out.size(), c.kept);
    std::size_t left = 0;
    destination.forEachPageItem(dtpPageItemIteratorFilter(1, 1, 1, 0, 0, 0, 0, 0, 0, 0),
                                [&](dtpPageItem&, const dtpPageItemIterator&) { ++left; });
    // Counts the items in the target itself, so rejected copies must be gone from the document and
    // not just from the returned list.
    EXPECT_EQ(left, c.kept);
  }
}

TEST_F(DocumentServerDocsTest, CopiesTheFactoryCannotWrapArePassedOverWhenCopiedAndMarked) {
  PageItemDocument source("source");
  std::unique_ptr<dtpPageItem> frame(new dtpPageItem(new inZOLTPageItemHelper(source.frame(PMRect(0, 0, 50, 50)))));
  PageItemDocument target("target");
  dtpDocument destination(new inZOLTDocumentHelper(target.doc));
  // Copies of a kind the page-item factory does not know come back empty.
  zhost::testing::removeInterfaceFromClass(ClassID(kSplineItemBoss), PMIID(IGraphicFrameData::kDefaultIID));
  dtpVersionDetail onlyVersion;
  onlyVersion.versionObjectID = L"VD";

  dtpDocument templateDoc(new inZOLTDocumentHelper(source.doc));
  std::vector<dtpPageItem*> out;
  templateDoc.copyToDestination(destination, 0, {frame.get()}, {onlyVersion}, {}, 0, 0, out);
  // At this level copies without a wrapper are left out of the returned list.
  EXPECT_TRUE(out.empty());

  std::vector<dtpPageItem*> copies;
  ASSERT_TRUE(templateDoc.getDocumentHelper()->copyToDestination(0, {frame.get()}, destination.getDocumentHelper(), {},
                                                                copies, 0, 0));
  // One level down, the helper reports success and returns an empty entry for the copy, which is
  // the input the marking below has to cope with.
  ASSERT_EQ(copies, std::vector<dtpPageItem*>{nullptr});
  dtpPlaceData placeData;
  placeData.addObjectPlace(dtpZOLTObjectRef(L"P1", L"Product"));
  // Selects the place just added as the one to mark with.
  placeData.setCurrentIndex(0);
  // There is no result to compare: the test passes if the empty entry is skipped and the call
  // returns.
  destination.markPlacedItems(placeData, copies, {onlyVersion});
}
