/*
 * Checks how the attribute group service turns questions about attribute names, transformations,
 * groups and paths into server requests, and how it reads the replies. The service is a single
 * shared object that keeps names per context and workspace and keeps one table of transformations;
 * notifyChange() makes it ask again. Tests put a prepared reply in place with answer() before the
 * call that is to use it, then judge the result together with the request text and the number of
 * calls. Those counts are running totals within a test, so adding or moving a question shifts the
 * later ones.
 */
#include "CatalogueServiceFixture.h"

#include "inZOLTHostGlue.h"

namespace {

class AttributeGroupInterfaceTest : public CatalogueServiceFixture {
 protected:
  static dtpAttributeGroupInterface& service() { return dtpAttributeGroupInterface::getInstance(); }
  // Builds an attribute ID that carries a transformation. The term property tells what the ID
  // names: in the validity cases 0 stands for an attribute and 1 for a type.
  static dtpAttribID transformed(const std::wstring& id, const std::wstring& transformation, int termProperty = 0) {
    dtpAttribID attribute(id, 0, dtpDB_ID(transformation));
    attribute.setTermProperty(termProperty);
    return attribute;
  }
  static const dtpContextID& en() {
    // Static because a reference to it is returned.
    static const dtpContextID context(L"EN");
    return context;
  }
  static const dtpWorkspaceID& main() { return dtpDBInterface::getMainWorkspaceID(); }
  // The group tree as indented "id name" lines.
  static std::wstring outline(const dtpAttributeGroupDetail& group, const std::wstring& indent = L"") {
    std::wstring text = indent + group.groupID.getID() + L" " + group.name + L"\n";
    for (const auto& attribute : group.attributes) text += indent + L"  @" + attribute.attribID.getID() + L"\n";
    for (const auto& child : group.groups) text += outline(child, indent + L"  ");
    return text;
  }
};

}  // namespace

// Walks through one growing cache: found names, pseudo names, unknown IDs and records without a
// name, and finally a change notice that empties it.
TEST_F(AttributeGroupInterfaceTest, AttributeNamesAreCachedPerContextAndWorkspace) {
  EXPECT_EQ(service().getAttributeName(en(), main(), dtpAttribID(L"EAN")), L"EAN code");
  const std::string request = lastRequest("AttributeGroupWS");
  EXPECT_TRUE(contains(request, "<attrib:getAttributeDetails><userDetail_1><password>admin</password><userName>"
                                "admin</userName></userDetail_1><contextID_2>EN</contextID_2><workspaceID_3>Main"
                                "</workspaceID_3><attribIDArray_4><value>EAN</value></attribIDArray_4>"))
      << request;
  EXPECT_EQ(service().getAttributeName(en(), main(), dtpAttribID(L"EAN")), L"EAN code");
  EXPECT_EQ(calls("AttributeGroupWS"), 1u);
  service().getAttributeName(dtpContextID(L"DE"), main(), dtpAttribID(L"EAN"));
  service().getAttributeName(en(), dtpWorkspaceID(L"Draft"), dtpAttribID(L"EAN"));
  // The context and the workspace are both part of the key: the repeated question cost nothing,
  // the two variations one call each, so 1 + 2 = 3.
  EXPECT_EQ(calls("AttributeGroupWS"), 3u);

  // Pseudo attributes are named without asking; unknown ones by their ID, cached.
  EXPECT_EQ(service().getAttributeName(en(), main(), dtpAttribID::pseudoObjectName()),
            translateString("0xa7a00kinZOLTObjNamePseudoAttrKey"));
  answer("AttributeGroupWS", "<attrib:getAttributeDetailsResponse>", "");
  EXPECT_EQ(service().getAttributeName(en(), main(), dtpAttribID(L"Unknown")), L"Unknown");
  EXPECT_EQ(service().getAttributeName(en(), main(), dtpAttribID(L"Unknown")), L"Unknown");
  // Two questions for the unknown ID add one call, because its fallback name is kept as well.
  EXPECT_EQ(calls("AttributeGroupWS"), 4u);
  // A record the server did not find has no name: the ID stands, never an empty text.
  answer("AttributeGroupWS", "<attrib:getAttributeDetailsResponse>",
         "<attributeDetails><id>Specifications</id><status>Not found</status></attributeDetails>");
  EXPECT_EQ(service().getAttributeName(en(), main(), dtpAttribID(L"Specifications")), L"Specifications");
  answer("AttributeGroupWS", "<attrib:getAttributeDetailsResponse>",
         "<attributeDetails><id>Specs2</id><status>Not found</status></attributeDetails>");
  // Filling the cache ahead must treat a record without a name as the single question does, so the
  // reading below gives the ID and adds no call.
  service().cacheAttributeNames(en(), main(), {dtpAttribID(L"Specs2")});
  EXPECT_EQ(service().getAttributeName(en(), main(), dtpAttribID(L"Specs2")), L"Specs2");
  EXPECT_EQ(calls("AttributeGroupWS"), 6u);

  dtpDBInterface::getInstance().notifyChange();
  // After the notice even the name asked first is fetched again, which makes the seventh call.
  service().getAttributeName(en(), main(), dtpAttribID(L"EAN"));
  EXPECT_EQ(calls("AttributeGroupWS"), 7u);
}

// In the server edition a pseudo attribute is not named from the translated strings. The service
// asks, gets nothing back and falls back to the ID.
TEST_F(AttributeGroupInterfaceTest, ServerEditionAsksEvenForPseudoNames) {
  zhost::testing::setServerEdition(true);
  answer("AttributeGroupWS", "<attrib:getAttributeDetailsResponse>", "");
  EXPECT_EQ(service().getAttributeName(en(), main(), dtpAttribID::pseudoObjectName()), L"vemra.pseudoObjectName");
  // The pseudo ID is left out of the request.
  EXPECT_TRUE(contains(lastRequest("AttributeGroupWS"), "<attribIDArray_4></attribIDArray_4>") ||
              contains(lastRequest("AttributeGroupWS"), "<attribIDArray_4/>"))
      << lastRequest("AttributeGroupWS");
  // The edition is a global setting, so it is put back for later tests. The checks above are
  // EXPECTs, which let the test run on to this line after a failure.
  zhost::testing::setServerEdition(false);
}

// Fills the cache for several IDs in one go, then shows that reading the names, and filling it
// again, asks nothing more.
TEST_F(AttributeGroupInterfaceTest, CacheAttributeNamesAsksOnceForWhatIsMissing) {
  // One of each kind: an attribute with a record, a reference type, an ID that nobody knows and a
  // pseudo attribute, which must stay out of the request.
  const std::set<dtpAttribID> attributes = {dtpAttribID(L"Weight"), dtpAttribID(L"Primary Image"),
                                            dtpAttribID(L"Gone"), dtpAttribID::pseudoKeyletter()};
  // The stand-in names every ID it is asked for; this reply leaves two out.
  answer("AttributeGroupWS", "<attrib:getAttributeDetailsResponse>",
         "<attributeDetails><id>Weight</id><name>Weight (kg)</name></attributeDetails>");
  service().cacheAttributeNames(en(), main(), attributes);
  EXPECT_EQ(calls("AttributeGroupWS"), 1u);
  // IDs the attribute reply left out are looked up as reference types, which is where "Primary
  // image" comes from.
  EXPECT_EQ(calls("ReferenceTypeWS"), 1u);
  EXPECT_FALSE(contains(lastRequest("AttributeGroupWS"), "pseudo"));
  EXPECT_EQ(service().getAttributeName(en(), main(), dtpAttribID(L"Weight")), L"Weight (kg)");
  EXPECT_EQ(service().getAttributeName(en(), main(), dtpAttribID(L"Primary Image")), L"Primary image");
  EXPECT_EQ(service().getAttributeName(en(), main(), dtpAttribID(L"Gone")), L"Gone");
  service().cacheAttributeNames(en(), main(), attributes);
  // Gone was found by neither service but is cached under its own ID; otherwise this second
  // filling would ask for it again.
  EXPECT_EQ(calls("AttributeGroupWS"), 1u);

  // A record names its own ID: an asked ID with more parts keeps its ID text.
  const dtpAttribID priced(L"EAN", 2, dtpDB_ID());
  service().cacheAttributeNames(en(), main(), {priced});
  EXPECT_EQ(service().getAttributeName(en(), main(), priced), L"EAN");
  EXPECT_EQ(service().getAttributeName(en(), main(), dtpAttribID(L"EAN")), L"EAN code");
  // One request serves both readings: the record's name went to the plain EAN, and the asked ID
  // with the extra part was kept under its text.
  EXPECT_EQ(calls("AttributeGroupWS"), 2u);
}

// An attribute without a transformation is valid as it is. With one, the transformation must exist
// under that ID and must apply to the ID as the right kind, attribute or type.
TEST_F(AttributeGroupInterfaceTest, TransformationValidity) {
  struct Case {
    const char* name;
    dtpAttribID attribute;
    bool valid;
  } cases[] = {
      {"no transformation", dtpAttribID(L"Price"), true},
      {"named attribute", transformed(L"Price", L"EUR"), true},
      {"other attribute", transformed(L"Description", L"EUR"), false},
      {"second of two attributes", transformed(L"Description", L"UPPER"), true},
      {"type, not attribute", transformed(L"Primary Image", L"THUMB", 1), true},
      {"attribute of a type's name", transformed(L"Primary Image", L"THUMB"), false},
      {"applies to everything", transformed(L"Weight", L"ROUND", 2), true},
      {"appliesTo without typeIsAttr names an attribute", transformed(L"Length", L"MM"), true},
      {"... and no type", transformed(L"Length", L"MM", 1), false},
      {"unknown transformation", transformed(L"Price", L"NONE"), false},
      {"transformation named by its name", transformed(L"Price", L"Price in EUR"), false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(service().isTransformValid(en(), main(), c.attribute), c.valid);
  }
  EXPECT_EQ(calls("AttributeGroupWS"), 1u) << "the table is loaded once";
  // The notice drops the table as well as the names, so the next question loads it a second time.
  dtpDBInterface::getInstance().notifyChange();
  EXPECT_TRUE(service().isTransformValid(en(), main(), transformed(L"Price", L"EUR")));
  EXPECT_EQ(calls("AttributeGroupWS"), 2u);
}

// Separates a table that could not be loaded, which must be tried again, from one that loaded
// empty, which must be kept.
TEST_F(AttributeGroupInterfaceTest, TransformationTableLoadFailuresAndEmptyReplies) {
  connectUnusable();
  EXPECT_TRUE(service().isTransformValid(en(), main(), dtpAttribID(L"Price")));
  // Without a usable connection the answer is no and nothing is sent, while an ID without a
  // transformation needs no table at all.
  EXPECT_FALSE(service().isTransformValid(en(), main(), transformed(L"Price", L"EUR")));
  EXPECT_EQ(calls("AttributeGroupWS"), 0u);

  connectAsAdmin();
  server->failWithFault("/IntegrationAPI/AttributeGroupWS", "SOAP-ENV:Client", "no table");
  EXPECT_FALSE(service().isTransformValid(en(), main(), transformed(L"Price", L"EUR")));
  // The fault shows up once as an alert and in the log, and the caller simply gets false.
  EXPECT_EQ(alertTexts().size(), 1u);
  EXPECT_TRUE(contains(logText(), "isTransformValid")) << logText();
  // Nothing was kept: the next question loads again.
  EXPECT_TRUE(service().isTransformValid(en(), main(), transformed(L"Price", L"EUR")));
  // The failed load and the repeated one; the fault applied to the first request alone.
  EXPECT_EQ(calls("AttributeGroupWS"), 2u);

  // A table without transformations is loaded once; then nothing is valid.
  dtpDBInterface::getInstance().notifyChange();
  answer("AttributeGroupWS", "<attrib:getAllTransformationsResponse>", "<status>OK</status>");
  EXPECT_FALSE(service().isTransformValid(en(), main(), transformed(L"Price", L"EUR")));
  EXPECT_FALSE(service().isTransformValid(en(), main(), transformed(L"Price", L"ROUND")));
  // Two questions but one further load, 2 + 1 = 3: an empty table counts as loaded.
  EXPECT_EQ(calls("AttributeGroupWS"), 3u);
}

// Reads a group with its content, the top level, the two kinds of path and the attributes of a
// reference type, checking the request next to the result.
TEST_F(AttributeGroupInterfaceTest, GroupsPathsAndReferenceAttributes) {
  dtpAttributeGroupDetail group = service().getAttributeGroupDetail(dtpDB_ID(L"Logistics"), en(), main(), true);
  EXPECT_EQ(group.status, L"OK");
  EXPECT_EQ(outline(group), L"Logistics Logistics\n  @Weight\n  @EAN\n");
  EXPECT_TRUE(contains(lastRequest("AttributeGroupWS"),
                       "<groupID_2>Logistics</groupID_2><contextID_3>EN</contextID_3><workspaceID_4>Main"
                       "</workspaceID_4><recurse_5>true</recurse_5>"));
  // An empty group ID asks for the root. Without recursion its children come back by name, without
  // their attributes.
  group = service().getAttributeGroupDetail(dtpDB_ID(), en(), main(), false);
  EXPECT_EQ(outline(group), L" Attributes\n  Marketing Marketing\n  Logistics Logistics\n  Sales Sales\n");

  EXPECT_EQ(outline(service().getPath(L"EAN", false, en(), main())), L" Attributes\n  Logistics Logistics\n    @EAN\n");
  EXPECT_TRUE(contains(lastRequest("AttributeGroupWS"), "<attrib:getPathToAttribute>"));
  // The flag says that the ID names a group; it selects a different server call from the one for
  // attributes.
  EXPECT_EQ(outline(service().getPath(L"Sales", true, en(), main())), L" Attributes\n  Sales Sales\n");
  EXPECT_TRUE(contains(lastRequest("AttributeGroupWS"), "<attrib:getPathToAttributeGroup>"));

  const auto attributes = service().getReferenceAttributes(en(), main(), dtpDB_ID(L"Accessories"));
  ASSERT_EQ(attributes.size(), 1u);
  EXPECT_EQ(attributes[0].toString(), L"dtpAttributeDetail(Quantity, Quantity)");
  EXPECT_TRUE(attributes[0].status.empty()) << "an attribute's status is not read";
  EXPECT_TRUE(contains(lastRequest("AttributeGroupWS"), "<refTypeID_4>Accessories</refTypeID_4>"));
}

// Covers replies of unusual shape: nil elements, groups without an ID, an ID placed after the
// children, and nesting beyond the limit.
TEST_F(AttributeGroupInterfaceTest, GroupRepliesNilChildrenAndNesting) {
  answer("AttributeGroupWS", "<attrib:getAttributeGroupResponse>",
         "<attributeGroups xsi:nil=\"true\"/><attributeGroups><id>B</id><attributeGroups><attributeGroups>"
         "<id>D</id></attributeGroups></attributeGroups></attributeGroups><attributeDetails xsi:nil=\"true\"/>"
         "<attributeDetails><id>X</id></attributeDetails><id>A</id><status>odd</status>");
  dtpAttributeGroupDetail group = service().getAttributeGroupDetail(dtpDB_ID(L"A"), en(), main(), true);
  EXPECT_EQ(group.status, L"odd");
  // A nil group stays as an empty child, but a nil attribute is left out, so @X is the sole
  // attribute. The group between B and D has no ID and still takes up a level.
  EXPECT_EQ(outline(group), L"A \n  @X\n   \n  B \n     \n      D \n");

  std::string deep = "<id>leaf</id>";
  // 300 levels exceed the limit of 256. The reply is then discarded as a whole: even the ID at its
  // top level does not reach the result.
  for (int i = 0; i < 300; ++i) deep = "<attributeGroups>" + deep + "</attributeGroups>";
  answer("AttributeGroupWS", "<attrib:getPathToAttributeResponse>", deep + "<id>top</id>");
  group = service().getPath(L"leaf", false, en(), main());
  EXPECT_TRUE(group.groups.empty());
  EXPECT_TRUE(group.groupID.isEmpty());
  ASSERT_EQ(alertTexts().size(), 1u);
  EXPECT_TRUE(contains(alertTexts()[0], "nested deeper than 256 levels")) << alertTexts()[0];
}

// Lists transformations for an attribute and for a type, then checks how nil entries and the
// reply's status affect the list.
TEST_F(AttributeGroupInterfaceTest, TransformationsOfAnAttributeOrType) {
  auto names = [](const std::vector<dtpTransformation>& list) {
    std::wstring text;
    for (const auto& t : list) text += t.status + L":" + t.toString();
    return text;
  };
  EXPECT_EQ(names(service().getTransformations(en(), main(), L"Price", true)),
            L"OK:Transformation EUR, Price in EUR\nOK:Transformation ROUND, Rounded\n");
  EXPECT_TRUE(contains(lastRequest("AttributeGroupWS"), "<typeID_4>Price</typeID_4><typeIsAttrib>true</typeIsAttrib>"));
  // The 18 characters are 13 of the name, a null and 4 more; the request must end the ID at the
  // null.
  service().getTransformations(en(), main(), std::wstring(L"Primary Image\0tail", 18), false);
  EXPECT_TRUE(contains(lastRequest("AttributeGroupWS"),
                       "<typeID_4>Primary Image</typeID_4><typeIsAttrib>false</typeIsAttrib>"))
      << lastRequest("AttributeGroupWS");

  answer("AttributeGroupWS", "<attrib:getTransformationsResponse>",
         "<status>OK</status><Transforms xsi:nil=\"true\"/><Transforms><id>T</id><name>t</name></Transforms>");
  // The status stands once in the reply and is passed on to the entry that was read. The nil entry
  // keeps its place in the list, with no status and no text.
  EXPECT_EQ(names(service().getTransformations(en(), main(), L"X", true)),
            L":Transformation , \nOK:Transformation T, t\n");
  answer("AttributeGroupWS", "<attrib:getTransformationsResponse>",
         "<status>ok</status><Transforms><id>T</id><name>t</name></Transforms>");
  // The status is compared with its case: "ok" is not "OK", so the list comes back empty, and
  // without an alert.
  EXPECT_TRUE(service().getTransformations(en(), main(), L"X", true).empty());
  EXPECT_TRUE(alertTexts().empty());
}

// Both IDs are pseudo attributes and are taken out of the request, which is still sent with an
// empty array.
TEST_F(AttributeGroupInterfaceTest, AttributeListRequestLeavesOutTheObjectPseudoIDs) {
  const auto list = service().getAttributeList(en(), main(), {dtpAttribID::pseudoObjectID(), dtpAttribID::pseudoObjectName()});
  EXPECT_TRUE(list.empty());
  EXPECT_EQ(calls("AttributeGroupWS"), 1u) << "asked even with nothing left to ask";
  const std::string request = lastRequest("AttributeGroupWS");
  EXPECT_TRUE(contains(request, "<attribIDArray_4></attribIDArray_4>") || contains(request, "<attribIDArray_4/>"))
      << request;
}
