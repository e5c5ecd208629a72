// Which versions a document shows on which pages and layers, the version that
// owns a layer, and switching layers to other versions.

#include <memory>
#include <set>
#include <string>
#include <vector>

#include "../support/LogFileTestFixture.h"
#include "../support/PageItemDocument.h"
#include "HostTesting.h"
#include "ITextFrame.h"
#include "dtpDocument.h"
#include "dtpLogFunctions.h"
#include "dtpObjectRetrievalInterface.h"
#include "dtpUpdateCounts.h"
#include "dtpVersionInterface.h"
#include "inZOLTDocumentHelper.h"
#include "inZOLTPageItemHelper.h"
#include "VersionData.h"

namespace {
using Names = std::set<std::wstring>;

}  // namespace

// Pairs a host document with the dtpDocument that works on it. Tests place frames through the
// host, act through document and read the result from the frames' link data, the document data or
// the log.
class DocumentLayersTest : public LogFileTest {
 protected:
  DocumentLayersTest() : LogFileTest("zoltdoclayers", "doclayers", {{"layerAction", "debug"},
                   {std::string("generic/dtpDocumentLayers.cpp"), "warning"}}) {}

  void SetUp() override {
    LogFileTest::SetUp();
    doc = std::make_unique<PageItemDocument>("layers");
    document = std::make_unique<dtpDocument>(new inZOLTDocumentHelper(doc->doc));
  }
  void TearDown() override {
    // The dtpDocument goes first because its helper refers to the host document that doc holds.
    document.reset();
    doc.reset();
    LogFileTest::TearDown();
  }
  void reset() override {
    // These three keep state outside the fixture's members, so it has to be cleared here or it
    // would carry over.
    dtpObjectRetrievalInterface::resetForTesting();
    dtpVersionInterface::resetForTesting();
    dtpUpdateCounts::resetForTesting();
    LogFileTest::reset();
  }
  // A frame of the object on the layer, showing the versions.
  UIDRef placed(int32 layer, const std::wstring& objectID, const Names& versions, double top = 0) {
    // The frame is 50 points high; callers raise top in steps of 60 so that frames on one layer do
    // not overlap.
    UIDRef frame = doc->frame(PMRect(0, top, 50, top + 50), 0, layer);
    dtpZOLTPageItemDataHolder data;
    data.C = dtpContextID(L"C");
    data.W = dtpWorkspaceID(L"W");
    data.O = dtpZOLTObjectRef(objectID, L"Product");
    data.versions = versions;
    inZOLTPageItemHelper(frame).setZOLTPageItemData(data);
    return frame;
  }
  static Names versionsOf(const UIDRef& frame) { return inZOLTPageItemHelper(frame).getZOLTPageItemData().versions; }

  std::unique_ptr<PageItemDocument> doc;
  std::unique_ptr<dtpDocument> document;
};

// A frame without versions counts for each version on its layer if versioned frames share that
// layer, and under the empty version otherwise. So V1 has P1, P2 and P3, V2 has P2 and P3, and P4
// stands alone.
TEST_F(DocumentLayersTest, PageVersionsGatherLayersAndLeaveNotesOut) {
  ASSERT_NE(doc->newLayer("Second", false), kInvalidUID);
  ASSERT_NE(doc->newLayer("Notes", false), kInvalidUID);
  ASSERT_NE(doc->newLayer("ActualNotes", false), kInvalidUID);
  const std::wstring first = L"Layer 1";
  placed(0, L"P1", {L"V1"}, 0);
  placed(0, L"P2", {L"V1", L"V2"}, 60);
  placed(0, L"P3", {}, 120);  // on a layer versioned items use
  placed(1, L"P4", {}, 0);    // on a layer nothing names
  placed(2, L"N1", {L"V3"}, 0);
  placed(3, L"N2", {L"V3"}, 60);

  const dtpPageVersionMap map = document->getPageVersionMap(0);
  // V1, V2 and the empty version make three. V3 appears just on the two note layers and must be
  // missing.
  ASSERT_EQ(map.size(), 3u);
  EXPECT_EQ(map.at(L"V1").layers, Names{first});
  EXPECT_EQ(map.at(L"V2").layers, Names{first});
  EXPECT_EQ(map.at(L"").layers, Names{L"Second"});
  EXPECT_EQ(map.at(L"V1").spaces.size(), 3u);
  EXPECT_EQ(map.at(L"V2").spaces.size(), 2u);
  EXPECT_EQ(map.at(L"").spaces.size(), 1u);

  // The usage lists layers whose items name a version, so Second is absent although the page map
  // has it. For this one-page document -1 gives the same as page 0.
  const dtpLayerVersionUsage usage = document->getLayerVersionUsage(-1);
  EXPECT_EQ(usage, (dtpLayerVersionUsage{{first, {L"V1", L"V2"}}}));
  EXPECT_EQ(document->getLayerVersionUsage(0), usage);
  EXPECT_TRUE(document->getLayerVersionUsage(5).empty());
  // A dtpDocument made without a helper has no layers to look at and returns an empty result.
  EXPECT_TRUE(dtpDocument().getLayerVersionUsage(-1).empty());
}

// Versions are searched in order and the first mapping naming the layer decides, so O1 wins over
// O2 when both name L. Without any mapping a version stands for itself, but just when it is the
// sole one; two such versions would be ambiguous and yield an empty detail.
TEST_F(DocumentLayersTest, TheVersionOwningALayerComesFromTheFirstMappingThatNamesIt) {
  struct Case {
    const char* name;
    std::vector<dtpVersionDetail> versions;
    std::wstring layer;
    std::wstring expectedID;
    std::wstring expectedContext;
  };
  const Case cases[] = {
      {"two versions name the layer", {version(L"V1", {{L"t", owner(L"L", L"O1")}}),
                                       version(L"V2", {{L"t", owner(L"L", L"O2")}})},
       L"L", L"O1", L"ctx-O1"},
      {"only the second names it", {version(L"V1", {{L"t", owner(L"M", L"O1")}}),
                                    version(L"V2", {{L"t", owner(L"L", L"O2")}})},
       L"L", L"O2", L"ctx-O2"},
      {"a single version without mapping", {version(L"V1", {})}, L"L", L"V1", L"ctx-V1"},
      {"nothing names it", {version(L"V1", {{L"t", owner(L"M", L"O1")}})}, L"L", L"", L""},
      {"two versions without mapping", {version(L"V1", {}), version(L"V2", {})}, L"L", L"", L""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const dtpVersionDetail found = dtpDocument::findVersionDetail(c.versions, c.layer);
    EXPECT_EQ(found.versionObjectID, c.expectedID);
    EXPECT_EQ(found.contextID, dtpContextID(c.expectedContext));
    // The result identifies an owner and does not carry the mappings it was found through.
    EXPECT_TRUE(found.mappings.empty());
  }
}

TEST_F(DocumentLayersTest, LayerActionRebuildsTheDropVersionListFromTheItemsVersions) {
  ASSERT_NE(doc->newLayer("Second", false), kInvalidUID);
  placed(0, L"P1", {L"V1"}, 0);
  placed(1, L"P2", {L"V2"}, 0);
  dtpZOLTDocDataHolder docData;
  // V0 is shown by no item, and V2 is listed before V1 to make the order visible.
  docData.versions = {L"V0", L"V2", L"V1"};
  document->setZOLTDocData(docData);

  EXPECT_TRUE(document->layerAction({}, false, 0, false));
  // V0 is dropped, and the remaining versions keep the order of the stored list rather than that
  // of the layers.
  EXPECT_EQ(document->getZOLTDocData().versions, (std::vector<std::wstring>{L"V2", L"V1"}));

  // Switching the first layer to V9 replaces the version its items showed.
  dtpLayerVersion target;
  target.versionID = L"V9";
  target.versionContextID = dtpContextID(L"C");
  target.workspaceID = dtpWorkspaceID(L"W");
  // The previous action rewrote the stored list, so the starting list is put back.
  document->setZOLTDocData(docData);
  takeLog();
  EXPECT_TRUE(document->layerAction({{L"Layer 1", target}}, false, 0, false));
  // V9 takes the place V1 had, and V2 stays because the second layer was not switched.
  EXPECT_EQ(document->getZOLTDocData().versions, (std::vector<std::wstring>{L"V2", L"V9"}));
  EXPECT_NE(takeLog().find("processed item ID"), std::string::npos);

  // Switching the first layer (V1 or, after the switch above, V9) to the
  // version the second shows lists that version once for each layer.
  target.versionID = L"V2";
  docData.versions = {L"V1", L"V9", L"V2"};
  document->setZOLTDocData(docData);
  EXPECT_TRUE(document->layerAction({{L"Layer 1", target}}, false, 0, false));
  // Whichever of V1 and V9 the first layer's items count as, that entry turns into V2 and the
  // other one is dropped. The result is not reduced to a single V2.
  EXPECT_EQ(document->getZOLTDocData().versions, (std::vector<std::wstring>{L"V2", L"V2"}));

  // A document that lists no versions keeps its empty list.
  document->setZOLTDocData(dtpZOLTDocDataHolder());
  EXPECT_TRUE(document->layerAction({}, false, 0, false));
  // The items do show versions, but they are not added to a list that was empty.
  EXPECT_TRUE(document->getZOLTDocData().versions.empty());
}

TEST_F(DocumentLayersTest, RelinkingSkipsFramesThatCannotBeChanged) {
  ASSERT_NE(doc->newLayer("Locked", false), kInvalidUID);
  placed(0, L"P1", {L"V1"}, 0);
  placed(1, L"P2", {L"V1"}, 0);
  // Locked after its frame has been placed and given its data, since both steps change items on
  // that layer.
  ASSERT_EQ(doc->lockLayer(1), kSuccess);
  takeLog();
  // An identity map names no new version: nothing is asked of the server.
  document->relinkDocument({{L"V1", L"V1"}}, {}, {}, false, false, false);
  const std::string log = takeLog();
  const std::string warning = "Page item cannot be modified - relink is skipping";
  ASSERT_NE(log.find(warning), std::string::npos) << log;
  // Searching again from just behind the first hit must find nothing: one warning, for the locked
  // frame, and none for the frame on the open layer.
  EXPECT_EQ(log.find(warning, log.find(warning) + 1), std::string::npos) << log;
}

// The walk of a layer action takes the items anchored in text frames; one of a
// kind the page items do not know comes as none.
TEST_F(DocumentLayersTest, ALayerActionPassesOverAnAnchoredItemOfUnknownKind) {
  const UIDRef frame = zhost::Text::createTextFrame(doc->spreadLayer(), PMRect(0, 0, 100, 50));
  ASSERT_TRUE(zhost::Text::insert(zhost::Text::story(frame), 0, std::string("ab")));
  const UIDRef anchored = doc->frame(PMRect(0, 0, 10, 10));
  // Index 1 anchors the item between the two letters. Its interface is removed after that, while
  // the text frame around it stays an ordinary item with version V1.
  ASSERT_EQ(doc->anchor(frame, 1, anchored), kSuccess);
  zhost::testing::removeInterface(anchored, PMIID(IGraphicFrameData::kDefaultIID));
  dtpZOLTPageItemDataHolder data;
  data.versions = {L"V1"};
  inZOLTPageItemHelper(frame).setZOLTPageItemData(data);
  dtpZOLTDocDataHolder docData;
  docData.versions = {L"V1"};
  document->setZOLTDocData(docData);

  dtpLayerVersion target;
  target.versionID = L"V2";
  EXPECT_TRUE(document->layerAction({{L"Layer 1", target}}, false, 0, false));
  // The text frame's own version is still switched, so the item that comes as none did not end the
  // walk early.
  EXPECT_EQ(document->getZOLTDocData().versions, std::vector<std::wstring>{L"V2"});
}
