// Golden request bytes of the nine ObjectRetrievalWS operations.
#include <gtest/gtest.h>

#include <cmath>
#include <deque>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "ObjectRetrievalWSBinding.h"
#include "SoapWire.h"
#include "ObjectRetrievalWired.h"

namespace {

// Keeps the values and objects of one request alive for its call.
class Parts {
 public:
  // Elements are added only at the end of the deque, which leaves existing elements where they
  // are, so a pointer handed out earlier stays valid as more values are added. A std::vector could
  // reallocate and leave earlier request members dangling.
  std::string* text(std::string v) { return &texts_.emplace_back(std::move(v)); }
  int* number(int v) { return &numbers_.emplace_back(v); }
  bool* flag(bool v) { return &flags_.emplace_back(v); }
  // Creates an object that lives as long as this Parts and returns a plain pointer to it; callers
  // must not delete it. The object is value-initialised, and the minimal cases count on that: a
  // member they leave alone must come out as 0, false, empty or absent in the expected bytes.
  template <class T>
  T* make() {
    auto p = std::make_shared<T>();
    objects_.push_back(p);
    return p.get();
  }

  // A null argument leaves the member unset, so its element is missing from the request, whereas
  // an empty string would be a set value. With both null the user object still exists and its
  // element is written with no children.
  obj__UserDetail* user(const char* name, const char* password) {
    auto* u = make<obj__UserDetail>();
    if (name) u->userName = text(name);
    if (password) u->password = text(password);
    return u;
  }
  // Unlike user(), there is no null check here: both values are assigned directly, so pass real
  // strings. In the expected XML the id becomes a child element and the type an attribute.
  obj__ObjectRef* ref(const char* id, const char* type) {
    auto* r = make<obj__ObjectRef>();
    r->objectID = id;
    r->objectTypeID = type;
    return r;
  }
  // Fills the four members that are written even when empty, as in <value
  // format=""><contextID/><workspaceID/><displayContextID/></value>. Optional members such as
  // objectID or selector stay unset, and a case adds them afterwards through text() or the other
  // helpers.
  obj__ObjectDetailRetriever* retriever(const char* context, const char* workspace, const char* display,
                                        const char* format) {
    auto* r = make<obj__ObjectDetailRetriever>();
    r->contextID = context;
    r->workspaceID = workspace;
    r->displayContextID = display;
    r->format = format;
    return r;
  }

 private:
  std::deque<std::string> texts_;
  std::deque<int> numbers_;
  // A std::vector<bool> packs its values into bits and cannot give out a bool*, which flag() has
  // to return.
  std::deque<bool> flags_;
  // Each shared_ptr<void> keeps the deleter of the type it was made with, so objects of unrelated
  // types can share one vector and still be destroyed correctly.
  std::vector<std::shared_ptr<void>> objects_;
};

// The cases state only the operation element. The bytes around it come from SoapWire, so a change
// to the envelope does not touch the golden strings.
std::string requestFor(const std::string& operationElement) {
  return SoapWire::requestPrologue() + operationElement + SoapWire::requestEpilogue();
}

// Builds the input whose exact serialisation is kFullSelector; change the two together.
// getAllAsset and getPriceTemplate are left alone on purpose of the comparison, which expects both
// as "false" rather than missing.
obj__ObjectSelector* fullSelector(Parts& p) {
  auto* s = p.make<obj__ObjectSelector>();
  s->assetForm = 2;
  s->getAllAttr = true;
  s->tableForm = 1;
  s->getDefaultTemplate = true;
  // Optional numbers are held by pointer, so unset differs from zero. Here the attribute
  // versionListRequest="5" is expected, while the child selector, which leaves the pointer null,
  // has no such attribute.
  s->versionListRequest = p.number(5);

  auto* asset = p.make<obj__AssetSelector>();
  asset->referenceType = "Main";
  asset->refObjectID = p.text("A-1");
  asset->refObjectTypeID = p.text("Asset");
  asset->refObjectVersion = p.text("3");
  // The second entry is left at its defaults and must come out as
  // <assetRefTypes><referenceType/></assetRefTypes>: the plain string is written empty, and the
  // three pointer members vanish.
  s->assetRefTypes = {asset, p.make<obj__AssetSelector>()};

  auto* attrib = p.make<obj__AttribSelector>();
  attrib->attribID = "ATT-1";
  // A list becomes one element per number in list order, here
  // <priceNumber>1</priceNumber><priceNumber>-2</priceNumber>, with no element around the group.
  attrib->priceNumber = {1, -2};
  attrib->transformation = p.text("T");
  attrib->refTypeID = p.text("RT");
  attrib->referenceID = p.text("REF");
  attrib->refTargetObjectID = p.text("TGT");
  attrib->compositeAttributeTypeID = p.text("CT");
  attrib->compositeAttributeObjectID = p.text("CO");
  attrib->termItem = p.number(1);
  // A pointer to 0 must still produce valueMode="0". This catches a writer that tests the value
  // instead of the pointer.
  attrib->valueMode = p.number(0);
  attrib->refTargetObjectTypeID = p.text("Product");
  s->attribSelectors = {attrib};

  // The child twice side by side is written twice; the selector inside
  // itself is left out.
  auto* child = p.make<obj__ObjectSelector>();
  child->getAllAsset = true;
  // The list holds plain pointers, so placing s inside itself makes no ownership loop; Parts keeps
  // one owner for each object. Three entries go in and two objectSelector elements are expected,
  // which shows that repeats are allowed and only the enclosing selector is dropped.
  s->objectSelector = {child, s, child};

  // An empty string in a list is not skipped: the expected text has <tableIDs/> after
  // <tableIDs>T1</tableIDs>. Null entries in object lists behave differently and are left out.
  s->tableIDs = {"T1", ""};
  s->refTypeID = p.text("RT-9");

  auto* group = p.make<obj__AttributeGroupSelector>();
  group->attributeGroupID = "AG-1";
  // Only the id is set, so the expected attribSelectors element carries no attributes at all, in
  // contrast to the fully filled one directly under the selector.
  auto* inGroup = p.make<obj__AttribSelector>();
  inGroup->attribID = "ATT-2";
  group->attribSelectors = {inGroup};
  s->attributeGroups = {group};
  s->nodeFilterID = p.text("NF");
  return s;
}

// The comparison is byte for byte, so attribute order, child order and the form of empty elements
// all count. An empty string is written as a short tag such as <tableIDs/>, but an object without
// children keeps separate opening and closing tags, as in the two objectSelector elements.
const char* const kFullSelector =
    "<selector assetForm=\"2\" getAllAttr=\"true\" getAllAsset=\"false\" tableForm=\"1\""
    " getDefaultTemplate=\"true\" getPriceTemplate=\"false\" versionListRequest=\"5\">"
    "<assetRefTypes refObjectTypeID=\"Asset\" refObjectVersion=\"3\"><referenceType>Main</referenceType>"
    "<refObjectID>A-1</refObjectID></assetRefTypes>"
    "<assetRefTypes><referenceType/></assetRefTypes>"
    "<attribSelectors termItem=\"1\" valueMode=\"0\" refTargetObjectTypeID=\"Product\"><attribID>ATT-1</attribID>"
    "<priceNumber>1</priceNumber><priceNumber>-2</priceNumber><transformation>T</transformation>"
    "<refTypeID>RT</refTypeID><referenceID>REF</referenceID><refTargetObjectID>TGT</refTargetObjectID>"
    "<compositeAttributeTypeID>CT</compositeAttributeTypeID>"
    "<compositeAttributeObjectID>CO</compositeAttributeObjectID></attribSelectors>"
    "<objectSelector assetForm=\"0\" getAllAttr=\"false\" getAllAsset=\"true\" tableForm=\"0\""
    " getDefaultTemplate=\"false\" getPriceTemplate=\"false\"></objectSelector>"
    "<objectSelector assetForm=\"0\" getAllAttr=\"false\" getAllAsset=\"true\" tableForm=\"0\""
    " getDefaultTemplate=\"false\" getPriceTemplate=\"false\"></objectSelector>"
    "<tableIDs>T1</tableIDs><tableIDs/>"
    "<refTypeID>RT-9</refTypeID>"
    "<attributeGroups><attributeGroupID>AG-1</attributeGroupID>"
    "<attribSelectors><attribID>ATT-2</attribID></attribSelectors></attributeGroups>"
    "<nodeFilterID>NF</nodeFilterID>"
    "</selector>";

// Builds three entries: one with every member set, one null and one left at its defaults.
// kAssetDetails is the matching text and has to change with this function.
obj__AssetDetailArray* assetDetails(Parts& p) {
  auto* full = p.make<obj__AssetDetail>();
  full->name = "photo.jpg";
  full->referenceType = "Main";
  full->refObjectID = "A-7";
  full->relativePath = p.text("img/photo.jpg");
  // The binary values store only a pointer and a length, and the request is written after this
  // function has returned. Static storage keeps the bytes alive until then; a local array would
  // leave the pointers dangling.
  static unsigned char bytes1[] = {1, 2, 3};
  static unsigned char bytes2[] = {0xff};
  xsd__base64Binary b1;
  b1.__ptr = bytes1;
  b1.__size = 3;
  xsd__base64Binary b2;
  b2.__ptr = bytes2;
  b2.__size = 1;
  // The lengths exercise base64 with and without padding. Three bytes 1, 2, 3 fill four characters
  // exactly and give AQID. The single byte 0xff splits into the six-bit values 63 and 48, giving
  // "/w" and two padding signs.
  full->content = {b1, b2};
  full->refObjectTypeID = "Asset";
  full->refObjectVersion = "2";
  full->editDate = "2024-05-01T10:00:00";
  full->width = 12.5;
  // 12.5 has an exact binary form and is written as is, but 0.1 has not. With 17 significant
  // digits it appears as 0.10000000000000001, so shortening the expected text to 0.1 would make
  // the comparison fail.
  full->height = 0.1;
  full->needsDownload = p.flag(true);
  full->size = p.number(3);
  full->sizeString = p.text("3 B");
  full->transformation = p.text("thumb");
  auto* array = p.make<obj__AssetDetailArray>();
  // The null entry must leave no trace, so three entries give two value elements. The last one
  // shows which members are written regardless of content.
  array->value = {full, nullptr, p.make<obj__AssetDetail>()};
  return array;
}

// In the second value the type, version and date attributes appear as empty strings and the sizes
// as 0, while needsDownload, size, sizeString and transformation are missing because their
// pointers are null.
const char* const kAssetDetails =
    "<value refObjectTypeID=\"Asset\" refObjectVersion=\"2\" editDate=\"2024-05-01T10:00:00\" width=\"12.5\""
    " height=\"0.10000000000000001\" needsDownload=\"true\" size=\"3\" sizeString=\"3 B\" transformation=\"thumb\">"
    "<name>photo.jpg</name><referenceType>Main</referenceType><refObjectID>A-7</refObjectID>"
    "<relativePath>img/photo.jpg</relativePath><content>AQID</content><content>/w==</content></value>"
    "<value refObjectTypeID=\"\" refObjectVersion=\"\" editDate=\"\" width=\"0\" height=\"0\">"
    "<name/><referenceType/><refObjectID/></value>";

// One row of the parameterised test. The two char pointers refer to string literals, so copies of
// a row made by the test framework stay valid.
struct RequestCase {
  // Becomes part of the test's name, so it must be unique among the cases and use only letters,
  // digits and underscores.
  const char* name;
  // Tag name, with prefix, of the empty element sent back as the reply. It has to belong to the
  // operation that call invokes.
  const char* responseElement;
  // Builds the request inside the running test and returns the binding's status code. Taking Parts
  // as an argument leaves the objects alive after the lambda returns, until the test has finished.
  std::function<int(ObjectRetrievalWSBinding&, Parts&)> call;
  // A std::string rather than a char pointer because one case joins its text from several pieces
  // at run time.
  std::string expected;
};

// The lambdas capture nothing and run only in the test body, so building the list performs no
// calls and creates no request objects.
std::vector<RequestCase> requestCases() {
  std::vector<RequestCase> cases;

  // The user object exists but has no name or password, so an empty userDetail element is
  // expected. Passing a null user instead removes the element, as a later getPlanState case shows.
  cases.push_back({"getNodeFiltersWithoutCredentials", "obj:getNodeFiltersResponse",
                   [](ObjectRetrievalWSBinding& b, Parts& p) {
                     obj__GetNodeFiltersResponse* r = nullptr;
                     return b.getNodeFilters(p.user(nullptr, nullptr), r);
                   },
                   "<obj:getNodeFilters><userDetail></userDetail></obj:getNodeFilters>"});

  cases.push_back({"passwordBeforeUserNameAndTextsEscaped", "obj:getNodeFiltersResponse",
                   [](ObjectRetrievalWSBinding& b, Parts& p) {
                     obj__GetNodeFiltersResponse* r = nullptr;
                     // The two bytes of the UTF-8 letter must pass through unchanged rather than
                     // become a character reference. A hex escape takes every hex digit that
                     // follows it; the letter r ends this one, so take care when changing the text
                     // after it.
                     return b.getNodeFilters(p.user("J\xC3\xB6rg", "a&b<c>d"), r);
                   },
                   "<obj:getNodeFilters><userDetail><password>a&amp;b&lt;c&gt;d</password>"
                   "<userName>J\xC3\xB6rg</userName></userDetail></obj:getNodeFilters>"});

  // Combines the shared fixtures, so a change in fullSelector() or assetDetails() shows up here
  // too. The expected text starts from a std::string because two char pointers cannot be added.
  cases.push_back({"getObjectListFull", "obj:getObjectListResponse",
                   [](ObjectRetrievalWSBinding& b, Parts& p) {
                     auto* r1 = p.retriever("ctx-1", "ws-1", "dc-1", "InDesign");
                     r1->objectID = p.text("P-100");
                     r1->selector = fullSelector(p);
                     r1->versionObjectID = p.text("V-1");
                     r1->planID = p.text("PL-1");
                     r1->pathsUnder = p.ref("CL-1", "Classification");
                     // Set last but expected in the opening tag, since objectTypeID is an
                     // attribute. The writer's fixed order decides the output, not the order of
                     // assignment: the selector, for instance, sits between objectID and
                     // workspaceID.
                     r1->objectTypeID = p.text("Product");
                     auto* array = p.make<obj__ObjectDetailRetrieverArray>();
                     // As with the asset list, the null entry is dropped and the default entry is
                     // written with its mandatory members empty.
                     array->value = {r1, nullptr, p.make<obj__ObjectDetailRetriever>()};
                     obj__ObjectDetailArray* r = nullptr;
                     return b.getObjectList(p.user("editor", nullptr), array, assetDetails(p), r);
                   },
                   std::string("<obj:getObjectList><UserDetail_1><userName>editor</userName></UserDetail_1>"
                               "<arrayOfObjectDetailRetriever_2>"
                               "<value format=\"InDesign\" objectTypeID=\"Product\"><contextID>ctx-1</contextID>"
                               "<objectID>P-100</objectID>") +
                       kFullSelector +
                       "<workspaceID>ws-1</workspaceID><versionObjectID>V-1</versionObjectID>"
                       "<planID>PL-1</planID><displayContextID>dc-1</displayContextID>"
                       "<pathsUnder objectTypeID=\"Classification\"><objectID>CL-1</objectID></pathsUnder></value>"
                       "<value format=\"\"><contextID/><workspaceID/><displayContextID/></value>"
                       "</arrayOfObjectDetailRetriever_2><arrayOfAssetDetail_3>" +
                       kAssetDetails + "</arrayOfAssetDetail_3></obj:getObjectList>"});

  cases.push_back({"getObjectListWithoutAssetPart", "obj:getObjectListResponse",
                   [](ObjectRetrievalWSBinding& b, Parts& p) {
                     auto* array = p.make<obj__ObjectDetailRetrieverArray>();
                     obj__ObjectDetailArray* r = nullptr;
                     // The two kinds of nothing side by side: the retriever array exists but is
                     // empty and gives an element without children, while the null asset array
                     // gives no arrayOfAssetDetail_3 element.
                     return b.getObjectList(p.user(nullptr, nullptr), array, nullptr, r);
                   },
                   "<obj:getObjectList><UserDetail_1></UserDetail_1>"
                   "<arrayOfObjectDetailRetriever_2></arrayOfObjectDetailRetriever_2></obj:getObjectList>"});

  cases.push_back({"getPathsToObject", "obj:getPathsToObjectResponse",
                   [](ObjectRetrievalWSBinding& b, Parts& p) {
                     // The empty display context must still appear, as <displayContextID/>. The
                     // retriever is passed directly here, so its attribute and children belong to
                     // ObjectDetailRetriever_2 itself with no value element between.
                     auto* r1 = p.retriever("c", "w", "", "InDesign");
                     r1->objectID = p.text("P-1");
                     obj__ObjectPathArray* r = nullptr;
                     return b.getPathsToObject(p.user("u", "pw"), r1, r);
                   },
                   "<obj:getPathsToObject><UserDetail_1><password>pw</password><userName>u</userName></UserDetail_1>"
                   "<ObjectDetailRetriever_2 format=\"InDesign\"><contextID>c</contextID><objectID>P-1</objectID>"
                   "<workspaceID>w</workspaceID><displayContextID/></ObjectDetailRetriever_2></obj:getPathsToObject>"});

  cases.push_back({"searchFull", "obj:searchResponse",
                   [](ObjectRetrievalWSBinding& b, Parts& p) {
                     auto* s = p.make<obj__SearchParameters>();
                     s->contextID = p.text("ctx");
                     s->searchString = p.text("sofa & chair");
                     s->workspaceID = p.text("ws");
                     s->searchUnder = p.ref("CL-2", "Classification");
                     // Each number gets its own searchTypes element, in this order. searchFreeText
                     // is left unset below and is still expected as "false", because the four
                     // attributes of this type are written in every case.
                     s->searchTypes = {1, 8};
                     s->caseSensitive = true;
                     s->firstResult = 10;
                     s->resultCount = 50;
                     obj__SearchResult* r = nullptr;
                     return b.search(p.user(nullptr, nullptr), s, r);
                   },
                   "<obj:search><UserDetail_1></UserDetail_1>"
                   "<SearchParameters_2 caseSensitive=\"true\" firstResult=\"10\" resultCount=\"50\""
                   " searchFreeText=\"false\"><contextID>ctx</contextID><searchString>sofa &amp; chair</searchString>"
                   "<workspaceID>ws</workspaceID><searchUnder objectTypeID=\"Classification\"><objectID>CL-2</objectID>"
                   "</searchUnder><searchTypes>1</searchTypes><searchTypes>8</searchTypes></SearchParameters_2>"
                   "</obj:search>"});

  cases.push_back({"searchWithoutTypes", "obj:searchResponse",
                   [](ObjectRetrievalWSBinding& b, Parts& p) {
                     auto* s = p.make<obj__SearchParameters>();
                     s->searchFreeText = true;
                     // A negative number is passed on unchanged, not treated as unset. All text
                     // members are null here, so the element has its four attributes and no
                     // children.
                     s->firstResult = -1;
                     obj__SearchResult* r = nullptr;
                     return b.search(p.user(nullptr, nullptr), s, r);
                   },
                   "<obj:search><UserDetail_1></UserDetail_1>"
                   "<SearchParameters_2 caseSensitive=\"false\" firstResult=\"-1\" resultCount=\"0\""
                   " searchFreeText=\"true\"></SearchParameters_2></obj:search>"});

  cases.push_back({"getMountSettings", "obj:getMountSettingsResponse",
                   [](ObjectRetrievalWSBinding& b, Parts& p) {
                     auto* m = p.make<obj__MountRequest>();
                     m->versionID = "V-2";
                     m->objectID = "P-3";
                     m->objectTypeID = "Product";
                     m->pageNumber = 4;
                     m->nthOnPage = 1;
                     m->column = -1;
                     m->nthInColumn = 2;
                     m->nthInSection = 7;
                     m->processInternalID = p.text("proc-9");
                     // Attribute text follows other escaping rules than element text. The quotes
                     // become &quot; and the opening bracket &lt;, but the closing bracket stays
                     // as it is, whereas the password case expects &gt; inside an element.
                     m->previousRequestErrorMessages = p.text("no \"room\" <left>");
                     obj__MountResponse* r = nullptr;
                     // An asset array without entries is passed, so an empty arrayOfAssetDetail
                     // element is expected. sectionID was never set and still appears as
                     // <sectionID/>.
                     return b.getMountSettings(p.user(nullptr, nullptr), m, p.make<obj__AssetDetailArray>(), r);
                   },
                   "<obj:getMountSettings><userDetail></userDetail>"
                   "<mountRequest objectTypeID=\"Product\" pageNumber=\"4\" nthOnPage=\"1\" column=\"-1\""
                   " nthInColumn=\"2\" nthInSection=\"7\" processInternalID=\"proc-9\""
                   " previousRequestErrorMessages=\"no &quot;room&quot; &lt;left>\">"
                   "<versionID>V-2</versionID><objectID>P-3</objectID><sectionID/></mountRequest>"
                   "<arrayOfAssetDetail></arrayOfAssetDetail></obj:getMountSettings>"});

  cases.push_back({"getMountSettingsMinimal", "obj:getMountSettingsResponse",
                   [](ObjectRetrievalWSBinding& b, Parts& p) {
                     obj__MountResponse* r = nullptr;
                     // Counterpart to the case above: the null array removes its element, and the
                     // two attributes held by pointer disappear, while the numeric ones are
                     // written as 0.
                     return b.getMountSettings(p.user("u", nullptr), p.make<obj__MountRequest>(), nullptr, r);
                   },
                   "<obj:getMountSettings><userDetail><userName>u</userName></userDetail>"
                   "<mountRequest objectTypeID=\"\" pageNumber=\"0\" nthOnPage=\"0\" column=\"0\" nthInColumn=\"0\""
                   " nthInSection=\"0\"><versionID/><objectID/><sectionID/></mountRequest></obj:getMountSettings>"});

  cases.push_back({"tableMount", "obj:tableMountResponse",
                   [](ObjectRetrievalWSBinding& b, Parts& p) {
                     auto* t = p.make<obj__TableMounted>();
                     t->colWidths = {0.1, 12.5};
                     // Large values use an exponent with a capital E and a plus sign, so 1e20
                     // becomes 1E+20. -3.25 is exact in binary and keeps its short form.
                     t->rowHeights = {1e20, -3.25};
                     // The value looks like XML but is plain text, so it must arrive escaped as
                     // &lt;state/&gt; and not as a nested element.
                     t->state = "<state/>";
                     t->frameWidth = 0.1;
                     // Infinity must be written as INF, the spelling XML Schema uses for doubles,
                     // and not as the "inf" that C formatting gives.
                     t->frameHeight = INFINITY;
                     t->pageColumnHeight = 700;
                     t->nextMountIsLeftPage = true;
                     obj__TableMountedResponse* r = nullptr;
                     return b.tableMount(p.user(nullptr, nullptr), p.retriever("c", "w", "d", "InDesign"), t, r);
                   },
                   "<obj:tableMount><userDetail></userDetail>"
                   "<objectDetail format=\"InDesign\"><contextID>c</contextID><workspaceID>w</workspaceID>"
                   "<displayContextID>d</displayContextID></objectDetail>"
                   "<tableMounted frameWidth=\"0.10000000000000001\" frameHeight=\"INF\" pageColumnHeight=\"700\""
                   " mountedOnLeftPage=\"false\" nextMountIsLeftPage=\"true\">"
                   "<colWidths>0.10000000000000001</colWidths><colWidths>12.5</colWidths>"
                   "<rowHeights>1E+20</rowHeights><rowHeights>-3.25</rowHeights>"
                   "<state>&lt;state/&gt;</state></tableMounted></obj:tableMount>"});

  cases.push_back({"checkPlansForPublication", "obj:checkPlansForPublicationResponse",
                   [](ObjectRetrievalWSBinding& b, Parts& p) {
                     auto* s1 = p.make<obj__PagePlanState>();
                     s1->pageNumber = 1;
                     s1->planID = p.text("PL-1");
                     s1->state = p.number(2);
                     auto* s2 = p.make<obj__PagePlanState>();
                     s2->pageNumber = -1;
                     s2->planPath = p.text("/pub/s1");
                     auto* list = p.make<obj__PagePlanStateList>();
                     // The null between the two states is skipped without disturbing their order.
                     // Each state sets a different optional member, so one is expected with planID
                     // and a state attribute and the other with planPath only.
                     list->elements = {s1, nullptr, s2};
                     obj__GetPlanStateResponse* r = nullptr;
                     return b.checkPlansForPublication(p.user(nullptr, nullptr), "PUB-1", list, r);
                   },
                   "<obj:checkPlansForPublication><userDetail></userDetail><publicationID>PUB-1</publicationID>"
                   "<planList><elements state=\"2\"><pageNumber>1</pageNumber><planID>PL-1</planID></elements>"
                   "<elements><pageNumber>-1</pageNumber><planPath>/pub/s1</planPath></elements></planList>"
                   "</obj:checkPlansForPublication>"});

  cases.push_back({"checkPlansWithEmptyList", "obj:checkPlansForPublicationResponse",
                   [](ObjectRetrievalWSBinding& b, Parts& p) {
                     obj__GetPlanStateResponse* r = nullptr;
                     // An empty publication id still yields <publicationID/>, and the empty list
                     // yields a planList element with no children.
                     return b.checkPlansForPublication(p.user(nullptr, nullptr), "",
                                                       p.make<obj__PagePlanStateList>(), r);
                   },
                   "<obj:checkPlansForPublication><userDetail></userDetail><publicationID/>"
                   "<planList></planList></obj:checkPlansForPublication>"});

  cases.push_back({"getPlanStateWithEmptyDocumentID", "obj:getPlanStateResponse",
                   [](ObjectRetrievalWSBinding& b, Parts& p) {
                     obj__GetPlanStateResponse* r = nullptr;
                     // Strings passed by value have no absent form, so the empty document id is
                     // written as <documentID/>. The null list is left out.
                     return b.getPlanState(p.user(nullptr, nullptr), "", "S-1", nullptr, r);
                   },
                   "<obj:getPlanState><userDetail></userDetail><documentID/><sectionID>S-1</sectionID>"
                   "</obj:getPlanState>"});

  cases.push_back({"getPlanStateWithoutCredentials", "obj:getPlanStateResponse",
                   [](ObjectRetrievalWSBinding& b, Parts& p) {
                     auto* list = p.make<obj__PagePlanStateList>();
                     list->elements = {p.make<obj__PagePlanState>()};
                     obj__GetPlanStateResponse* r = nullptr;
                     // A null user drops the whole userDetail element, so documentID comes first.
                     // The default state in the list still writes its page number as 0.
                     return b.getPlanState(nullptr, "D-1", "", list, r);
                   },
                   "<obj:getPlanState><documentID>D-1</documentID><sectionID/>"
                   "<planList><elements><pageNumber>0</pageNumber></elements></planList></obj:getPlanState>"});

  cases.push_back({"typeAheadSearch", "obj:typeAheadSearchResponse",
                   [](ObjectRetrievalWSBinding& b, Parts& p) {
                     auto* t = p.make<obj__TypeAheadParams>();
                     t->searchUnderObjectID = p.text("CL-1");
                     t->filterObjectTypeIDs = {"Product", "Asset"};
                     t->searchUnderObjectTypeID = p.text("Classification");
                     t->contextID = "ctx";
                     t->workspaceID = "ws";
                     // Here searchString is an attribute, so the quote needs escaping as well:
                     // so"fa&< is expected as so&quot;fa&amp;&lt;. In the search operation the
                     // member of the same name is a child element.
                     t->searchString = "so\"fa&<";
                     t->resultLimit = 20;
                     // The five flags set here alternate with the five left false in the order
                     // they are written: product true, asset false, classification true, entity
                     // false and so on. Two neighbours swapped in the writer would therefore
                     // change the bytes.
                     t->product = true;
                     t->classification = true;
                     t->publishing = true;
                     t->attribute = true;
                     t->tableType = true;
                     obj__TypeAheadResponse* r = nullptr;
                     return b.typeAheadSearch(p.user("u", "p"), t, r);
                   },
                   "<obj:typeAheadSearch><userDetail_1><password>p</password><userName>u</userName></userDetail_1>"
                   "<typeAheadParams_2 searchUnderObjectTypeID=\"Classification\" contextID=\"ctx\""
                   " workspaceID=\"ws\" searchString=\"so&quot;fa&amp;&lt;\" resultLimit=\"20\" product=\"true\""
                   " asset=\"false\" classification=\"true\" entity=\"false\" publishing=\"true\" attrGroup=\"false\""
                   " attribute=\"true\" reference=\"false\" tableType=\"true\" commercial=\"false\">"
                   "<searchUnderObjectID>CL-1</searchUnderObjectID><filterObjectTypeIDs>Product</filterObjectTypeIDs>"
                   "<filterObjectTypeIDs>Asset</filterObjectTypeIDs></typeAheadParams_2></obj:typeAheadSearch>"});

  cases.push_back({"typeAheadSearchMinimal", "obj:typeAheadSearchResponse",
                   [](ObjectRetrievalWSBinding& b, Parts& p) {
                     obj__TypeAheadResponse* r = nullptr;
                     // The three plain strings stay as empty attributes, but
                     // searchUnderObjectTypeID is held by pointer and is missing altogether.
                     return b.typeAheadSearch(p.user(nullptr, nullptr), p.make<obj__TypeAheadParams>(), r);
                   },
                   "<obj:typeAheadSearch><userDetail_1></userDetail_1>"
                   "<typeAheadParams_2 contextID=\"\" workspaceID=\"\" searchString=\"\" resultLimit=\"0\""
                   " product=\"false\" asset=\"false\" classification=\"false\" entity=\"false\" publishing=\"false\""
                   " attrGroup=\"false\" attribute=\"false\" reference=\"false\" tableType=\"false\""
                   " commercial=\"false\"></typeAheadParams_2></obj:typeAheadSearch>"});
  return cases;
}

// GoogleTest finds this overload through the namespace of RequestCase, so it must stay beside that
// type. Without it a failing case would be shown as a dump of raw bytes.
void PrintTo(const RequestCase& c, std::ostream* os) { *os << c.name; }

class ObjectRetrievalRequest : public ::testing::TestWithParam<RequestCase> {};

// Runs one row from start to end: queue a reply, make the call, then compare the body that was
// sent with the wrapped golden text.
TEST_P(ObjectRetrievalRequest, WritesTheGoldenBody) {
  const RequestCase& c = GetParam();
  Wired w;
  Parts parts;
  // The reply has to be queued before the call, which reads its response before returning. An
  // empty response element is enough, since only the request is examined here.
  w.wire.reply(SoapWire::envelope(std::string("<") + c.responseElement + "/>"));
  EXPECT_EQ(c.call(w.binding, parts), SOAP_OK);
  // Stops the test unless exactly one connection was made, so the comparison below cannot run on a
  // request that was never sent. The status check above only records a failure, which lets a wrong
  // body be reported as well.
  ASSERT_EQ(w.wire.connections(), 1u);
  EXPECT_EQ(w.wire.lastBody(), requestFor(c.expected));
}

INSTANTIATE_TEST_SUITE_P(Operations, ObjectRetrievalRequest, ::testing::ValuesIn(requestCases()),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(ObjectRetrievalRequestHttp, PostsToTheServicePathWithAnEmptyQuotedAction) {
  Wired w;
  Parts parts;
  w.wire.reply(SoapWire::envelope("<obj:getNodeFiltersResponse/>"));
  obj__GetNodeFiltersResponse* r = nullptr;
  // This must be an assertion that ends the test: requests().back() further down would be
  // undefined on an empty list.
  ASSERT_EQ(w.binding.getNodeFilters(parts.user(nullptr, nullptr), r), SOAP_OK);
  EXPECT_EQ(w.wire.lastEndpoint(), "http://serverip:80/IntegrationAPI/ObjectRetrievalWS");
  // Searching backwards from position 0 can match only at the very start, so this is a prefix test
  // on the request line. It also pins the line ending.
  EXPECT_EQ(w.wire.requests().back().rfind("POST /IntegrationAPI/ObjectRetrievalWS HTTP/1.1\r\n", 0), 0u);
  // The expected value is the two quote characters themselves, so a header with nothing after the
  // colon would fail.
  EXPECT_EQ(w.wire.lastHeader("SOAPAction"), "\"\"");
  EXPECT_EQ(w.wire.lastHeader("Content-Type"), "text/xml; charset=utf-8");
}

TEST(ObjectRetrievalRequestHttp, UsesTheBindingsEndpoint) {
  Wired w;
  Parts parts;
  // Set after the binding is built and before the call, to show that the address is taken from
  // this member at call time. The path equals the default one, so the host and port make the
  // difference.
  w.binding.endpoint = "http://zolt.example:8080/IntegrationAPI/ObjectRetrievalWS";
  w.wire.reply(SoapWire::envelope("<obj:getNodeFiltersResponse/>"));
  obj__GetNodeFiltersResponse* r = nullptr;
  // The status is ignored because this test is concerned only with where the request went.
  w.binding.getNodeFilters(parts.user(nullptr, nullptr), r);
  EXPECT_EQ(w.wire.lastEndpoint(), "http://zolt.example:8080/IntegrationAPI/ObjectRetrievalWS");
}

}  // namespace
