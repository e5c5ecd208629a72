// ObjectRetrievalWS of the stand-in server over raw SOAP: object details by
// selector, paths, search, type-ahead, mount settings, table mount and plan states.

#include "ReplyFragments.h"
#include "ZoltTestServer.h"

#include <gtest/gtest.h>
#include "ServerTestData.h"

namespace {

// A selector element with its required attributes; `flags` replaces the defaults.
std::string selector(const std::string& tag, const std::string& content, const std::string& flags = {}) {
  // assetForm, tableForm and getPriceTemplate are the same in every selector. flags replaces the
  // other three attributes as a group, so a caller who wants one of them true has to write out all
  // three. content may itself be a selector, which is how the nested requests are built.
  return "<" + tag + " assetForm=\"0\" tableForm=\"0\" getPriceTemplate=\"false\" " +
         (flags.empty() ? "getAllAttr=\"false\" getAllAsset=\"false\" getDefaultTemplate=\"false\"" : flags) + ">" +
         content + "</" + tag + ">";
}

// Builds the request for one object in context EN and workspace Main. The selector goes between
// objectID and workspaceID. An empty id asks for the top of the tree of the given type.
std::string retriever(const std::string& id, const std::string& type, const std::string& selectorXml = {}) {
  return "<value format=\"\" objectTypeID=\"" + type + "\"><contextID>EN</contextID><objectID>" + id + "</objectID>" +
         selectorXml + "<workspaceID>Main</workspaceID><displayContextID/></value>";
}

// A retriever that asks for the object as it is in a version.
std::string versionedRetriever(const std::string& id, const std::string& type, const std::string& version) {
  // Like retriever but without a selector, with the version placed between workspace and display
  // context.
  return "<value format=\"\" objectTypeID=\"" + type + "\"><contextID>EN</contextID><objectID>" + id +
         "</objectID><workspaceID>Main</workspaceID><versionObjectID>" + version +
         "</versionObjectID><displayContextID/></value>";
}

// Wraps one or more retrievers, simply joined as text, into one call with the credentials.
std::string objectList(const std::string& retrievers) {
  return "<obj:getObjectList><UserDetail_1>" + kCredentials + "</UserDetail_1><arrayOfObjectDetailRetriever_2>" +
         retrievers + "</arrayOfObjectDetailRetriever_2></obj:getObjectList>";
}

// Sends tables of raw SOAP requests to ObjectRetrievalWS and compares pieces of the replies. The
// helpers above build the XML, a test lists its exchanges, and check runs them one after the
// other. Only fragments are compared, so a reply may hold more than a row mentions. What must not
// appear has to be listed as absent.
class ObjectRetrieval : public ZoltTestServerSuite {
protected:
  struct Exchange {
    const char* name;
    // The content of the SOAP body. soapCall is given this and the service name only.
    std::string request;
    // Fragments are literal text, so attribute order and the closeness of neighbouring elements
    // are part of what a row fixes.
    std::vector<std::string> expected;
    // Has a default so that rows with nothing to exclude can leave it out.
    std::vector<std::string> absent = {};
  };
  void check(const std::vector<Exchange>& cases) {
    for (const Exchange& c : cases) {
      // Adds the row's name to every failure, which would otherwise point at the same lines for
      // all rows.
      SCOPED_TRACE(c.name);
      auto reply = server().soapCall("ObjectRetrievalWS", c.request);
      // Ends check at the first reply that is not 200, and the rows after it are then not run.
      // Objects that are not found still answer 200 and carry their failure in the status element,
      // so this line does not get in their way.
      ASSERT_EQ(reply.status, 200) << reply.body;
      expectFragments(reply.body, c.expected, c.absent);
    }
  }
};

// Shows that a reply holds what its selector asks for. Without a selector only the identity comes
// back. Attributes arrive by name or all together, assets by reference type, tables by type. A
// group can be narrowed: Logistics asked with EAN leaves Weight out. An asset selector may name an
// object: P-SPADE itself, the product showing the asset, still yields A-SPADE, while the asset
// A-RAKE, which the spade does not use, yields none. The type must fit too, so P-SPADE asked for
// as an Asset is not found, just like an unknown id.
TEST_F(ObjectRetrieval, ObjectDetailsFollowTheSelector) {
  // Each nested objectSelector goes one level down. From PG-2027 the outer one reaches the
  // publication PUB-SPRING and the inner one its sections. Only the inner one asks for default
  // templates: SEC-GARDEN shows TPL-PAGE, SEC-KITCHEN has a nil one. A node filter thins out the
  // children: under CL-GARDEN, Product keeps spade, rake and watering can, and Asset keeps none,
  // though the parent still answers. With refTypeID the selector follows references instead of
  // children, so the rake comes back as refObjects and no objectDetail appears. Price under EUR
  // has two values, 24.90 and 21.50.
  check({
      {"without selector only the identity", objectList(retriever("P-SPADE", "Product")),
       {"<value objectType=\"Product\"><status>OK</status>", "<contextID>EN</contextID><name>Spade</name>",
        "<objectID>P-SPADE</objectID>", "<workspaceID>Main</workspaceID>", "<defaultTemplate xsi:nil=\"true\"/>",
        "<userTypeID>Tool</userTypeID>"},
       {"<attributes", "<assets", "<tables", "<refObjects"}},
      {"the asked attribute under the asked qualifiers",
       objectList(retriever("P-SPADE", "Product",
                            selector("selector", "<attribSelectors termItem=\"0\" valueMode=\"1\"><attribID>Price</attribID>"
                                                 "<transformation>EUR</transformation></attribSelectors>"))),
       {"<attributes termItem=\"0\" valueMode=\"1\"><attribID>Price</attribID><attribValue>24.90</attribValue>"
        "<attribValue>21.50</attribValue><transformation>EUR</transformation></attributes>"},
       {"ProductName", "Description"}},
      {"every attribute, term values kept",
       objectList(retriever("P-SPADE", "Product",
                            selector("selector", "", "getAllAttr=\"true\" getAllAsset=\"false\" getDefaultTemplate=\"false\""))),
       {"<attribID>ProductName</attribID>", "<attribID>Description</attribID>", "<attribID>Price</attribID>",
        "<termValues number=\"1\"><value>green</value></termValues>"},
       {"<assets"}},
      {"assets by reference type, tables by type, a group",
       objectList(retriever("P-SPADE", "Product",
                            selector("selector", "<assetRefTypes><referenceType>Primary Image</referenceType></assetRefTypes>"
                                                 "<tableIDs>Specifications</tableIDs><attributeGroups>"
                                                 "<attributeGroupID>Logistics</attributeGroupID><attribSelectors>"
                                                 "<attribID>EAN</attribID></attribSelectors></attributeGroups>"))),
       {"<assets refObjectTypeID=\"Asset\" refObjectVersion=\"1\" editDate=\"01.12.26 09:30:00\" width=\"800\" "
        "height=\"600\"><name>spade.jpg</name><referenceType>Primary Image</referenceType>"
        "<refObjectID>A-SPADE</refObjectID><relativePath>images</relativePath></assets>",
        "<attributeGroupValues><attributeID>Logistics</attributeID><attributes><attribID>EAN</attribID>",
        "<tables><tableType>Specifications</tableType>", "<content>Hardened steel</content>"},
       {"<attribID>Weight</attribID>"}},
      {"an asset selector naming the product that shows it picks by reference type",
       objectList(retriever("P-SPADE", "Product",
                            selector("selector", "<assetRefTypes refObjectTypeID=\"Product\"><referenceType>Primary "
                                                 "Image</referenceType><refObjectID>P-SPADE</refObjectID></assetRefTypes>"))),
       {"<refObjectID>A-SPADE</refObjectID>"},
       {}},
      {"an asset selector naming another asset",
       objectList(retriever("P-SPADE", "Product",
                            selector("selector", "<assetRefTypes refObjectTypeID=\"Asset\"><referenceType>Primary "
                                                 "Image</referenceType><refObjectID>A-RAKE</refObjectID></assetRefTypes>"))),
       {"<objectID>P-SPADE</objectID>"},
       {"<assets"}},
      {"an asset reference type the object lacks",
       objectList(retriever("P-SPADE", "Product",
                            selector("selector", "<assetRefTypes><referenceType>Logo</referenceType></assetRefTypes>"))),
       {"<objectID>P-SPADE</objectID>"},
       {"<assets"}},
      {"children with their default templates",
       objectList(retriever("", "PublicationGroup",
                            selector("selector", selector("objectSelector", "<nodeFilterID/>",
                                                          "getAllAttr=\"false\" getAllAsset=\"false\" "
                                                          "getDefaultTemplate=\"true\"")))),
       {"<value objectType=\"PublicationGroup\"><status>OK</status><objectDetail objectType=\"PublicationGroup\">",
        "<name>Catalogues 2027</name><objectID>PG-2027</objectID>", "<name>Publications</name><objectID/>"},
       {"<nodeFilter>"}},
      {"grandchildren through nested selectors",
       objectList(retriever("PG-2027", "PublicationGroup",
                            selector("selector", selector("objectSelector", selector("objectSelector", "",
                                                                                     "getAllAttr=\"false\" getAllAsset=\"false\" getDefaultTemplate=\"true\""))))),
       {"<objectDetail objectType=\"Publication\"", "<objectDetail objectType=\"PublicationSection\">",
        "<objectID>SEC-GARDEN</objectID>", "<refObjectID>TPL-PAGE</refObjectID>", "<objectID>SEC-KITCHEN</objectID>",
        "<defaultTemplate xsi:nil=\"true\"/><userTypeID>Section</userTypeID></objectDetail>", "<objectID>PUB-SPRING</objectID>",
        "<objectID>PG-2027</objectID>"}},
      {"children under a node filter",
       objectList(retriever("CL-GARDEN", "Classification",
                            selector("selector", selector("objectSelector", "<nodeFilterID>Product</nodeFilterID>")))),
       {"<name>Spade</name><objectID>P-SPADE</objectID>", "<nodeFilter>Product</nodeFilter>", "<name>Rake</name>",
        "<name>Watering Can</name>"}},
      {"a node filter that keeps no child",
       objectList(retriever("CL-GARDEN", "Classification",
                            selector("selector", selector("objectSelector", "<nodeFilterID>Asset</nodeFilterID>")))),
       {"<objectID>CL-GARDEN</objectID>"},
       {"<objectDetail"}},
      {"referenced objects of a reference type",
       objectList(retriever("P-SPADE", "Product",
                            selector("selector", selector("objectSelector", "<refTypeID>Accessories</refTypeID>")))),
       {"<refObjects objectType=\"Product\"><status>OK</status>", "<objectID>P-RAKE</objectID>",
        "<refTypeID>Accessories</refTypeID></refObjects>"},
       {"<objectDetail"}},
      {"a planned page with its plan",
       objectList(retriever("PP-GARDEN-1", "Planned Page")),
       {"<pagePlan width=\"595.27599999999995\" height=\"841.88999999999999\" documentPageCount=\"1\"",
        "<cells l=\"36\" t=\"36\" r=\"297.60000000000002\" b=\"420\" mode=\"0\" cellId=\"C1\">"
        "<mounts isTemplate=\"false\"><objectID objectTypeID=\"Product\"><objectID>P-SPADE</objectID></objectID>",
        "<text>Garden tools for every season</text>", "<planVariants isDefault=\"true\"><name>Standard</name>"}},
      // The client files a reply under the version it names; one it did not
      // ask for would leave the asked values empty.
      {"an object read in the asked version says so",
       objectList(versionedRetriever("P-SPADE", "Product", "VER-STD")),
       {"<objectID>P-SPADE</objectID>", "<versionObjectID>VER-STD</versionObjectID>"}},
      {"a version object asked in none keeps its own",
       objectList(retriever("VER-DE", "Version")),
       {"<objectID>VER-DE</objectID>", "<versionObjectID>VER-DE</versionObjectID>"}},
      {"an object asked in no version names none",
       objectList(retriever("P-SPADE", "Product")),
       {"<objectID>P-SPADE</objectID>"},
       {"<versionObjectID>"}},
      {"several requests answer in order, unknown objects with a status",
       objectList(retriever("P-CAN", "Product") + retriever("NOPE", "Product") + retriever("P-SPADE", "Asset")),
       {"<objectID>P-CAN</objectID>", "<value objectType=\"Product\"><status>Object not found</status><objectID>NOPE</objectID>",
        "<value objectType=\"Asset\"><status>Object not found</status><objectID>P-SPADE</objectID>"}},
  });
}

// Covers the calls that find objects instead of reading them. The three helpers below build one
// request kind each, and a row supplies only what differs. They keep the element order and
// spelling in one place, which matters because the requests are plain text and no compiler checks
// them.
TEST_F(ObjectRetrieval, PathsSearchAndTypeAhead) {
  // Shared by paths and search only. The type-ahead request spells its element userDetail_1 with a
  // small u and therefore builds its own.
  const std::string upperUser = "<UserDetail_1>" + kCredentials + "</UserDetail_1>";
  // under is an optional pathsUnder element that keeps only paths leading through the named
  // object. It comes last in the retriever, after the display context.
  auto paths = [&](const std::string& id, const std::string& type, const std::string& under = {}) {
    return "<obj:getPathsToObject>" + upperUser + "<ObjectDetailRetriever_2 format=\"\" objectTypeID=\"" + type +
           "\"><contextID>EN</contextID><objectID>" + id + "</objectID><workspaceID>Main</workspaceID>"
           "<displayContextID/>" + under + "</ObjectDetailRetriever_2></obj:getPathsToObject>";
  };
  // The attributes carry case, paging and free-text settings, while the search text, types and
  // starting object are child elements in content.
  auto search = [&](const std::string& attributes, const std::string& content) {
    return "<obj:search>" + upperUser + "<SearchParameters_2 " + attributes + ">" + content +
           "</SearchParameters_2></obj:search>";
  };
  // Here context and workspace are attributes and not elements, and so is the search text. What
  // kinds of object to look among is a row of true and false flags in the same tag.
  auto typeAhead = [&](const std::string& attributes, const std::string& content = {}) {
    return "<obj:typeAheadSearch><userDetail_1>" + kCredentials + "</userDetail_1><typeAheadParams_2 " +
           "contextID=\"EN\" workspaceID=\"Main\" " + attributes + ">" + content +
           "</typeAheadParams_2></obj:typeAheadSearch>";
  };
  // Searching products for the letter a finds Spade, Rake and Watering Can. A resultCount of 0
  // sets no limit, and firstResult counts from 0, so 1 with a count of 1 returns Rake alone. With
  // case observed, spade matches spade.jpg but not Spade. Free text also looks into attribute
  // values, where brass leads to the watering can. Paths run from the top down to the object
  // through parents only: the spade refers to the rake, yet the rake has one path, by CL-GARDEN.
  // No path gives an empty result, not an error status. A type-ahead limit of 1 allows a single
  // match.
  check({
      {"the path of a planned page from the top", paths("PP-GARDEN-1", "Planned Page"),
       {"<value><status>OK</status><objects objectType=\"PublicationGroup\">", "<name>Publications</name>",
        "<objectID>PG-2027</objectID>", "<objectID>PUB-SPRING</objectID>", "<objectID>SEC-GARDEN</objectID>",
        "<objectID>PP-GARDEN-1</objectID>", "</objects></value></result>"}},
      {"a product has one path; references are no parents", paths("P-RAKE", "Product"),
       {"<objectID>CL-GARDEN</objectID>", "<objectID>P-RAKE</objectID>"},
       {"P-SPADE", "</value><value>"}},
      {"paths under an object that is not on them",
       paths("P-RAKE", "Product", "<pathsUnder objectTypeID=\"Publication\"><objectID>PUB-SPRING</objectID></pathsUnder>"),
       {"<obj:getPathsToObjectResponse><result></result>"}},
      {"an unknown object has no path", paths("NOPE", "Product"), {"<obj:getPathsToObjectResponse><result></result>"}},
      {"search by name, products only",
       search("caseSensitive=\"false\" firstResult=\"0\" resultCount=\"0\" searchFreeText=\"false\"",
              "<searchString>a</searchString><searchTypes>1</searchTypes>"),
       {"<status>OK</status>", "<name>Spade</name>", "<name>Rake</name>", "<name>Watering Can</name>"},
       {"Garden tools", "spade.jpg"}},
      {"search pages through the results",
       search("caseSensitive=\"false\" firstResult=\"1\" resultCount=\"1\" searchFreeText=\"false\"",
              "<searchString>A</searchString><searchTypes>1</searchTypes>"),
       {"<name>Rake</name>"},
       {"Spade", "Watering"}},
      {"case-sensitive search",
       search("caseSensitive=\"true\" firstResult=\"0\" resultCount=\"0\" searchFreeText=\"false\"",
              "<searchString>spade</searchString>"),
       {"<name>spade.jpg</name>"},
       {"<name>Spade</name>"}},
      {"free-text search in attribute values",
       search("caseSensitive=\"false\" firstResult=\"0\" resultCount=\"0\" searchFreeText=\"true\"",
              "<searchString>brass</searchString>"),
       {"<name>Watering Can</name>"}},
      {"search under a section",
       search("caseSensitive=\"false\" firstResult=\"0\" resultCount=\"0\" searchFreeText=\"false\"",
              "<searchString>page</searchString><searchUnder objectTypeID=\"PublicationSection\">"
              "<objectID>SEC-GARDEN</objectID></searchUnder>"),
       {"<name>Garden, page 1</name>", "<name>Garden, page 2</name>"},
       {"Page template"}},
      {"type-ahead among products, with the path",
       typeAhead("searchString=\"SPA\" resultLimit=\"10\" product=\"true\" asset=\"false\" classification=\"false\" "
                 "entity=\"false\" publishing=\"false\" attrGroup=\"false\" attribute=\"false\" reference=\"false\" "
                 "tableType=\"false\" commercial=\"false\""),
       {"<status>OK</status><matches><path objectTypeID=\"Classification\"><objectID>CL-GARDEN</objectID></path>"
        "<path objectTypeID=\"Product\"><objectID>P-SPADE</objectID></path><name>Spade</name><userType>Tool</userType>"
        "</matches>"},
       {"spade.jpg"}},
      {"type-ahead limited", typeAhead("searchString=\"a\" resultLimit=\"1\""), {"<matches>"}, {"</matches><matches>"}},
      {"node filters", "<obj:getNodeFilters>" + kUser + "</obj:getNodeFilters>",
       {"<status>OK</status><filterIDs>Product</filterIDs><filterIDs>Asset</filterIDs>"}},
  });
}

// Covers the calls made while pages are laid out: settings for mounting an object, mounting its
// tables, and whether planned pages still belong to a section or publication. Failures again come
// inside a 200 reply, as an action or state number.
TEST_F(ObjectRetrieval, MountTableMountAndPlanStates) {
  // Turns a comma-separated list of ids into a planList, so that a row can name its plans in one
  // short string.
  auto plans = [](const std::string& ids) {
    std::string list = "<planList>";
    // Pages are numbered by position from 1, and the replies repeat these numbers. That ties each
    // state to its plan even when the id is unknown.
    int page = 1;
    // The loop moves at itself. For PP-GARDEN-1,NOPE the comma is at 11, so the first id is
    // characters 0 to 10 and at becomes 12. No further comma is found, NOPE is taken to the end,
    // and at becomes the size. An empty string gives an empty list.
    for (std::size_t at = 0; at < ids.size();) {
      std::size_t comma = ids.find(',', at);
      // substr wants a length, hence comma minus at. npos takes the rest of the string.
      std::string id = ids.substr(at, comma == std::string::npos ? std::string::npos : comma - at);
      list += "<elements><pageNumber>" + std::to_string(page++) + "</pageNumber><planID>" + id + "</planID></elements>";
      // The last id has no comma behind it, and npos + 1 would wrap to 0 and start the list again.
      at = comma == std::string::npos ? ids.size() : comma + 1;
    }
    return list + "</planList>";
  };
  // A table mount that finds its table answers action 5 and returns the caller's state, here
  // step-1. For an unknown object it answers action 6 and puts the reason into state. A plan has
  // state 1 only below the object asked about: PP-GARDEN-2 gets 0 under SEC-KITCHEN but 1 under
  // the whole publication PUB-SPRING. CL-GARDEN is a classification outside that publication and
  // gets 0, as does the unknown NOPE. A plan that is found also has its path, made of the names
  // from the top down and joined by slashes.
  check({
      {"mount settings",
       "<obj:getMountSettings>" + kUser +
           "<mountRequest objectTypeID=\"Product\" pageNumber=\"1\" nthOnPage=\"1\" column=\"0\" nthInColumn=\"0\" "
           "nthInSection=\"1\"><versionID>VER-STD</versionID><objectID>P-SPADE</objectID><sectionID>SEC-GARDEN"
           "</sectionID></mountRequest></obj:getMountSettings>",
       {"<result pubTemplateSpreadForLeftPage=\"0\" pubTemplateSpreadForRightPage=\"1\" minPages=\"1\"",
        "<status>OK</status><value objectTypeID=\"Product\" mountOption=\"0\"", "<refObjectID>TPL-PRODUCT</refObjectID>",
        "<sectionRules><ruleName>startOnRightPage</ruleName>"}},
      {"table mount of a product table",
       "<obj:tableMount>" + kUser + "<objectDetail format=\"\" objectTypeID=\"Product\"><contextID>EN</contextID>"
           "<objectID>P-SPADE</objectID>" + selector("selector", "<tableIDs>Specifications</tableIDs>") +
           "<workspaceID>Main</workspaceID><displayContextID/></objectDetail><tableMounted frameWidth=\"300\" "
           "frameHeight=\"200\" pageColumnHeight=\"700\" mountedOnLeftPage=\"false\" nextMountIsLeftPage=\"true\">"
           "<colWidths>120</colWidths><state>step-1</state></tableMounted></obj:tableMount>",
       {"<result action=\"5\"><state>step-1</state><table><tableType>Specifications</tableType>"}},
      {"table mount of an unknown object",
       "<obj:tableMount>" + kUser + "<objectDetail format=\"\"><contextID/><objectID>NOPE</objectID><workspaceID/>"
           "<displayContextID/></objectDetail></obj:tableMount>",
       {"<result action=\"6\"><state>Object not found</state></result>"}},
      {"plan states of a section",
       "<obj:getPlanState>" + kUser + "<documentID>DOC-1</documentID><sectionID>SEC-GARDEN</sectionID>" +
           plans("PP-GARDEN-1,NOPE") + "</obj:getPlanState>",
       {"<status>OK</status><elements state=\"1\"><pageNumber>1</pageNumber><planID>PP-GARDEN-1</planID>"
        "<planPath>Publications/Catalogues 2027/Spring Catalogue 2027/Garden/Garden, page 1</planPath></elements>",
        "<elements state=\"0\"><pageNumber>2</pageNumber><planID>NOPE</planID></elements>"}},
      {"a plan of another section",
       "<obj:getPlanState>" + kUser + "<documentID/><sectionID>SEC-KITCHEN</sectionID>" + plans("PP-GARDEN-2") +
           "</obj:getPlanState>",
       {"<elements state=\"0\"><pageNumber>1</pageNumber><planID>PP-GARDEN-2</planID>"}},
      {"plans of a publication",
       "<obj:checkPlansForPublication>" + kUser + "<publicationID>PUB-SPRING</publicationID>" +
           plans("PP-GARDEN-2,CL-GARDEN") + "</obj:checkPlansForPublication>",
       {"<elements state=\"1\"><pageNumber>1</pageNumber><planID>PP-GARDEN-2</planID>",
        "<elements state=\"0\"><pageNumber>2</pageNumber><planID>CL-GARDEN</planID>"}},
  });
}

} // namespace
