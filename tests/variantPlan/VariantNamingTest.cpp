// How variants are named and layers renamed after them, which variant is the
// base of another, and the one current place adaptor.

#include "IinZOLTLogicDocCmd.h"
#include "VariantPlanFixture.h"

namespace {

dtpPlanVariant namedVariant(const std::wstring& name, bool isDefault, const std::wstring& context) {
  dtpPlanVariant variant;
  variant.name = name;
  variant.isDefault = isDefault;
  variant.contextID = dtpContextID(context);
  return variant;
}

}  // namespace

TEST_F(VariantPlanTest, DisplayNamesShowTheDefaultTextAndTheContextName) {
  struct Case {
    dtpPlanVariant variant;
    std::wstring expected;
  } cases[] = {
      {namedVariant(L"Plain", false, L""), L"Plain"},
      {namedVariant(L"Base", true, L""), L"Base (Standard)"},
      {namedVariant(L"Base", true, L"DE"), L"Base (Standard - Deutsch)"},
      {namedVariant(L"Market", false, L"EN"), L"Market (English)"},
      // A context the connection does not list has no name.
      {namedVariant(L"Market", false, L"XX"), L"Market ()"},
  };
  for (const Case& c : cases)
    EXPECT_EQ(dtpVariantFlatPlanHandler::getVariantDisplayName(c.variant), c.expected) << c.variant.name;
}

TEST_F(VariantPlanTest, LayerNamesTakeTheVariantNameInPlaceOfTheText) {
  struct Case {
    std::wstring layer, text, replacement, expected;
  } cases[] = {
      {kGermanName + L" - Products", kGermanName, kAustrianName, kAustrianName + L" - Products"},
      {L"Products", kGermanName, kAustrianName, kAustrianName + L" - Products"},
      {L"Products", L"", L"Price ", L"Price Products"},
      // Only the first occurrence is replaced.
      {L"A - A", L"A", L"B", L"B - A"},
  };
  for (const Case& c : cases)
    EXPECT_EQ(dtpVariantFlatPlanHandler::replaceVariantInLayerName(c.layer, c.text, c.replacement), c.expected)
        << c.layer;
}

// The variants a document shows for its plan name first the document layer
// that holds each variant's content, the layer onto which content dropped for
// that variant goes: the server's layer for the German market, whose version
// the server maps, and the layer named after the variant for the Austrian
// one, whose version it does not.
TEST_F(VariantPlanTest, TheVariantsOfAPlanNameTheirOwnDocumentLayerFirst) {
  const std::wstring german = L"Products DE", austrian = kAustrianName + L" - Products";
  mounted(german, L"P-SPADE", kGerman, L"c1");
  mounted(austrian, L"P-SPADE", kAustrian, L"c1", 200);
  InterfacePtr<IinZOLTLogicDocCmd> facade(doc->doc, PMIID(IinZOLTLogicDocCmd::kDefaultIID));
  ASSERT_TRUE(facade);
  std::map<std::wstring, std::wstring> firstLayers;
  for (const dtpPlanVariant& variant : facade->getVariantsForPlan(plan)) {
    ASSERT_FALSE(variant.mountLayers.empty()) << variant.name;
    firstLayers[variant.versionObjectID] = variant.mountLayers.front();
  }
  EXPECT_EQ(firstLayers, (std::map<std::wstring, std::wstring>{{kGerman, german}, {kAustrian, austrian}}));
}

TEST_F(VariantPlanTest, LayerMappingsAreAddedOnceForTheVersion) {
  dtpVersionDetail version;
  version.versionObjectID = kAustrian;
  version.contextID = dtpContextID(L"DE");
  version.workspaceID = dtpWorkspaceID(L"Main");
  version.mappings[L"Notes"] = dtpVersionDetail::Mapping(L"Server notes", L"VER-X", {}, {});

  auto added = dtpVariantFlatPlanHandler::addLayerMappings(version, {L"Products", L"Notes"}, L"AT - ", false);
  ASSERT_EQ(added.size(), 2u);
  EXPECT_EQ(added.at(L"Products").documentLayer, L"AT - Products");
  EXPECT_EQ(added.at(L"Products").ownerVersionID, kAustrian);
  EXPECT_EQ(added.at(L"Products").ownerContextID, dtpContextID(L"DE"));
  EXPECT_EQ(added.at(L"Products").ownerWorkspaceID, dtpWorkspaceID(L"Main"));
  EXPECT_EQ(version.mappings.at(L"Products").documentLayer, L"AT - Products");
  EXPECT_EQ(version.mappings.at(L"Notes").documentLayer, L"Server notes");

  auto exact = dtpVariantFlatPlanHandler::addLayerMappings(version, {L"Images"}, L"Pictures", true);
  EXPECT_EQ(exact.at(L"Images").documentLayer, L"Pictures");
}

TEST_F(VariantPlanTest, TheBaseIsTheDefaultVariantOfTheOwnContext) {
  struct Case {
    std::wstring variant, base, name;
  } cases[] = {
      {kAustrian, kGerman, kAustrianName},
      {kGerman, kGerman, kGermanName},  // its own base
      {L"VER-NONE", L"", L""},          // no variant: the empty context has no default
  };
  for (const Case& c : cases) {
    dtpVariantFlatPlanHandler handler(plan, c.variant);
    EXPECT_EQ(handler.getBaseVersionID(), c.base) << c.variant;
    EXPECT_EQ(handler.getCurrentVariantDisplayName(), c.name) << c.variant;
  }
}

TEST_F(VariantPlanTest, AHandlerIsTheCurrentAdaptorUntilAnyHandlerGoes) {
  EXPECT_EQ(dtpPlaceHandler::getCurrentAdaptor(), nullptr);
  auto outer = std::make_unique<dtpVariantFlatPlanHandler>(plan, kGerman);
  EXPECT_EQ(dtpPlaceHandler::getCurrentAdaptor(), outer.get());
  {
    dtpVariantFlatPlanHandler inner(plan, kAustrian);
    EXPECT_EQ(dtpPlaceHandler::getCurrentAdaptor(), &inner);
  }
  EXPECT_EQ(dtpPlaceHandler::getCurrentAdaptor(), nullptr);
  outer.reset();
  EXPECT_EQ(dtpPlaceHandler::getCurrentAdaptor(), nullptr);
}
