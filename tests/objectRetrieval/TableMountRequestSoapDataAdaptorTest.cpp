#include <gtest/gtest.h>

#include <string>

#include "ObjectRetrievalWSBinding.h"
#include "SoapStandalone.h"
#include "TableMountRequestSoapDataAdaptor.h"

TEST(TableMountRequestSoapDataAdaptor, WritesTheGeometryInOrder) {
  dtpTableMount::Request request(L"st\u00e4te<1>", false, true, 0.1, 250, 700.5);
  request.colWidths = {40, 60.25};
  request.rowHeights = {12};
  TableMountRequestSoapDataAdaptor adaptor(&request);
  adaptor.convert();
  ASSERT_NE(adaptor.soapData, nullptr);
  EXPECT_EQ(adaptor.soapData->state, "st\xc3\xa4te<1>");

  adaptor.soapData->state = "s<1>";  // the standalone context writes bytes as Latin-1
  ObjectRetrievalWSBinding binding;
  const std::string out = writtenAlone(binding.soap, *adaptor.soapData, "tableMounted");
  const std::string tail =
      " frameWidth=\"0.10000000000000001\" frameHeight=\"250\" pageColumnHeight=\"700.5\""
      " mountedOnLeftPage=\"false\" nextMountIsLeftPage=\"true\"><colWidths>40</colWidths>"
      "<colWidths>60.25</colWidths><rowHeights>12</rowHeights><state>s&lt;1&gt;</state>"
      "</tableMounted>";
  ASSERT_GE(out.size(), tail.size());
  EXPECT_EQ(out.substr(out.size() - tail.size()), tail);
}

TEST(TableMountRequestSoapDataAdaptor, EmptyListsWriteNoElements) {
  const dtpTableMount::Request request;
  TableMountRequestSoapDataAdaptor adaptor(&request);
  adaptor.convert();
  ObjectRetrievalWSBinding binding;
  const std::string out = writtenAlone(binding.soap, *adaptor.soapData, "tableMounted");
  const std::string tail = "\"false\"><state/></tableMounted>";
  ASSERT_GE(out.size(), tail.size());
  EXPECT_EQ(out.substr(out.size() - tail.size()), tail);
  EXPECT_EQ(out.find("colWidths"), std::string::npos);
  EXPECT_EQ(out.find("rowHeights"), std::string::npos);
}
