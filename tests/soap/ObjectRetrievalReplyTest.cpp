// Reading raw ObjectRetrievalWS replies: every field of the result types, the
// lenient reading rules, and the values that fail a reply.
#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "ObjectRetrievalWSBinding.h"
#include "SoapWire.h"
#include "ObjectRetrievalWired.h"

namespace {

// Feeds hand-written or stored XML replies to the binding and compares the resulting object trees
// field by field. A test creates a Wired, sets the reply on its wire, calls one operation, and
// inspects the result while that Wired is still in scope. Stored fixtures cover the large replies,
// while short inline ones cover absent, nil, empty, repeated and unknown content. Tables of cases
// then run lenient input, which must still succeed, and bad values, which must fail the whole
// reply without leaving a result.
std::string fixture(const std::string& name) {
  // Binary mode keeps the bytes as stored, without newline translation. A file that cannot be
  // opened yields an empty string here, so a wrong name shows up later as a failed call and not as
  // a file error.
  std::ifstream in(std::string(ZOLT_FIXTURES_DIR) + "/soap/objectretrieval/" + name, std::ios::binary);
  std::ostringstream out;
  out << in.rdbuf();
  return out.str();
}

// Wraps a result in the element named after the operation: "search" with "<r/>" gives
// <obj:searchResponse><r/></obj:searchResponse> inside the envelope. The result text goes in
// unescaped and must be well-formed XML.
std::string responseOf(const std::string& operation, const std::string& result) {
  return SoapWire::envelope("<obj:" + operation + "Response>" + result + "</obj:" + operation + "Response>");
}

// Turns an optional string into something comparable. An absent value becomes a visible marker, so
// it differs from a present but empty string and a failed check prints it instead of crashing.
std::string str(const std::string* s) { return s ? *s : "<absent>"; }

int objectList(Wired& w, const std::string& reply, obj__ObjectDetailArray*& out) {
  // The reply has to be in place before the call, since the operation sends its request and reads
  // the answer in one go. The user and the empty retriever list matter just for the request; the
  // tests look at the returned status and at out.
  w.wire.reply(reply);
  obj__UserDetail user;
  obj__ObjectDetailRetrieverArray retrievers;
  return w.binding.getObjectList(&user, &retrievers, nullptr, out);
}

// ---- every field ---------------------------------------------------------

void expectAsset(const obj__AssetDetail* a, const char* name, const char* referenceType, const char* refObjectID) {
  // A fatal assertion leaves this helper but not its caller, so the calling test goes on after a
  // null asset. The void return type is what permits such an assertion here.
  ASSERT_NE(a, nullptr);
  EXPECT_EQ(a->name, name);
  EXPECT_EQ(a->referenceType, referenceType);
  EXPECT_EQ(a->refObjectID, refObjectID);
}

TEST(ObjectRetrievalReply, ReadsEveryFieldOfAnObjectListReply) {
  Wired w;
  obj__ObjectDetailArray* r = nullptr;
  ASSERT_EQ(objectList(w, fixture("getObjectList-full.xml"), r), SOAP_OK);
  ASSERT_NE(r, nullptr);
  // The sizes and pointers are asserted fatally before they are indexed or followed; a non-fatal
  // check would let the next line read past the end or through null.
  ASSERT_EQ(r->value.size(), 2u);
  ASSERT_NE(r->value[1], nullptr);
  EXPECT_EQ(r->value[1]->status, "second");

  const obj__ObjectDetail& d = *r->value[0];
  EXPECT_EQ(d.status, "OK");
  EXPECT_EQ(str(d.contextID), "ctx-1");
  EXPECT_EQ(str(d.documentPrefix), "DP");
  // The expected text holds a plain ampersand and non-ASCII characters written as UTF-8 bytes, so
  // the reader must resolve XML escapes and hand strings over in UTF-8.
  EXPECT_EQ(str(d.name), "Sofa & Chair \xC3\xA4\xE2\x82\xAC");
  EXPECT_EQ(str(d.nameParaStyleName), "Heading");
  EXPECT_EQ(str(d.objectID), "P-100");
  EXPECT_EQ(str(d.baseObjectID), "B-100");
  EXPECT_EQ(str(d.workspaceID), "ws-1");
  EXPECT_EQ(str(d.userTypeID), "UT-7");
  EXPECT_EQ(str(d.refTypeID), "RT-1");
  EXPECT_EQ(str(d.versionObjectID), "V-3");
  EXPECT_EQ(str(d.nodeFilter), "NF-1");
  EXPECT_EQ(str(d.documentID), "DOC-7");
  EXPECT_EQ(str(d.objectType), "Product");
  EXPECT_EQ(str(d.baseObjectType), "BaseProduct");
  // Optional booleans are pointers: null means absent, which is different from a present false.
  // Hence the null check first and the value check second.
  ASSERT_NE(d.isMarketPublication, nullptr);
  EXPECT_FALSE(*d.isMarketPublication);
  ASSERT_NE(d.isModule, nullptr);
  EXPECT_TRUE(*d.isModule);

  ASSERT_EQ(d.assets.size(), 1u);
  const obj__AssetDetail* a = d.assets[0];
  expectAsset(a, "image.jpg", "Main", "A-1");
  EXPECT_EQ(str(a->relativePath), "img/image.jpg");
  ASSERT_EQ(a->content.size(), 2u);
  // Binary content is a pointer with a length, not a terminated string. Building the string with
  // __size compares exactly the decoded bytes, three in the first item and one in the second.
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(a->content[0].__ptr), a->content[0].__size), "\x01\x02\x03");
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(a->content[1].__ptr), a->content[1].__size), "\xff");
  EXPECT_EQ(a->refObjectTypeID, "Asset");
  EXPECT_EQ(a->refObjectVersion, "2");
  // The date is held as text and compared literally, without any conversion of time zone or
  // format.
  EXPECT_EQ(a->editDate, "2024-01-02T03:04:05");
  EXPECT_DOUBLE_EQ(a->width, 100.5);
  EXPECT_DOUBLE_EQ(a->height, 200);
  ASSERT_NE(a->needsDownload, nullptr);
  EXPECT_TRUE(*a->needsDownload);
  ASSERT_NE(a->size, nullptr);
  EXPECT_EQ(*a->size, 1024);
  EXPECT_EQ(str(a->sizeString), "1 KB");
  EXPECT_EQ(str(a->transformation), "thumb");

  ASSERT_EQ(d.attributes.size(), 1u);
  const obj__AttributeValue& v = *d.attributes[0];
  EXPECT_EQ(v.attribID, "ATT-1");
  // The order of repeated elements is part of the contract, so whole vectors are compared instead
  // of looking for single members.
  EXPECT_EQ(v.attribValue, (std::vector<std::string>{"first", "second"}));
  ASSERT_EQ(v.termValues.size(), 1u);
  EXPECT_EQ(v.termValues[0]->value, "red");
  EXPECT_EQ(v.termValues[0]->number, 3);
  // The same asset type turns up under several parents; here it hangs below a term value, which
  // shows that nested assets are filled like those at the top level.
  expectAsset(v.termValues[0]->asset, "swatch.png", "Swatch", "A-2");
  ASSERT_EQ(v.assetReferences.size(), 1u);
  expectAsset(v.assetReferences[0], "ref.pdf", "Doc", "A-3");
  EXPECT_EQ(str(v.transformation), "T");
  EXPECT_EQ(str(v.refTypeID), "R");
  EXPECT_EQ(str(v.paraStyleName), "Body");
  EXPECT_EQ(str(v.referenceID), "REF");
  EXPECT_EQ(str(v.refTargetObjectID), "TGT");
  EXPECT_EQ(str(v.compositeAttributeTypeID), "CT");
  EXPECT_EQ(str(v.compositeAttributeObjectID), "CO");
  ASSERT_NE(v.termItem, nullptr);
  EXPECT_EQ(*v.termItem, 2);
  ASSERT_NE(v.valueMode, nullptr);
  EXPECT_EQ(*v.valueMode, 1);
  EXPECT_EQ(str(v.refTargetObjectTypeID), "Product");

  // An object detail can contain further object details, so this checks that the reader recurses
  // and keeps the child's fields apart from the parent's.
  ASSERT_EQ(d.objectDetail.size(), 1u);
  EXPECT_EQ(d.objectDetail[0]->status, "child");
  EXPECT_EQ(str(d.objectDetail[0]->objectID), "C-1");
  ASSERT_EQ(d.attributeGroupValues.size(), 1u);
  EXPECT_EQ(d.attributeGroupValues[0]->attributeID, "AG-1");
  ASSERT_EQ(d.attributeGroupValues[0]->attributes.size(), 1u);
  EXPECT_EQ(d.attributeGroupValues[0]->attributes[0]->attribValue, std::vector<std::string>{"in group"});
  ASSERT_EQ(d.refObjects.size(), 1u);
  EXPECT_EQ(str(d.refObjects[0]->objectID), "R-1");
  expectAsset(d.defaultTemplate, "tpl.indd", "Template", "T-1");
  ASSERT_NE(d.autoPage, nullptr);
  // The entries pair an identifier with a type, and products and assets may be mixed in one list,
  // so both parts are checked for each entry.
  ASSERT_EQ(d.autoPage->objects.size(), 2u);
  EXPECT_EQ(d.autoPage->objects[0]->objectID, "P-1");
  EXPECT_EQ(d.autoPage->objects[0]->objectTypeID, "Product");
  EXPECT_EQ(d.autoPage->objects[1]->objectID, "A-9");
  EXPECT_EQ(d.autoPage->objects[1]->objectTypeID, "Asset");
}

TEST(ObjectRetrievalReply, ReadsTheTablesOfAnObjectListReply) {
  Wired w;
  obj__ObjectDetailArray* r = nullptr;
  ASSERT_EQ(objectList(w, fixture("getObjectList-full.xml"), r), SOAP_OK);
  ASSERT_EQ(r->value[0]->tables.size(), 1u);
  const obj__ComplexTable& t = *r->value[0]->tables[0];
  EXPECT_EQ(t.tableType, "Grid");
  ASSERT_NE(t.width, nullptr);
  // The size and unit of a dimension are plain members, whereas noGrow is a pointer. The width has
  // it set and the height lacks it, which covers both states of the optional flag.
  EXPECT_DOUBLE_EQ(t.width->size, 100.25);
  EXPECT_EQ(t.width->unit, 1);
  ASSERT_NE(t.width->noGrow, nullptr);
  EXPECT_TRUE(*t.width->noGrow);
  ASSERT_NE(t.height, nullptr);
  EXPECT_EQ(t.height->noGrow, nullptr);
  ASSERT_EQ(t.columns.size(), 1u);
  EXPECT_DOUBLE_EQ(t.columns[0]->width->size, 10);
  EXPECT_EQ(str(t.columns[0]->columnTypeID), "COL");
  EXPECT_EQ(str(t.mountPlugin), "MP");
  EXPECT_EQ(str(t.mountPluginData), "MPD");
  EXPECT_EQ(t.strokeDrawingOrder, 2);
  EXPECT_TRUE(t.includeRulesInWidth);

  ASSERT_EQ(t.rows.size(), 1u);
  const obj__TableRow& row = *t.rows[0];
  EXPECT_TRUE(row.keepWithNext);
  ASSERT_NE(row.type, nullptr);
  EXPECT_EQ(*row.type, 3);
  EXPECT_DOUBLE_EQ(row.height->size, 5);
  EXPECT_EQ(str(row.rowTypeID), "ROW");
  ASSERT_EQ(row.cells.size(), 2u);

  const obj__TableCell& c = *row.cells[0];
  EXPECT_EQ(c.content, "A1");
  EXPECT_EQ(str(c.textStyle), "TS");
  EXPECT_EQ(str(c.backgroupColor), "red");
  EXPECT_EQ(str(c.ruleAbove), "ra");
  EXPECT_EQ(str(c.ruleBelow), "rb");
  EXPECT_EQ(str(c.ruleLeft), "rl");
  EXPECT_EQ(str(c.ruleRight), "rr");
  EXPECT_EQ(str(c.processingFlags), "PF");
  // A zero colSpan is kept as read and is not raised to 1. Compare the second cell of this row,
  // which ends up with 1 for both spans.
  EXPECT_EQ(c.rowSpan, 2);
  EXPECT_EQ(c.colSpan, 0);
  EXPECT_EQ(c.vjust, 1);
  EXPECT_EQ(c.rotation, 90);
  EXPECT_EQ(c.storyDirection, 0);
  EXPECT_EQ(c.imageScale, 100);
  ASSERT_EQ(c.references.size(), 1u);
  const obj__Reference& ref = *c.references[0];
  EXPECT_EQ(str(ref.objectID), "O");
  EXPECT_EQ(str(ref.attribID), "AT");
  ASSERT_EQ(ref.assetReferences.size(), 1u);
  // The reference type is expected to be an empty string, not null, because that member is a plain
  // string.
  expectAsset(ref.assetReferences[0], "cellimage.tif", "", "A-4");
  EXPECT_EQ(str(ref.transformation), "TR");
  EXPECT_EQ(str(ref.targetObjectID), "TO");
  EXPECT_EQ(str(ref.referenceID), "RID");
  EXPECT_EQ(str(ref.compositeAttributeObjectID), "CAO");
  EXPECT_EQ(str(ref.compositeAttributeTypeID), "CAT");
  ASSERT_NE(ref.refType, nullptr);
  EXPECT_EQ(*ref.refType, 1);
  EXPECT_EQ(ref.objectTypeID, "Product");
  // This is the largest value of a 32-bit signed integer, and the start position beside it is
  // negative, so the pair covers the upper limit and the sign.
  EXPECT_EQ(ref.endPos, 2147483647);
  EXPECT_EQ(ref.startPos, -5);
  ASSERT_NE(ref.priceN, nullptr);
  EXPECT_EQ(*ref.priceN, 1);
  EXPECT_EQ(*ref.termItem, 2);
  EXPECT_EQ(*ref.valueMode, 3);
  EXPECT_EQ(str(ref.targetObjectTypeID), "Asset");

  // Plain members have values even if nothing was filled in: empty content here, and spans of 1
  // instead of the 0 an ordinary integer would suggest.
  EXPECT_EQ(row.cells[1]->content, "");
  EXPECT_EQ(row.cells[1]->rowSpan, 1);
  EXPECT_EQ(row.cells[1]->colSpan, 1);
}

TEST(ObjectRetrievalReply, ReadsThePagePlanOfAnObjectListReply) {
  Wired w;
  obj__ObjectDetailArray* r = nullptr;
  ASSERT_EQ(objectList(w, fixture("getObjectList-full.xml"), r), SOAP_OK);
  // The plan hangs off the first object of the same fixture that the two tests above use, so a
  // change to that file can affect all three.
  const obj__PagePlan* p = r->value[0]->pagePlan;
  ASSERT_NE(p, nullptr);
  EXPECT_EQ(p->status, "planned");
  EXPECT_EQ(p->versionObjectIDList, (std::vector<std::string>{"V1", "V2"}));
  EXPECT_EQ(str(p->publicationTemplateObjectID), "PUBT");
  EXPECT_EQ(str(p->actualPageObjectID), "AP");
  EXPECT_EQ(str(p->pageTemplateObjectID), "PGT");
  EXPECT_EQ(str(p->pickupPageID), "PU");
  EXPECT_EQ(str(p->pubPageID), "PP");
  EXPECT_EQ(str(p->pubPageVersionID), "PPV");
  EXPECT_EQ(str(p->pubSectionObjectID), "PS");
  EXPECT_DOUBLE_EQ(p->width, 595.5);
  EXPECT_DOUBLE_EQ(p->height, 842);
  EXPECT_EQ(p->documentPageCount, 4);
  EXPECT_EQ(p->pubTemplateSpreadIndexForLeftPage, 1);
  EXPECT_EQ(p->pubTemplateSpreadIndexForRightPage, 2);
  ASSERT_NE(p->useMarkets, nullptr);
  EXPECT_TRUE(*p->useMarkets);

  ASSERT_EQ(p->cells.size(), 1u);
  const obj__PageCell& c = *p->cells[0];
  EXPECT_EQ(str(c.text), "cell text");
  EXPECT_DOUBLE_EQ(c.l, 10);
  EXPECT_DOUBLE_EQ(c.t, 20.5);
  EXPECT_DOUBLE_EQ(c.r, 300);
  EXPECT_DOUBLE_EQ(c.b, 400);
  EXPECT_EQ(str(c.offer), "OFF-1");
  EXPECT_EQ(c.mode, 2);
  ASSERT_NE(c.noteStatus, nullptr);
  EXPECT_FALSE(*c.noteStatus);
  EXPECT_EQ(str(c.cellId), "C1");
  ASSERT_NE(c.cellPickup, nullptr);
  EXPECT_TRUE(*c.cellPickup);
  ASSERT_EQ(c.mounts.size(), 2u);
  const obj__CellMount& m = *c.mounts[0];
  // Unlike the string member of the same name in an object detail, this objectID is a pointer to a
  // pair of identifier and type, and may be null.
  ASSERT_NE(m.objectID, nullptr);
  EXPECT_EQ(m.objectID->objectID, "P-9");
  EXPECT_EQ(m.objectID->objectTypeID, "Product");
  EXPECT_EQ(str(m.placeObjectID), "PO");
  EXPECT_EQ(m.filterVersionObjectIDList, (std::vector<std::string>{"FV1", "FV2"}));
  ASSERT_NE(m.priceTemplate, nullptr);
  EXPECT_EQ(m.priceTemplate->objectID, "PT");
  EXPECT_EQ(str(m.placeVersion), "PV");
  EXPECT_TRUE(m.isTemplate);
  // The second mount shows the other side: a null pair and a false flag, next to the filled first
  // one.
  EXPECT_EQ(c.mounts[1]->objectID, nullptr);
  EXPECT_FALSE(c.mounts[1]->isTemplate);

  ASSERT_EQ(p->planVariants.size(), 1u);
  const obj__PlanVariant& v = *p->planVariants[0];
  EXPECT_EQ(v.name, "Default");
  EXPECT_EQ(v.versionObjectID, "VO");
  EXPECT_EQ(v.contextID, "CX");
  EXPECT_EQ(v.mountLayers, (std::vector<std::string>{"L1", "L2"}));
  EXPECT_EQ(v.info, "i");
  ASSERT_NE(v.isDefault, nullptr);
  EXPECT_TRUE(*v.isDefault);
  ASSERT_EQ(v.priceVariants.size(), 1u);
  EXPECT_EQ(v.priceVariants[0]->name, "Price");
  EXPECT_EQ(v.priceVariants[0]->info, "");
  // Price variants may contain price variants. Reading "Deep" one level down proves that the
  // nested list belongs to its parent and is not flattened.
  ASSERT_EQ(v.priceVariants[0]->priceVariants.size(), 1u);
  EXPECT_EQ(v.priceVariants[0]->priceVariants[0]->name, "Deep");
}

TEST(ObjectRetrievalReply, ReadsAMountSettingsReplyInADefaultNamespace) {
  Wired w;
  w.wire.reply(fixture("getMountSettings-full.xml"));
  obj__MountResponse* r = nullptr;
  obj__MountRequest request;
  // The user and the third argument are null; the call must still succeed, since these reply tests
  // do not depend on the request contents.
  ASSERT_EQ(w.binding.getMountSettings(nullptr, &request, nullptr, r), SOAP_OK);
  ASSERT_NE(r, nullptr);
  EXPECT_EQ(str(r->status), "OK");
  ASSERT_NE(r->pubTemplateSpreadForLeftPage, nullptr);
  EXPECT_EQ(*r->pubTemplateSpreadForLeftPage, 1);
  EXPECT_EQ(*r->pubTemplateSpreadForRightPage, 2);
  // A negative number must survive as such; it is not treated as a missing value, which would be a
  // null pointer.
  EXPECT_EQ(*r->continuationNotesSpread, -1);
  EXPECT_EQ(*r->continuationNotesPosition, 3);
  EXPECT_EQ(*r->minPages, 4);
  EXPECT_EQ(*r->justifyOption, 5);
  EXPECT_EQ(str(r->docStoreSectionID), "DS-1");

  ASSERT_EQ(r->value.size(), 2u);
  const obj__MountInfo& i = *r->value[0];
  EXPECT_EQ(str(i.objectID), "P-1");
  expectAsset(i.mountObject, "module.indd", "Module", "M-1");
  EXPECT_EQ(i.scriptEventHandler, (std::vector<std::string>{"before.jsx", "after.jsx"}));
  ASSERT_EQ(i.objectRules.size(), 1u);
  EXPECT_EQ(i.objectRules[0]->ruleName, "keep");
  EXPECT_EQ(i.objectRules[0]->ruleAction, "together");
  EXPECT_EQ(i.mountOption, 1);
  EXPECT_EQ(i.mountPosition, 2);
  EXPECT_DOUBLE_EQ(*i.mountGap, 0.5);
  EXPECT_EQ(i.overrideGapCalcMethod, 3);
  EXPECT_DOUBLE_EQ(*i.overrideGap, -1.25);
  EXPECT_EQ(i.objectTypeID, "Product");
  EXPECT_EQ(*i.columnHandlingModel, 6);
  // Infinity is a legal XML Schema double, so it must be read as a number. The check accepts
  // either sign.
  EXPECT_TRUE(std::isinf(*i.balanceGap));
  EXPECT_DOUBLE_EQ(*i.minFirstSplitSize, 10);
  EXPECT_DOUBLE_EQ(*i.minLastSplitSize, 10);

  // The second entry leaves its optional members unset. Pointers make that visible, where a plain
  // number could not tell an absent gap from a gap of zero.
  const obj__MountInfo& bare = *r->value[1];
  EXPECT_EQ(bare.objectTypeID, "Asset");
  EXPECT_EQ(bare.objectID, nullptr);
  EXPECT_EQ(bare.mountGap, nullptr);
  EXPECT_EQ(bare.overrideGap, nullptr);
  EXPECT_EQ(bare.columnHandlingModel, nullptr);
  EXPECT_EQ(bare.balanceGap, nullptr);

  // Runs of one list separated by other children are joined in order.
  ASSERT_EQ(r->sectionRules.size(), 3u);
  EXPECT_EQ(r->sectionRules[0]->ruleName, "first");
  // A null entry keeps its place in the list, so the positions of the later rules do not shift.
  EXPECT_EQ(r->sectionRules[1], nullptr);
  EXPECT_EQ(r->sectionRules[2]->ruleName, "second");
  EXPECT_EQ(r->sectionRules[2]->ruleAction, "");
}

TEST(ObjectRetrievalReply, ReadsAnEmptyMountResponseAsAllAbsent) {
  Wired w;
  // The result element is present but empty. That yields an object whose optional fields are null,
  // whereas a missing or nil result child yields no object at all.
  w.wire.reply(responseOf("getMountSettings", "<r/>"));
  obj__MountResponse* r = nullptr;
  ASSERT_EQ(w.binding.getMountSettings(nullptr, nullptr, nullptr, r), SOAP_OK);
  ASSERT_NE(r, nullptr);
  EXPECT_EQ(r->status, nullptr);
  EXPECT_TRUE(r->value.empty());
  EXPECT_TRUE(r->sectionRules.empty());
  // Collects the optional integer fields so that one check covers them; a new one has to be added
  // to the list by hand.
  for (int* attribute : {r->pubTemplateSpreadForLeftPage, r->pubTemplateSpreadForRightPage,
                         r->continuationNotesSpread, r->continuationNotesPosition, r->minPages, r->justifyOption})
    EXPECT_EQ(attribute, nullptr);
  EXPECT_EQ(r->docStoreSectionID, nullptr);
}

TEST(ObjectRetrievalReply, ReadsASearchResult) {
  Wired w;
  w.wire.reply(responseOf("search",
                          "<searchReturn><status xsi:nil=\"true\"/>"
                          "<objects><status>OK</status><objectID>P-1</objectID></objects>"
                          "<objects xsi:nil=\"true\"/>"
                          "<objects><status>OK</status><objectID>P-2</objectID></objects></searchReturn>"));
  obj__SearchResult* r = nullptr;
  ASSERT_EQ(w.binding.search(nullptr, nullptr, r), SOAP_OK);
  ASSERT_NE(r, nullptr);
  // The status of a search result is an optional string, so nil reads as null. In types where the
  // status is a plain string, nil reads as empty instead.
  EXPECT_EQ(r->status, nullptr);
  // Three object elements give three entries, the nil one included, so callers must expect null
  // pointers inside the list.
  ASSERT_EQ(r->objects.size(), 3u);
  EXPECT_EQ(str(r->objects[0]->objectID), "P-1");
  EXPECT_EQ(r->objects[1], nullptr);
  EXPECT_EQ(str(r->objects[2]->objectID), "P-2");
}

TEST(ObjectRetrievalReply, ReadsATypeAheadResponse) {
  Wired w;
  w.wire.reply(responseOf("typeAheadSearch",
                          "<r><status xsi:nil=\"true\"/>"
                          "<matches><path objectTypeID=\"Classification\"><objectID>CL</objectID></path>"
                          "<path objectTypeID=\"Product\"><objectID>P</objectID></path>"
                          "<name>Sofa</name><userType>Chair</userType></matches>"
                          "<status>ignored</status><matches xsi:nil=\"true\"/><matches/></r>"));
  obj__TypeAheadResponse* r = nullptr;
  ASSERT_EQ(w.binding.typeAheadSearch(nullptr, nullptr, r), SOAP_OK);
  ASSERT_NE(r, nullptr);
  // The nil status has already used up this single field. The later status with text is therefore
  // skipped and the value stays empty.
  EXPECT_EQ(r->status, "");
  ASSERT_EQ(r->matches.size(), 3u);
  const obj__TypeAheadMatch& m = *r->matches[0];
  ASSERT_EQ(m.path.size(), 2u);
  // The path elements stay in document order, here from the classification down to the product.
  EXPECT_EQ(m.path[0]->objectID, "CL");
  EXPECT_EQ(m.path[0]->objectTypeID, "Classification");
  EXPECT_EQ(m.path[1]->objectID, "P");
  EXPECT_EQ(m.name, "Sofa");
  EXPECT_EQ(m.userType, "Chair");
  // Nil and empty are different here: the nil match is a null entry, while the empty match is a
  // real object with an empty path and empty strings.
  EXPECT_EQ(r->matches[1], nullptr);
  ASSERT_NE(r->matches[2], nullptr);
  EXPECT_TRUE(r->matches[2]->path.empty());
  EXPECT_EQ(r->matches[2]->name, "");
  EXPECT_EQ(r->matches[2]->userType, "");
}

TEST(ObjectRetrievalReply, ReadsNodeFilters) {
  Wired w;
  w.wire.reply(responseOf("getNodeFilters",
                          "<r><status>OK</status><filterIDs>F1</filterIDs><filterIDs xsi:nil=\"true\"/>"
                          "<filterIDs>F3</filterIDs></r>"));
  obj__GetNodeFiltersResponse* r = nullptr;
  ASSERT_EQ(w.binding.getNodeFilters(nullptr, r), SOAP_OK);
  ASSERT_NE(r, nullptr);
  EXPECT_EQ(r->status, "OK");
  // A vector of strings cannot hold null, so the nil item becomes an empty string. It still
  // counts, which keeps F3 at index 2.
  EXPECT_EQ(r->filterIDs, (std::vector<std::string>{"F1", "", "F3"}));
}

TEST(ObjectRetrievalReply, ReadsPathsToAnObject) {
  Wired w;
  w.wire.reply(responseOf("getPathsToObject",
                          "<r><value><status xsi:nil=\"true\"/>"
                          "<objects><status>OK</status><objectID>ROOT</objectID></objects>"
                          "<objects><status>OK</status><objectID>LEAF</objectID></objects></value>"
                          "<value><status>partial</status></value><value xsi:nil=\"true\"/></r>"));
  obj__ObjectPathArray* r = nullptr;
  ASSERT_EQ(w.binding.getPathsToObject(nullptr, nullptr, r), SOAP_OK);
  ASSERT_NE(r, nullptr);
  ASSERT_EQ(r->value.size(), 3u);
  // The first path has a nil status and two objects, the second a status and no objects, and the
  // third is nil as a whole. Each state can be told from the others in the result.
  EXPECT_EQ(r->value[0]->status, nullptr);
  ASSERT_EQ(r->value[0]->objects.size(), 2u);
  EXPECT_EQ(str(r->value[0]->objects[0]->objectID), "ROOT");
  EXPECT_EQ(str(r->value[0]->objects[1]->objectID), "LEAF");
  EXPECT_EQ(str(r->value[1]->status), "partial");
  EXPECT_TRUE(r->value[1]->objects.empty());
  EXPECT_EQ(r->value[2], nullptr);
}

TEST(ObjectRetrievalReply, ReadsATableMountResponse) {
  Wired w;
  w.wire.reply(responseOf("tableMount",
                          "<r action=\"2\"><state>continue</state><table><tableType>T</tableType>"
                          "<rows><cells vjust=\"0\" rotation=\"0\" storyDirection=\"0\" imageScale=\"0\">"
                          "<content>x</content></cells></rows></table></r>"));
  obj__TableMountedResponse* r = nullptr;
  ASSERT_EQ(w.binding.tableMount(nullptr, nullptr, nullptr, r), SOAP_OK);
  ASSERT_NE(r, nullptr);
  // The action is an attribute of the result element itself, while the state and the table are its
  // children, so both ways of reading are needed to fill this type.
  EXPECT_EQ(r->action, 2);
  EXPECT_EQ(r->state, "continue");
  ASSERT_NE(r->table, nullptr);
  EXPECT_EQ(r->table->tableType, "T");
  ASSERT_EQ(r->table->rows.size(), 1u);
  EXPECT_EQ(r->table->rows[0]->cells[0]->content, "x");
}

TEST(ObjectRetrievalReply, ReadsAnEmptyTableMountResponseWithDefaults) {
  Wired w;
  w.wire.reply(responseOf("tableMount", "<r/>"));
  obj__TableMountedResponse* r = nullptr;
  ASSERT_EQ(w.binding.tableMount(nullptr, nullptr, nullptr, r), SOAP_OK);
  ASSERT_NE(r, nullptr);
  // An absent action falls back to 0. An action attribute that is present but empty is not the
  // same thing and fails the reply with SOAP_EMPTY, as the table of bad values shows.
  EXPECT_EQ(r->action, 0);
  EXPECT_EQ(r->state, "");
  EXPECT_EQ(r->table, nullptr);
}

TEST(ObjectRetrievalReply, ReadsPlanStatesForBothPlanOperations) {
  // Both operations return the same type, so one text can serve as the answer to either. It places
  // a second status between the elements to mix a repeated single field with a split list.
  const std::string result =
      "<r><status>OK</status><elements state=\"3\"><pageNumber>2</pageNumber><planID>PL</planID>"
      "<planPath>/p</planPath></elements><status>ignored</status><elements><planID>PL2</planID></elements>"
      "<elements xsi:nil=\"true\"/></r>";
  for (const bool check : {false, true}) {
    SCOPED_TRACE(check ? "checkPlansForPublication" : "getPlanState");
    // Each pass starts with a fresh Wired, so the second operation cannot pick up state from the
    // first.
    Wired w;
    obj__GetPlanStateResponse* r = nullptr;
    int rc;
    if (check) {
      w.wire.reply(responseOf("checkPlansForPublication", result));
      rc = w.binding.checkPlansForPublication(nullptr, "PUB", nullptr, r);
    } else {
      w.wire.reply(responseOf("getPlanState", result));
      rc = w.binding.getPlanState(nullptr, "D", "S", nullptr, r);
    }
    ASSERT_EQ(rc, SOAP_OK);
    ASSERT_NE(r, nullptr);
    // The second status, "ignored", must not overwrite the first. The elements on both sides of it
    // still join into one list, one before and two after, giving 3.
    EXPECT_EQ(r->status, "OK");
    ASSERT_EQ(r->elements.size(), 3u);
    EXPECT_EQ(r->elements[0]->pageNumber, 2);
    EXPECT_EQ(str(r->elements[0]->planID), "PL");
    EXPECT_EQ(str(r->elements[0]->planPath), "/p");
    ASSERT_NE(r->elements[0]->state, nullptr);
    EXPECT_EQ(*r->elements[0]->state, 3);
    // The page number is a plain integer and falls back to 0, whereas the state is optional and
    // stays null.
    EXPECT_EQ(r->elements[1]->pageNumber, 0);
    EXPECT_EQ(r->elements[1]->state, nullptr);
    EXPECT_EQ(r->elements[1]->planPath, nullptr);
    EXPECT_EQ(r->elements[2], nullptr);
  }
}

// ---- lenient reading of an object detail ---------------------------------

struct LenientCase {
  const char* name;
  const char* value;  // one "value" item of the object list
  // Receives the one object read from the value above. The test has already made sure that it
  // exists, so the check may use the reference freely. A fatal assertion inside ends just the
  // check.
  std::function<void(const obj__ObjectDetail&)> check;
};

// Prints the case by name, since the default output for a structure holding a function would say
// nothing useful.
void PrintTo(const LenientCase& c, std::ostream* os) { *os << c.name; }

// The value text is placed in a list element by the test, so it must be exactly one value element.
// The name becomes part of the test name and must be unique and free of punctuation.
std::vector<LenientCase> lenientCases() {
  return {
      {"emptyElementKeepsDefaults", "<value/>",
       [](const obj__ObjectDetail& d) {
         // Plain strings start empty and pointers start null, so an element without content still
         // gives a usable object.
         EXPECT_EQ(d.status, "");
         EXPECT_TRUE(d.assets.empty() && d.attributes.empty() && d.objectDetail.empty() &&
                     d.attributeGroupValues.empty() && d.tables.empty() && d.refObjects.empty());
         EXPECT_EQ(d.objectID, nullptr);
         EXPECT_EQ(d.defaultTemplate, nullptr);
         EXPECT_EQ(d.pagePlan, nullptr);
         EXPECT_EQ(d.autoPage, nullptr);
         EXPECT_EQ(d.objectType, nullptr);
         EXPECT_EQ(d.isModule, nullptr);
       }},
      {"firstOfRepeatedSingleFieldWins", "<value><status>one</status><objectID>a</objectID><status>two</status>"
                                         "<objectID>b</objectID></value>",
       [](const obj__ObjectDetail& d) {
         // Later repeats of a single field are skipped, whatever stands between them, and cause no
         // error.
         EXPECT_EQ(d.status, "one");
         EXPECT_EQ(str(d.objectID), "a");
       }},
      {"prefixedKnownNamesAreSkipped", "<value><obj:status>x</obj:status><obj:objectID>y</obj:objectID>"
                                       "<name>n</name></value>",
       [](const obj__ObjectDetail& d) {
         // The children are unqualified, so a known name with the obj prefix counts as a
         // different, unknown element. The unprefixed name that follows is still read.
         EXPECT_EQ(d.status, "");
         EXPECT_EQ(d.objectID, nullptr);
         EXPECT_EQ(str(d.name), "n");
       }},
      {"unknownNestedElementIsSkippedWhole", "<value><newerField><status>deep</status><objectID>n</objectID>"
                                             "</newerField><status>after</status></value>",
       [](const obj__ObjectDetail& d) {
         // The unknown element is skipped with its whole subtree. If just its tags were skipped,
         // the inner "deep" would land in the status and "n" in the objectID.
         EXPECT_EQ(d.status, "after");
         EXPECT_EQ(d.objectID, nullptr);
       }},
      {"childrenInAnyOrder", "<value isModule=\"0\"><objectID>o</objectID><autoPage/><status>s</status></value>",
       [](const obj__ObjectDetail& d) {
         // The fields are matched by name and not by sequence: the objectID comes ahead of the
         // status here, with an empty autoPage in between.
         EXPECT_EQ(d.status, "s");
         EXPECT_EQ(str(d.objectID), "o");
         EXPECT_NE(d.autoPage, nullptr);
         ASSERT_NE(d.isModule, nullptr);
         EXPECT_FALSE(*d.isModule);
       }},
      {"listRunsAreJoinedInDocumentOrder", "<value><assets><name>a</name></assets><status>s</status>"
                                           "<assets><name>b</name></assets><assets><name>c</name></assets></value>",
       [](const obj__ObjectDetail& d) {
         // One asset before the status and two after it add up to three, in the order they were
         // sent.
         ASSERT_EQ(d.assets.size(), 3u);
         EXPECT_EQ(d.assets[0]->name, "a");
         EXPECT_EQ(d.assets[1]->name, "b");
         EXPECT_EQ(d.assets[2]->name, "c");
         EXPECT_EQ(d.status, "s");
       }},
      {"nilValues", "<value><status xsi:nil=\"true\"/><objectID xsi:nil=\"true\"/><assets xsi:nil=\"true\"/>"
                    "<assets><name>b</name></assets><defaultTemplate xsi:nil=\"true\"/>"
                    "<attributes><attribID>x</attribID><attribValue xsi:nil=\"true\"/><attribValue>v</attribValue>"
                    "</attributes></value>",
       [](const obj__ObjectDetail& d) {
         // Nil depends on the kind of field: a plain string becomes empty, an optional one becomes
         // null, a list of objects gets a null entry, and a list of strings gets an empty string.
         EXPECT_EQ(d.status, "");
         EXPECT_EQ(d.objectID, nullptr);
         ASSERT_EQ(d.assets.size(), 2u);
         EXPECT_EQ(d.assets[0], nullptr);
         EXPECT_EQ(d.assets[1]->name, "b");
         EXPECT_EQ(d.defaultTemplate, nullptr);
         ASSERT_EQ(d.attributes.size(), 1u);
         EXPECT_EQ(d.attributes[0]->attribValue, (std::vector<std::string>{"", "v"}));
       }},
      {"nilPagePlanItems", "<value><pagePlan><cells xsi:nil=\"true\"/><planVariants xsi:nil=\"true\"/>"
                           "<cells><mounts xsi:nil=\"true\"/></cells>"
                           "<planVariants><priceVariants xsi:nil=\"true\"/></planVariants></pagePlan></value>",
       [](const obj__ObjectDetail& d) {
         // The same nil rules apply further down. In both lists a null entry precedes a real one,
         // and the real one in turn holds a null item in its own list.
         ASSERT_NE(d.pagePlan, nullptr);
         ASSERT_EQ(d.pagePlan->cells.size(), 2u);
         EXPECT_EQ(d.pagePlan->cells[0], nullptr);
         ASSERT_EQ(d.pagePlan->cells[1]->mounts.size(), 1u);
         EXPECT_EQ(d.pagePlan->cells[1]->mounts[0], nullptr);
         ASSERT_EQ(d.pagePlan->planVariants.size(), 2u);
         EXPECT_EQ(d.pagePlan->planVariants[0], nullptr);
         ASSERT_EQ(d.pagePlan->planVariants[1]->priceVariants.size(), 1u);
         EXPECT_EQ(d.pagePlan->planVariants[1]->priceVariants[0], nullptr);
         EXPECT_EQ(d.pagePlan->status, "");
         EXPECT_EQ(d.pagePlan->planVariants[1]->info, "");
       }},
      {"tableDimensionChildrenAreSkipped", "<value><tables><width size=\" 3 \" unit=\"2\" noGrow=\"0\">"
                                           "<extra>x</extra></width></tables></value>",
       [](const obj__ObjectDetail& d) {
         // The padded size " 3 " is read as 3, and the unknown child of the width does not disturb
         // its attributes.
         ASSERT_EQ(d.tables.size(), 1u);
         ASSERT_NE(d.tables[0]->width, nullptr);
         EXPECT_DOUBLE_EQ(d.tables[0]->width->size, 3);
         EXPECT_EQ(d.tables[0]->width->unit, 2);
         ASSERT_NE(d.tables[0]->width->noGrow, nullptr);
         EXPECT_FALSE(*d.tables[0]->width->noGrow);
       }},
      {"numbersAreTrimmed", "<value><tables><strokeDrawingOrder> 3 </strokeDrawingOrder>"
                            "<includeRulesInWidth>1</includeRulesInWidth><rows><cells vjust=\" -7 \"/></rows>"
                            "</tables></value>",
       [](const obj__ObjectDetail& d) {
         // Surrounding blanks are dropped both in element text and in attributes, also in front of
         // a minus sign.
         ASSERT_EQ(d.tables.size(), 1u);
         EXPECT_EQ(d.tables[0]->strokeDrawingOrder, 3);
         EXPECT_TRUE(d.tables[0]->includeRulesInWidth);
         EXPECT_EQ(d.tables[0]->rows[0]->cells[0]->vjust, -7);
       }},
      {"specialDoubles", "<value><pagePlan width=\"-INF\" height=\"NaN\"/></value>",
       [](const obj__ObjectDetail& d) {
         ASSERT_NE(d.pagePlan, nullptr);
         // The sign is checked too, as isinf alone would accept positive infinity. NaN is unequal
         // to itself, so the line below needs isnan and not an equality check.
         EXPECT_TRUE(std::isinf(d.pagePlan->width) && d.pagePlan->width < 0);
         EXPECT_TRUE(std::isnan(d.pagePlan->height));
       }},
      {"xsiTypeIsNotLookedAt", "<value xsi:type=\"obj:AssetDetail\"><status>s</status></value>",
       [](const obj__ObjectDetail& d) { EXPECT_EQ(d.status, "s"); }},
      {"unknownAttributesAreIgnored", "<value objectType=\"Asset\" obj:objectType=\"x\" future=\"1\"/>",
       [](const obj__ObjectDetail& d) { EXPECT_EQ(str(d.objectType), "Asset"); }},
  };
}

class ObjectRetrievalLenientReading : public ::testing::TestWithParam<LenientCase> {};

TEST_P(ObjectRetrievalLenientReading, ReadsWhatMatches) {
  const LenientCase& c = GetParam();
  Wired w;
  obj__ObjectDetailArray* r = nullptr;
  // The case supplies a single value element; the r element around it is the list. Its name is
  // arbitrary because the result is taken by position.
  ASSERT_EQ(objectList(w, responseOf("getObjectList", std::string("<r>") + c.value + "</r>"), r), SOAP_OK);
  ASSERT_NE(r, nullptr);
  ASSERT_EQ(r->value.size(), 1u);
  ASSERT_NE(r->value[0], nullptr);
  c.check(*r->value[0]);
}

INSTANTIATE_TEST_SUITE_P(ObjectDetail, ObjectRetrievalLenientReading, ::testing::ValuesIn(lenientCases()),
                         [](const auto& info) { return std::string(info.param.name); });

// ---- values that fail the whole reply ------------------------------------

enum class Reader { objectList, mountSettings, tableMount, planState };

// Describes one reply that must be refused: which operation reads it, what it contains, and the
// exact status expected.
struct BadValueCase {
  const char* name;
  Reader reader;
  const char* result;  // the response part
  int status;
};

void PrintTo(const BadValueCase& c, std::ostream* os) { *os << c.name; }

// Hides the different result types behind one flag, so the test can ask whether a result was left
// behind without knowing its type. Each branch has to name the operation in the reply that it then
// calls, otherwise the call would fail for the wrong reason.
int readWith(Wired& w, Reader reader, const std::string& result, bool& gotResult) {
  switch (reader) {
    case Reader::objectList: {
      obj__ObjectDetailArray* r = nullptr;
      int rc = objectList(w, responseOf("getObjectList", result), r);
      gotResult = r != nullptr;
      return rc;
    }
    case Reader::mountSettings: {
      w.wire.reply(responseOf("getMountSettings", result));
      obj__MountResponse* r = nullptr;
      int rc = w.binding.getMountSettings(nullptr, nullptr, nullptr, r);
      gotResult = r != nullptr;
      return rc;
    }
    case Reader::tableMount: {
      w.wire.reply(responseOf("tableMount", result));
      obj__TableMountedResponse* r = nullptr;
      int rc = w.binding.tableMount(nullptr, nullptr, nullptr, r);
      gotResult = r != nullptr;
      return rc;
    }
    case Reader::planState: {
      w.wire.reply(responseOf("getPlanState", result));
      obj__GetPlanStateResponse* r = nullptr;
      int rc = w.binding.getPlanState(nullptr, "", "", nullptr, r);
      gotResult = r != nullptr;
      return rc;
    }
  }
  return -1;
}

std::vector<BadValueCase> badValueCases() {
  // Text that does not parse gives SOAP_TYPE, and a number or boolean that is present but empty
  // gives SOAP_EMPTY. Booleans are case-sensitive, so "TRUE" and "True" fail. The value 2147483648
  // is one more than an int can hold and is refused, not wrapped. An unknown child is normally
  // skipped, but mustUnderstand turns it into an error of its own.
  return {
      {"booleanAsTwo", Reader::objectList, "<r><value isModule=\"2\"/></r>", SOAP_TYPE},
      {"booleanInCapitals", Reader::objectList, "<r><value isModule=\"TRUE\"/></r>", SOAP_TYPE},
      {"booleanEmpty", Reader::objectList, "<r><value isModule=\"\"/></r>", SOAP_EMPTY},
      {"intAboveRange", Reader::objectList,
       "<r><value><tables><rows><cells><references endPos=\"2147483648\"/></cells></rows></tables></value></r>",
       SOAP_TYPE},
      {"isTemplateAsWord", Reader::objectList,
       "<r><value><pagePlan><cells><mounts isTemplate=\"yes\"/></cells></pagePlan></value></r>", SOAP_TYPE},
      {"isTemplateCapitalised", Reader::objectList,
       "<r><value><pagePlan><cells><mounts isTemplate=\"True\"/></cells></pagePlan></value></r>", SOAP_TYPE},
      {"emptyCellMode", Reader::objectList, "<r><value><pagePlan><cells mode=\"\"/></pagePlan></value></r>",
       SOAP_EMPTY},
      {"doubleNotANumber", Reader::objectList, "<r><value><pagePlan width=\"wide\"/></value></r>", SOAP_TYPE},
      {"intElementNotANumber", Reader::objectList,
       "<r><value><tables><strokeDrawingOrder>x</strokeDrawingOrder></tables></value></r>", SOAP_TYPE},
      {"booleanElementEmpty", Reader::objectList,
       "<r><value><tables><includeRulesInWidth></includeRulesInWidth></tables></value></r>", SOAP_EMPTY},
      {"base64ContentMistyped", Reader::objectList,
       "<r><value><assets><content xsi:type=\"xsd:string\">AQID</content></assets></value></r>", SOAP_TYPE},
      {"mountOptionFraction", Reader::mountSettings, "<r><value mountOption=\"1.5\"/></r>", SOAP_TYPE},
      {"mountGapWord", Reader::mountSettings, "<r><value mountGap=\"gap\"/></r>", SOAP_TYPE},
      {"emptyTableAction", Reader::tableMount, "<r action=\"\"/>", SOAP_EMPTY},
      {"emptyPageNumber", Reader::planState, "<r><elements><pageNumber/></elements></r>", SOAP_EMPTY},
      {"stateNotANumber", Reader::planState, "<r><elements state=\"open\"/></r>", SOAP_TYPE},
      {"unknownChildThatMustBeUnderstood", Reader::objectList,
       "<r><value><extension SOAP-ENV:mustUnderstand=\"1\">x</extension></value></r>", SOAP_MUSTUNDERSTAND},
  };
}

class ObjectRetrievalBadValue : public ::testing::TestWithParam<BadValueCase> {};

TEST_P(ObjectRetrievalBadValue, FailsTheReply) {
  const BadValueCase& c = GetParam();
  Wired w;
  // Starts as true, so the final check passes only if readWith has really reported that there is
  // no result.
  bool gotResult = true;
  EXPECT_EQ(readWith(w, c.reader, c.result, gotResult), c.status);
  EXPECT_FALSE(gotResult);
}

INSTANTIATE_TEST_SUITE_P(Values, ObjectRetrievalBadValue, ::testing::ValuesIn(badValueCases()),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(ObjectRetrievalReply, AcceptsTheLargestIntAndBooleanDigits) {
  Wired w;
  obj__ObjectDetailArray* r = nullptr;
  // These are the accepted neighbours of the bad values: 2147483647 passes where 2147483648 fails,
  // and the digits 1 and 0 pass where 2 fails.
  ASSERT_EQ(objectList(w,
                       responseOf("getObjectList",
                                  "<r><value isModule=\"1\" isMarketPublication=\"0\"><tables><rows><cells>"
                                  "<references endPos=\"2147483647\" startPos=\"-2147483648\"/>"
                                  "</cells></rows></tables></value></r>"),
                       r),
            SOAP_OK);
  const obj__ObjectDetail& d = *r->value[0];
  EXPECT_TRUE(*d.isModule);
  EXPECT_FALSE(*d.isMarketPublication);
  const obj__Reference& ref = *d.tables[0]->rows[0]->cells[0]->references[0];
  EXPECT_EQ(ref.endPos, 2147483647);
  // Written as a subtraction because 2147483648 does not fit an int, so negating that literal
  // would involve a wider or unsigned type.
  EXPECT_EQ(ref.startPos, -2147483647 - 1);
}

// A list takes 100001 items; the count is tested before each further item.
TEST(ObjectRetrievalReply, ListsStopAtTheOccurrenceLimit) {
  // The two sizes lie on either side of the limit: 100001 items must be read in full, and one more
  // must fail.
  for (const std::size_t items : {std::size_t{100001}, std::size_t{100002}}) {
    SCOPED_TRACE(items);
    std::string result = "<r><status>OK</status>";
    // Each "<elements/>" is 11 characters long, and the extra 8 leave room for the closing tag, so
    // the text grows without repeated reallocation.
    result.reserve(result.size() + items * 11 + 8);
    for (std::size_t i = 0; i < items; ++i) result += "<elements/>";
    result += "</r>";
    Wired w;
    w.wire.reply(responseOf("getPlanState", result));
    obj__GetPlanStateResponse* r = nullptr;
    const int rc = w.binding.getPlanState(nullptr, "", "", nullptr, r);
    if (items == 100001) {
      ASSERT_EQ(rc, SOAP_OK);
      ASSERT_NE(r, nullptr);
      EXPECT_EQ(r->elements.size(), items);
    } else {
      // Going over the limit refuses the whole reply. The items read up to then are not handed out
      // as a shortened list.
      EXPECT_EQ(rc, SOAP_OCCURS);
      EXPECT_EQ(r, nullptr);
    }
  }
}

}  // namespace
