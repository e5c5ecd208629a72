// What a placed frame records of its placing, how a layer's version is
// written onto it, and how its versions follow a relink map.

#include <functional>

#include "SectionFixture.h"
#include "dtpDocument.h"
#include "dtpPlaceData.h"
#include "dtpUpdateOptions.h"
#include "dtpVersionDetail.h"
#include "dtpVersionedRef.h"
#include "inZOLTDocumentHelper.h"

namespace {
// Counts the writes of link data and still passes each one on, so a test can tell a skipped write
// from one that stored equal data.
struct CountingHelper : inZOLTPageItemHelper {
  using inZOLTPageItemHelper::inZOLTPageItemHelper;
  void setZOLTPageItemData(const dtpZOLTPageItemDataHolder& data) override {
    ++stored;
    inZOLTPageItemHelper::setZOLTPageItemData(data);
  }
  int stored = 0;
};

// The detail has no layer mappings; a test that needs one adds it afterwards.
dtpVersionDetail versionDetail(const std::wstring& id, const std::wstring& context, const std::wstring& workspace) {
  dtpVersionDetail detail;
  detail.versionObjectID = id;
  detail.contextID = dtpContextID(context);
  detail.workspaceID = dtpWorkspaceID(workspace);
  return detail;
}

dtpXMLElement element(const std::wstring& text) {
  dtpXMLElement e;
  e.parseElement(text);
  return e;
}

// The context follows from the ID, so N1 gets ctx-N1. Leaving out the layers makes an entry that
// is not bound to a layer.
dtpRelinkEntry relinkTo(const std::wstring& id, std::set<std::wstring> layers = {}) {
  dtpRelinkEntry entry;
  entry.versionID = id;
  entry.versionContextID = dtpContextID(L"ctx-" + id);
  entry.layers = std::move(layers);
  return entry;
}
}  // namespace

using PlaceInfoTest = SectionFixture;

// Each case fills a place request, stores it on a frame that shows P-OLD, and reads the link data
// back. Values the request does not give must stay as they were, which is why P-OLD is expected
// wherever no object applies.
TEST_F(PlaceInfoTest, PlacingRecordsContextObjectAndTheVersionOfTheFramesLayer) {
  const UIDRef ref = frame({0, 0, 100, 50});
  struct Case {
    const char* name;
    std::function<void(dtpPlaceData&)> setUp;
    std::wstring context, object, master, versionContext;
    std::set<std::wstring> versions;
  };
  const Case cases[] = {
      {"context and current object",
       [](dtpPlaceData& p) {
         p.setContextID(dtpContextID(L"EN"));
         p.addObjectPlace(dtpZOLTObjectRef(L"P-RAKE", L"Product"));
       },
       L"EN", L"P-RAKE", L"", L"", {}},
      {"an index past the entries leaves the object",
       [](dtpPlaceData& p) {
         // There is one entry, at index 0, so index 1 points past the end and P-OLD remains.
         p.addObjectPlace(dtpZOLTObjectRef(L"P-RAKE", L"Product"));
         p.setCurrentIndex(1);
       },
       L"", L"P-OLD", L"", L"", {}},
      {"a single version without layer mappings maps every layer",
       [](dtpPlaceData& p) {
         // The request holds the version twice: as the current detail, and in the list of details
         // that the layers are looked up in.
         p.setVersionDetail(versionDetail(L"VER-DE", L"DE", L"Main"));
         p.getVersionDetails().push_back(versionDetail(L"VER-DE", L"DE", L"Main"));
       },
       L"", L"P-OLD", L"VER-DE", L"DE", {}},
      {"a layer the versions do not map takes the place request's version",
       [](dtpPlaceData& p) {
         // The only mapping is for the layer Prices, and the frame lies on another one. The
         // request's own VER-STD therefore joins VER-DE in the versions, while master and context
         // still come from the current detail.
         dtpVersionDetail mapped = versionDetail(L"VER-DE", L"DE", L"Main");
         mapped.mappings[L"Prices"] = dtpVersionDetail::Mapping(L"Prices", L"VER-DE", dtpContextID(L"DE"), {});
         p.setVersionDetail(mapped);
         p.addVersionID(L"VER-STD");
         p.getVersionDetails().push_back(mapped);
       },
       L"", L"P-OLD", L"VER-DE", L"DE", {L"VER-DE", L"VER-STD"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The cases share one frame, so its link data is overwritten first; otherwise a value stored
    // by the case before could satisfy this one.
    dtpZOLTPageItemDataHolder old;
    old.O = dtpZOLTObjectRef(L"P-OLD", L"Product");
    link(ref, old);
    dtpPlaceData placeData;
    c.setUp(placeData);
    item(ref)->storePlaceInfo(placeData);
    const dtpZOLTPageItemDataHolder data = linkOf(ref);
    EXPECT_EQ(data.C.getID(), c.context);
    EXPECT_EQ(data.O.objectID, c.object);
    EXPECT_EQ(data.MO, c.master);
    EXPECT_EQ(data.MC.getID(), c.versionContext);
    // An empty set in a case means that the versions are not checked, not that they have to be
    // empty.
    if (!c.versions.empty()) { EXPECT_EQ(data.versions, c.versions); }
  }

  // Placing again with the same request changes nothing, so nothing is stored.
  dtpPlaceData again;
  again.setContextID(dtpContextID(L"EN"));
  // The item works through this helper; the bare pointer is kept to read the count while the item
  // is alive.
  auto* helper = new CountingHelper(ref);
  dtpPageItem counted(helper);
  // The last case left the frame without a context, so the first call has to write EN. The second
  // finds EN in place and must not write, which makes one write in total.
  counted.storePlaceInfo(again);
  counted.storePlaceInfo(again);
  EXPECT_EQ(helper->stored, 1);
}

// Each case gives one layer a version and runs the action on a frame of Layer 1. Only an entry for
// the frame's own layer may change its data.
TEST_F(PlaceInfoTest, ALayerActionWritesTheLayersVersionOntoItsFrames) {
  struct Case {
    const char* name;
    std::wstring layer, version;
    bool clearContext;
    std::wstring master, context;
    std::set<std::wstring> versions;
  };
  const Case cases[] = {
      {"mapped layer", L"Layer 1", L"VER-DE", false, L"VER-DE", L"EN", {L"VER-DE"}},
      {"the frame's context is cleared", L"Layer 1", L"VER-DE", true, L"VER-DE", L"", {L"VER-DE"}},
      {"no version empties the versions", L"Layer 1", L"", false, L"", L"EN", {}},
      {"another layer changes nothing", L"Prices", L"VER-DE", true, L"VER-STD", L"EN", {L"VER-STD", L"VER-X"}},
  };
  const UIDRef ref = frame({0, 0, 100, 50});
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    dtpZOLTPageItemDataHolder data;
    data.C = dtpContextID(L"EN");
    data.MO = L"VER-STD";
    // VER-X is there to show that the versions are replaced as a whole: a mapped layer leaves just
    // VER-DE, and an empty version leaves none.
    data.versions = {L"VER-STD", L"VER-X"};
    link(ref, data);
    dtpLayerVersionMap layers;
    // Indexing creates the entry, and the reference fills it in place.
    dtpLayerVersion& entry = layers[c.layer];
    entry.versionID = c.version;
    entry.versionContextID = dtpContextID(L"DE");
    entry.clearContext = c.clearContext;
    // The result is true even for the case on another layer, so it does not tell whether the frame
    // was changed.
    EXPECT_TRUE(item(ref)->layerAction(layers, false, false, 0, false));
    const dtpZOLTPageItemDataHolder after = linkOf(ref);
    EXPECT_EQ(after.MO, c.master);
    EXPECT_EQ(after.C.getID(), c.context);
    EXPECT_EQ(after.versions, c.versions);
  }
}

// The two references differ only in their version. The first fills the layer's entry; the second
// empties the version but leaves the context and workspace, on which both agree.
TEST_F(PlaceInfoTest, ReferencesOnOneLayerThatDisagreeLeaveTheValueOpen) {
  dtpLayerVersionMap layers;
  dtpVersionedRef first(element(L"<ZOLTREF VO=\"VER-DE\" C=\"DE\" W=\"Main\"/>"), nullptr);
  dtpVersionedRef second(element(L"<ZOLTREF VO=\"VER-STD\" C=\"DE\" W=\"Main\"/>"), nullptr);
  dtpPageItem::setLayerMap(first, layers, L"Layer 1");
  ASSERT_EQ(layers.size(), 1u);
  EXPECT_EQ(layers[L"Layer 1"].versionID, L"VER-DE");
  EXPECT_TRUE(layers[L"Layer 1"].contextGiven);
  dtpPageItem::setLayerMap(second, layers, L"Layer 1");
  EXPECT_EQ(layers[L"Layer 1"].versionID, L"");
  EXPECT_EQ(layers[L"Layer 1"].versionContextID, first.getContextID());
  EXPECT_EQ(layers[L"Layer 1"].workspaceID, first.getWorkspaceID());
}

// The order of the lookups matters where two of them could answer. V2 on layer A finds N2 through
// its version, although layer A belongs to the entry of N1.
TEST_F(PlaceInfoTest, RelinkEntriesAreFoundByVersionThenLayerThenAsTheOnlyOne) {
  const dtpRelinkMap byLayer = {{L"V1", relinkTo(L"N1", {L"A"})}, {L"V2", relinkTo(L"N2", {L"B"})}};
  const dtpRelinkMap single = {{L"V1", relinkTo(L"N1")}};
  struct Case {
    const char* name;
    // Held by reference, so found entries point into the two maps above, which outlive the cases.
    const dtpRelinkMap& map;
    std::wstring version, layer;
    // Null stands for a lookup that must find no entry.
    const wchar_t* found;
  };
  const Case cases[] = {
      {"by version", byLayer, L"V2", L"A", L"N2"},
      {"by layer", byLayer, L"V9", L"B", L"N2"},
      {"nothing fits", byLayer, L"V9", L"C", nullptr},
      {"the only entry, for every layer", single, L"V9", L"C", L"N1"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // V9 is a key in neither map. With byLayer it can match by layer B only; with single the lone
    // entry answers, whatever the layer is.
    const dtpRelinkEntry* entry = dtpPageItem::findRelinkEntry(c.map, c.version, c.layer);
    if (!c.found) {
      EXPECT_EQ(entry, nullptr);
    } else {
      ASSERT_NE(entry, nullptr);
      EXPECT_EQ(entry->versionID, c.found);
    }
  }
}

// Mode 0 keeps versions that the map does not know, mode 2 drops them. The new master is the
// mapped old one or, failing that, is taken from the versions.
TEST_F(PlaceInfoTest, RelinkingMapsTheFramesVersions) {
  struct Case {
    const char* name;
    std::wstring master;
    std::set<std::wstring> versions;
    int mode;
    std::wstring newMaster;
    std::set<std::wstring> newVersions;
    bool deleted = false;
  };
  // Both entries name the layer Prices, which is not the frames' layer, and there are two of them.
  // So neither the layer nor the single entry rule can match V7 or V8, and they stay unmapped.
  const dtpRelinkMap map = {{L"V1", relinkTo(L"N1", {L"Prices"})}, {L"V2", relinkTo(L"N2", {L"Prices"})}};
  // Two examples: without a master, V1 is the smallest of V1 and V2 and maps to N1. With the
  // unmapped master V7 and the version V2, the new versions hold only N2, which becomes the
  // master.
  const Case cases[] = {
      {"mapped master and versions", L"V1", {L"V1", L"V2"}, 0, L"N1", {L"N1", L"N2"}},
      {"an unmapped version is kept", L"V1", {L"V1", L"V7"}, 0, L"N1", {L"N1", L"V7"}},
      {"an unmapped version is dropped when relinking all", L"V1", {L"V1", L"V7"}, 2, L"N1", {L"N1"}},
      {"no master: the smallest applied version", L"", {L"V2", L"V1"}, 0, L"N1", {L"N1", L"N2"}},
      {"unmapped master: the smallest new version", L"V7", {L"V2"}, 0, L"N2", {L"N2"}},
      {"nothing left when relinking all: the frame goes", L"V7", {L"V8"}, 2, L"", {}, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Every case draws its own frame, because the last one removes it.
    const UIDRef ref = frame({0, 0, 100, 50});
    dtpZOLTPageItemDataHolder data;
    data.MO = c.master;
    data.versions = c.versions;
    link(ref, data);
    dtpUpdateOptions options(false);
    options.versionChange = c.mode;
    item(ref)->relinkDocument({}, map, options);
    // A removed frame has no link data left to compare, so the case ends after checking that the
    // helper has become invalid.
    if (c.deleted) {
      EXPECT_FALSE(item(ref)->getPageItemHelper()->isValid());
      continue;
    }
    const dtpZOLTPageItemDataHolder after = linkOf(ref);
    EXPECT_EQ(after.MO, c.newMaster);
    EXPECT_EQ(after.versions, c.newVersions);
  }

  // A frame without versions is left alone.
  const UIDRef plain = frame({0, 0, 100, 50});
  // Mode 2 is the one that removes a frame when no version is left. A frame that never had
  // versions must not fall under that rule, nor be written at all.
  auto* helper = new CountingHelper(plain);
  dtpPageItem counted(helper);
  dtpUpdateOptions all(false);
  all.versionChange = 2;
  counted.relinkDocument({}, map, all);
  EXPECT_EQ(helper->stored, 0);
  EXPECT_TRUE(helper->isValid());
}

// Mapping VER-DE to itself looks like no change, yet the context has to be renewed from the
// version's record. Both frames start with OLD and must end with DE.
TEST_F(PlaceInfoTest, ADocumentRelinkGivesAVersionMappedToItselfItsRecordToo) {
  // Frames of VER-STD and VER-DE, both mounted in a context that is neither
  // version's own.
  auto mounted = [this](const std::wstring& versionID, double top) {
    // The top moves the second frame to 100, clear of the first, which ends at 50.
    const UIDRef ref = frame({0, top, 100, top + 50});
    dtpZOLTPageItemDataHolder data;
    data.MO = versionID;
    data.MC = dtpContextID(L"OLD");
    data.versions = {versionID};
    link(ref, data);
    return ref;
  };
  const UIDRef standard = mounted(L"VER-STD", 0);
  const UIDRef german = mounted(L"VER-DE", 100);

  // The pairs run from old to new version ID. The relink goes through the document, not through
  // single frames, so both frames are reached by one call.
  dtpDocument(new inZOLTDocumentHelper(doc->doc))
      .relinkDocument({{L"VER-STD", L"VER-DE"}, {L"VER-DE", L"VER-DE"}}, {}, {}, false, false, false);
  for (const UIDRef& ref : {standard, german}) {
    EXPECT_EQ(linkOf(ref).MO, L"VER-DE");
    EXPECT_EQ(linkOf(ref).MC, dtpContextID(L"DE"));
    EXPECT_EQ(linkOf(ref).versions, (std::set<std::wstring>{L"VER-DE"}));
  }
}
