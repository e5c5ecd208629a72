// Asset frames of template sections: each copy made for a listed object shows
// that object's assets, and only the section's last part speaks for the
// whole section in layer-action queries and frame-update records.

#include <map>
#include <set>

#include "../placement/QueryDump.h"
#include "../support/FrameUpdateEntries.h"
#include "AssetItemFixture.h"
#include "dtpFrameUpdateData.h"
#include "dtpObjectDetail.h"
#include "dtpPageItemSections.h"
#include "dtpPlaceData.h"
#include "dtpQueryHolder.h"
#include "dtpTemplateItem.h"

using namespace assetItems;

namespace {
// Covers template sections, in which an asset frame is copied for each object listed under a
// parent. The helpers build section data under P0 with the source reference Kids, file the listed
// objects in the shared retrieval cache and read back the assets a part is linked to. The first
// test files objects and assets, then applies a template and collects the parts that result, so
// the filing has to come first. The second lays out three parts by hand and compares what each one
// adds to queries and update records.
dtpZOLTObjectRef sectionKid(const wchar_t* id) { return dtpZOLTObjectRef(id, L"Product"); }
dtpZOLTObjectRef sectionParent() { return dtpZOLTObjectRef(L"P0", L"Product"); }
// The source reference set here is also the one fileKids files the objects under, so the frames
// and the cached list agree.
dtpAttribID kidsImage() {
  dtpAttribID attribute(L"Image");
  attribute.setSourceRefID(L"Kids", L"");
  return attribute;
}
// A frame of section 7 under P0 showing the object's image.
dtpZOLTPageItemDataHolder sectionPart(const dtpZOLTObjectRef& object) {
  dtpZOLTPageItemDataHolder data = linkData(object, kidsImage());
  data.PO = sectionParent();
  data.SID = 7;
  return data;
}
// What a prefetch files for the parent's "Kids".
void fileKids(const std::vector<dtpZOLTObjectRef>& kids) {
  std::vector<dtpObjectDetail> details;
  for (const dtpZOLTObjectRef& kid : kids) {
    dtpObjectDetail detail;
    detail.objectRef = kid;
    details.push_back(detail);
  }
  // The key names the parent P0 and an empty attribute, not a kid. The list of kids hangs below it
  // under their source reference.
  const dtpObjectRetrievalInterface::CacheKey key(dtpContextID(L"C"), dtpWorkspaceID(L"W"), sectionParent(),
                                                  dtpAttribID(), L"", L"");
  dtpObjectRetrievalInterface::getInstance().fRefObjectCache[key][kidsImage().getSourceRefID()] = details;
}
std::vector<std::wstring> linkedIn(dtpPageItem& part) {
  std::vector<std::wstring> ids;
  auto* asset = dynamic_cast<dtpPageItemAsset*>(&part);
  // No case expects this text, so a part that is no asset frame shows up as a mismatch and not as
  // a frame without assets.
  if (!asset || !asset->getPageItemAssetHelper()) return {L"no asset frame"};
  for (const dtpAssetDetail& a : asset->getPageItemAssetHelper()->getBasicAssetDetails(false))
    ids.push_back(a.assetRef.objectID);
  return ids;
}
}  // namespace

TEST_F(AssetItemTest, EachCopyOfASectionTemplateShowsTheAssetsOfItsObject) {
  struct Case {
    const char* name;
    bool deleteWhenEmpty;
    std::map<std::wstring, std::vector<std::wstring>> shown;  // object -> linked assets
  };
  // The filed assets are the same in both cases. Only the flag differs, and with it K2 is either
  // shown with an empty list or absent from the map.
  const Case cases[] = {
      {"a copy without assets stays", false, {{L"K1", {L"A1"}}, {L"K2", {}}, {L"K3", {L"A3"}}}},
      {"a copy without assets goes", true, {{L"K1", {L"A1"}}, {L"K3", {L"A3"}}}},
  };
  double top = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The template has an attribute but no object. K1, K2 and K3 come in only through the copies.
    dtpZOLTPageItemDataHolder data = linkData(dtpZOLTObjectRef(), kidsImage());
    data.D = c.deleteWhenEmpty;
    const UIDRef templFrame = assetFrame(data, PMRect(0, top, 100, top + 50));
    top += 300;
    fileKids({sectionKid(L"K1"), sectionKid(L"K2"), sectionKid(L"K3")});
    file(sectionKid(L"K1"), kidsImage(), {asset(L"A1", L"Image")});
    // K2 has an asset, but not of the frame's attribute.
    file(sectionKid(L"K2"), kidsImage(), {asset(L"A2", L"Logo")});
    file(sectionKid(L"K3"), kidsImage(), {asset(L"A3", L"Image")});

    std::unique_ptr<dtpPageItem> templ = itemOf(templFrame);
    dtpTemplateItem node(templ, nullptr);
    dtpTemplateItemIDMap itemMap;
    // Fills the map with the template's item IDs before applyToTemplate receives it.
    node.recordItemIDs(itemMap);
    dtpPlaceData placeData;
    // P0 is the object being placed. The copies carry it as their parent, and the kids filed under
    // it become their own objects.
    placeData.addObjectPlace(sectionParent());
    EXPECT_EQ(node.applyToTemplate(placeData, true, itemMap), dtpTemplateItem::kApplied);
    EXPECT_FALSE(inZOLTPageItemHelper(templFrame).isValid());

    // The node's page item is the starting point for collecting the section's parts, so the test
    // cannot go on without one.
    ASSERT_NE(node.getPageItem(), nullptr);
    std::map<std::wstring, std::vector<std::wstring>> shown;
    for (const auto& part : collectSectionParts(node.getPageItem(), true)) {
      EXPECT_EQ(part->getZOLTPageItemData().PO, sectionParent());
      shown[part->getZOLTPageItemData().O.objectID] = linkedIn(*part);
    }
    EXPECT_EQ(shown, c.shown);
    // Empties the shared cache, so that the next case works only from what it files itself.
    dtpObjectRetrievalInterface::getInstance().clearCache(false);
  }
}

TEST_F(AssetItemTest, OnlyTheLastPartOfASectionSpeaksForTheSection) {
  // The emptied template is a part but shows no object of the section.
  const UIDRef frames[] = {assetFrame(sectionPart(sectionKid(L"K1")), PMRect(0, 0, 100, 50)),
                           assetFrame(sectionPart(dtpZOLTObjectRef()), PMRect(0, 60, 100, 110)),
                           assetFrame(sectionPart(sectionKid(L"K2")), PMRect(0, 120, 100, 170))};
  dtpLayerVersion entry;
  entry.workspaceID = dtpWorkspaceID(L"W");
  // Counts the parts taken as last. Without the final comparison with 1, the loop would also pass
  // if no part were last and all of them stayed silent.
  int speakers = 0;
  for (const UIDRef& frame : frames) {
    std::unique_ptr<dtpPageItemAsset> part = itemOf(frame);
    // The part's own position decides which expectations apply, so the test does not fix which of
    // the frames has to be the last one.
    const bool last = isLastSectionPart(part.get());
    SCOPED_TRACE(last ? "last part" : "other part");
    speakers += last;

    dtpQueryHolder layerHolder;
    part->addLayerActionQueries(layerHolder, entry);
    EXPECT_EQ(dumpQueries(layerHolder.getQueries()),
              last ? std::vector<std::string>{"C W P0/Product {Kids{Image{assets af}}}"} : std::vector<std::string>{});

    dtpQueryHolder updateHolder;
    std::set<std::wstring> listed;
    const auto sections =
        frameUpdateEntries(part->getUpdateData(updateHolder, false), dtpFrameUpdateItem::kTemplateSection);
    for (const auto& [key, piece] : sections) {
      EXPECT_EQ(key.object, sectionParent());
      EXPECT_EQ(key.sourceRef.getID(), L"Kids");
      EXPECT_EQ(piece.start, -1);
      for (const dtpZOLTObjectRef& object : piece.placedObjects) listed.insert(object.objectID);
    }
    EXPECT_EQ(sections.size(), last ? 1u : 0u);
    // The last part lists the objects of the whole section and not just its own: K1 and K2 come
    // from two frames, and the part without an object adds nothing.
    if (last) { EXPECT_EQ(listed, (std::set<std::wstring>{L"K1", L"K2"})); }
    // A write-back never asks for assets.
    EXPECT_TRUE(part->getUpdateData(updateHolder, true).items.empty());
  }
  EXPECT_EQ(speakers, 1);
}
