// Object-detail requests and selectors, and what their adaptors put on the wire.
#include <gtest/gtest.h>

#include <regex>
#include <string>
#include <vector>

#include "AssetDetailSoapDataAdaptor.h"
#include "AssetSelectorSoapDataAdaptor.h"
#include "AttribGroupSelectorSoapDataAdaptor.h"
#include "ObjDetailSoapDataAdaptor.h"
#include "ObjectRetrievalWSBinding.h"
#include "SoapStandalone.h"
#include "dtpObjectDetailRequest.h"
#include "dtpObjectRetrievalInterface.h"
#include "dtpVersionDetail.h"

namespace {

// Has both an object ID and an object type. On the wire they part ways: the type becomes an
// attribute of the request element and the ID a child element.
const dtpZOLTObjectRef kProduct(L"P-1", L"Product");

// Workspace, context and display context get different IDs, so a mix-up of two fields shows in the
// comparisons. An empty version or plan is the default, and the wire tests then expect no element
// for it.
dtpObjectDetailRequest productRequest(const std::wstring& version = L"", const std::wstring& plan = L"") {
  return dtpObjectDetailRequest(dtpWorkspaceID(L"Main"), dtpContextID(L"DE"), kProduct, dtpContextID(L"EN"), version,
                                plan);
}

// Position 0 stands for "no position": when attributes are merged it yields no priceNumber
// element.
dtpAttribID attribute(const std::wstring& id, int position = 0) {
  dtpAttribID result(id);
  result.setPriceNumber(position);
  return result;
}

// One made SOAP object written alone, without the namespace declarations the
// runtime puts on the first element.
class WireText : public ::testing::Test {
 protected:
  // The format flag lives in a service instance shared by the whole process, so every test starts
  // from a reset one. SOAP_C_UTFSTRING makes gSOAP take char strings as UTF-8, which the expected
  // bytes for the non-ASCII object ID depend on.
  void SetUp() override {
    dtpObjectRetrievalInterface::resetForTesting();
    soap_set_mode(binding.soap, SOAP_C_UTFSTRING);
  }
  // Keeps a format flag set by one test from reaching tests that run after it, including those
  // outside this fixture.
  void TearDown() override { dtpObjectRetrievalInterface::resetForTesting(); }

  // Searching from index 1 skips the first '<' and cuts the text at the second, so the result
  // starts with the record's own tag. Text with a single '<' would make substr throw.
  template <class T>
  std::string written(const T& record, const char* tag) {
    // Matches declarations whose prefix consists of letters and hyphens; any other prefix would
    // stay in the text and break the exact comparisons.
    static const std::regex declaration(" xmlns:[A-Za-z-]+=\"[^\"]*\"");
    std::string text = std::regex_replace(writtenAlone(binding.soap, record, tag), declaration, "");
    return text.substr(text.find('<', 1));
  }
  // The adaptor is given a pointer to the request, and soapData is filled by convert(), so the
  // text has to be taken while both are alive and after the conversion.
  std::string retriever(const dtpObjectDetailRequest& request) {
    ObjDetailSoapDataAdaptor adaptor(&request);
    adaptor.convert();
    return written(*adaptor.soapData, "value");
  }
  // The selector element of the request, alone.
  std::string selector(const dtpObjectDetailRequest& request) {
    std::string text = retriever(request);
    // The '<' in the pattern keeps nested objectSelector elements from matching, and the search
    // from the back finds the outer closing tag. The 11 added below is the length of
    // "</selector>". A request without a selector gives an empty string.
    auto begin = text.find("<selector");
    auto end = text.rfind("</selector>");
    if (begin == std::string::npos || end == std::string::npos) return {};
    return text.substr(begin, end + 11 - begin);
  }

  ObjectRetrievalWSBinding binding;
};

// What a selector nobody has changed writes as attributes. The leading space lets it follow the
// tag name directly.
const char* const kEmptySelectorAttributes =
    " assetForm=\"0\" getAllAttr=\"false\" getAllAsset=\"false\" tableForm=\"0\" getDefaultTemplate=\"false\""
    " getPriceTemplate=\"false\" versionListRequest=\"0\"";

}  // namespace

TEST(dtpObjectDetailRequestTest, ConstructorsTakeTheirFieldsAndNoSelector) {
  dtpObjectDetailRequest request = productRequest(L"V-1", L"PL-1");
  EXPECT_EQ(request.workspaceID.getID(), L"Main");
  EXPECT_EQ(request.contextID.getID(), L"DE");
  EXPECT_EQ(request.objectRef, kProduct);
  EXPECT_EQ(request.displayContextID.getID(), L"EN");
  EXPECT_EQ(request.versionObjectID, L"V-1");
  EXPECT_EQ(request.planID, L"PL-1");
  EXPECT_TRUE(request.pathsUnder.objectID.empty() && request.pathsUnder.objectTypeID.empty());
  // findSelector() reports a missing selector as null, while getSelector() makes one, so a check
  // through getSelector() could not tell the two states apart.
  EXPECT_EQ(request.findSelector(), nullptr);

  dtpVersionDetail version;
  version.versionObjectID = L"V-9";
  version.contextID = dtpContextID(L"FR");
  version.workspaceID = dtpWorkspaceID(L"Draft");
  // Workspace, context and version come from the version detail; plan and display context have no
  // source there and stay empty.
  dtpObjectDetailRequest fromVersion(version, kProduct);
  EXPECT_EQ(fromVersion.workspaceID.getID(), L"Draft");
  EXPECT_EQ(fromVersion.contextID.getID(), L"FR");
  EXPECT_EQ(fromVersion.versionObjectID, L"V-9");
  EXPECT_EQ(fromVersion.objectRef, kProduct);
  EXPECT_TRUE(fromVersion.planID.empty());
  EXPECT_TRUE(fromVersion.displayContextID.getID().empty());
  EXPECT_EQ(fromVersion.findSelector(), nullptr);
}

TEST(dtpObjectDetailRequestTest, EqualityIgnoresDisplayContextSelectorAndPathsUnder) {
  const dtpObjectDetailRequest base = productRequest(L"V", L"PL");
  dtpObjectDetailRequest other = base;
  other.displayContextID = dtpContextID(L"XX");
  // Also covers a selector present on one side only, since base never gets one.
  other.getSelector().allAttributes = true;
  other.pathsUnder = dtpZOLTObjectRef(L"C-1", L"Classification");
  EXPECT_TRUE(base == other);

  // Each entry alters one field that counts for equality. Some changes are small on purpose of the
  // comparison: "DE" against "D" and "Main" against "Main2" differ by one character, and a cleared
  // version must not match "V" as if it were a wildcard.
  struct Case {
    const char* name;
    void (*change)(dtpObjectDetailRequest&);
  } cases[] = {
      {"workspace", [](dtpObjectDetailRequest& r) { r.workspaceID = dtpWorkspaceID(L"Main2"); }},
      {"context", [](dtpObjectDetailRequest& r) { r.contextID = dtpContextID(L"D"); }},
      {"object type", [](dtpObjectDetailRequest& r) { r.objectRef.objectTypeID = L"Asset"; }},
      {"version", [](dtpObjectDetailRequest& r) { r.versionObjectID.clear(); }},
      {"plan", [](dtpObjectDetailRequest& r) { r.planID = L"PL2"; }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // Starts again from base, so that each inequality rests on a single changed field.
    dtpObjectDetailRequest changed = base;
    c.change(changed);
    EXPECT_FALSE(base == changed);
  }
}

TEST(dtpObjectDetailRequestTest, CopiesOwnTheirSelectorTree) {
  dtpObjectDetailRequest first = productRequest();
  // Makes the root selector and the child below it in one call; later calls with the same filter
  // return that same child.
  first.getChildSelector().attributes.insert(dtpAttribID(L"Name"));

  dtpObjectDetailRequest copy = first;
  copy.getChildSelector().attributes.insert(dtpAttribID(L"Price"));
  copy.getSelector().tables.insert(dtpAttribID(L"T"));
  // The copy now holds Name and Price while the first request still holds Name alone, so the
  // nested level was copied too, not just the root.
  EXPECT_EQ(first.getChildSelector().attributes.size(), 1u);
  EXPECT_TRUE(first.getSelector().tables.empty());

  dtpObjectDetailRequest assigned = productRequest();
  assigned = copy;
  // Emptying the source after the assignment would also empty the target if the two shared their
  // tree.
  copy.getSelector().subSelectors.clear();
  EXPECT_EQ(assigned.getChildSelector().attributes.size(), 2u);

  dtpObjectDetailRequest& alias = assigned;
  // Self-assignment has to keep the tree: releasing the old selector before copying from it would
  // lose both attributes.
  assigned = alias;
  EXPECT_EQ(assigned.getChildSelector().attributes.size(), 2u);

  // A copy of a request without a selector must neither dereference the null nor make an empty
  // selector.
  dtpObjectDetailRequest none = productRequest();
  dtpObjectDetailRequest noneCopy(none);
  EXPECT_EQ(noneCopy.findSelector(), nullptr);
}

TEST(dtpObjectDetailRequestTest, SubSelectorsAreMadeOnceUnderTheirKey) {
  dtpObjectDetailSelector selector;
  dtpObjectDetailSelector& accessories = selector.getRefSelector(dtpAttribID::SourceRefID(L"Accessory"));
  accessories.allAssets = true;
  EXPECT_EQ(&selector.getRefSelector(dtpAttribID::SourceRefID(L"Accessory")), &accessories);
  // The filter is part of the key, so Accessory without a filter and Accessory with "NF" are two
  // entries. With the child selector that makes the three counted below.
  EXPECT_NE(&selector.getRefSelector(dtpAttribID::SourceRefID(L"Accessory", L"NF")), &accessories);
  dtpObjectDetailSelector& children = selector.getChildSelector(L"Sizes");
  ASSERT_EQ(selector.subSelectors.size(), 3u);
  // The map is ordered by key, and the child selector's pseudo ID sorts after "Accessory". The
  // reference taken earlier stays usable across these insertions because the entries hold their
  // selectors by pointer.
  auto last = std::prev(selector.subSelectors.end());
  EXPECT_EQ(last->first.getID(), L"vemra.pseudoChildrenAttribID");
  EXPECT_EQ(last->first.getFilter(), L"Sizes");
  EXPECT_EQ(last->second.get(), &children);

  dtpObjectDetailSelector copy(selector);
  // A different address with the same allAssets value shows that the copied map points to
  // selectors of its own.
  EXPECT_NE(&copy.getRefSelector(dtpAttribID::SourceRefID(L"Accessory")), &accessories);
  EXPECT_TRUE(copy.getRefSelector(dtpAttribID::SourceRefID(L"Accessory")).allAssets);
}

TEST(dtpObjectDetailRequestTest, SelectorRecordsOrderAsTheirSetsNeedIt) {
  const dtpAttribID main(L"Main");
  const dtpZOLTObjectRef asset(L"A-1", L"Asset");
  // The attribute is compared first, then the object, then the version. Main with "2" therefore
  // precedes Thumb with "1", and A-0 with "9" precedes A-1 with no version.
  EXPECT_TRUE(dtpAssetSelector(main, asset, L"1") < dtpAssetSelector(main, asset, L"10"));
  EXPECT_TRUE(dtpAssetSelector(main, asset, L"2") < dtpAssetSelector(dtpAttribID(L"Thumb"), asset, L"1"));
  EXPECT_TRUE(dtpAssetSelector(main, dtpZOLTObjectRef(L"A-0", L"Asset"), L"9") < dtpAssetSelector(main, asset, L""));
  EXPECT_EQ(dtpAssetSelector(main, asset, L"1").compare(dtpAssetSelector(main, asset, L"1")), 0);

  // The group ID decides first, then the attributes item by item, a shorter list preceding one
  // that extends it: {} < {A} < {A,B} < {B}. G with B still precedes G2 without attributes.
  const dtpAttribGroupSelector plain(L"G");
  const dtpAttribGroupSelector withA(L"G", {dtpAttribID(L"A")});
  const dtpAttribGroupSelector withAB(L"G", {dtpAttribID(L"A"), dtpAttribID(L"B")});
  const dtpAttribGroupSelector withB(L"G", {dtpAttribID(L"B")});
  EXPECT_TRUE(plain < withA);
  EXPECT_TRUE(withA < withAB);
  EXPECT_TRUE(withAB < withB);
  EXPECT_TRUE(withB < dtpAttribGroupSelector(L"G2"));
  // The order in which attributes are given does not matter. If it did, a set could hold the same
  // group twice.
  EXPECT_EQ(withAB.compare(dtpAttribGroupSelector(L"G", {dtpAttribID(L"B"), dtpAttribID(L"A")})), 0);
}

TEST_F(WireText, RequestWithoutSelectorSendsItsIDsOnly) {
  // Empty version, plan and pathsUnder leave no element behind.
  EXPECT_EQ(retriever(productRequest()),
            "<value format=\"InDesign\" objectTypeID=\"Product\"><contextID>DE</contextID>"
            "<objectID>P-1</objectID><workspaceID>Main</workspaceID><displayContextID>EN</displayContextID></value>");

  // Unlike version and plan, an empty display context is still written, as an empty element, and
  // an empty object type as an empty attribute. U+00FC comes out as the UTF-8 bytes C3 BC.
  dtpObjectDetailRequest request(dtpWorkspaceID(L"Main"), dtpContextID(L"DE"), dtpZOLTObjectRef(L"P-\u00FC", L""),
                                 dtpContextID(), L"V-1", L"PL-1");
  request.pathsUnder = dtpZOLTObjectRef(L"C-1", L"Classification");
  EXPECT_EQ(retriever(request),
            "<value format=\"InDesign\" objectTypeID=\"\"><contextID>DE</contextID>"
            "<objectID>P-\xC3\xBC</objectID><workspaceID>Main</workspaceID><versionObjectID>V-1</versionObjectID>"
            "<planID>PL-1</planID><displayContextID/>"
            "<pathsUnder objectTypeID=\"Classification\"><objectID>C-1</objectID></pathsUnder></value>");

  // The object ID C-1 is still set; the missing type alone drops the whole element.
  request.pathsUnder.objectTypeID.clear();
  EXPECT_EQ(retriever(request).find("pathsUnder"), std::string::npos) << "an incomplete reference is left out";
}

TEST_F(WireText, FormatFollowsTheServiceFlagWhenTheObjectIsMade) {
  const dtpObjectDetailRequest request = productRequest();
  ObjDetailSoapDataAdaptor adaptor(&request);
  // Set after the adaptor was constructed, so the flag is read during convert(). The second
  // convert() on the same adaptor must pick up the new value instead of keeping the old object.
  dtpObjectRetrievalInterface::getInstance().setFormatFlag(false);
  adaptor.convert();
  EXPECT_EQ(adaptor.soapData->format, "");
  dtpObjectRetrievalInterface::getInstance().setFormatFlag(true);
  adaptor.convert();
  EXPECT_EQ(adaptor.soapData->format, "InDesign");
}

TEST_F(WireText, ChildSelectorIsOneNestedSelectorWithoutReferenceType) {
  dtpObjectDetailRequest request = productRequest();
  // Called for its side effect: it creates the root selector and its child. The child's key is a
  // pseudo ID, so no refTypeID is written for it.
  request.getChildSelector();
  EXPECT_EQ(selector(request), std::string("<selector") + kEmptySelectorAttributes + "><objectSelector" +
                                   kEmptySelectorAttributes +
                                   "><nodeFilterID/></objectSelector>"
                                   "<nodeFilterID/></selector>");
}

TEST_F(WireText, AttributesAreMergedByPositionAndPseudoIDsStayHome) {
  dtpObjectDetailRequest request = productRequest();
  auto& s = request.getSelector();
  // The three A entries differ in position and so coexist in the set. On the wire they become one
  // element with 2 and 5 in ascending order, while 0 adds nothing.
  s.attributes = {attribute(L"A", 0), attribute(L"A", 5), attribute(L"A", 2), attribute(L"B"),
                  dtpAttribID::pseudoExportData()};
  // Two of the three table entries are pseudo IDs and are dropped, which leaves T1 as the single
  // tableIDs element.
  s.tables = {dtpAttribID(L"T1"), dtpAttribID::pseudoObjectName(), dtpAttribID::pseudoObjectID()};
  s.assetForm = 4;
  s.tableForm = 2;
  s.allAttributes = true;
  s.versionListRequest = 3;
  EXPECT_EQ(selector(request),
            "<selector assetForm=\"4\" getAllAttr=\"true\" getAllAsset=\"false\" tableForm=\"2\""
            " getDefaultTemplate=\"false\" getPriceTemplate=\"false\" versionListRequest=\"3\">"
            "<attribSelectors termItem=\"0\" valueMode=\"0\" refTargetObjectTypeID=\"\"><attribID>A</attribID>"
            "<priceNumber>2</priceNumber><priceNumber>5</priceNumber><refTargetObjectID/>"
            "<compositeAttributeTypeID/>"
            "<compositeAttributeObjectID/></attribSelectors>"
            "<attribSelectors termItem=\"0\" valueMode=\"0\" refTargetObjectTypeID=\"\"><attribID>B</attribID>"
            "<refTargetObjectID/><compositeAttributeTypeID/>"
            "<compositeAttributeObjectID/></attribSelectors>"
            "<tableIDs>T1</tableIDs><nodeFilterID/></selector>");
}

TEST_F(WireText, AttributeSelectorCarriesEveryPartOfTheID) {
  dtpAttribID id(L"Price", 0, dtpDB_ID(L"EUR"));
  // The reference type is sent as refTypeID, but its filter has no place in an attribute selector
  // and must not show up.
  id.setSourceRefID(L"Accessory", L"NF-ignored");
  id.setAttributeRefID(L"Link");
  // Edits the reference inside id itself. The target is then split: its type goes into an
  // attribute, its ID into an element.
  id.getAttributeRefID().setTargetObject(dtpZOLTObjectRef(L"P-9", L"Product"));
  id.setTermProperty(2);
  id.setValueMode(1);
  id.setCompositeAttributeTypeID(L"CT");
  id.setCompositeAttributeObjectID(L"CO");
  // The price number on the wire comes from this list, not from the ID.
  const ConvAttribSelector conv(id, {7});
  AttribSelectorSoapDataAdaptor adaptor(&conv);
  adaptor.convert();
  EXPECT_EQ(written(*adaptor.soapData, "s"),
            "<s termItem=\"2\" valueMode=\"1\" refTargetObjectTypeID=\"Product\"><attribID>Price</attribID>"
            "<priceNumber>7</priceNumber><transformation>EUR</transformation><refTypeID>Accessory</refTypeID>"
            "<referenceID>Link</referenceID><refTargetObjectID>P-9</refTargetObjectID>"
            "<compositeAttributeTypeID>CT</compositeAttributeTypeID>"
            "<compositeAttributeObjectID>CO</compositeAttributeObjectID></s>");
}

TEST_F(WireText, SubSelectorsInKeyOrderOnlyReferenceTypesNamed) {
  dtpObjectDetailRequest request = productRequest();
  // Inserted before Accessory yet expected after it, since output follows the key order and not
  // the order of creation.
  request.getSelector().getChildSelector(L"Sizes").allAssets = true;
  // On the request, getRefSelector() works on the root selector, and the chained call nests Spare
  // one level deeper. Despite its text, the filter "ignored" is sent here as nodeFilterID, unlike
  // the filter of an attribute selector.
  request.getRefSelector(dtpAttribID::SourceRefID(L"Accessory", L"ignored")).getRefSelector(
      dtpAttribID::SourceRefID(L"Spare"));
  const std::string text = selector(request);
  // Nested selectors are written before the refTypeID and nodeFilterID of the one that holds them,
  // so Spare's element precedes Accessory's own name.
  const std::string accessory = std::string("<objectSelector") + kEmptySelectorAttributes +
                                "><objectSelector" + kEmptySelectorAttributes +
                                "><refTypeID>Spare</refTypeID><nodeFilterID/></objectSelector>"
                                "<refTypeID>Accessory</refTypeID><nodeFilterID>ignored</nodeFilterID>"
                                "</objectSelector>";
  const std::string children =
      "<objectSelector assetForm=\"0\" getAllAttr=\"false\" getAllAsset=\"true\" tableForm=\"0\""
      " getDefaultTemplate=\"false\" getPriceTemplate=\"false\" versionListRequest=\"0\">"
      "<nodeFilterID>Sizes</nodeFilterID></objectSelector>";
  EXPECT_EQ(text, std::string("<selector") + kEmptySelectorAttributes + ">" + accessory + children +
                      "<nodeFilterID/></selector>");
}

TEST_F(WireText, AssetSelectorsLeaveOutAnIncompleteObject) {
  dtpObjectDetailRequest request = productRequest();
  auto& assets = request.getSelector().assetSelectors;
  // Without a type, the ID A-1 is left out as well, but the version is still sent.
  assets.insert(dtpAssetSelector(dtpAttribID(L"Main"), dtpZOLTObjectRef(L"A-1", L""), L"3"));
  // The reverse case: a complete object is sent in both parts, and the empty version leaves out
  // its attribute.
  assets.insert(dtpAssetSelector(dtpAttribID(L"Thumb"), dtpZOLTObjectRef(L"A-2", L"Asset"), L""));
  const std::string text = selector(request);
  EXPECT_NE(text.find("<assetRefTypes refObjectVersion=\"3\"><referenceType>Main</referenceType></assetRefTypes>"
                      "<assetRefTypes refObjectTypeID=\"Asset\"><referenceType>Thumb</referenceType>"
                      "<refObjectID>A-2</refObjectID></assetRefTypes>"),
            std::string::npos)
      << text;
}

TEST_F(WireText, AttributeGroupsSendTheirAttributesUnmerged) {
  dtpObjectDetailRequest request = productRequest();
  // Differs from the selector's own attributes: both A entries are written separately, position 3
  // does not reach the wire, and the pseudo ID is sent like any other.
  request.getSelector().attributeGroups.insert(
      dtpAttribGroupSelector(L"G", {attribute(L"A", 3), attribute(L"A"), dtpAttribID::pseudoExportData()}));
  // Inserted second but written first, because the set orders groups by ID. Without attributes a
  // group consists of its ID alone.
  request.getSelector().attributeGroups.insert(dtpAttribGroupSelector(L"F"));
  const std::string plain =
      "><refTargetObjectID/><compositeAttributeTypeID/>"
      "<compositeAttributeObjectID/></attribSelectors>";
  const std::string open = "<attribSelectors termItem=\"0\" valueMode=\"0\" refTargetObjectTypeID=\"\"><attribID>";
  EXPECT_EQ(selector(request), std::string("<selector") + kEmptySelectorAttributes +
                                   "><attributeGroups><attributeGroupID>F</attributeGroupID></attributeGroups>"
                                   "<attributeGroups><attributeGroupID>G</attributeGroupID>" +
                                   open + "A</attribID" + plain + open + "A</attribID" + plain + open +
                                   "vemra.pseudoExportData</attribID" + plain +
                                   "</attributeGroups><nodeFilterID/></selector>");
}

TEST_F(WireText, ArrayHoldersHandOutEachMadeObjectOnce) {
  std::vector<dtpObjectDetailRequest> requests = {productRequest(), productRequest(L"V")};
  requests[1].getSelector().allAttributes = true;
  ObjDetailSoapArrayHolder holder(requests);
  auto& array = holder.getSoapArray();
  ASSERT_EQ(array.size(), 2u);
  // The second call returns the same array with its size unchanged, so the conversion neither
  // appends again nor invalidates the reference held here.
  EXPECT_EQ(&holder.getSoapArray(), &array);
  EXPECT_EQ(array.size(), 2u);
  // A request without a selector stays null in the SOAP object and is not replaced by an empty
  // selector.
  EXPECT_EQ(array[0].selector, nullptr);
  ASSERT_NE(array[1].selector, nullptr);
  EXPECT_TRUE(array[1].selector->getAllAttr);
  EXPECT_EQ(*array[1].versionObjectID, "V");

  std::set<dtpAssetSelector> none;
  dtpAssetSelectorSoapArrayHolder empty(none);
  EXPECT_TRUE(empty.getSoapArray().empty());
}

TEST_F(WireText, AssetDetailsTellTheServerOnlyWhichVersionIsHeld) {
  // Sets more than is sent: content, path and transformation do not appear at all, while reference
  // type and edit date are written empty although they have values. Name, object, version and size
  // remain.
  dtpAssetDetail asset;
  asset.name = L"front.jpg";
  asset.referenceType = dtpAttribID(L"Main");
  asset.content = {1, 2, 3};
  asset.assetRef = dtpZOLTObjectRef(L"A-7", L"Asset");
  asset.version = L"4";
  asset.editDate.tm_year = 2021;
  asset.relativePath = L"a/front.jpg";
  asset.width = 12.5;
  asset.height = 3;
  asset.transformation = L"T";
  std::vector<dtpAssetDetail> assets = {asset, dtpAssetDetail()};
  AssetDetailArrayHolder holder(assets);
  ASSERT_EQ(holder.getSoapArray().size(), 2u);
  EXPECT_EQ(written(holder.getSoapArray()[0], "value"),
            "<value refObjectTypeID=\"Asset\" refObjectVersion=\"4\" editDate=\"\" width=\"12.5\" height=\"3\">"
            "<name>front.jpg</name><referenceType/><refObjectID>A-7</refObjectID></value>");
  // A default detail still writes all its parts, with empty text and zero sizes. An asset
  // selector, by contrast, omits an empty version or an incomplete object.
  EXPECT_EQ(written(holder.getSoapArray()[1], "value"),
            "<value refObjectTypeID=\"\" refObjectVersion=\"\" editDate=\"\" width=\"0\" height=\"0\">"
            "<name/><referenceType/><refObjectID/></value>");
}
