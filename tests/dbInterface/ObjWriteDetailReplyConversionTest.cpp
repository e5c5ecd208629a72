// Write replies read back into the program's records.
#include <gtest/gtest.h>

#include <string>

#include "ObjWriteDetailReplyConversion.h"
#include "ObjectWriteWSBinding.h"
#include "SoapWire.h"

namespace {

// Reads the reply element content as the answer of a write call and converts it
// while the call context still holds it.
dtpObjectWriteDetail converted(const std::string& replyContent) {
  // The reply that write() reads belongs to this binding's context, so the binding has to live
  // until the conversion has returned its record by value.
  ObjectWriteWSBinding binding;
  // Texts travel as UTF-8, as every call of the service sets up.
  soap_set_mode(binding.soap, SOAP_C_UTFSTRING);
  SoapWire wire(binding.soap);
  // The answer is put in place before the call, because write() sends and reads within the same
  // call.
  wire.reply(SoapWire::envelope("<objw:writeResponse>" + replyContent + "</objw:writeResponse>"));
  objw__ObjectWriteDetail* reply = nullptr;
  // No credentials and no record are passed: only the reading of the reply matters here.
  int status = binding.write(nullptr, nullptr, reply);
  EXPECT_EQ(status, SOAP_OK);
  // After a failed call the converter gets null and gives an empty record, so the calling test
  // fails at its own checks instead of following a pointer that was not filled.
  return ObjWriteDetailReplyConversion::convert(status == SOAP_OK ? reply : nullptr);
}

}  // namespace

// Nearly every field has a value of its own, so a mix-up of two fields would show. The three
// attributes cover a positive result, a missing one and a negative one.
TEST(ObjWriteDetailReplyConversionTest, WriteReplyGivesStatusObjectAndPerAttributeResults) {
  dtpObjectWriteDetail detail = converted(
      "<result beforePageInternalID=\"p-3\" canWriteInheritedAttribute=\"true\">"
      "<attributes result=\"3\"><attribID>Status</attribID><referenceID>REF-9</referenceID>"
      "<attribValue>ready</attribValue><attribValue/><attribValue>Gr\xC3\xBC\xC3\x9F" "e</attribValue></attributes>"
      "<attributes><attribID>Price</attribID><referenceID/></attributes>"
      "<attributes result=\"-2\"><attribID>Color</attribID></attributes>"
      "<contextID>DE</contextID><objectID>DOC-7</objectID><objectType>DTPDocument</objectType>"
      "<name>Katalog</name><parentObjectID>PUB-1</parentObjectID><parentObjectType>Publication</parentObjectType>"
      "<workspaceID>Main</workspaceID><filePath>/documents/1/Katalog</filePath>"
      "<renameExisting>true</renameExisting><status>OK</status><currentRevision>13</currentRevision>"
      "<AdditionalWrites><attributes><attribID>X</attribID></attributes>"
      "<objectRef objectTypeID=\"Product\"><objectID>P-1</objectID></objectRef></AdditionalWrites>"
      "</result>");
  EXPECT_EQ(detail.status, L"OK");
  EXPECT_EQ(detail.contextID.getID(), L"DE");
  EXPECT_EQ(detail.workspaceID.getID(), L"Main");
  EXPECT_EQ(detail.objectRef, dtpZOLTObjectRef(L"DOC-7", L"DTPDocument"));
  EXPECT_EQ(detail.parentRef, dtpZOLTObjectRef(L"PUB-1", L"Publication"));
  EXPECT_EQ(detail.name, L"Katalog");
  EXPECT_TRUE(detail.renameExisting);

  // The size is asserted, not just expected, because the lines below index into the list.
  ASSERT_EQ(detail.attributes.size(), 3u);
  const auto& status = detail.attributes[0];
  EXPECT_EQ(status.result, 3);
  EXPECT_EQ(status.attribID.getID(), L"Status");
  EXPECT_EQ(status.attribID.getAttributeRefID().getID(), L"REF-9");
  // The empty element in the middle has to stay as an empty text, or the third value would move to
  // second place. The UTF-8 bytes C3 BC and C3 9F arrive as the single characters U+00FC and
  // U+00DF.
  EXPECT_EQ(status.values, (std::vector<std::wstring>{L"ready", L"", L"Gr\u00FC\u00DFe"}));
  // Without a result attribute the result is 0; the ID is the text alone.
  EXPECT_EQ(detail.attributes[1].result, 0);
  // The reply has an empty referenceID for this attribute; the ID must still compare equal to one
  // made from the text alone.
  EXPECT_EQ(detail.attributes[1].attribID.compareTo(dtpAttribID(L"Price")), 0);
  // No attribValue element at all gives an empty list, unlike the empty element above, which gives
  // one empty text.
  EXPECT_TRUE(detail.attributes[1].values.empty());
  EXPECT_EQ(detail.attributes[2].result, -2);

  // What a write reply carries only as an echo is not read back.
  EXPECT_TRUE(detail.currentRevision.empty());
  // The reply above does contain an AdditionalWrites element, revision 13, the page ID "p-3" and a
  // flag set to true, so empty values here show that they were passed over, not that they were
  // absent.
  EXPECT_TRUE(detail.additionalWrites.empty());
  EXPECT_TRUE(detail.beforePageInternalID.empty());
  EXPECT_FALSE(detail.canWriteInheritedAttribute);
  EXPECT_TRUE(detail.documentData.empty());
}

// The result element is named differently here than in the test above, and both are expected to be
// read the same way.
TEST(ObjWriteDetailReplyConversionTest, PagesComeBackWithContentAndPlacedItemsOnly) {
  dtpObjectWriteDetail detail = converted(
      "<r><pages><attributes result=\"1\"><attribID>PageNo</attribID><attribValue>4</attribValue></attributes>"
      "<content>SlBH/w==</content>"
      "<placedItems><item objectTypeID=\"Product\"><objectID>P-100</objectID></item>"
      "<autopageSections nthInSection=\"2\"><sectionID>S1</sectionID></autopageSections>"
      "<autopageSections nthInSection=\"-1\"><sectionID>S2</sectionID></autopageSections></placedItems>"
      "<placedItems><item xsi:nil=\"true\"/></placedItems>"
      "<versionObjectID>VER-DE</versionObjectID><plannedPageObjectID>PP-4</plannedPageObjectID>"
      "<noteSettings l=\"1\" t=\"2\" r=\"3\" b=\"4\" noteID=\"N\"><newText>x</newText></noteSettings>"
      "</pages><pages/></r>");
  ASSERT_EQ(detail.pages.size(), 2u);
  const auto& page = detail.pages[0];
  ASSERT_EQ(page.attributes.size(), 1u);
  EXPECT_EQ(page.attributes[0].result, 1);
  EXPECT_EQ(page.attributes[0].values, std::vector<std::wstring>{L"4"});
  // "SlBH" decodes to the three bytes J, P, G, and "/w==" to the single byte 0xFF, so this also
  // covers padding and a byte that is not text.
  EXPECT_EQ(page.content, (std::vector<unsigned char>{'J', 'P', 'G', 0xFF}));
  ASSERT_EQ(page.placedItems.size(), 2u);
  EXPECT_EQ(page.placedItems[0].item, dtpZOLTObjectRef(L"P-100", L"Product"));
  ASSERT_EQ(page.placedItems[0].autopageSections.size(), 2u);
  EXPECT_EQ(page.placedItems[0].autopageSections[0].sectionID, L"S1");
  // One section has a positive number and the other a negative one, so the sign must survive and
  // the order must hold.
  EXPECT_EQ(page.placedItems[0].autopageSections[0].nthInSection, 2);
  EXPECT_EQ(page.placedItems[0].autopageSections[1].sectionID, L"S2");
  EXPECT_EQ(page.placedItems[0].autopageSections[1].nthInSection, -1);
  // An absent item keeps its place as an empty reference.
  EXPECT_TRUE(page.placedItems[1].item.objectID.empty());
  EXPECT_TRUE(page.placedItems[1].item.objectTypeID.empty());
  // The reply gives this page a version ID, a planned page ID and a note, yet none of them may
  // reach the record.
  EXPECT_TRUE(page.versionObjectID.empty());
  EXPECT_TRUE(page.plannedPageObjectID.empty());
  EXPECT_TRUE(page.noteSettings.empty());
  // The empty pages element still counts as a page, which is why two are expected above.
  EXPECT_TRUE(detail.pages[1].content.empty());
  EXPECT_TRUE(detail.pages[1].placedItems.empty());
}

// Goes through three kinds of absence in turn: elements missing from a reply, no reply at all, and
// null entries inside the lists of a reply.
TEST(ObjWriteDetailReplyConversionTest, AbsentPartsGiveEmptyRecords) {
  // A reply without status, objectID or parents.
  dtpObjectWriteDetail sparse = converted("<r><objectType>Product</objectType><name>n</name></r>");
  EXPECT_EQ(sparse.status, L"");
  EXPECT_TRUE(sparse.objectRef.objectID.empty());
  // The type is read on its own, so it arrives even though the object ID is missing.
  EXPECT_EQ(sparse.objectRef.objectTypeID, L"Product");
  EXPECT_TRUE(sparse.parentRef.objectID.empty() && sparse.parentRef.objectTypeID.empty());
  EXPECT_FALSE(sparse.renameExisting);

  dtpObjectWriteDetail none = ObjWriteDetailReplyConversion::convert(nullptr);
  EXPECT_EQ(none.status, L"");
  EXPECT_TRUE(none.attributes.empty() && none.pages.empty());

  // Nil list entries convert to empty records and keep the list's length and order.
  objw__ObjectWriteDetail reply;
  // These objects are built by hand on the stack and linked by plain pointers, so they all have to
  // live until convert() has returned.
  objw__AttributeWriteValue value;
  value.attribID = "B";
  reply.attributes = {nullptr, &value};
  objw__PageDetail page;
  objw__PlacedItem placed;
  objw__AutopageSection section;
  section.sectionID = "S";
  placed.autopageSections = {nullptr, &section};
  page.placedItems = {nullptr, &placed};
  page.attributes = {nullptr};
  reply.pages = {nullptr, &page};
  dtpObjectWriteDetail detail = ObjWriteDetailReplyConversion::convert(&reply);
  ASSERT_EQ(detail.attributes.size(), 2u);
  // The null entry stands before the real one on purpose: a converter that skipped nulls would
  // move "B" to index 0 and fail here.
  EXPECT_TRUE(detail.attributes[0].attribID.getID().empty());
  EXPECT_EQ(detail.attributes[1].attribID.getID(), L"B");
  ASSERT_EQ(detail.pages.size(), 2u);
  // A null page becomes a page with empty lists, while the real page after it keeps its contents.
  EXPECT_TRUE(detail.pages[0].placedItems.empty());
  ASSERT_EQ(detail.pages[1].attributes.size(), 1u);
  ASSERT_EQ(detail.pages[1].placedItems.size(), 2u);
  ASSERT_EQ(detail.pages[1].placedItems[1].autopageSections.size(), 2u);
  // The same rule two levels further down: the null section stays at index 0 and "S" at index 1.
  EXPECT_TRUE(detail.pages[1].placedItems[1].autopageSections[0].sectionID.empty());
  EXPECT_EQ(detail.pages[1].placedItems[1].autopageSections[1].sectionID, L"S");
}
