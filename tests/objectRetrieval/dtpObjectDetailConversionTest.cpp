// Conversion of ObjectRetrievalWS replies into the system's records.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "HostTesting.h"
#include "ObjectRetrievalWSBinding.h"
#include "SoapWire.h"
#include "WireObjects.h"
#include "dtpObjectDetailConversion.h"
#include "dtpObjectRetrievalInterface.h"

namespace {

using Conversion = dtpObjectDetailConversion;

// The file is opened in binary mode so its bytes reach the parser unchanged, with no line-end
// translation. A file that cannot be opened is not reported here and gives an empty string.
std::string fixture(const std::string& name) {
  std::ifstream in(std::string(ZOLT_FIXTURES_DIR) + "/soap/objectretrieval/" + name, std::ios::binary);
  std::ostringstream out;
  out << in.rdbuf();
  return out.str();
}

// Members are initialised in declaration order, and wire takes binding.soap, so binding has to
// stay declared first. SOAP_C_UTFSTRING makes gSOAP hold narrow strings as UTF-8, which is the
// form the conversion decodes.
struct Wired {
  ObjectRetrievalWSBinding binding;
  SoapWire wire{binding.soap};
  Wired() { soap_set_mode(binding.soap, SOAP_C_UTFSTRING); }
};

// 0xC3 opens a two-byte sequence, but 0x28 is a plain ASCII character and not a continuation byte
// (0x80 to 0xBF), so decoding must fail here.
const std::string kBad = "\xC3\x28";  // not UTF-8

// No connection: assets marked for download get no bytes and nothing is sent.
class ConversionTest : public ::testing::Test {
 protected:
  // The reset is static and so reaches state that outlives a single test. Doing it before and
  // after keeps a connection from an earlier test out of this one, and leaves nothing behind for
  // the next.
  void SetUp() override { dtpObjectRetrievalInterface::resetForTesting(); }
  void TearDown() override { dtpObjectRetrievalInterface::resetForTesting(); }
  // Builds the wire objects and the optional members, which are pointers on the wire: text, number
  // and flag give the value to point at, and a member left unset means the element was absent. The
  // tests never delete what they get from it.
  WireObjects w;
};

}  // namespace

// Runs one full reply through the real gSOAP parser and then the conversion, so it also covers the
// mapping from XML to wire objects. The other tests build wire objects by hand and look at single
// rules.
TEST_F(ConversionTest, ReplyFromTheWire) {
  Wired wired;
  // The canned reply has to be in place before getObjectList runs, because the call reads its
  // answer from it.
  wired.wire.reply(fixture("getObjectList-full.xml"));
  obj__UserDetail user;
  obj__ObjectDetailRetrieverArray retrievers;
  obj__ObjectDetailArray* reply = nullptr;
  ASSERT_EQ(wired.binding.getObjectList(&user, &retrievers, nullptr, reply), SOAP_OK);
  // The reply is dereferenced below, so a null pointer must end the test here. The parsed objects
  // belong to the gSOAP context inside wired, which therefore has to live until the conversion is
  // done.
  ASSERT_NE(reply, nullptr);

  // The default record already in the list takes index 0, so the two records of the reply land at
  // 1 and 2 and the size becomes 3.
  std::vector<dtpObjectDetail> details(1);  // appended to, not cleared
  Conversion::convertObjectDetailList(reply->value, details);
  ASSERT_EQ(details.size(), 3u);
  EXPECT_EQ(details[2].status, L"second");
  // A reference into the vector, valid only as long as nothing more is appended to details.
  const dtpObjectDetail& d = details[1];
  EXPECT_EQ(d.status, L"OK");
  EXPECT_EQ(d.workspaceID.getID(), L"ws-1");
  EXPECT_EQ(d.contextID.getID(), L"ctx-1");
  EXPECT_EQ(d.objectRef, dtpZOLTObjectRef(L"P-100", L"Product"));
  EXPECT_EQ(d.baseObjectRef, dtpZOLTObjectRef(L"B-100", L"BaseProduct"));
  EXPECT_EQ(d.documentPrefix, L"DP");
  EXPECT_EQ(d.name, L"Sofa & Chair \u00e4\u20ac");
  EXPECT_EQ(d.nameParaStyleName, L"Heading");
  EXPECT_EQ(d.userTypeID, L"UT-7");
  EXPECT_EQ(d.versionObjectID, L"V-3");
  // The document is a server document whatever the reply's object types.
  EXPECT_EQ(d.documentRef, dtpZOLTObjectRef(L"DOC-7", L"DTPDocument"));
  // The fixed document type is not set on its own here: the second object ends up with an empty
  // document reference.
  EXPECT_TRUE(details[2].documentRef.isEmpty());
  EXPECT_FALSE(d.isMarketPublication);
  EXPECT_TRUE(d.isModule);

  EXPECT_EQ(d.defaultTemplate.name, L"tpl.indd");
  EXPECT_EQ(d.defaultTemplate.assetRef, dtpZOLTObjectRef(L"T-1", L"Template"));
  EXPECT_EQ(d.defaultTemplate.version, L"5");
  EXPECT_EQ(d.defaultTemplate.width, 595);

  // Child and referenced object without reference type: one pseudo key, child first.
  ASSERT_EQ(d.objectsByReference.size(), 1u);
  const auto& [key, related] = *d.objectsByReference.begin();
  EXPECT_EQ(key.getID(), L"vemra.pseudoChildrenAttribID");
  EXPECT_EQ(key.getFilter(), L"");
  ASSERT_EQ(related.size(), 2u);
  EXPECT_EQ(related[0].status, L"child");
  EXPECT_EQ(related[0].objectRef.objectID, L"C-1");
  EXPECT_EQ(related[1].status, L"ref");

  // One term value: split, so only the term's asset remains.
  ASSERT_EQ(d.attributeValues.size(), 1u);
  const dtpAttributeValue& term = d.attributeValues[0];
  EXPECT_EQ(term.attribID.getID(), L"ATT-1");
  // For a split term value the price number carries the number of the term, and the term property
  // comes from the value's term item; WholeValuesAndTermValueSplits shows both with hand-made
  // input.
  EXPECT_EQ(term.attribID.getPriceNumber(), 3);
  EXPECT_EQ(term.attribID.getTransformationID().getID(), L"T");
  EXPECT_EQ(term.attribID.getTermProperty(), 2);
  EXPECT_EQ(term.attribID.getValueMode(), 0);
  EXPECT_TRUE(term.attribID.getSourceRefID().getID().empty());
  EXPECT_TRUE(term.values.empty());
  ASSERT_EQ(term.assets.size(), 1u);
  EXPECT_EQ(term.assets[0].name, L"swatch.png");
  EXPECT_EQ(term.assets[0].referenceType.getID(), L"Swatch");

  ASSERT_EQ(d.attributeGroupValues.size(), 1u);
  EXPECT_EQ(d.attributeGroupValues[0].first.getID(), L"AG-1");
  ASSERT_EQ(d.attributeGroupValues[0].second.size(), 1u);
  EXPECT_EQ(d.attributeGroupValues[0].second[0].values, std::vector<std::wstring>{L"in group"});

  ASSERT_EQ(d.assets.size(), 1u);
  const dtpAssetDetail& asset = d.assets[0];
  EXPECT_EQ(asset.name, L"image.jpg");
  EXPECT_EQ(asset.assetRef, dtpZOLTObjectRef(L"A-1", L"Asset"));
  EXPECT_TRUE(asset.content.empty()) << "marked for download: the delivered bytes are dropped";
  EXPECT_EQ(asset.relativePath, L"img/image.jpg");
  EXPECT_EQ(asset.transformation, L"thumb");
  EXPECT_EQ(asset.width, 100.5);
  EXPECT_EQ(asset.height, 200);
  // The fields hold the numbers as read, not the offsets of the C library: the month is not
  // zero-based and the year is not counted from 1900. Parts are read as day, month, year, so a
  // date starting 2024-01-02 gives day 2024, month 1 and year 2 + 2000 = 2002. See EditDates.
  EXPECT_EQ(asset.editDate.tm_mday, 2024);
  EXPECT_EQ(asset.editDate.tm_mon, 1);
  EXPECT_EQ(asset.editDate.tm_year, 2002);

  ASSERT_EQ(d.tables.size(), 1u);
  const dtpTable& table = d.tables[0];
  EXPECT_EQ(table.fTableType.getID(), L"Grid");
  EXPECT_EQ(table.fWidth.size, 100.25);
  EXPECT_EQ(table.fWidth.unit, 1);
  EXPECT_TRUE(table.fWidth.noGrow);
  EXPECT_FALSE(table.fHeight.noGrow);
  EXPECT_EQ(table.fMountPlugin, L"MP");
  EXPECT_EQ(table.fMountPluginData, L"MPD");
  EXPECT_FALSE(table.fMountPluginFlag);
  EXPECT_EQ(table.fStrokeDrawingOrder, 2);
  EXPECT_TRUE(table.fIncludeRulesInWidth);
  ASSERT_EQ(table.fColumns.size(), 1u);
  EXPECT_EQ(table.fColumns[0].fTypeID, L"COL");
  EXPECT_EQ(table.fColumns[0].fWidth.size, 10);
  ASSERT_EQ(table.fRows.size(), 1u);
  const dtpTable::Row& row = table.fRows[0];
  EXPECT_TRUE(row.fKeepWithNext);
  EXPECT_EQ(row.fTypeID, L"ROW");
  EXPECT_EQ(row.fHeight.size, 5);
  ASSERT_EQ(row.fCells.size(), 2u);
  const dtpTable::Cell& cell = row.fCells[0];
  EXPECT_EQ(cell.fContent, L"A1");
  EXPECT_EQ(cell.fRowSpan, 2);
  EXPECT_EQ(cell.fColSpan, 1);
  EXPECT_EQ(cell.fVJust, 1);
  EXPECT_EQ(cell.fRotation, 90);
  EXPECT_EQ(cell.fImageScale, 100);
  EXPECT_EQ(cell.fBackgroundColor, L"red");
  EXPECT_EQ(cell.fRuleRight, L"rr");
  EXPECT_EQ(cell.fProcessingFlags, L"PF");
  ASSERT_EQ(cell.fOrigins.size(), 1u);
  const dtpCellOrigin& origin = cell.fOrigins[0];
  EXPECT_EQ(origin.kind, 1);
  // A negative start and the largest signed 32-bit end come through as they are, without clamping.
  EXPECT_EQ(origin.start, -5);
  EXPECT_EQ(origin.end, 2147483647);
  EXPECT_EQ(origin.object, dtpZOLTObjectRef(L"O", L"Product"));
  EXPECT_EQ(origin.attribute.getID(), L"AT");
  EXPECT_EQ(origin.attribute.getPriceNumber(), 1);
  EXPECT_EQ(origin.attribute.getTermProperty(), 2);
  EXPECT_EQ(origin.attribute.getValueMode(), 3);
  EXPECT_EQ(origin.attribute.getTransformationID().getID(), L"TR");
  EXPECT_EQ(origin.attribute.getAttributeRefID().getID(), L"RID");
  EXPECT_EQ(origin.attribute.getAttributeRefID().getTargetObject(), dtpZOLTObjectRef(L"TO", L"Asset"));
  // For a table cell the composite ids are stored on the origin and the attribute id stays without
  // them. A whole attribute value does the opposite and keeps them in its attribute id.
  EXPECT_TRUE(origin.attribute.getCompositeAttributeTypeID().empty());
  EXPECT_EQ(origin.compositeAttributeTypeID, L"CAT");
  EXPECT_EQ(origin.compositeAttributeObjectID, L"CAO");
  ASSERT_EQ(origin.assets.size(), 1u);
  EXPECT_EQ(origin.assets[0].name, L"cellimage.tif");
  ASSERT_EQ(row.fCells[1].fOrigins.size(), 1u) << "a cell without references gets one empty origin";
  EXPECT_EQ(row.fCells[1].fOrigins[0].kind, 0);
  EXPECT_TRUE(row.fCells[1].fOrigins[0].object.objectID.empty());

  const dtpPagePlan& plan = d.pagePlan;
  EXPECT_EQ(plan.status, L"planned");
  EXPECT_EQ(plan.width, 595.5);
  EXPECT_EQ(plan.documentPageCount, 4);
  EXPECT_EQ(plan.pubTemplateSpreadIndexForRightPage, 2);
  EXPECT_TRUE(plan.useMarkets);
  // The object types of these plan references are set by the conversion: DTPDocument for templates
  // and Actual Page for pages. PagePlanDefaultsAndPartialPlans shows that they are set even when
  // the id is empty.
  EXPECT_EQ(plan.publicationTemplateObjectID, dtpZOLTObjectRef(L"PUBT", L"DTPDocument"));
  EXPECT_EQ(plan.actualPageObjectID, dtpZOLTObjectRef(L"AP", L"Actual Page"));
  EXPECT_EQ(plan.pageTemplateObjectID, dtpZOLTObjectRef(L"PGT", L"DTPDocument"));
  EXPECT_EQ(plan.pickupPageID, dtpZOLTObjectRef(L"PU", L"Actual Page"));
  EXPECT_EQ(plan.pubPageID, dtpZOLTObjectRef(L"PP", L"Actual Page"));
  EXPECT_EQ(plan.pubPageVersionID, L"PPV");
  EXPECT_EQ(plan.pubSectionObjectID, dtpZOLTObjectRef(L"PS", L"PublicationSection"));
  EXPECT_EQ(plan.versionObjectIDList, (std::vector<std::wstring>{L"V1", L"V2"}));
  ASSERT_EQ(plan.cells.size(), 1u);
  const dtpPageCell& pageCell = plan.cells[0];
  // Cell modes are renumbered on the way: the record's mode 3 stands for wire mode 2. The full
  // table is in CellModesNoteStatusAndTexts.
  EXPECT_EQ(pageCell.mode, 3);
  EXPECT_EQ(pageCell.top, 20.5);
  EXPECT_EQ(pageCell.cellID, L"C1");
  EXPECT_EQ(pageCell.offer, L"OFF-1");
  EXPECT_EQ(pageCell.text, L"cell text");
  EXPECT_TRUE(pageCell.cellPickup);
  ASSERT_EQ(pageCell.mounts.size(), 2u);
  EXPECT_EQ(pageCell.mounts[0].objectID, dtpZOLTObjectRef(L"P-9", L"Product"));
  EXPECT_EQ(pageCell.mounts[0].placeObjectID, dtpZOLTObjectRef(L"PO", L"DTPDocument"));
  EXPECT_EQ(pageCell.mounts[0].placeVersion, L"PV");
  EXPECT_TRUE(pageCell.mounts[0].isTemplate);
  EXPECT_EQ(pageCell.mounts[0].priceTemplate, dtpZOLTObjectRef(L"PT", L"Template"));
  EXPECT_EQ(pageCell.mounts[0].filterVersionObjectIDList, (std::vector<std::wstring>{L"FV1", L"FV2"}));
  // A mount without an object stays in the list, and its place object still gets the fixed type
  // although the object itself is empty.
  EXPECT_TRUE(pageCell.mounts[1].objectID.objectID.empty());
  EXPECT_EQ(pageCell.mounts[1].placeObjectID.objectTypeID, L"DTPDocument");
  ASSERT_EQ(plan.planVariants.size(), 1u);
  const dtpPlanVariant& variant = plan.planVariants[0];
  EXPECT_TRUE(variant.isDefault);
  EXPECT_EQ(variant.name, L"Default");
  EXPECT_EQ(variant.contextID.getID(), L"CX");
  EXPECT_EQ(variant.versionObjectID, L"VO");
  EXPECT_EQ(variant.info, L"i");
  EXPECT_EQ(variant.mountLayers, (std::vector<std::wstring>{L"L1", L"L2"}));
  ASSERT_EQ(variant.priceVariants.size(), 1u);
  // Price variants are plan variants themselves and nest, so the conversion recurses; the
  // innermost one is checked here at the second level below the plan variant.
  ASSERT_EQ(variant.priceVariants[0].priceVariants.size(), 1u);
  EXPECT_EQ(variant.priceVariants[0].priceVariants[0].name, L"Deep");

  EXPECT_EQ(d.autoPageObjects,
            (std::vector<dtpZOLTObjectRef>{{L"P-1", L"Product"}, {L"A-9", L"Asset"}}));
}

TEST_F(ConversionTest, ReplyTextsAndStringLists) {
  // The literal is split because a hex escape takes every hex digit that follows: written as one
  // piece, \x01b would be the single byte 0x1B instead of 0x01 and the letter b.
  EXPECT_EQ(Conversion::convertReplyText("a\x01" "b\x01"), L"ab");
  EXPECT_EQ(Conversion::convertReplyText("\xE2\x82\xAC"), L"\u20ac");
  EXPECT_EQ(Conversion::convertReplyText("ok" + kBad), L"") << "invalid UTF-8 gives the empty text";
  // With the 0x01 gone, E2 82 AC remains, which is the euro sign. Decoding first would meet a
  // broken sequence and lose the whole text.
  EXPECT_EQ(Conversion::convertReplyText("\xE2\x01\x82\xAC"), L"\u20ac") << "0x01 goes before decoding";
  // The test for emptiness looks at the raw item, before conversion. That is why the empty string
  // is dropped here while the item holding only 0x01 in the next check stays as an empty text.
  EXPECT_EQ(Conversion::convertStringList({"a", "", "b"}), (std::vector<std::wstring>{L"a", L"b"}));
  EXPECT_EQ(Conversion::convertStringList({"\x01", kBad, "c\x01"}), (std::vector<std::wstring>{L"", L"", L"c"}))
      << "items empty only after conversion stay";
  EXPECT_TRUE(Conversion::convertStringList({}).empty());
}

// Pins the difference between an item that is null and one that is present but unset. A null item
// keeps its place in the list and gives a default record with status OK, while a present item
// passes on its own empty status.
TEST_F(ConversionTest, NullItemsEmptyStatusAndInvalidText) {
  auto* first = w.make<obj__ObjectDetail>();
  first->name = w.text("bad" + kBad);
  first->objectID = w.text("P-1");
  std::vector<dtpObjectDetail> details;
  Conversion::convertObjectDetailList({nullptr, first}, details);
  ASSERT_EQ(details.size(), 2u);
  EXPECT_EQ(details[0].status, L"OK");
  EXPECT_EQ(details[1].status, L"") << "an empty status element is not success";
  EXPECT_EQ(details[1].name, L"") << "only the invalid field is lost";
  EXPECT_EQ(details[1].objectRef.objectID, L"P-1");
  EXPECT_EQ(Conversion::convertObjectDetail(nullptr).status, L"OK");
  EXPECT_TRUE(Conversion::convertAssetDetail(nullptr, {}, {}, false).reservedFlag);
  EXPECT_TRUE(Conversion::convertAttributeValue(nullptr, {}, {}).values.empty());
  // The default table has stroke drawing order 1. A table that is present passes on its own value,
  // even 0, as TableRowKindsColumnsAndCells checks.
  EXPECT_EQ(Conversion::convertTable(nullptr, {}, {}).fStrokeDrawingOrder, 1);
  EXPECT_EQ(Conversion::convertObjectRef(nullptr), dtpZOLTObjectRef());
}

// Sends the same text, x followed by 0x01, through many fields and checks which come out as plain
// x. The optional texts checked here keep the byte. Of the required ones, whole attribute values,
// asset names, types and versions, cell content and object type ids lose it, but the status, the
// table type, the group id and split term values keep it.
TEST_F(ConversionTest, ByteOneIsRemovedFromRequiredTextsOnly) {
  const std::string x = "x\x01";
  auto* item = w.make<obj__ObjectDetail>();
  item->status = x;
  item->name = w.text(x);
  item->contextID = w.text(x);
  item->objectID = w.text(x);

  auto* whole = w.make<obj__AttributeValue>();
  whole->attribID = x;
  whole->attribValue = {x};
  whole->paraStyleName = w.text(x);
  auto* termed = w.make<obj__AttributeValue>();
  termed->attribID = x;
  auto* term = w.make<obj__TermValue>();
  term->value = x;
  // The second term has an empty value on purpose: a split makes one record per term, so it yields
  // a record holding one empty text. An empty string in attribValue would be dropped instead.
  termed->termValues = {term, w.make<obj__TermValue>()};
  item->attributes = {whole, termed};

  auto* group = w.make<obj__AttributeGroupValues>();
  group->attributeID = x;
  item->attributeGroupValues = {group};

  auto* asset = w.make<obj__AssetDetail>();
  asset->name = x;
  asset->referenceType = x;
  asset->refObjectID = x;
  asset->refObjectTypeID = x;
  asset->refObjectVersion = x;
  asset->relativePath = w.text(x);
  item->assets = {asset};

  auto* table = w.make<obj__ComplexTable>();
  table->tableType = x;
  auto* row = w.make<obj__TableRow>();
  auto* cell = w.make<obj__TableCell>();
  cell->content = x;
  cell->textStyle = w.text(x);
  auto* reference = w.make<obj__Reference>();
  reference->objectID = w.text(x);
  reference->objectTypeID = x;
  reference->attribID = w.text(x);
  cell->references = {reference};
  row->cells = {cell};
  table->rows = {row};
  item->tables = {table};

  auto* autoPage = w.make<obj__AutoPage>();
  auto* object = w.make<obj__ObjectRef>();
  object->objectID = x;
  object->objectTypeID = x;
  autoPage->objects = {object};
  item->autoPage = autoPage;

  const std::wstring kept = L"x\x01";
  dtpObjectDetail d = Conversion::convertObjectDetail(item);
  EXPECT_EQ(d.status, kept);
  EXPECT_EQ(d.name, kept);
  EXPECT_EQ(d.contextID.getID(), kept);
  EXPECT_EQ(d.objectRef.objectID, kept);
  // One record for the whole value and two for the terms of the split one, in reply order: 1 + 2 =
  // 3. The indexes below rely on this.
  ASSERT_EQ(d.attributeValues.size(), 3u);
  EXPECT_EQ(d.attributeValues[0].attribID.getID(), L"x");
  EXPECT_EQ(d.attributeValues[0].values, std::vector<std::wstring>{L"x"});
  EXPECT_EQ(d.attributeValues[0].paraStyleName, kept);
  EXPECT_EQ(d.attributeValues[1].attribID.getID(), kept) << "term values keep the byte";
  EXPECT_EQ(d.attributeValues[1].values, std::vector<std::wstring>{kept});
  EXPECT_EQ(d.attributeValues[2].values, std::vector<std::wstring>{L""}) << "an empty term value stays";
  EXPECT_EQ(d.attributeGroupValues[0].first.getID(), kept);
  const dtpAssetDetail& a = d.assets[0];
  EXPECT_EQ(a.name, L"x");
  EXPECT_EQ(a.referenceType.getID(), L"x");
  EXPECT_EQ(a.assetRef, dtpZOLTObjectRef(L"x", L"x"));
  EXPECT_EQ(a.version, L"x");
  EXPECT_EQ(a.relativePath, kept);
  const dtpTable& t = d.tables[0];
  EXPECT_EQ(t.fTableType.getID(), kept);
  EXPECT_EQ(t.fRows[0].fCells[0].fContent, L"x");
  EXPECT_EQ(t.fRows[0].fCells[0].fTextStyle, kept);
  const dtpCellOrigin& o = t.fRows[0].fCells[0].fOrigins[0];
  // One reference mixes both treatments: the object id is an optional text and keeps the byte, the
  // type id is a required one and loses it.
  EXPECT_EQ(o.object, dtpZOLTObjectRef(kept, L"x"));
  EXPECT_EQ(o.attribute.getID(), kept);
  EXPECT_EQ(d.autoPageObjects[0], dtpZOLTObjectRef(L"x", L"x"));
}

// An attribute value is taken whole or split into one record per term. Whole values carry the
// value list, style, source reference and composite ids; a split takes from the value only what
// every term shares, such as the id, the transformation and the term item.
TEST_F(ConversionTest, WholeValuesAndTermValueSplits) {
  auto* oneNilTerm = w.make<obj__AttributeValue>();
  oneNilTerm->attribID = "A";
  oneNilTerm->attribValue = {"a", "", "b"};
  // A term list holding only null counts as no terms at all, so this value is converted whole and
  // not split into nothing.
  oneNilTerm->termValues = {nullptr};
  oneNilTerm->transformation = w.text("T");
  oneNilTerm->refTypeID = w.text("SR");
  oneNilTerm->valueMode = w.number(4);
  oneNilTerm->termItem = w.number(9);  // not used by whole values
  oneNilTerm->referenceID = w.text("AR");
  oneNilTerm->refTargetObjectID = w.text("TO");
  oneNilTerm->refTargetObjectTypeID = w.text("TOT");
  oneNilTerm->compositeAttributeTypeID = w.text("CAT");
  oneNilTerm->compositeAttributeObjectID = w.text("CAO");
  // Null assets are dropped, so of these two entries one is left.
  oneNilTerm->assetReferences = {nullptr, w.make<obj__AssetDetail>()};

  auto* twoTerms = w.make<obj__AttributeValue>();
  twoTerms->attribID = "B";
  twoTerms->transformation = w.text("TB");
  twoTerms->termItem = w.number(2);
  // Once there is a real term, the value's own texts and style are not used; the checks on green
  // and swatch would show them if they leaked through.
  twoTerms->attribValue = {"ignored"};
  twoTerms->paraStyleName = w.text("ignored");
  auto* t1 = w.make<obj__TermValue>();
  t1->number = 1;
  t1->value = "green";
  auto* t2 = w.make<obj__TermValue>();
  t2->number = 2;
  t2->value = "ignored when there is an asset";
  t2->asset = w.make<obj__AssetDetail>();
  t2->asset->name = "swatch";
  // The null between the terms leaves no gap: green and swatch must come out next to each other.
  twoTerms->termValues = {t1, nullptr, t2};

  auto* item = w.make<obj__ObjectDetail>();
  item->attributes = {oneNilTerm, nullptr, twoTerms};
  auto* group = w.make<obj__AttributeGroupValues>();
  group->attributeID = "G";
  group->attributes = {twoTerms};
  auto* emptyGroup = w.make<obj__AttributeGroupValues>();
  emptyGroup->attributeID = "E";
  item->attributeGroupValues = {group, nullptr, emptyGroup};

  dtpObjectDetail d = Conversion::convertObjectDetail(item);
  ASSERT_EQ(d.attributeValues.size(), 3u);
  const dtpAttributeValue& whole = d.attributeValues[0];
  EXPECT_EQ(whole.values, (std::vector<std::wstring>{L"a", L"b"}));
  EXPECT_EQ(whole.assets.size(), 1u);
  const dtpAttribID& id = whole.attribID;
  EXPECT_EQ(id.getID(), L"A");
  EXPECT_EQ(id.getPriceNumber(), 0);
  // The term item 9 set above must not show up in a whole value, whereas in the split value below
  // the term item 2 does become the term property.
  EXPECT_EQ(id.getTermProperty(), 0);
  EXPECT_EQ(id.getValueMode(), 4);
  EXPECT_EQ(id.getTransformationID().getID(), L"T");
  EXPECT_EQ(id.getSourceRefID().getID(), L"SR");
  EXPECT_EQ(id.getSourceRefID().getFilter(), L"");
  EXPECT_EQ(id.getAttributeRefID().getID(), L"AR");
  EXPECT_EQ(id.getAttributeRefID().getTargetObject(), dtpZOLTObjectRef(L"TO", L"TOT"));
  EXPECT_EQ(id.getCompositeAttributeTypeID(), L"CAT");
  EXPECT_EQ(id.getCompositeAttributeObjectID(), L"CAO");

  // Runs the same checks on the object's own values and on those of group G, since both lists have
  // to follow the same splitting rules.
  for (const auto* values : {&d.attributeValues, &d.attributeGroupValues[0].second}) {
    const auto& list = *values;
    // In the object's list the whole value comes first, so the split pair starts at index 1. The
    // group holds only the split value, so there it starts at 0.
    const std::size_t at = values == &d.attributeValues ? 1 : 0;
    ASSERT_GE(list.size(), at + 2);
    const dtpAttributeValue& green = list[at];
    const dtpAttributeValue& swatch = list[at + 1];
    EXPECT_EQ(green.attribID.getID(), L"B");
    EXPECT_EQ(green.attribID.getPriceNumber(), 1);
    EXPECT_EQ(green.attribID.getTransformationID().getID(), L"TB");
    EXPECT_EQ(green.attribID.getTermProperty(), 2);
    EXPECT_EQ(green.values, std::vector<std::wstring>{L"green"});
    EXPECT_TRUE(green.assets.empty());
    EXPECT_TRUE(green.paraStyleName.empty());
    EXPECT_EQ(swatch.attribID.getPriceNumber(), 2);
    EXPECT_TRUE(swatch.values.empty());
    ASSERT_EQ(swatch.assets.size(), 1u);
    EXPECT_EQ(swatch.assets[0].name, L"swatch");
  }
  // Three groups went in and the null one is dropped, unlike the group that is present but has no
  // values.
  ASSERT_EQ(d.attributeGroupValues.size(), 2u);
  EXPECT_EQ(d.attributeGroupValues[0].first.getID(), L"G");
  EXPECT_EQ(d.attributeGroupValues[1].first.getID(), L"E");
  EXPECT_TRUE(d.attributeGroupValues[1].second.empty()) << "a group without values is kept";
}

TEST_F(ConversionTest, ChildAndReferencedObjectsShareKeysInReplyOrder) {
  // A null argument leaves the element absent, while an empty string makes it present but empty.
  // R3 needs the second form to show that both mean no reference type.
  auto related = [&](const char* id, const char* refType, const char* filter) {
    auto* o = w.make<obj__ObjectDetail>();
    o->objectID = w.text(id);
    if (refType) o->refTypeID = w.text(refType);
    if (filter) o->nodeFilter = w.text(filter);
    return o;
  };
  auto* grandChild = related("G", nullptr, nullptr);
  auto* withChildren = related("C2", "acc", nullptr);
  withChildren->objectDetail = {grandChild};
  withChildren->contextID = w.text("DE");
  auto* item = w.make<obj__ObjectDetail>();
  // Related objects are grouped by reference type and node filter together, with the children
  // taken before refObjects. C1, C2 and R1 therefore share acc without a filter, R2 gets its own
  // key because of filter F, and P1 and R3, both without a type, meet under the pseudo key with
  // filter F. The null child is dropped.
  item->objectDetail = {related("C1", "acc", nullptr), nullptr, related("P1", nullptr, "F"), withChildren};
  item->refObjects = {related("R1", "acc", nullptr), related("R2", "acc", "F"), related("R3", "", "F")};

  dtpObjectDetail d = Conversion::convertObjectDetail(item);
  std::vector<std::wstring> seen;
  for (const auto& [key, list] : d.objectsByReference) {
    std::wstring entry = key.getID() + L"/" + key.getFilter() + L":";
    for (const auto& o : list) entry += L" " + o.objectRef.objectID;
    seen.push_back(entry);
  }
  // The keys come out sorted, not in order of first use: acc/F is first needed after the pseudo
  // key but stands before it. Within a key the reply order is kept.
  EXPECT_EQ(seen, (std::vector<std::wstring>{L"acc/: C1 C2 R1", L"acc/F: R2",
                                             L"vemra.pseudoChildrenAttribID/F: P1 R3"}));
  const dtpObjectDetail& c2 = d.objectsByReference.begin()->second[1];
  EXPECT_EQ(c2.contextID.getID(), L"DE");
  ASSERT_EQ(c2.objectsByReference.size(), 1u);
  EXPECT_EQ(c2.objectsByReference.begin()->second[0].objectRef.objectID, L"G");
}

// An object met again below itself is left out, which ends the recursion. This concerns only
// objects on the current path down: one that is merely shared by several parents is converted each
// time, as the size test further down relies on.
TEST_F(ConversionTest, AnObjectThatContainsItselfIsConvertedOnce) {
  auto* item = w.make<obj__ObjectDetail>();
  item->objectID = w.text("LOOP");
  auto* other = w.make<obj__ObjectDetail>();
  other->objectID = w.text("OTHER");
  other->refObjects = {item};
  // Two loops at once: LOOP is its own child, and OTHER refers back to LOOP. Both back references
  // vanish, so LOOP is left with OTHER alone and OTHER with nothing below it.
  item->objectDetail = {item, other};
  dtpObjectDetail d = Conversion::convertObjectDetail(item);
  ASSERT_EQ(d.objectsByReference.size(), 1u);
  const auto& list = d.objectsByReference.begin()->second;
  ASSERT_EQ(list.size(), 1u);
  EXPECT_EQ(list[0].objectRef.objectID, L"OTHER");
  EXPECT_TRUE(list[0].objectsByReference.empty());

  auto* variant = w.make<obj__PlanVariant>();
  variant->name = "V";
  variant->priceVariants = {variant, nullptr};
  dtpPlanVariant converted = Conversion::convertPlanVariant(variant);
  ASSERT_EQ(converted.priceVariants.size(), 1u) << "the nil item stays, the loop does not";
  EXPECT_TRUE(converted.priceVariants[0].name.empty());
}

TEST_F(ConversionTest, AssetFields) {
  auto* item = w.make<obj__AssetDetail>();
  item->name = "n";
  unsigned char one[] = {1, 2};
  unsigned char two[] = {3};
  // The middle part is left without data, to show that parts are joined in order and an empty one
  // adds nothing: {1, 2}, {} and {3} give {1, 2, 3}.
  item->content.resize(3);
  item->content[0].__ptr = one;
  item->content[0].__size = 2;
  item->content[2].__ptr = two;
  item->content[2].__size = 1;
  item->needsDownload = w.flag(false);
  item->width = 1.5;
  item->transformation = w.text("tr");
  dtpAssetDetail asset = Conversion::convertAssetDetail(item, {}, {}, false);
  EXPECT_EQ(asset.content, (std::vector<unsigned char>{1, 2, 3}));
  EXPECT_EQ(asset.width, 1.5);
  EXPECT_EQ(asset.transformation, L"tr");
  EXPECT_TRUE(asset.reservedFlag);
  EXPECT_TRUE(asset.reservedText.empty());
  EXPECT_EQ(asset.editDate.tm_year, 2000) << "an empty edit date gives the year 2000";

  // With the download flag set, the last argument decides. True skips the download and keeps the 3
  // delivered bytes; false drops them in favour of a download, and as there is no connection in
  // this fixture the content ends up empty.
  item->needsDownload = w.flag(true);
  EXPECT_EQ(Conversion::convertAssetDetail(item, {}, {}, true).content.size(), 3u) << "download skipped";
  EXPECT_TRUE(Conversion::convertAssetDetail(item, {}, {}, false).content.empty()) << "nothing to download from";
}

// A non-empty size string wins even if it is not a number: abc gives 0 and does not fall back to
// the size 5 beside it. Only an absent or empty string lets the numeric size count. Leading blanks
// and trailing text are accepted, but a minus sign or a value above 2^64 - 1 gives 0.
TEST_F(ConversionTest, ExpectedDownloadSize) {
  struct Case {
    const char* sizeString;  // null: absent
    int* size;
    std::uint64_t expected;
  } cases[] = {
      {"  1234", nullptr, 1234},
      {"abc", w.number(5), 0},
      {"", w.number(77), 77},
      {nullptr, w.number(77), 77},
      {nullptr, nullptr, 0},
      {"18446744073709551615", nullptr, 18446744073709551615ull},
      {"18446744073709551616", nullptr, 0},
      {"-5", nullptr, 0},
      {"12 KB", nullptr, 12},
      {nullptr, w.number(-1), 18446744073709551615ull},  // widened; the download bounds its reservation
  };
  for (const auto& c : cases) {
    obj__AssetDetail item;
    // The item only points at this string, so it has to live as long as the item is used. Each
    // round has its own copy.
    std::string text = c.sizeString ? c.sizeString : "";
    item.sizeString = c.sizeString ? &text : nullptr;
    item.size = c.size;
    EXPECT_EQ(Conversion::expectedDownloadSize(item), c.expected) << (c.sizeString ? c.sizeString : "<absent>");
  }
}

// The date is read as day, month, year, separated by a dot, slash or hyphen, then the time after a
// blank. Years below 50 get 2000 added, so 49 becomes 2049, 50 stays 50, and a missing year, read
// as 0, becomes 2000. Reading stops at the first part that does not fit: in 3.4.5 6:x:8 the hour
// is 6, but the seconds stay 0 although an 8 follows.
TEST_F(ConversionTest, EditDates) {
  struct Case {
    const char* text;
    int day, month, year, hour, minute, second;
  } cases[] = {
      {"12.05.21 10:30:15", 12, 5, 2021, 10, 30, 15},
      {"01/02/1999 23:59:59", 1, 2, 1999, 23, 59, 59},
      {"2021-05-12T10:30:00", 2021, 5, 2012, 0, 0, 0},
      {"1.1.49", 1, 1, 2049, 0, 0, 0},
      {"1.1.50", 1, 1, 50, 0, 0, 0},
      {"", 0, 0, 2000, 0, 0, 0},
      {"garbage", 0, 0, 2000, 0, 0, 0},
      {"3.4", 3, 4, 2000, 0, 0, 0},
      {"3.4.5 6:x:8", 3, 4, 2005, 6, 0, 0},
  };
  for (const auto& c : cases) {
    std::tm date = Conversion::convertEditDate(c.text);
    EXPECT_EQ(date.tm_mday, c.day) << c.text;
    EXPECT_EQ(date.tm_mon, c.month) << c.text;
    EXPECT_EQ(date.tm_year, c.year) << c.text;
    EXPECT_EQ(date.tm_hour, c.hour) << c.text;
    EXPECT_EQ(date.tm_min, c.minute) << c.text;
    EXPECT_EQ(date.tm_sec, c.second) << c.text;
    EXPECT_EQ(date.tm_wday + date.tm_yday + date.tm_isdst, 0);
    // The offset and zone name are extensions of struct tm found on glibc and BSD systems, not
    // standard C++. They must be cleared as well, so that no stray pointer is left in the record.
    EXPECT_EQ(date.tm_gmtoff, 0);
    EXPECT_EQ(date.tm_zone, nullptr);
  }
}

TEST_F(ConversionTest, TableRowKindsColumnsAndCells) {
  // Takes the type as a pointer so that a row can also come without one. Each row has a null cell,
  // which must be dropped, and a row span of 0, which must be raised to 1, while the column span 3
  // is kept.
  auto rowOfType = [&](int* type) {
    auto* row = w.make<obj__TableRow>();
    row->type = type;
    auto* cell = w.make<obj__TableCell>();
    cell->rowSpan = 0;
    cell->colSpan = 3;
    row->cells = {cell, nullptr};
    return row;
  };
  auto* table = w.make<obj__ComplexTable>();
  // Five entries give four rows, as the null one is dropped. Types 1 and 99 pass through
  // unchanged, while 2 and an absent type both become 0, so the expected kinds are 1, 99, 0, 0.
  table->rows = {rowOfType(w.number(1)), nullptr, rowOfType(w.number(99)), rowOfType(w.number(2)), rowOfType(nullptr)};
  auto* column = w.make<obj__TableColumn>();
  column->columnTypeID = w.text("CT");
  // Unlike a null row or cell, a null column is kept as a default column. Dropping it would move
  // CT from index 1 to 0 and so change which column it describes.
  table->columns = {nullptr, column};
  table->strokeDrawingOrder = 0;

  dtpTable converted = Conversion::convertTable(table, {}, {});
  ASSERT_EQ(converted.fRows.size(), 4u);
  std::vector<int> kinds;
  for (const auto& row : converted.fRows) kinds.push_back(row.fRowType);
  EXPECT_EQ(kinds, (std::vector<int>{1, 99, 0, 0}));
  ASSERT_EQ(converted.fRows[0].fCells.size(), 1u);
  const dtpTable::Cell& cell = converted.fRows[0].fCells[0];
  EXPECT_EQ(cell.fRowSpan, 1);
  EXPECT_EQ(cell.fColSpan, 3);
  EXPECT_EQ(cell.fVJust, 0) << "copied from the wire";
  EXPECT_EQ(cell.fOrigins.size(), 1u);
  ASSERT_EQ(converted.fColumns.size(), 2u) << "a nil column still counts";
  EXPECT_EQ(converted.fColumns[0].fWidth.size, 0);
  EXPECT_TRUE(converted.fColumns[0].fTypeID.empty());
  EXPECT_EQ(converted.fColumns[1].fTypeID, L"CT");
  EXPECT_EQ(converted.fStrokeDrawingOrder, 0);
  EXPECT_TRUE(converted.fTableType.getID().empty());

  // Only the plug-in name changes between the two conversions, so the rows that were 1 and 99
  // before become 0 through it alone.
  table->mountPlugin = w.text("paginate");
  converted = Conversion::convertTable(table, {}, {});
  for (const auto& row : converted.fRows) EXPECT_EQ(row.fRowType, 0) << "a mount plug-in table has only body rows";
  EXPECT_TRUE(converted.usesMountPlugin());
}

// Separates an object without a plan from one whose plan leaves things out. Without a plan the
// record keeps its own defaults, 2 pages and spread index 1; with one the wire values are taken,
// so a missing number becomes 0.
TEST_F(ConversionTest, PagePlanDefaultsAndPartialPlans) {
  auto* none = w.make<obj__ObjectDetail>();
  const dtpPagePlan absent = Conversion::convertObjectDetail(none).pagePlan;
  EXPECT_EQ(absent.documentPageCount, 2);
  EXPECT_EQ(absent.pubTemplateSpreadIndexForLeftPage, 1);
  EXPECT_EQ(absent.pubTemplateSpreadIndexForRightPage, 1);
  EXPECT_FALSE(absent.useMarkets);
  EXPECT_TRUE(absent.pageTemplateObjectID.objectTypeID.empty());

  auto* plan = w.make<obj__PagePlan>();
  plan->versionObjectIDList = {"a", "", "b"};
  plan->cells = {nullptr};
  plan->planVariants = {nullptr};
  const dtpPagePlan partial = Conversion::convertPagePlan(plan);
  EXPECT_EQ(partial.documentPageCount, 0) << "a plan without the attribute gives 0";
  EXPECT_EQ(partial.pubTemplateSpreadIndexForLeftPage, 0);
  EXPECT_EQ(partial.pageTemplateObjectID, dtpZOLTObjectRef(L"", L"DTPDocument"));
  EXPECT_EQ(partial.pickupPageID, dtpZOLTObjectRef(L"", L"Actual Page"));
  // The section differs from the templates and pages: without an id its reference is entirely
  // empty, with no type set.
  EXPECT_EQ(partial.pubSectionObjectID, dtpZOLTObjectRef());
  EXPECT_EQ(partial.versionObjectIDList, (std::vector<std::wstring>{L"a", L"b"}));
  ASSERT_EQ(partial.cells.size(), 1u) << "a nil cell keeps its place";
  EXPECT_EQ(partial.cells[0].mode, 0);
  ASSERT_EQ(partial.planVariants.size(), 1u);
  EXPECT_FALSE(partial.planVariants[0].isDefault);
}

// Wire modes 2 and 3 change places, giving 3 and 2, while 0 and 1 stay and the unknown values 7
// and -1 become 0. The note status is set on the wire in every case but survives only for wire
// mode 3.
TEST_F(ConversionTest, CellModesNoteStatusAndTexts) {
  struct Case {
    int wireMode;
    int mode;
    bool noteStatus;
  } cases[] = {{0, 0, false}, {1, 1, false}, {2, 3, false}, {3, 2, true}, {7, 0, false}, {-1, 0, false}};
  for (const auto& c : cases) {
    obj__PageCell cell;
    cell.mode = c.wireMode;
    bool note = true;
    // The cell holds pointers to these locals, so they have to stay in the same scope as the
    // conversion call.
    cell.noteStatus = &note;
    std::string text = "t\x01";
    cell.text = &text;
    cell.mounts = {nullptr};
    dtpPageCell converted = Conversion::convertPageCell(&cell);
    EXPECT_EQ(converted.mode, c.mode) << c.wireMode;
    EXPECT_EQ(converted.noteStatus, c.noteStatus) << c.wireMode;
    EXPECT_EQ(converted.text, L"t\x01") << "a cell's text keeps the byte";
    EXPECT_EQ(converted.mounts.size(), 1u);
  }
  obj__PlanVariant variant;
  variant.name = "n\x01";
  variant.mountLayers = {"", "L"};
  dtpPlanVariant converted = Conversion::convertPlanVariant(&variant);
  // The variant's name loses the 0x01 that the cell's text above keeps, so the two must not be
  // given the same text conversion.
  EXPECT_EQ(converted.name, L"n");
  EXPECT_EQ(converted.mountLayers, std::vector<std::wstring>{L"L"});
}

// Nesting is limited to 256 levels, and the number of records is limited too. Going over either
// refuses the whole reply with one alert and gives an empty result, never a part of it.
TEST_F(ConversionTest, RepliesNestedTooDeepOrTooLargeAreRefusedWhole) {
  zhost::testing::clearAlerts();
  // A chain of object details, each the only child of the one before.
  auto chain = [&](int levels) {
    obj__ObjectDetail* top = nullptr;
    for (int i = 0; i < levels; ++i) {
      auto* o = w.make<obj__ObjectDetail>();
      // The chain is built from the innermost object outwards, so that one gets the highest number
      // and the outermost is L1, the id the last check looks for.
      o->objectID = w.text("L" + std::to_string(levels - i));
      if (top) o->objectDetail = {top};
      top = o;
    }
    return top;
  };
  auto variants = [&](int levels) {
    obj__PlanVariant* top = nullptr;
    for (int i = 0; i < levels; ++i) {
      auto* v = w.make<obj__PlanVariant>();
      v->name = "V";
      if (top) v->priceVariants = {top};
      top = v;
    }
    return top;
  };
  // Twenty levels of two references to one shared object: 2^21 records.
  auto shared = [&] {
    // The wire data is small, 21 objects, and only 21 levels deep, so the depth limit does not
    // apply. Converted, each level doubles the one above: 1 + 2 + 4 and so on up to 2^20 makes
    // 2^21 - 1 records, and it is that number which gets it refused.
    obj__ObjectDetail* below = w.make<obj__ObjectDetail>();
    for (int i = 0; i < 20; ++i) {
      auto* o = w.make<obj__ObjectDetail>();
      o->objectDetail = {below, below};
      below = o;
    }
    return below;
  };
  struct Case {
    const char* name;
    obj__ObjectDetail* item;
    bool refused;
  } cases[] = {
      {"256 levels", chain(256), false},
      {"257 levels", chain(257), true},
      {"shared below", shared(), true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Clearing for each case makes the count below belong to this case alone: one alert from the
    // list and one from the single object.
    zhost::testing::clearAlerts();
    std::vector<dtpObjectDetail> details(1);
    // The second item is harmless and could be converted by itself. If the first is refused it
    // must not be appended either, so the list stays at its 1 old record instead of growing to 3.
    Conversion::convertObjectDetailList({c.item, chain(2)}, details);
    EXPECT_EQ(details.size(), c.refused ? 1u : 3u) << "all or nothing";
    const dtpObjectDetail single = Conversion::convertObjectDetail(c.item);
    EXPECT_EQ(single.objectRef.objectID.empty(), c.refused);
    EXPECT_EQ(zhost::testing::alerts().size(), c.refused ? 2u : 0u);
  }

  zhost::testing::clearAlerts();
  EXPECT_EQ(Conversion::convertPlanVariant(variants(256)).name, L"V");
  EXPECT_TRUE(Conversion::convertPlanVariant(variants(257)).name.empty());
  auto* plan = w.make<obj__PagePlan>();
  // The variants sit below an object and its plan, and the refusal has to reach the top: the
  // object itself comes back empty, not just without its plan.
  plan->planVariants = {variants(300)};
  auto* withPlan = w.make<obj__ObjectDetail>();
  withPlan->objectID = w.text("P");
  withPlan->pagePlan = plan;
  EXPECT_TRUE(Conversion::convertObjectDetail(withPlan).objectRef.objectID.empty()) << "variants count as levels";
  // One alert for the 257 variants converted directly and one for the object with the plan; the
  // 256 variants raise none.
  EXPECT_EQ(zhost::testing::alerts().size(), 2u);

  // A later reply is converted as usual.
  EXPECT_EQ(Conversion::convertObjectDetail(chain(3)).objectRef.objectID, L"L1");
}
