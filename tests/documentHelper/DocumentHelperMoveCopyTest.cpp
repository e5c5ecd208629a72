// Placed items moved to another page through the document helper, and copied
// with their data and children onto a page of another document.

#include <algorithm>
#include <memory>
#include <optional>

#include "DocumentHelperFixture.h"
#include "ITextFrame.h"
#include "dtpPageItem.h"
#include "dtpZOLTStringUtils.h"
#include "dtpZOLTPageItemDataHolder.h"
#include "inZOLTLogicUtils.h"
#include "inZOLTPageItemHelper.h"

using layoutfixture::Doc;
using layoutfixture::query;

namespace {
class DocumentHelperMoveCopy : public DocumentHelperTest {
 protected:
  // A frame on the page at (x, y) from its corner, 40 points square, on the layer.
  static UID frameAt(const Doc& d, int32 pageIndex, double x, double y, int32 layer = 0) {
    InterfacePtr<IHierarchy> pageHier(d.at(d.page(pageIndex)));
    PMRect p = d.bounds(d.page(pageIndex));
    return d.frame(d.spreadLayer(pageHier->GetSpreadUID(), layer),
                   PMRect(p.Left() + x, p.Top() + y, p.Left() + x + 40, p.Top() + y + 40))
        .GetUID();
  }
  dtpPageItem* item(const Doc& d, UID uid) {
    made.emplace_back(inZOLTLogicUtils::createPageItem(d.at(uid)));
    return made.back().get();
  }
  // Position relative to the corner of the page, and the page the item lies on.
  static std::pair<PMPoint, UID> where(const Doc& d, UID uid) {
    PMRect b = d.bounds(uid);
    for (int32 i = 0; i < d.pages(); ++i) {
      PMRect p = d.bounds(d.page(i));
      if (b.Left() >= p.Left() && b.Right() <= p.Right() && b.Top() >= p.Top() && b.Bottom() <= p.Bottom())
        return {PMPoint(b.Left() - p.Left(), b.Top() - p.Top()), d.page(i)};
    }
    return {PMPoint(b.Left(), b.Top()), kInvalidUID};
  }
  static std::wstring layerName(const Doc& d, UID uid) { return inZOLTPageItemHelper(d.at(uid)).getLayerName(); }

  std::vector<std::unique_ptr<dtpPageItem>> made;
};

void ownAll(std::vector<dtpPageItem*>& items, std::vector<std::unique_ptr<dtpPageItem>>& owner) {
  for (dtpPageItem* i : items) owner.emplace_back(i);
}
UID uidOf(const dtpPageItem* i) {
  return dynamic_cast<inZOLTPageItemHelper*>(i->getPageItemHelper())->getFrameUIDRef().GetUID();
}
}  // namespace

TEST_F(DocumentHelperMoveCopy, MovesItemsOntoTheTargetPagesSpreadAndByTheOffset) {
  Doc doc = makeDocument({1, 2});
  UID a = frameAt(doc, 0, 10, 20), b = frameAt(doc, 0, 100, 20), there = frameAt(doc, 2, 10, 20);
  inZOLTDocumentHelper helper(doc.ref);
  EXPECT_TRUE(helper.moveItems(5, {}, 1, 1)) << "nothing to move";

  struct Case {
    const char* what;
    int32_t page;
    double down, right;
    UID landsOn;
    PMPoint at;  // of a, relative to the page it lands on
  } cases[] = {
      // Items keep their place relative to the spread's origin, its centre: 296 points left of it
      // is 316 points into the first page of a two-page spread.
      {"to another spread, no offset", 1, 0, 0, doc.page(1), PMPoint(316, 20)},
      {"to another spread, then down and right", 2, 30, 5, doc.page(1), PMPoint(321, 50)},
      {"on its own spread", 0, -10, 0, doc.page(0), PMPoint(10, 10)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    int32 before = zhost::CommandProcessor::undoCount();
    std::set<dtpPageItem*> items{item(doc, a), item(doc, b)};
    ICommandSequence* seq = CmdUtils::BeginCommandSequence();
    EXPECT_TRUE(helper.moveItems(c.page, items, c.down, c.right));
    CmdUtils::EndCommandSequence(seq);
    EXPECT_EQ(where(doc, a), std::make_pair(c.at, c.landsOn));
    EXPECT_EQ(where(doc, b).second, c.landsOn);
    EXPECT_EQ(where(doc, there).second, doc.page(2));
    ASSERT_EQ(zhost::CommandProcessor::undoCount(), before + 1);
    zhost::CommandProcessor::undo();
    EXPECT_EQ(where(doc, a), std::make_pair(PMPoint(10, 20), doc.page(0)));
  }

  // Refused: no such page, a locked layer, items of a closed document; nothing moves.
  EXPECT_FALSE(helper.moveItems(3, {item(doc, a)}, 10, 0));
  EXPECT_FALSE(helper.moveItems(-1, {item(doc, a)}, 10, 0));
  ASSERT_EQ(doc.layerFlag(kLockLayerCmdBoss, doc.layer(0), true), kSuccess);
  abortAfter([&] { EXPECT_FALSE(helper.moveItems(0, {item(doc, a)}, 10, 0)); });
  ErrorUtils::PMSetGlobalErrorCode(kSuccess);
  EXPECT_EQ(where(doc, a), std::make_pair(PMPoint(10, 20), doc.page(0)));
  std::set<dtpPageItem*> closed{item(doc, a)};
  zhost::Documents::close(doc.db());
  EXPECT_FALSE(helper.moveItems(0, closed, 10, 0));
}

TEST_F(DocumentHelperMoveCopy, CopiesItemsWithTheirDataOntoTheDestinationsLayers) {
  Doc source = makeDocument({1}, "source");
  source.newLayer("Prices");
  source.newLayer("Notes");
  UID onLayer1 = frameAt(source, 0, 10, 20);
  UID inner = frameAt(source, 0, 100, 20), beside = frameAt(source, 0, 150, 20);
  UIDList pair(source.db());
  pair.Append(inner);
  pair.Append(beside);
  UID group = zhost::PageItems::group(pair).GetUID();
  UID onPrices = frameAt(source, 0, 10, 100, 1);
  UID onNotes = frameAt(source, 0, 10, 200, 2);
  dtpZOLTPageItemDataHolder data;
  data.MO = L"V1";
  inZOLTPageItemHelper(source.at(onLayer1)).setZOLTPageItemData(data);

  Doc dest = makeDocument({1, 1}, "dest");
  dest.newLayer("Prices");
  inZOLTDocumentHelper helper(source.ref), destination(dest.ref);
  std::vector<dtpPageItem*> created;
  EXPECT_TRUE(helper.copyToDestination(9, {}, &destination, {}, created, 0, 0)) << "nothing to copy";
  EXPECT_FALSE(helper.copyToDestination(2, {item(source, onLayer1)}, &destination, {}, created, 0, 0));
  EXPECT_TRUE(created.empty());

  // Without a layer map every item goes to the layer of its name, made when missing.
  std::set<dtpPageItem*> items{item(source, onLayer1), item(source, group), item(source, onNotes)};
  EXPECT_EQ(undoEntriesOf([&] { EXPECT_TRUE(helper.copyToDestination(1, items, &destination, {}, created, 5, 0)); }),
            1);
  ownAll(created, made);
  ASSERT_EQ(created.size(), 3u);
  std::map<std::wstring, std::vector<UID>> byLayer;
  for (dtpPageItem* c : created) byLayer[layerName(dest, uidOf(c))].push_back(uidOf(c));
  EXPECT_EQ(byLayer.size(), 2u);
  EXPECT_EQ(byLayer[L"Layer 1"].size(), 2u);
  EXPECT_EQ(byLayer[L"Notes"].size(), 1u);
  EXPECT_EQ(query<ILayerList>(dest.ref)->FindByName(PMString("Notes")), 2);
  for (UID copy : byLayer[L"Layer 1"]) {
    // On the second page, five points lower than on the source's page, with data and children.
    auto [at, page] = where(dest, copy);
    EXPECT_EQ(page, dest.page(1));
    if (InterfacePtr<IHierarchy>(dest.at(copy))->GetChildCount() == 2) {
      EXPECT_EQ(at, PMPoint(100, 25));
    } else {
      EXPECT_EQ(at, PMPoint(10, 25));
      EXPECT_EQ(inZOLTPageItemHelper(dest.at(copy)).getZOLTPageItemData().MO, L"V1");
    }
  }
  // The copies are one undo step, the made layer with them.
  zhost::CommandProcessor::undo();
  EXPECT_EQ(query<ILayerList>(dest.ref)->FindByName(PMString("Notes")), -1);
  EXPECT_FALSE(dest.db()->IsValidUID(byLayer[L"Layer 1"][0]));
  created.clear();

  // A map that sends Layer 1 to Prices and Notes copies its items twice and leaves other layers' items out;
  // a locked destination layer refuses its items with an alert.
  ASSERT_EQ(dest.layerFlag(kLockLayerCmdBoss, dest.layer(0), true), kSuccess);
  dtpLayerMap map{{L"Layer 1", {L"Prices", L"Notes"}}, {L"Prices", {L"Layer 1"}}};
  std::set<dtpPageItem*> mapped{item(source, onLayer1), item(source, onPrices), item(source, onNotes)};
  EXPECT_TRUE(helper.copyToDestination(0, mapped, &destination, map, created, 0, 0));
  ownAll(created, made);
  std::map<std::wstring, int> counts;
  for (dtpPageItem* c : created) ++counts[layerName(dest, uidOf(c))];
  EXPECT_EQ(counts, (std::map<std::wstring, int>{{L"Prices", 1}, {L"Notes", 1}}));
  EXPECT_EQ(alertTexts(), std::vector<std::string>{"Destination layer \"Layer 1\" is locked.\n"});

  // The copies stay when the destination is saved and opened again.
  std::string path = (root / "dest.zdoc").string();
  ASSERT_TRUE(destination.saveDocumentAs(dtpZOLTStringUtils::fromUTF8(path), false));
  UID kept = uidOf(created[0]);
  made.clear();
  created.clear();
  destination.closeDocument(1, false);
  inZOLTDocumentHelper reopened;
  ASSERT_TRUE(reopened.open(dtpZOLTStringUtils::fromUTF8(path), true));
  EXPECT_EQ(inZOLTPageItemHelper(UIDRef(reopened.getDocumentRef().GetDataBase(), kept)).getZOLTPageItemData().MO,
            L"V1");

  // Items of a closed document are passed over with an assertion.
  std::set<dtpPageItem*> gone{item(source, onLayer1)};
  zhost::Documents::close(source.db());
  takeLog();
  EXPECT_TRUE(helper.copyToDestination(0, gone, &reopened, {}, created, 0, 0));
  EXPECT_TRUE(created.empty());
  EXPECT_NE(takeLog().find("copyToDestination, itemHier\n"), std::string::npos);
}

TEST_F(DocumentHelperMoveCopy, ItemsWithoutADestinationLayerArePassedOverWithAnAlert) {
  Doc source = makeDocument({1}, "source");
  source.newLayer("Notes");
  UID onLayer1 = frameAt(source, 0, 10, 20);
  UID onNotes = frameAt(source, 0, 10, 100, 1);
  // An anchored frame lies in its story, on no layer.
  UID anchored = frameAt(source, 0, 10, 200);
  UIDRef story = zhost::Text::story(zhost::Text::createTextFrame(
      source.spreadLayer(InterfacePtr<IHierarchy>(source.at(source.page(0)))->GetSpreadUID(), 0),
      PMRect(0, 0, 200, 100)));
  zhost::Text::insert(story, 0, std::string("ab"));
  ASSERT_TRUE(zhost::Text::insertAnchor(story, 1, anchored));

  Doc dest = makeDocument({1}, "dest");
  inZOLTDocumentHelper helper(source.ref), destination(dest.ref);
  // The destination cannot have the layer "Notes" made (an assertion).
  zhost::testing::removeInterfaceFromClass(ClassID(kNewLayerCmdBoss), PMIID(INewLayerCmdData::kDefaultIID));
  zhost::testing::clearAlerts();
  std::vector<dtpPageItem*> created;
  EXPECT_TRUE(helper.copyToDestination(0, {item(source, onLayer1), item(source, onNotes), item(source, anchored)},
                                       &destination, {}, created, 0, 0));
  ownAll(created, made);
  ASSERT_EQ(created.size(), 1u);
  EXPECT_EQ(layerName(dest, uidOf(created[0])), L"Layer 1");
  std::vector<std::string> alerts = alertTexts();
  std::sort(alerts.begin(), alerts.end());
  EXPECT_EQ(alerts, (std::vector<std::string>{"Item isn't on a layer......\n",
                                              "Item layer \"Notes\" doesn't exist in the destination.\n"}));
}

TEST_F(DocumentHelperMoveCopy, ItemsMovedToAnotherSpreadKeepTheirStacking) {
  Doc doc = makeDocument({1, 2});
  // b overlaps a and lies above it.
  UID a = frameAt(doc, 0, 10, 20), b = frameAt(doc, 0, 20, 30);
  // The set orders its items by address: elements of one array put b first.
  std::optional<dtpPageItem> wrappers[2];
  wrappers[0].emplace(new inZOLTPageItemHelper(doc.at(b)));
  wrappers[1].emplace(new inZOLTPageItemHelper(doc.at(a)));
  dtpPageItem* ofB = &*wrappers[0];
  dtpPageItem* ofA = &*wrappers[1];
  inZOLTDocumentHelper helper(doc.ref);
  EXPECT_TRUE(helper.moveItems(1, {ofA, ofB}, 0, 0));
  InterfacePtr<IHierarchy> layer(doc.at(InterfacePtr<IHierarchy>(doc.at(a))->GetParentUID()));
  ASSERT_EQ(layer->GetChildCount(), 2);
  EXPECT_EQ(layer->GetChildUID(0), a);
  EXPECT_EQ(layer->GetChildUID(1), b);
}

TEST_F(DocumentHelperMoveCopy, CopiesKeepTheStackingOfTheirSources) {
  Doc source = makeDocument({1}, "source");
  // b overlaps a and lies above it.
  UID a = frameAt(source, 0, 10, 20), b = frameAt(source, 0, 20, 30);
  // The set orders its items by address: elements of one array put b first.
  std::optional<dtpPageItem> wrappers[2];
  wrappers[0].emplace(new inZOLTPageItemHelper(source.at(b)));
  wrappers[1].emplace(new inZOLTPageItemHelper(source.at(a)));
  Doc dest = makeDocument({1}, "dest");
  inZOLTDocumentHelper helper(source.ref), destination(dest.ref);
  std::vector<dtpPageItem*> created;
  ASSERT_TRUE(helper.copyToDestination(0, {&*wrappers[0], &*wrappers[1]}, &destination, {}, created, 0, 0));
  ownAll(created, made);
  ASSERT_EQ(created.size(), 2u);
  InterfacePtr<IHierarchy> layer(dest.at(InterfacePtr<IHierarchy>(dest.at(uidOf(created[0])))->GetParentUID()));
  ASSERT_EQ(layer->GetChildCount(), 2);
  // The copy of a (10 points left of b's) lies below the copy of b.
  EXPECT_LT(dest.bounds(layer->GetChildUID(0)).Left(), dest.bounds(layer->GetChildUID(1)).Left());
}
