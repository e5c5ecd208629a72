// The versions of a placement reach every item it placed: the members of
// nested groups and the items anchored in a placed text, a group's texts included.

#include <memory>

#include "DocumentHelperFixture.h"
#include "HostTesting.h"
#include "IPageItems.h"
#include "ITextFrame.h"
#include "dtpPageItem.h"
#include "dtpPlaceData.h"
#include "dtpZOLTPageItemDataHolder.h"
#include "inZOLTLogicUtils.h"
#include "inZOLTPageItemHelper.h"

// Only the outermost items, one group and one text frame, are handed to markPlacedItems; the
// nested ones must be found through group membership and through the anchors in each story.
TEST_F(DocumentHelperTest, PlacedVersionsReachGroupMembersAndItemsAnchoredInText) {
  layoutfixture::Doc doc = makeDocument({1});
  UIDRef layer = doc.spreadLayer(doc.spread(0), 0);
  auto frameAt = [&](double x) { return doc.frame(layer, PMRect(x, 0, x + 20, 20)).GetUID(); };
  // The anchored frame must already exist, since insertAnchor takes its UID. The story gets "ab"
  // first so that index 1 falls between two characters. The answer is the UID of the text frame,
  // not of its story.
  auto textWithAnchor = [&](double y, UID anchored) {
    UIDRef text = zhost::Text::createTextFrame(layer, PMRect(0, y, 200, y + 40));
    UIDRef story = zhost::Text::story(text);
    EXPECT_TRUE(zhost::Text::insert(story, 0, std::string("ab")));
    EXPECT_TRUE(zhost::Text::insertAnchor(story, 1, anchored));
    return text.GetUID();
  };
  auto group = [&](std::initializer_list<UID> members) {
    UIDList list(doc.db());
    for (UID member : members) list.Append(member);
    return zhost::PageItems::group(list).GetUID();
  };
  // outer = {a, inner = {b, grouped text with anchoredInGroup}}; a lone text with anchored; left unplaced.
  UID a = frameAt(0), b = frameAt(30);
  // All three start as plain frames on the same layer; the calls below anchor the first two, while
  // the third stays loose as the counterexample.
  UID anchoredInGroup = frameAt(300), anchored = frameAt(330), left = frameAt(360);
  UID groupedText = textWithAnchor(100, anchoredInGroup);
  UID inner = group({b, groupedText});
  UID outer = group({a, inner});
  UID text = textWithAnchor(200, anchored);

  dtpPlaceData data;
  data.addObjectPlace(dtpZOLTObjectRef(L"P1", L"Product"));
  // This differs from the workspace in the version map on purpose: W-own is expected in OW and W1
  // in W, so a mix-up of the two would show.
  data.setWorkspaceID(dtpWorkspaceID(L"W-own"));
  dtpLayerVersionMap versions{{L"Layer 1", {L"V1", dtpContextID(L"C1"), dtpWorkspaceID(L"W1"), {L"V1", L"V0"}}}};
  // The unique_ptrs own the wrappers, and markPlacedItems gets raw pointers, so they have to live
  // until that call is over.
  std::unique_ptr<dtpPageItem> placedGroup(inZOLTLogicUtils::createPageItem(doc.at(outer)));
  std::unique_ptr<dtpPageItem> placedText(inZOLTLogicUtils::createPageItem(doc.at(text)));
  inZOLTDocumentHelper(doc.ref).markPlacedItems(data, {placedGroup.get(), placedText.get()}, versions);

  const std::pair<const char*, UID> reached[] = {
      {"group", outer},
      {"member", a},
      {"inner group", inner},
      {"inner member", b},
      {"grouped text", groupedText},
      {"anchored in grouped text", anchoredInGroup},
      {"text", text},
      {"anchored in text", anchored},
  };
  // Each item is read through a new helper made from its UID, so the check doesn't depend on the
  // wrappers that were marked.
  for (const auto& [name, uid] : reached) {
    SCOPED_TRACE(name);
    dtpZOLTPageItemDataHolder linked = inZOLTPageItemHelper(doc.at(uid)).getZOLTPageItemData();
    EXPECT_EQ(linked.MO, L"V1");
    EXPECT_EQ(linked.MC, dtpContextID(L"C1"));
    EXPECT_EQ(linked.W, dtpWorkspaceID(L"W1"));
    EXPECT_EQ(linked.OW, dtpWorkspaceID(L"W-own"));
    EXPECT_EQ(linked.versions, (std::set<std::wstring>{L"V0", L"V1"}));
  }
  // This frame shares its layer with the marked items, so being on a layer named in the map is not
  // enough to get a version.
  EXPECT_EQ(inZOLTPageItemHelper(doc.at(left)).getZOLTPageItemData().MO, L"");
}

TEST_F(DocumentHelperTest, AnItemOfUnknownKindAnchoredInAPlacedTextIsPassedOver) {
  layoutfixture::Doc doc = makeDocument({1});
  UIDRef layer = doc.spreadLayer(doc.spread(0), 0);
  UID anchored = doc.frame(layer, PMRect(0, 0, 20, 20)).GetUID();
  UIDRef text = zhost::Text::createTextFrame(layer, PMRect(0, 100, 200, 140));
  UIDRef story = zhost::Text::story(text);
  ASSERT_TRUE(zhost::Text::insert(story, 0, std::string("ab")));
  // Without the anchor the text would hold no unknown item and the final check would prove
  // nothing, hence the assertion.
  ASSERT_TRUE(zhost::Text::insertAnchor(story, 1, anchored));
  // The page-item factory knows no item without frame data.
  zhost::testing::removeInterface(doc.at(anchored), PMIID(IGraphicFrameData::kDefaultIID));

  dtpPlaceData data;
  data.addObjectPlace(dtpZOLTObjectRef(L"P1", L"Product"));
  dtpLayerVersionMap versions{{L"Layer 1", {L"V1", dtpContextID(L"C1"), dtpWorkspaceID(L"W1"), {L"V1"}}}};
  std::unique_ptr<dtpPageItem> placedText(inZOLTLogicUtils::createPageItem(text));
  ASSERT_NE(placedText, nullptr);
  inZOLTDocumentHelper(doc.ref).markPlacedItems(data, {placedText.get()}, versions);
  // The unknown item must not keep the text that holds it from getting its own version.
  EXPECT_EQ(inZOLTPageItemHelper(text).getZOLTPageItemData().MO, L"V1");
}
