// Template sections against the stand-in server: a template takes a section
// ID from its document and its parent from the place request; updates keep
// one copy per object the server lists, tiled after the last one.

#include <map>
#include <set>

#include "SectionFixture.h"
#include "dtpDocument.h"
#include "dtpPageItemSections.h"
#include "dtpPlaceData.h"
#include "dtpUpdateOptions.h"
#include "inZOLTDocumentHelper.h"

namespace {
std::set<std::wstring> objectsOf(const std::vector<std::unique_ptr<dtpPageItem>>& parts) {
  std::set<std::wstring> objects;
  for (const auto& part : parts) objects.insert(part->getZOLTPageItemData().O.objectID);
  return objects;
}

dtpUpdateOptions sectionOptions(bool forced) {
  dtpUpdateOptions options(forced);
  options.templateSection = true;
  return options;
}
}  // namespace

class TemplateSectionTest : public SectionFixture {
 protected:
  dtpPlaceData placeFor(const dtpZOLTObjectRef& parent) const {
    dtpPlaceData placeData;
    placeData.addObjectPlace(parent);
    return placeData;
  }
  int32_t sectionCounter() const { return dtpDocument(new inZOLTDocumentHelper(doc->doc)).getZOLTDocData().SI; }
};

TEST_F(TemplateSectionTest, EachTemplateTakesTheNextSectionIDAndItsParentFromThePlaceRequest) {
  dtpZOLTDocDataHolder docData;
  docData.SI = 40;
  dtpDocument(new inZOLTDocumentHelper(doc->doc)).setZOLTDocData(docData);
  std::vector<UIDRef> templates = {frame({0, 0, 100, 50}), frame({0, 100, 100, 150})};
  int64_t expected = 41;
  for (const UIDRef& ref : templates) {
    link(ref, sectionData(0, {}));
    auto templ = item(ref);
    dtpPlaceData placeData = placeFor(publication());
    dtpTemplateItemIDMap itemMap;
    int mountCount = -1;
    EXPECT_EQ(templ->processTemplateSection(placeData, itemMap, &mountCount, nullptr), 1);
    EXPECT_EQ(mountCount, 2);  // VER-STD and VER-DE
    EXPECT_EQ(linkOf(ref).SID, expected);
    EXPECT_EQ(linkOf(ref).PO, publication());
    ++expected;
  }
  EXPECT_EQ(sectionCounter(), 42);
}

TEST_F(TemplateSectionTest, ATemplateWithoutObjectsStaysAsItsOnlyPartUnlessItGoesWhenEmpty) {
  struct Case {
    const char* name;
    bool deleteWhenEmpty;
    int result;
  };
  const Case cases[] = {{"kept", false, 1}, {"deleted", true, 2}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const UIDRef ref = frame({0, 0, 100, 50});
    dtpZOLTPageItemDataHolder data = sectionData(0, {});
    data.D = c.deleteWhenEmpty;
    link(ref, data);
    auto templ = item(ref);
    // A product has no "Versions" references.
    dtpPlaceData placeData = placeFor(dtpZOLTObjectRef(L"P-CAN", L"Product"));
    dtpTemplateItemIDMap itemMap;
    int mountCount = -1;
    EXPECT_EQ(templ->processTemplateSection(placeData, itemMap, &mountCount, nullptr), c.result);
    EXPECT_EQ(mountCount, 0);
    std::set<dtpPageItem*> mounted;
    templ->collectMountedItems(mounted);
    if (c.deleteWhenEmpty) {
      EXPECT_EQ(templ->getPageItemHelper(), nullptr);
      EXPECT_TRUE(mounted.empty());
      EXPECT_FALSE(item(ref)->getPageItemHelper()->isValid());
    } else {
      EXPECT_EQ(mounted, std::set<dtpPageItem*>{templ.get()});
    }
  }
}

TEST_F(TemplateSectionTest, AFrameWithoutSourceReferenceIsNoSection) {
  const UIDRef ref = frame({0, 0, 100, 50});
  dtpZOLTPageItemDataHolder data;
  data.A = dtpAttribID(L"Name");
  link(ref, data);
  auto plain = item(ref);
  dtpPlaceData placeData = placeFor(publication());
  dtpTemplateItemIDMap itemMap;
  EXPECT_EQ(plain->processTemplateSection(placeData, itemMap, nullptr, nullptr), 1);
  EXPECT_TRUE(linkOf(ref) == data);
  EXPECT_EQ(sectionCounter(), 0);
}

TEST_F(TemplateSectionTest, TheTemplateTakesThePlaceOfItsFirstCopyAndTilesTheCopies) {
  const UIDRef templFrame = frame({0, 0, 100, 50});
  const UIDRef first = frame({-200, 100, -100, 150});
  const UIDRef second = frame({-200, 200, -100, 250});
  dtpZOLTPageItemDataHolder data = sectionData(3, publication());
  data.MAA = true;
  data.GAP = 10;
  for (const UIDRef& ref : {templFrame, first, second}) link(ref, data);
  auto templ = item(templFrame);
  auto firstItem = item(first);
  auto secondItem = item(second);
  templ->addMountedItem(firstItem.get());
  templ->addMountedItem(secondItem.get());
  EXPECT_TRUE(templ->finishTemplateSection());
  EXPECT_FALSE(item(templFrame)->getPageItemHelper()->isValid());
  EXPECT_TRUE(templ->isSameItem(firstItem.get()));
  EXPECT_EQ(boxOf(*secondItem), (Box{-90, 100, 10, 150}));
}

TEST_F(TemplateSectionTest, AnUpdateAddsACopyForANewObjectAfterTheLastTile) {
  const UIDRef shown = frame({0, 0, 100, 50});
  dtpZOLTPageItemDataHolder data = sectionData(5, publication(), version(L"VER-STD"));
  data.MAA = true;
  data.GAP = 10;
  link(shown, data);

  EXPECT_TRUE(item(shown)->update(sectionOptions(false)));
  auto parts = collectSectionParts(item(shown).get(), true);
  ASSERT_EQ(parts.size(), 2u);
  EXPECT_EQ(objectsOf(parts), (std::set<std::wstring>{L"VER-STD", L"VER-DE"}));
  for (const auto& part : parts) {
    if (part->getZOLTPageItemData().O.objectID == L"VER-DE") { EXPECT_EQ(boxOf(*part), (Box{110, 0, 210, 50})); }
    else EXPECT_EQ(boxOf(*part), (Box{0, 0, 100, 50}));
  }
  // The new copy is filled in the mapping of the section's version, which the
  // server is asked for even when the frame names none.
  const auto asked = server->requestsTo("/IntegrationAPI/VersionWS");
  ASSERT_EQ(asked.size(), 1u);
  EXPECT_THAT(asked[0].body, testing::ContainsRegex("<versionObjectID( ?/>|></versionObjectID>)"));
}

TEST_F(TemplateSectionTest, CopiesWiderThanTheMaximumStartANewRowAtTheLeftOfTheSection) {
  const UIDRef shown = frame({0, 0, 100, 50});
  dtpZOLTPageItemDataHolder data = sectionData(5, publication(), version(L"VER-STD"));
  data.MAA = true;
  data.GAP = 10;
  data.MAX = 150;
  link(shown, data);
  item(shown)->update(sectionOptions(false));
  auto parts = collectSectionParts(item(shown).get(), true);
  ASSERT_EQ(parts.size(), 2u);
  for (const auto& part : parts)
    if (part->getZOLTPageItemData().O.objectID == L"VER-DE") { EXPECT_EQ(boxOf(*part), (Box{0, 60, 100, 110})); }
}

TEST_F(TemplateSectionTest, AnUpdateRetargetsStaleCopiesAndRemovesSurplusOnes) {
  struct Case {
    const char* name;
    dtpZOLTObjectRef parent;
    std::set<std::wstring> objects;  // of the parts left
    std::size_t parts;
  };
  const Case cases[] = {
      {"stale copy takes the missing object, the surplus goes", publication(), {L"VER-STD", L"VER-DE"}, 2},
      // The server lists nothing: the last part stays, emptied; the others go.
      {"no objects left", dtpZOLTObjectRef(L"P-CAN", L"Product"), {}, 0},
  };
  int64_t sid = 20;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ++sid;
    const UIDRef a = frame({0, 0, 100, 50});
    const UIDRef b = frame({110, 0, 210, 50});
    const UIDRef last = frame({220, 0, 320, 50});
    link(a, sectionData(sid, c.parent, version(L"VER-STD")));
    link(b, sectionData(sid, c.parent, version(L"VER-OLD")));
    link(last, sectionData(sid, c.parent, version(L"VER-GONE")));

    EXPECT_TRUE(item(last)->update(sectionOptions(false)));
    // The last part is gone when the server still lists objects.
    auto parts = collectSectionParts(item(c.parts == 0 ? last : a).get(), true);
    if (c.parts == 0) {
      ASSERT_EQ(parts.size(), 1u);
      EXPECT_TRUE(parts[0]->isSameItem(item(last).get()));
      EXPECT_TRUE(parts[0]->getZOLTPageItemData().O.isEmpty());
    } else {
      EXPECT_EQ(parts.size(), c.parts);
      EXPECT_EQ(objectsOf(parts), c.objects);
    }
  }
}

TEST_F(TemplateSectionTest, OnlyTheLastPartUpdatesTheSection) {
  const UIDRef a = frame({0, 0, 100, 50});
  const UIDRef last = frame({110, 0, 210, 50});
  link(a, sectionData(9, publication(), version(L"VER-STD")));
  link(last, sectionData(9, publication(), version(L"VER-OLD")));
  EXPECT_TRUE(item(a)->update(sectionOptions(false)));
  EXPECT_EQ(linkOf(last).O, version(L"VER-OLD"));
  EXPECT_EQ(collectSectionParts(item(a).get(), true).size(), 2u);
}

TEST_F(TemplateSectionTest, DontUpdateValueNeitherAddsNorDeletesCopies) {
  const UIDRef a = frame({0, 0, 100, 50});
  const UIDRef last = frame({110, 0, 210, 50});
  link(a, sectionData(11, publication(), version(L"VER-STD")));
  link(last, sectionData(11, publication(), version(L"VER-STD")));
  dtpUpdateOptions options = sectionOptions(false);
  options.dontUpdateValue = true;
  EXPECT_TRUE(item(last)->update(options));
  auto parts = collectSectionParts(item(a).get(), true);
  EXPECT_EQ(parts.size(), 2u);
  EXPECT_EQ(objectsOf(parts), std::set<std::wstring>{L"VER-STD"});
}

TEST_F(TemplateSectionTest, ALayerActionGivesEachCopyItsObjectAndTheLayersVersion) {
  const UIDRef a = frame({0, 0, 100, 50});
  const UIDRef last = frame({110, 0, 210, 50});
  link(a, sectionData(12, publication(), version(L"VER-DE")));
  link(last, sectionData(12, publication(), version(L"VER-OLD")));
  dtpLayerVersionMap layers;
  layers[L"Layer 1"].versionID = L"VER-DE";
  layers[L"Layer 1"].versionContextID = dtpContextID(L"DE");
  EXPECT_TRUE(item(last)->layerActionForSection(layers, false, 0, false));
  // Every object is matched: no copy is added and none deleted.
  EXPECT_EQ(collectSectionParts(item(a).get(), true).size(), 2u);
  EXPECT_EQ(linkOf(a).O, version(L"VER-DE"));
  EXPECT_EQ(linkOf(a).MO, L"VER-DE");
  EXPECT_EQ(linkOf(last).MC, dtpContextID(L"DE"));
}
