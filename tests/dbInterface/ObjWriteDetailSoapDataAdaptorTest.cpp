// The write request as it goes on the wire, built from the program's record.
#include <gtest/gtest.h>

#include <string>

#include "ObjWriteDetailSoapDataAdaptor.h"
#include "ObjectWriteWSBinding.h"
#include "SoapWire.h"
#include "WriteDetailSample.h"

namespace {

// The body of the write call that sends the record, credentials left out.
std::string writtenRequest(const dtpObjectWriteDetail& detail) {
  // Declared before the wire and the adaptor, so the context they work with is destroyed last.
  ObjectWriteWSBinding binding;
  // Texts travel as UTF-8, as every call of the service sets up.
  soap_set_mode(binding.soap, SOAP_C_UTFSTRING);
  SoapWire wire(binding.soap);
  objw__UserDetail user;
  // Sets the credentials to their defaults, so the element goes out empty and the expected texts
  // need no user data.
  user.soap_default(binding.soap);
  // The adaptor has to stay in scope until write() is done, because the request data is reached
  // through it.
  ObjWriteDetailSoapDataAdaptor adaptor(&detail);
  adaptor.convert();
  objw__ObjectWriteDetail* reply = nullptr;
  // No reply was put on the wire and the returned status is not looked at; only the text that was
  // sent counts.
  binding.write(&user, adaptor.soapData, reply);
  return wire.lastBody();
}

// The ObjectDetail_2 part of the request.
std::string writtenDetail(const dtpObjectWriteDetail& detail) {
  std::string body = writtenRequest(detail);
  // Searched without the closing bracket, because attributes follow the element name.
  auto begin = body.find("<ObjectDetail_2");
  auto end = body.find("</ObjectDetail_2>");
  // If either tag is missing the whole body is returned, so the failed comparison shows what was
  // really sent.
  if (begin == std::string::npos || end == std::string::npos) return body;
  // 17 is the length of "</ObjectDetail_2>", so the part returned includes its end tag.
  return body.substr(begin, end + 17 - begin);
}

// The starting point for the table of cases below: it has no parent, attributes, pages or further
// objects, so whatever a case adds stands out in the expected text.
dtpObjectWriteDetail minimalDetail() {
  dtpObjectWriteDetail detail;
  detail.workspaceID = dtpWorkspaceID(L"Main");
  detail.contextID = dtpContextID(L"DE");
  detail.objectRef = dtpZOLTObjectRef(L"P-1", L"Product");
  detail.name = L"Shirt";
  detail.currentRevision = L"1";
  return detail;
}

}  // namespace

// Compares the complete request as one text, so the order of elements and attributes is checked
// along with the values. An empty reference still goes as an empty referenceID element, an empty
// page as an empty pages element, and a note without text has no newText.
TEST(ObjWriteDetailSoapDataAdaptorTest, DocumentSaveRequestOnTheWire) {
  const dtpObjectWriteDetail detail = sampleWriteDetail();
  // Kept as a std::string because the neighbouring literals are joined by the compiler first, and
  // the + on either side then needs a string operand.
  const std::string headline =
      "<attributes><attribID>Headline</attribID><referenceID/><attribValue>New</attribValue></attributes>";
  EXPECT_EQ(writtenRequest(detail),
            SoapWire::request(
                "<objw:write><UserDetail_1></UserDetail_1>"
                "<ObjectDetail_2 beforePageInternalID=\"p-3\" canWriteInheritedAttribute=\"true\">"
                "<attributes><attribID>Status</attribID><referenceID>REF-9</referenceID>"
                "<attribValue>ready</attribValue><attribValue>checked</attribValue></attributes>"
                "<attributes><attribID>Price</attribID><referenceID/></attributes>"
                "<pages>"
                "<attributes><attribID>PageNo</attribID><referenceID/><attribValue>4</attribValue></attributes>"
                "<content>SlBH/w==</content>"
                "<placedItems><item objectTypeID=\"Product\"><objectID>P-100</objectID></item>"
                "<autopageSections nthInSection=\"2\"><sectionID>S1</sectionID></autopageSections>"
                "<autopageSections nthInSection=\"-1\"><sectionID>S2</sectionID></autopageSections></placedItems>"
                "<placedItems><item objectTypeID=\"Asset\"><objectID>A-5</objectID></item></placedItems>"
                "<versionObjectID>VER-DE</versionObjectID><plannedPageObjectID>PP-4</plannedPageObjectID>"
                "<noteSettings l=\"1.5\" t=\"2\" r=\"100\" b=\"20.25\" status=\"true\" noteID=\"N-1\">"
                "<newText>Bitte k\xC3\xBCrzen</newText></noteSettings>"
                "<noteSettings l=\"0\" t=\"0\" r=\"10\" b=\"10\" status=\"false\" noteID=\"N-2\"></noteSettings>"
                "</pages><pages></pages>"
                "<contextID>DE</contextID><objectID>DOC-7</objectID><objectType>DTPDocument</objectType>"
                "<name>Katalog Gr\xC3\xBC\xC3\x9F" "e</name>"
                "<parentObjectID>PUB-1</parentObjectID><parentObjectType>Publication</parentObjectType>"
                "<workspaceID>Main</workspaceID><renameExisting>true</renameExisting>"
                "<currentRevision>12</currentRevision>"
                "<AdditionalWrites>" +
                headline +
                "<objectRef objectTypeID=\"Product\"><objectID>P-100</objectID></objectRef></AdditionalWrites>"
                "</ObjectDetail_2></objw:write>"));
}

TEST(ObjWriteDetailSoapDataAdaptorTest, WhatIsLeftOutAndWhatIsAlwaysSent) {
  // Each case names one change to the minimal record and the full text expected after it. The
  // change is a plain function pointer, so its lambda cannot capture anything. The first case
  // changes nothing and shows what goes even when empty or false: both attributes of the element
  // and renameExisting.
  struct Case {
    const char* name;
    void (*change)(dtpObjectWriteDetail&);
    std::string expected;  // the whole ObjectDetail_2 part
  } cases[] = {
      {"minimal record", [](dtpObjectWriteDetail&) {},
       "<ObjectDetail_2 beforePageInternalID=\"\" canWriteInheritedAttribute=\"false\">"
       "<contextID>DE</contextID><objectID>P-1</objectID><objectType>Product</objectType><name>Shirt</name>"
       "<workspaceID>Main</workspaceID><renameExisting>false</renameExisting>"
       "<currentRevision>1</currentRevision></ObjectDetail_2>"},
      {"new object: no objectID, the type still goes",
       [](dtpObjectWriteDetail& d) { d.objectRef.objectID.clear(); },
       "<ObjectDetail_2 beforePageInternalID=\"\" canWriteInheritedAttribute=\"false\">"
       "<contextID>DE</contextID><objectType>Product</objectType><name>Shirt</name>"
       "<workspaceID>Main</workspaceID><renameExisting>false</renameExisting>"
       "<currentRevision>1</currentRevision></ObjectDetail_2>"},
      {"parent without type: neither parent element",
       [](dtpObjectWriteDetail& d) { d.parentRef = dtpZOLTObjectRef(L"PUB-1", L""); },
       "<ObjectDetail_2 beforePageInternalID=\"\" canWriteInheritedAttribute=\"false\">"
       "<contextID>DE</contextID><objectID>P-1</objectID><objectType>Product</objectType><name>Shirt</name>"
       "<workspaceID>Main</workspaceID><renameExisting>false</renameExisting>"
       "<currentRevision>1</currentRevision></ObjectDetail_2>"},
      {"reply fields of the record are never sent",
       [](dtpObjectWriteDetail& d) {
         // Neither this status nor the attribute's result of 3 appears in the expected text,
         // although the attribute itself goes with its ID and value.
         d.status = L"OK";
         d.attributes.push_back({dtpAttribID(L"Color"), {L"red"}, 3});
       },
       "<ObjectDetail_2 beforePageInternalID=\"\" canWriteInheritedAttribute=\"false\">"
       "<attributes><attribID>Color</attribID><referenceID/><attribValue>red</attribValue></attributes>"
       "<contextID>DE</contextID><objectID>P-1</objectID><objectType>Product</objectType><name>Shirt</name>"
       "<workspaceID>Main</workspaceID><renameExisting>false</renameExisting>"
       "<currentRevision>1</currentRevision></ObjectDetail_2>"},
      {"three bytes of page content give four base64 characters; empty texts are left out",
       [](dtpObjectWriteDetail& d) {
         dtpObjectWriteDetail::PageDetail page;
         // Three bytes are 24 bits, which make exactly four base64 characters of six bits each,
         // "YWJj", so no padding follows.
         page.content = {'a', 'b', 'c'};
         // The values are left, top, right and bottom, then the note ID, the status and the text.
         // The empty text gives no newText element, but the note itself still goes, with its
         // negative position.
         page.noteSettings.push_back({-1, 0, 0, 0, L"N", false, L""});
         d.pages.push_back(page);
       },
       "<ObjectDetail_2 beforePageInternalID=\"\" canWriteInheritedAttribute=\"false\">"
       "<pages><content>YWJj</content>"
       "<noteSettings l=\"-1\" t=\"0\" r=\"0\" b=\"0\" status=\"false\" noteID=\"N\"></noteSettings></pages>"
       "<contextID>DE</contextID><objectID>P-1</objectID><objectType>Product</objectType><name>Shirt</name>"
       "<workspaceID>Main</workspaceID><renameExisting>false</renameExisting>"
       "<currentRevision>1</currentRevision></ObjectDetail_2>"},
      {"a further object without attributes and one without reference",
       [](dtpObjectWriteDetail& d) {
         // An empty attribute list writes no attributes element, and the object reference follows
         // alone.
         d.additionalWrites.push_back({{}, dtpZOLTObjectRef(L"P-2", L"Product")});
         // An empty reference is still written here, with an empty type and an empty objectID
         // element, whereas the record's own empty objectID is left out. The single empty value
         // also keeps its place as an empty attribValue.
         d.additionalWrites.push_back({{{dtpAttribID(L"X"), {L""}, 0}}, dtpZOLTObjectRef()});
       },
       "<ObjectDetail_2 beforePageInternalID=\"\" canWriteInheritedAttribute=\"false\">"
       "<contextID>DE</contextID><objectID>P-1</objectID><objectType>Product</objectType><name>Shirt</name>"
       "<workspaceID>Main</workspaceID><renameExisting>false</renameExisting>"
       "<currentRevision>1</currentRevision>"
       "<AdditionalWrites><objectRef objectTypeID=\"Product\"><objectID>P-2</objectID></objectRef>"
       "</AdditionalWrites>"
       "<AdditionalWrites><attributes><attribID>X</attribID><referenceID/><attribValue/></attributes>"
       "<objectRef objectTypeID=\"\"><objectID/></objectRef></AdditionalWrites></ObjectDetail_2>"},
      {"markup in texts is escaped",
       [](dtpObjectWriteDetail& d) { d.name = L"A&B <new>"; },
       "<ObjectDetail_2 beforePageInternalID=\"\" canWriteInheritedAttribute=\"false\">"
       "<contextID>DE</contextID><objectID>P-1</objectID><objectType>Product</objectType>"
       "<name>A&amp;B &lt;new&gt;</name>"
       "<workspaceID>Main</workspaceID><renameExisting>false</renameExisting>"
       "<currentRevision>1</currentRevision></ObjectDetail_2>"},
  };
  for (const auto& c : cases) {
    // Puts the case's name into a failure message, as all cases fail at the same line.
    SCOPED_TRACE(c.name);
    // A new record for each case, so that the changes do not add up.
    dtpObjectWriteDetail detail = minimalDetail();
    c.change(detail);
    EXPECT_EQ(writtenDetail(detail), c.expected);
  }
}

// Checks pointers rather than texts: conversion happens at first use, and later uses must get the
// very same objects.
TEST(ObjWriteDetailSoapDataAdaptorTest, ListsAreConvertedOnceAndOwnedByTheAdaptors) {
  dtpObjectWriteDetail detail = sampleWriteDetail();
  ObjWriteDetailSoapDataAdaptor adaptor(&detail);
  // Constructing the adaptor already makes one page adaptor for each page of the record, but their
  // soapData stays null until asked for.
  ASSERT_EQ(adaptor.pageHolder.adaptors.size(), 2u);
  EXPECT_EQ(adaptor.pageHolder.adaptors[0]->soapData, nullptr) << "nothing converted before first use";

  // Held by reference, so that the address of the list itself can be compared with that of a
  // second call.
  std::vector<objw__PageDetail*>& pages = adaptor.pageHolder.getSoapArray();
  ASSERT_EQ(pages.size(), 2u);
  objw__PageDetail* first = pages[0];
  // The same list and the same first element show that the second call converted nothing again.
  EXPECT_EQ(&adaptor.pageHolder.getSoapArray(), &pages);
  EXPECT_EQ(adaptor.pageHolder.getSoapArray()[0], first);

  // The request takes the lists already made.
  adaptor.convert();
  ASSERT_EQ(adaptor.soapData->pages.size(), 2u);
  // The request points to the page made before convert() was called. Converting anew would leave
  // two copies of a page, and pointers taken earlier would no longer be those of the request.
  EXPECT_EQ(adaptor.soapData->pages[0], first);
  ASSERT_EQ(first->placedItems.size(), 2u);
  // Asserted because the next line follows the pointer.
  ASSERT_NE(first->placedItems[0]->item, nullptr);
  EXPECT_EQ(first->placedItems[0]->item->objectID, "P-100");
  ASSERT_EQ(first->noteSettings.size(), 2u);
  ASSERT_NE(first->noteSettings[0]->newText, nullptr);
  // An empty text becomes a null pointer, not an empty string; that is how the element is left out
  // on the wire.
  EXPECT_EQ(first->noteSettings[1]->newText, nullptr);
  ASSERT_EQ(adaptor.soapData->attributes.size(), 2u);
  // The result is a reply field, so its pointer stays null in a request and no such attribute is
  // written.
  EXPECT_EQ(adaptor.soapData->attributes[0]->result, nullptr);
  EXPECT_EQ(adaptor.soapData->filePath, nullptr) << "no document data, no file path";
  // The status, too, is only read from replies and stays null here.
  EXPECT_EQ(adaptor.soapData->status, nullptr);
}
