// Layers through the document helper: listing, visibility, keeping a set,
// creating, mapping template layers onto document layers and flattening.

#include "DocumentHelperFixture.h"
#include "LocaleSetting.h"

using layoutfixture::Doc;
using layoutfixture::query;

namespace {
using Names = std::set<std::wstring>;

class DocumentHelperLayers : public DocumentHelperTest {
 protected:
  // "Layer 1" plus one layer per name; hidden ones are hidden.
  Doc makeLayered(const std::vector<const char*>& names, const std::vector<const char*>& hidden = {}) {
    Doc doc = makeDocument({1, 2});
    for (const char* n : names) EXPECT_NE(doc.newLayer(n), kInvalidUID);
    for (const char* h : hidden) EXPECT_EQ(doc.layerFlag(kShowHideLayerCmdBoss, layerUID(doc, h), false), kSuccess);
    return doc;
  }
  static UID layerUID(const Doc& doc, const char* name) {
    auto list = query<ILayerList>(doc.ref);
    int32 i = list->FindByName(PMString(name));
    return i < 0 ? kInvalidUID : list->GetNthLayerUID(i);
  }
  // One frame on the first page of spread s, on the named layer.
  static UID frameOn(const Doc& doc, const char* layer, int32 s = 0) {
    int32 index = query<ILayerList>(doc.ref)->FindByName(PMString(layer));
    PMRect page = doc.bounds(query<ISpread>(doc.at(doc.spread(s)))->GetNthPageUID(0));
    return doc.frame(doc.spreadLayer(doc.spread(s), index), PMRect(page.Left() + 10, page.Top() + 10, page.Left() + 50,
                                                                 page.Top() + 50)).GetUID();
  }
  static UID layerOfItem(const Doc& doc, UID item) {
    InterfacePtr<IHierarchy> h(doc.at(item));
    InterfacePtr<ISpreadLayer> sl(doc.db(), h->GetLayerUID());
    return sl->GetDocLayerUID();
  }
  static std::vector<std::wstring> layerNames(const Doc& doc) {
    std::vector<std::wstring> names;
    auto list = query<ILayerList>(doc.ref);
    for (int32 i = 0; i < list->GetCount(); ++i)
      names.push_back(fromPMStringForTest(InterfacePtr<IDocumentLayer>(list->QueryLayer(i))->GetName()));
    return names;
  }
  static std::wstring fromPMStringForTest(const PMString& s) {
    std::string u = s.GetUTF8String();
    return std::wstring(u.begin(), u.end());
  }
};
}  // namespace

TEST_F(DocumentHelperLayers, ListsAllOrOnlyVisibleLayers) {
  Doc doc = makeLayered({"Products", "Prices"}, {"Prices"});
  inZOLTDocumentHelper helper(doc.ref);
  EXPECT_EQ(helper.getLayers(false), (Names{L"Layer 1", L"Products", L"Prices"}));
  EXPECT_EQ(helper.getLayers(true), (Names{L"Layer 1", L"Products"}));
}

TEST_F(DocumentHelperLayers, SetVisibleLayersChangesOnlyLayersInTheWrongState) {
  struct Case {
    Names wanted;
    Names visibleAfter;
    int32 commands;
  } cases[] = {
      {{L"Products", L"Prices"}, {L"Products", L"Prices"}, 2},  // hide Layer 1, show Prices
      {{}, {}, 2},
      {{L"Layer 1", L"Products", L"Unknown"}, {L"Layer 1", L"Products"}, 0},
  };
  for (const Case& c : cases) {
    zhost::testing::resetHost();
    ASSERT_TRUE(zhost::testing::registerLinkedPlugIn(PluginID(0xA7A00)));
    Doc doc = makeLayered({"Products", "Prices"}, {"Prices"});
    inZOLTDocumentHelper helper(doc.ref);
    int32 before = zhost::CommandProcessor::undoCount();
    helper.setVisibleLayers(c.wanted);
    EXPECT_EQ(zhost::CommandProcessor::undoCount() - before, c.commands);
    EXPECT_EQ(helper.getLayers(true), c.visibleAfter);
  }
}

TEST_F(DocumentHelperLayers, SetLayersKeepsAndShowsTheNamedOnes) {
  Doc doc = makeLayered({"A", "B", "C"}, {"C"});
  UID onB = frameOn(doc, "B");
  inZOLTDocumentHelper helper(doc.ref);
  // Two adjacent layers deleted in a row (A and B), C shown.
  helper.setLayers({L"Layer 1", L"C"});
  EXPECT_EQ(layerNames(doc), (std::vector<std::wstring>{L"Layer 1", L"C"}));
  EXPECT_EQ(helper.getLayers(true), (Names{L"Layer 1", L"C"}));
  EXPECT_FALSE(doc.db()->IsValidUID(onB));

  // Nothing named: the host refuses the last layer; the refusal is alerted and the walk ends.
  zhost::testing::clearAlerts();
  helper.setLayers({});
  EXPECT_EQ(layerNames(doc).size(), 1u);
  ASSERT_EQ(zhost::testing::alerts().size(), 2u);  // processCommand's report and the helper's
  EXPECT_NE(alertTexts()[1].find("Failed to delete layer C"), std::string::npos);
}

TEST_F(DocumentHelperLayers, CanCreateOnLayer) {
  Doc doc = makeLayered({"Open", "Shut"});
  ASSERT_EQ(doc.layerFlag(kLockLayerCmdBoss, layerUID(doc, "Shut"), true), kSuccess);
  inZOLTDocumentHelper helper(doc.ref);
  EXPECT_TRUE(helper.canCreateOnLayer(L"Open", false));
  EXPECT_FALSE(helper.canCreateOnLayer(L"Shut", true));
  EXPECT_TRUE(helper.canCreateOnLayer(L"Missing", true));
  EXPECT_FALSE(helper.canCreateOnLayer(L"Missing", false));
}

TEST_F(DocumentHelperLayers, CanCreateOnLayerFollowsTheLocalesFeatureSet) {
  Doc doc = makeLayered({"Open"});
  inZOLTDocumentHelper helper(doc.ref);
  struct Case {
    uint16 featureSet;
    bool allowed;
  };
  // Japanese feature sets: the 0x2xx range and everything above 0xFEFF.
  const Case cases[] = {{0x100, true}, {0x1FF, true}, {0x200, false}, {0x2FF, false}, {0x300, true},
                        {0x1200, true}, {0xFEFF, true}, {0xFF00, false}, {0xFFFF, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.featureSet);
    zhost::testing::setFeatureSet(c.featureSet);
    EXPECT_EQ(helper.canCreateOnLayer(L"Open", false), c.allowed);
    // Even a layer that is missing, whatever the caller would take for it.
    EXPECT_EQ(helper.canCreateOnLayer(L"Missing", true), c.allowed);
  }
  zhost::testing::setFeatureSet(0x100);
}

TEST_F(DocumentHelperLayers, CreateLayerIsOneUndoableCommand) {
  Doc doc = makeLayered({});
  inZOLTDocumentHelper helper(doc.ref);
  abortAfter([&] { EXPECT_TRUE(helper.createLayer(L"Notes")); });
  EXPECT_EQ(helper.getLayers(false), (Names{L"Layer 1"}));
  EXPECT_TRUE(helper.createLayer(L"Notes"));
  EXPECT_NE(layerUID(doc, "Notes"), kInvalidUID);

  zhost::Documents::close(doc.db());
  takeLog();
  EXPECT_FALSE(helper.createLayer(L"More"));
  EXPECT_NE(takeLog().find("layerList"), std::string::npos);
}

TEST_F(DocumentHelperLayers, LayerMappingRenamesDuplicatesAndDeletes) {
  struct Case {
    const char* name;
    std::vector<const char*> layers;  // besides "Layer 1"
    dtpLayerMap map;
    std::vector<std::wstring> after;
    const char* log;
  } cases[] = {
      // A becomes B, C gets a copy of A's content, D and Layer 1 go.
      {"split", {"A", "D"}, {{L"A", {L"B", L"C"}}}, {L"B", L"C"}, ""},
      // A stays; the others go but the last one left is kept.
      {"keep", {"A"}, {{L"A", {L"A"}}}, {L"A"}, ""},
      // A missing source does nothing, but its destinations are wanted.
      {"missing", {"X"}, {{L"Q", {L"X"}}}, {L"X"}, ""},
      // Nothing wanted at all: the last layer stays with a warning.
      {"last", {"A"}, {{L"Q", {L"Z"}}}, {L"Layer 1"}, "Last layer cannot be deleted"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    zhost::testing::resetHost();
    ASSERT_TRUE(zhost::testing::registerLinkedPlugIn(PluginID(0xA7A00)));
    Doc doc = makeLayered(c.layers);
    UID itemOnA = layerUID(doc, "A") != kInvalidUID ? frameOn(doc, "A") : kInvalidUID;
    inZOLTDocumentHelper helper(doc.ref);
    takeLog();
    helper.applyLayerMapping(c.map);
    std::vector<std::wstring> names = layerNames(doc);
    std::sort(names.begin(), names.end());
    EXPECT_EQ(names, c.after);
    if (*c.log) {
      EXPECT_NE(takeLog().find(c.log), std::string::npos);
    }
    if (std::string(c.name) == "split") {
      EXPECT_EQ(layerOfItem(doc, itemOnA), layerUID(doc, "B"));
      UIDRef cLayer = doc.spreadLayer(doc.spread(0), query<ILayerList>(doc.ref)->FindByName(PMString("C")));
      EXPECT_EQ(query<IHierarchy>(cLayer)->GetChildCount(), 1);
    }
  }
}

TEST_F(DocumentHelperLayers, FlattenMovesEverythingOntoTheFirstLayer) {
  Doc doc = makeLayered({"A", "B"});
  UID onA = frameOn(doc, "A", 0);
  UID onB = frameOn(doc, "B", 1);
  UID onFirst = frameOn(doc, "Layer 1", 1);
  inZOLTDocumentHelper helper(doc.ref);
  EXPECT_TRUE(helper.flattenDocument());
  EXPECT_EQ(layerNames(doc), (std::vector<std::wstring>{L"Layer 1"}));
  for (UID item : {onA, onB, onFirst}) EXPECT_EQ(layerOfItem(doc, item), layerUID(doc, "Layer 1"));

  // One layer: nothing to move.
  EXPECT_TRUE(helper.flattenDocument());

  // A locked layer refuses its items: false, and the layers stay.
  Doc other = makeLayered({"A"});
  frameOn(other, "A");
  ASSERT_EQ(other.layerFlag(kLockLayerCmdBoss, layerUID(other, "A"), true), kSuccess);
  inZOLTDocumentHelper otherHelper(other.ref);
  EXPECT_FALSE(otherHelper.flattenDocument());
  EXPECT_EQ(layerNames(other).size(), 2u);
}
