// The priced frames of the Austrian market's price list: the template opened
// for each mount, the price-template placeholder taken out of the copied
// frames, and the variant-info frames of the page copied onto the price list's
// layers.

#include "VariantPlanFixture.h"
#include "dtpPlaceData.h"
#include "inZOLTPageFactory.h"

namespace {

// The handler whose copied frames are adapted; it places nothing itself.
class CopyingPlaceHandler : public dtpPlaceHandler {
 public:
  using dtpPlaceHandler::dtpPlaceHandler;
  bool place() override { return true; }
};

}  // namespace

class VariantPriceTest : public VariantPlanTest {
 protected:
  const std::wstring austrianLayer = kAustrianName + L" - Products";
  const std::wstring saleLayer = kAustrianSaleName + L" - Products";

  // Opens the product template for the Austrian market, as a mount does.
  void beforeMount(dtpVariantFlatPlanHandler& handler) {
    dtpPlaceData request;
    request.addVersionID(kAustrian);
    request.addObjectPlace(dtpZOLTObjectRef(L"TPL-PRODUCT", L"Asset"));
    dtpZOLTLogicEvent::getInstance().raiseBeforeMount(&request, document.get());
    ASSERT_NE(handler.getTemplateDocument(), nullptr);
  }
  // A copied frame of the given frame type on the variant's layer.
  std::unique_ptr<dtpPageItem> copied(int32_t frameType, double top, int32 spread = 0) {
    UIDRef frame = mountedOn(*doc, austrianLayer, L"P-SPADE", kAustrian, L"C1", top, kPlanID, spread);
    inZOLTPageItemHelper helper(frame);
    dtpZOLTPageItemDataHolder data = helper.getZOLTPageItemData();
    data.FT = frameType;
    helper.setZOLTPageItemData(data);
    return std::unique_ptr<dtpPageItem>(inZOLTPageFactory::createPageItemFromID(dtpPageItemIDData(frame)));
  }
  // A text frame of the page on the layer; with the tag it tells the variant's details.
  void textFrame(const std::wstring& layer, bool variantInfo, double top) {
    UIDRef frame = zhost::Text::createTextFrame(doc->spreadLayer(0, layerIndex(*doc, layer)),
                                                PMRect(300, top, 500, top + 40));
    ASSERT_TRUE(zhost::Text::insert(zhost::Text::story(frame), 0,
                                    variantInfo ? "Prices: <ZOLTREF A=\"vemra.pseudoVariantInfo\" />\r" : "Spade\r"));
    doc->mark(frame, doc->rootElement(), "ZOLTPLACE");
    dtpZOLTPlaceDataHolder record;
    record.O = dtpZOLTObjectRef(L"P-SPADE", L"Product");
    record.PL = kPlanID;
    EXPECT_TRUE(inZOLTPageItemHelper(frame).setPlaceDataHolder(record));
  }
  std::size_t framesOn(const std::wstring& layer) {
    std::size_t count = 0;
    for (const std::wstring& frame : frames()) count += frame.rfind(layer + L"|", 0) == 0;
    return count;
  }
};

TEST_F(VariantPriceTest, TheTemplateIsOpenedForEachMountOfAnObject) {
  dtpVariantFlatPlanHandler handler(plan, kAustrian);
  beforeMount(handler);
  EXPECT_EQ(handler.getTemplateDocument()->getDocumentHelper()->getZOLTDocData().O,
            dtpZOLTObjectRef(L"TPL-PRODUCT", L"Asset"));
  dtpPlaceData nothing;
  dtpZOLTLogicEvent::getInstance().raiseBeforeMount(&nothing, document.get());
  EXPECT_EQ(handler.getTemplateDocument(), nullptr);
}

TEST_F(VariantPriceTest, CopiesWithoutAPlaceholderStayAsTheyWere) {
  dtpVariantFlatPlanHandler handler(plan, kAustrian);
  dtpPlaceData placeData;
  CopyingPlaceHandler placing(nullptr, document.get(), &placeData);
  auto first = copied(0, 100);
  auto second = copied(dtpZOLTPageItemDataHolder::kModuleLocation, 150);
  std::vector<dtpPageItem*> items{first.get(), second.get()};
  // Without a template nothing is looked at; with one, nothing is found.
  handler.adaptCopiedItems(&placing, items);
  beforeMount(handler);
  const auto before = frames();
  handler.adaptCopiedItems(&placing, items);
  EXPECT_EQ(items, (std::vector<dtpPageItem*>{first.get(), second.get()}));
  EXPECT_EQ(frames(), before);
  EXPECT_TRUE(zhost::testing::alerts().empty());
}

TEST_F(VariantPriceTest, ThePlaceholderMakesWayAndVariantInfoGoesOntoThePriceLayersOnce) {
  textFrame(austrianLayer, true, 300);
  textFrame(austrianLayer, false, 350);
  textFrame(L"Products", true, 400);
  dtpVariantFlatPlanHandler handler(plan, kAustrian);
  beforeMount(handler);
  dtpPlaceData placeData;
  CopyingPlaceHandler placing(nullptr, document.get(), &placeData);

  auto kept = copied(0, 100);
  std::unique_ptr<dtpPageItem> placeholder = copied(dtpZOLTPageItemDataHolder::kPriceLocation, 150);
  auto later = copied(dtpZOLTPageItemDataHolder::kPriceLocation, 200);
  std::vector<dtpPageItem*> items{kept.get(), placeholder.release(), later.get()};
  const std::size_t onVariantLayer = framesOn(austrianLayer);
  handler.adaptCopiedItems(&placing, items);
  // Only the first placeholder goes, from the list and from the page.
  ASSERT_GT(items.size(), 2u);
  EXPECT_EQ(items[0], kept.get());
  EXPECT_EQ(items[1], later.get());
  EXPECT_EQ(framesOn(austrianLayer), onVariantLayer - 1);
  // The template's frames for the sale prices follow, on the sale prices' layer.
  for (std::size_t i = 2; i < items.size(); ++i) EXPECT_EQ(items[i]->getLayerName(), saleLayer);
  // With the variant-info frame of the Austrian layer.
  const std::size_t priced = items.size() - 2;
  EXPECT_EQ(framesOn(saleLayer), priced + 1);
  EXPECT_TRUE(zhost::testing::alerts().empty());

  // The price layer now holds placed objects: priced frames again, but no
  // second variant-info frame.
  auto again = copied(dtpZOLTPageItemDataHolder::kPriceLocation, 250);
  std::vector<dtpPageItem*> more{again.release()};
  handler.adaptCopiedItems(&placing, more);
  EXPECT_EQ(more.size(), priced);
  EXPECT_EQ(framesOn(saleLayer), 2 * priced + 1);
  for (dtpPageItem* item : more) delete item;
  for (std::size_t i = 2; i < items.size(); ++i) delete items[i];
}

TEST_F(VariantPriceTest, PricedFramesLandOnThePlaceholdersPageWithThePriceVariantsVersion) {
  zhost::Documents::addSpread(doc->db());
  dtpVariantFlatPlanHandler handler(plan, kAustrian);
  beforeMount(handler);
  dtpPlaceData placeData;
  CopyingPlaceHandler placing(nullptr, document.get(), &placeData);
  // High on the second page, so that the template's frames fit below it.
  std::vector<dtpPageItem*> items{copied(dtpZOLTPageItemDataHolder::kPriceLocation, -300, 1).release()};
  handler.adaptCopiedItems(&placing, items);
  ASSERT_FALSE(items.empty());
  for (dtpPageItem* item : items) {
    ASSERT_NE(item->getPageItemHelper(), nullptr);
    EXPECT_EQ(item->getPageItemHelper()->getPageIndex(), 1);
    EXPECT_EQ(item->getLayerName(), saleLayer);
    // The layer is named after the price variant, the template's is not: the
    // version is found all the same.
    EXPECT_EQ(item->getZOLTPageItemData().getVersionID(), kAustrianSale);
    delete item;
  }
  EXPECT_TRUE(zhost::testing::alerts().empty());
}
