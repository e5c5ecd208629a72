// The object caches: keys, the rules for filing a key twice, what a reply
// files, clearing, and the temporary asset scope.

#include <gtest/gtest.h>

#include <functional>

#include "ObjectRetrievalTestFixture.h"
#include "dtpTemporaryAssetCache.h"

namespace {

using Key = dtpObjectRetrievalInterface::CacheKey;

dtpAttributeValue valueOf(const dtpAttribID& id, const std::vector<std::wstring>& texts) {
  dtpAttributeValue value;
  value.attribID = id;
  value.values = texts;
  return value;
}

dtpAssetDetail asset(const std::wstring& name, const std::wstring& referenceType) {
  dtpAssetDetail detail;
  detail.name = name;
  detail.referenceType = dtpAttribID(referenceType);
  detail.assetRef = dtpZOLTObjectRef(L"A-" + name, L"Asset");
  detail.relativePath = L"images/" + name;
  return detail;
}

dtpObjectDetail detailOf(const dtpZOLTObjectRef& object, const std::wstring& name,
                         const std::vector<dtpAttributeValue>& values = {}) {
  dtpObjectDetail detail;
  detail.contextID = dtpContextID(L"EN");
  detail.workspaceID = dtpWorkspaceID(L"Main");
  detail.objectRef = object;
  detail.name = name;
  detail.attributeValues = values;
  return detail;
}

class ObjectCachesTest : public ObjectRetrievalTestFixture {
 protected:
  const dtpAttributeValue* filed(const Key& k) const {
    auto found = service().fAttrCache.find(k);
    return found == service().fAttrCache.end() ? nullptr : &found->second;
  }
};

}  // namespace

TEST_F(ObjectCachesTest, KeysOrderPartByPartAndReadInTheLog) {
  const Key middle(dtpContextID(L"B"), dtpWorkspaceID(L"B"), dtpZOLTObjectRef(L"B", L"B"), dtpAttribID(L"B"), L"B",
                   L"B");
  // Each part decides only when the parts before it are equal.
  const std::vector<std::pair<const char*, std::function<void(Key&, const std::wstring&)>>> parts = {
      {"context", [](Key& k, const std::wstring& t) { k.context = dtpContextID(t); }},
      {"workspace", [](Key& k, const std::wstring& t) { k.workspace = dtpWorkspaceID(t); }},
      {"object ID", [](Key& k, const std::wstring& t) { k.object.objectID = t; }},
      {"object type", [](Key& k, const std::wstring& t) { k.object.objectTypeID = t; }},
      {"attribute", [](Key& k, const std::wstring& t) { k.attribute = dtpAttribID(t); }},
      {"version", [](Key& k, const std::wstring& t) { k.versionObjectID = t; }},
      {"plan", [](Key& k, const std::wstring& t) { k.planID = t; }},
  };
  for (std::size_t i = 0; i < parts.size(); ++i) {
    SCOPED_TRACE(parts[i].first);
    Key lower = middle;
    parts[i].second(lower, L"A");
    for (std::size_t later = i + 1; later < parts.size(); ++later) parts[later].second(lower, L"C");
    EXPECT_LT(lower.compare(middle), 0);
    EXPECT_GT(middle.compare(lower), 0);
    Key prefix = middle;
    parts[i].second(prefix, L"");  // the shorter text first
    EXPECT_TRUE(prefix < middle);
  }
  EXPECT_EQ(middle.compare(middle), 0);
  EXPECT_EQ(middle.toString(), L"B;B;B;B;" + dtpAttribID(L"B").toString() + L";B;B");
}

TEST_F(ObjectCachesTest, FilingAKeyTwiceKeepsTheFirstValueOrCollectsReferenceTargets) {
  dtpAttribID plain(L"Colour");
  dtpAttribID viaReference = throughReference(plain, L"Accessories");
  dtpAttribID viaAttributeRef(plain);
  viaAttributeRef.getAttributeRefID() = dtpAttribID::AttributeRefID(L"Accessories", product(L"P-RAKE"));
  struct Case {
    const char* name;
    dtpAttribID attribute;
    std::vector<std::wstring> first, second, expected;
    std::size_t differentEntries;
  };
  const std::vector<Case> cases = {
      {"an empty value never replaces", plain, {L"x"}, {}, {L"x"}, 0},
      {"a value replaces an empty one", plain, {}, {L"x"}, {L"x"}, 0},
      {"equal values", plain, {L"x"}, {L"x"}, {L"x"}, 0},
      {"different plain values keep the first", plain, {L"x"}, {L"y"}, {L"x"}, 1},
      {"through a reference the first object stays", viaReference, {L"x"}, {L"y"}, {L"x"}, 0},
      {"targets of an attribute reference are collected", viaAttributeRef, {L"x"}, {L"y", L"z"}, {L"x", L"y"}, 0},
  };
  int object = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const Key k = key(product(L"P" + std::to_wstring(++object)), c.attribute);
    const std::size_t before = count(log(), "addToAttrCache - different values");
    service().addToAttrCache(k, valueOf(c.attribute, c.first));
    service().addToAttrCache(k, valueOf(c.attribute, c.second));
    ASSERT_NE(filed(k), nullptr);
    EXPECT_EQ(filed(k)->values, c.expected);
    EXPECT_EQ(count(log(), "addToAttrCache - different values") - before, c.differentEntries);
  }
  EXPECT_TRUE(zhost::testing::alerts().empty());
}

TEST_F(ObjectCachesTest, ReferencedObjectsAreFiledUnderTheParentAndUnderTheirOwnKeys) {
  const dtpAttribID colour(L"Colour");
  const dtpAttribID::SourceRefID accessories(L"Accessories");
  dtpObjectDetail parent = detailOf(product(L"P-SPADE"), L"Spade");
  parent.objectsByReference[accessories] = {detailOf(product(L"P-RAKE"), L"Rake", {valueOf(colour, {L"red"})}),
                                            detailOf(product(L"P-CAN"), L"Can", {valueOf(colour, {L"blue"})})};
  dtpObjectDetailSelector selector;
  selector.getRefSelector(accessories).attributes.insert(colour);
  selector.getRefSelector(dtpAttribID::SourceRefID(L"Spares"));  // answered with nothing

  service().addFilledDetailsToCache(parent, L"", L"", &selector);

  // Through the reference type the first object stays, without a log entry.
  ASSERT_NE(filed(key(product(L"P-SPADE"), throughReference(colour, L"Accessories"))), nullptr);
  EXPECT_EQ(filed(key(product(L"P-SPADE"), throughReference(colour, L"Accessories")))->values,
            std::vector<std::wstring>{L"red"});
  EXPECT_EQ(count(log(), "different values"), 0u);
  EXPECT_EQ(filed(key(product(L"P-SPADE"), throughReference(dtpAttribID::pseudoObjectName(), L"Accessories")))->values,
            std::vector<std::wstring>{L"Rake"});
  // Under an attribute reference each target keeps its own value.
  for (const auto& [target, text] : {std::pair{L"P-RAKE", L"red"}, std::pair{L"P-CAN", L"blue"}}) {
    dtpAttribID viaTarget(colour);
    viaTarget.getAttributeRefID() = dtpAttribID::AttributeRefID(L"Accessories", product(target));
    ASSERT_NE(filed(key(product(L"P-SPADE"), viaTarget)), nullptr) << target;
    EXPECT_EQ(filed(key(product(L"P-SPADE"), viaTarget))->values, std::vector<std::wstring>{text});
    // And each object under its own key, with its own ID and user type.
    EXPECT_EQ(filed(key(product(target), colour))->values, std::vector<std::wstring>{text});
    EXPECT_EQ(filed(key(product(target), dtpAttribID::pseudoObjectID()))->values, std::vector<std::wstring>{target});
    EXPECT_TRUE(service().hasUserTypeID(product(target)));
  }
  // The parent's reference lists, the unanswered reference type as an empty list.
  const auto& references = service().fRefObjectCache.at(key(product(L"P-SPADE"), dtpAttribID()));
  EXPECT_EQ(references.at(accessories).size(), 2u);
  EXPECT_TRUE(references.at(dtpAttribID::SourceRefID(L"Spares")).empty());

  server->clearRequests();
  EXPECT_TRUE(
      service()
          .getRefObjects(kContext, kWorkspace, product(L"P-SPADE"), L"", dtpAttribID::SourceRefID(L"Spares"), L"")
          .empty());
  const dtpAttributeValue& collected = service().getAttributeValue(kContext, kWorkspace, product(L"P-SPADE"),
                                                                   throughReference(colour, L"Accessories"), L"", L"");
  EXPECT_EQ(collected.values, (std::vector<std::wstring>{L"red", L"blue"}));
  EXPECT_EQ(objectListCalls(), 0u);
}

// Values reached through a reference type match without their attribute
// reference only when the attribute asked for has none and no referenced object.
TEST_F(ObjectCachesTest, ValuesThroughAReferenceTypeKeepTheirAttributeReferenceWhenOneIsAsked) {
  const dtpAttribID colour(L"Colour");
  const dtpAttribID::SourceRefID accessories(L"Accessories");
  const auto withTarget = [&](const std::wstring& reference, const dtpZOLTObjectRef& target) {
    dtpAttribID id(colour);
    id.getAttributeRefID() = dtpAttribID::AttributeRefID(reference, target);
    return id;
  };
  const dtpAttribID linked = withTarget(L"Link", product(L"P-CAN"));
  const dtpAttribID halfTarget = withTarget(L"", dtpZOLTObjectRef(L"P-CAN", L""));
  dtpObjectDetail parent = detailOf(product(L"P-SPADE"), L"Spade");
  parent.objectsByReference[accessories] = {detailOf(
      product(L"P-RAKE"), L"Rake",
      {valueOf(colour, {L"red"}), valueOf(linked, {L"linked"}), valueOf(halfTarget, {L"half"})})};
  dtpObjectDetailSelector selector;
  selector.getRefSelector(accessories).attributes.insert(colour);
  service().addFilledDetailsToCache(parent, L"", L"", &selector);
  server->clearRequests();

  struct Case {
    const char* name;
    dtpAttribID asked;
    std::vector<std::wstring> expected;
  };
  const std::vector<Case> cases = {
      {"a plain attribute takes every value", colour, {L"red", L"linked", L"half"}},
      {"an attribute reference takes its own", linked, {L"linked"}},
      {"a referenced object with its ID only takes its own", halfTarget, {L"half"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(service()
                  .getAttributeValue(kContext, kWorkspace, product(L"P-SPADE"),
                                     throughReference(c.asked, L"Accessories"), L"", L"")
                  .values,
              c.expected);
  }
  EXPECT_EQ(objectListCalls(), 0u);
}

TEST_F(ObjectCachesTest, AssetsAreFiledWithoutVersionAndPlan) {
  dtpObjectDetail detail = detailOf(product(L"P-SPADE"), L"Spade");
  detail.assets = {asset(L"spade.jpg", L"Primary Image")};
  dtpObjectDetailSelector selector;
  selector.assetSelectors.insert(dtpAssetSelector(dtpAttribID(L"Back Image"), dtpZOLTObjectRef(), L""));
  service().addFilledDetailsToCache(detail, L"VER-STD", L"PP-1", &selector);

  const auto& primary = service().getAssetDetail(kContext, kWorkspace, product(L"P-SPADE"),
                                                 dtpAttribID(L"Primary Image"), dtpZOLTObjectRef(), L"VER-STD");
  ASSERT_EQ(primary.size(), 1u);
  EXPECT_EQ(primary[0].name, L"spade.jpg");
  // Asked for and not delivered: filed as an empty list.
  EXPECT_TRUE(service()
                  .getAssetDetail(kContext, kWorkspace, product(L"P-SPADE"), dtpAttribID(L"Back Image"),
                                  dtpZOLTObjectRef(), L"")
                  .empty());
  EXPECT_EQ(objectListCalls(), 0u);
  // The filed list does not take an equal asset twice.
  const Key assetKey = key(product(L"P-SPADE"), dtpAttribID(L"Primary Image"));
  EXPECT_FALSE(service().addAssetToCache(assetKey, asset(L"spade.jpg", L"Primary Image")));
  EXPECT_TRUE(service().removeAssetFromCache(assetKey, asset(L"spade.jpg", L"Primary Image")));
  EXPECT_FALSE(service().removeAssetFromCache(assetKey, asset(L"spade.jpg", L"Primary Image")));
  EXPECT_EQ(service().fAssetCache.count(assetKey), 1u) << "an emptied list stays filed";
}

TEST_F(ObjectCachesTest, AFailedReplyAndAMissingSelectorAreReported) {
  dtpObjectDetailRequest asked = request(product(L"P-SPADE"));
  asked.getSelector().attributes = {dtpAttribID(L"A"), dtpAttribID(L"B")};
  dtpObjectDetail failed = detailOf(product(L"P-SPADE"), L"Spade", {valueOf(dtpAttribID(L"A"), {L"kept out"})});
  failed.status = L"Object locked";
  service().addToCache(failed, asked);
  ASSERT_EQ(alertTexts().size(), 1u);
  EXPECT_NE(alertTexts()[0].find("addToCache received bad detail Object locked"), std::string::npos);
  for (const wchar_t* id : {L"A", L"B"}) {
    ASSERT_NE(filed(key(product(L"P-SPADE"), dtpAttribID(id))), nullptr) << id;
    EXPECT_TRUE(filed(key(product(L"P-SPADE"), dtpAttribID(id)))->values.empty());
  }

  zhost::testing::clearAlerts();
  service().addFilledDetailsToCache(detailOf(product(L"P-RAKE"), L"Rake"), L"", L"", nullptr);
  EXPECT_EQ(alertTexts(), std::vector<std::string>{"null selector passed to addFilledDetailsToCache"});
  EXPECT_FALSE(service().hasUserTypeID(product(L"P-RAKE")));

  // A reference type without a sub-selector: its objects meet the same report,
  // and the parent is still filed.
  zhost::testing::clearAlerts();
  const dtpAttribID::SourceRefID accessories(L"Accessories");
  dtpObjectDetail parent = detailOf(product(L"P-SPADE"), L"Spade");
  parent.objectsByReference[accessories] = {detailOf(product(L"P-CAN"), L"Can", {valueOf(dtpAttribID(L"A"), {L"x"})})};
  dtpObjectDetailSelector selector;
  selector.subSelectors[accessories] = nullptr;
  service().addFilledDetailsToCache(parent, L"", L"", &selector);
  EXPECT_EQ(alertTexts(), std::vector<std::string>{"null selector passed to addFilledDetailsToCache"});
  EXPECT_FALSE(service().hasUserTypeID(product(L"P-CAN")));
  EXPECT_TRUE(service().hasUserTypeID(product(L"P-SPADE")));
}

TEST_F(ObjectCachesTest, DifferentAttributeGroupValuesKeepTheFirstAndAlert) {
  const dtpAttribID logistics(L"Logistics");
  const dtpObjectRetrievalInterface::AttributeGroupValue first{logistics, {valueOf(dtpAttribID(L"EAN"), {L"1"})}};
  const dtpObjectRetrievalInterface::AttributeGroupValue second{logistics, {valueOf(dtpAttribID(L"EAN"), {L"2"})}};
  const Key plain = key(product(L"P-SPADE"), logistics, L"", L"PLAN");
  service().addToAttrGroupCache(plain, {logistics, {}});
  service().addToAttrGroupCache(plain, first);
  service().addToAttrGroupCache(plain, first);
  EXPECT_TRUE(alertTexts().empty());
  service().addToAttrGroupCache(plain, second);
  EXPECT_EQ(alertTexts(), std::vector<std::string>{"addToAttrGroupCache - values are different"});
  // Filed without the plan, where the getter looks.
  const auto& group = service().getAttributeGroupValue(kContext, kWorkspace, product(L"P-SPADE"), logistics, L"");
  ASSERT_EQ(group.second.size(), 1u);
  EXPECT_EQ(group.second[0].values, std::vector<std::wstring>{L"1"});
  EXPECT_EQ(objectListCalls(), 0u);

  zhost::testing::clearAlerts();
  const Key viaReference = key(product(L"P-SPADE"), throughReference(logistics, L"Accessories"));
  service().addToAttrGroupCache(viaReference, first);
  service().addToAttrGroupCache(viaReference, second);
  EXPECT_TRUE(alertTexts().empty());
}

TEST_F(ObjectCachesTest, ClearingKeepsTheUserTypesOnlyWhenAsked) {
  for (bool keep : {true, false}) {
    SCOPED_TRACE(keep);
    dtpObjectDetail detail = detailOf(product(L"P-SPADE"), L"Spade", {valueOf(dtpAttribID(L"A"), {L"x"})});
    detail.userTypeID = L"Tool";
    const dtpObjectDetailSelector nothingSelected;
    service().addFilledDetailsToCache(detail, L"", L"", &nothingSelected);
    service().fExportCache[product(L"P-SPADE")] = L"<export/>";
    ASSERT_FALSE(service().fAttrCache.empty());
    service().clearCache(keep);
    EXPECT_TRUE(service().fAttrCache.empty());
    EXPECT_TRUE(service().fExportCache.empty());
    EXPECT_EQ(service().hasUserTypeID(product(L"P-SPADE")), keep);
    EXPECT_EQ(service().getUserTypeID(product(L"P-SPADE")), keep ? L"Tool" : L"Product");
  }
}

TEST_F(ObjectCachesTest, UserTypesAreRecordedOnlyForGoodReplies) {
  dtpObjectDetail detail = detailOf(product(L"P-SPADE"), L"Spade");
  detail.userTypeID = L"Tool";
  detail.status = L"Object not found";
  service().addUserType(detail);
  EXPECT_FALSE(service().hasUserTypeID(product(L"P-SPADE")));
  detail.status = L"OK";
  service().addUserType(detail);
  EXPECT_EQ(service().getUserTypeID(product(L"P-SPADE")), L"Tool");
}

TEST_F(ObjectCachesTest, TemporaryAssetsAreFindableWhileTheScopeLives) {
  const Key primary = key(product(L"P-SPADE"), dtpAttribID(L"Primary Image"));
  ASSERT_TRUE(service().addAssetToCache(primary, asset(L"spade.jpg", L"Primary Image")));
  dtpAssetDetail withoutType = asset(L"cell.jpg", L"");
  {
    dtpTemporaryAssetCache scope(
        kContext, kWorkspace, product(L"P-SPADE"),
        {asset(L"spade.jpg", L"Primary Image"), asset(L"rake.jpg", L"Primary Image"), withoutType});
    EXPECT_EQ(service().fAssetCache.at(primary).size(), 2u);
    const auto& content =
        service().getAssetDetail(kContext, kWorkspace, product(L"P-SPADE"),
                                 dtpAttribID::assetContent(dtpAttribID::SourceRefID()), dtpZOLTObjectRef(), L"");
    ASSERT_EQ(content.size(), 1u);
    EXPECT_EQ(content[0].name, L"cell.jpg");
  }
  // Only what the scope added is taken out.
  ASSERT_EQ(service().fAssetCache.at(primary).size(), 1u);
  EXPECT_EQ(service().fAssetCache.at(primary)[0].name, L"spade.jpg");
  EXPECT_EQ(objectListCalls(), 0u);
}

TEST_F(ObjectCachesTest, AConnectionChangeEmptiesTheCaches) {
  dtpObjectDetail detail = detailOf(product(L"P-SPADE"), L"Spade", {valueOf(dtpAttribID(L"A"), {L"x"})});
  detail.userTypeID = L"Tool";
  const dtpObjectDetailSelector nothingSelected;
  service().addFilledDetailsToCache(detail, L"", L"", &nothingSelected);
  ASSERT_TRUE(service().hasUserTypeID(product(L"P-SPADE")));
  dtpDBInterface::getInstance().notifyChange();
  EXPECT_TRUE(service().fAttrCache.empty());
  EXPECT_FALSE(service().hasUserTypeID(product(L"P-SPADE")));
}

TEST_F(ObjectCachesTest, ValuesAreEqualWhenTheirTextsAndAssetsAre) {
  dtpAttributeValue base = valueOf(dtpAttribID(L"Image"), {L"x"});
  base.assets = {asset(L"spade.jpg", L"Primary Image")};
  base.paraStyleName = L"Body";
  struct Case {
    const char* name;
    std::function<void(dtpAttributeValue&)> change;
    bool equal;
  };
  const std::vector<Case> cases = {
      {"asset version, size and content do not count",
       [](dtpAttributeValue& v) {
         v.assets[0].version = L"7";
         v.assets[0].width = 10;
         v.assets[0].content = {1, 2};
       },
       true},
      {"asset name", [](dtpAttributeValue& v) { v.assets[0].name = L"rake.jpg"; }, false},
      {"asset path", [](dtpAttributeValue& v) { v.assets[0].relativePath = L"other.jpg"; }, false},
      {"asset object", [](dtpAttributeValue& v) { v.assets[0].assetRef.objectID = L"A-OTHER"; }, false},
      {"asset reference type", [](dtpAttributeValue& v) { v.assets[0].referenceType = dtpAttribID(L"Back"); }, false},
      {"one asset more", [](dtpAttributeValue& v) { v.assets.push_back(v.assets[0]); }, false},
      {"value texts", [](dtpAttributeValue& v) { v.values.push_back(L"y"); }, false},
      {"paragraph style", [](dtpAttributeValue& v) { v.paraStyleName.clear(); }, false},
      {"attribute position", [](dtpAttributeValue& v) { v.attribID.setPriceNumber(2); }, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    dtpAttributeValue changed = base;
    c.change(changed);
    EXPECT_EQ(changed == base, c.equal);
    EXPECT_EQ(changed != base, !c.equal);
  }
}
