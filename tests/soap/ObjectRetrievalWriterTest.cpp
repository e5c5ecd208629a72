// Writers of the ObjectRetrievalWS types the server side sends: nil members,
// default spans and the cycle guard.
#include <gtest/gtest.h>

#include <cmath>
#include <regex>
#include <sstream>
#include <string>

#include "ObjectRetrievalWSBinding.h"
#include "SoapNamespaces.h"

namespace {

// Writes one object as the element tag; the namespace declarations that the
// runtime puts on the first element are dropped.
template <class T>
std::string written(const T& object, const char* tag) {
  struct soap* soap = zoltSoapNewContext();
  std::ostringstream out;
  // Output goes to the local string stream instead of a connection; the pointer is cleared again
  // before the context is freed.
  soap->os = &out;
  soap_begin_send(soap);
  const int rc = object.soap_out(soap, tag, -1, "");
  soap_end_send(soap);
  soap->os = nullptr;
  zoltSoapFreeContext(soap);
  // The check comes after the context is freed, so a failed write still releases it.
  EXPECT_EQ(rc, SOAP_OK);
  std::string xml = out.str();
  // Skips the XML declaration by starting at the first '<' after "?>"; output without a
  // declaration would make substr throw std::out_of_range.
  xml = xml.substr(xml.find('<', xml.find("?>")));
  return std::regex_replace(xml, std::regex(" xmlns:[A-Za-z-]+=\"[^\"]*\""), "");
}

TEST(ObjectRetrievalWriter, WritesAnAbsentDefaultTemplateAsNil) {
  obj__ObjectDetail d;
  // The two absent forms differ: an empty status string is written as an empty element, while the
  // null template pointer is written as nil.
  EXPECT_EQ(written(d, "value"), "<value><status/><defaultTemplate xsi:nil=\"true\"/></value>");
}

TEST(ObjectRetrievalWriter, WritesAnAbsentCellMountReferenceAsNil) {
  obj__CellMount m;
  EXPECT_EQ(written(m, "mounts"), "<mounts isTemplate=\"false\"><objectID xsi:nil=\"true\"/></mounts>");
  obj__ObjectRef ref;
  ref.objectID = "P-1";
  ref.objectTypeID = "Product";
  m.objectID = &ref;
  m.isTemplate = true;
  EXPECT_EQ(written(m, "mounts"),
            "<mounts isTemplate=\"true\"><objectID objectTypeID=\"Product\"><objectID>P-1</objectID></objectID>"
            "</mounts>");
}

TEST(ObjectRetrievalWriter, WritesSpansOnlyWhenTheyDifferFromOne) {
  obj__TableCell c;
  EXPECT_EQ(c.rowSpan, 1);
  EXPECT_EQ(c.colSpan, 1);
  EXPECT_EQ(written(c, "cells"),
            "<cells vjust=\"0\" rotation=\"0\" storyDirection=\"0\" imageScale=\"0\"><content/></cells>");
  // Zero is not the default, so it is written like any other span; only 1 is left out.
  c.rowSpan = 0;
  c.colSpan = 3;
  EXPECT_EQ(written(c, "cells"),
            "<cells rowSpan=\"0\" colSpan=\"3\" vjust=\"0\" rotation=\"0\" storyDirection=\"0\" imageScale=\"0\">"
            "<content/></cells>");
}

TEST(ObjectRetrievalWriter, LeavesOutAnObjectDetailInsideItself) {
  obj__ObjectDetail d;
  d.status = "OK";
  d.defaultTemplate = nullptr;
  // The object lists itself as a child. It is written once as the array's value, and the reference
  // met while it is still being written is dropped, which ends the recursion.
  d.objectDetail = {&d};
  obj__ObjectDetailArray array;
  array.value = {&d};
  EXPECT_EQ(written(array, "result"),
            "<result><value><status>OK</status><defaultTemplate xsi:nil=\"true\"/></value></result>");
}

TEST(ObjectRetrievalWriter, LeavesOutAPlanVariantInsideItselfButRepeatsSiblings) {
  obj__PlanVariant leaf;
  leaf.name = "leaf";
  obj__PlanVariant top;
  top.name = "top";
  // The guard covers only objects still being written: top inside top is dropped, but leaf is
  // finished after its first turn and is written again in full.
  top.priceVariants = {&leaf, &top, &leaf};
  obj__PagePlan plan;
  plan.planVariants = {&top};
  const std::string leafXml = "<priceVariants><name>leaf</name><versionObjectID/><contextID/><info/></priceVariants>";
  EXPECT_EQ(written(plan, "pagePlan"),
            "<pagePlan width=\"0\" height=\"0\" documentPageCount=\"0\" pubTemplateSpreadIndexForLeftPage=\"0\""
            " pubTemplateSpreadIndexForRightPage=\"0\"><status/><planVariants><name>top</name><versionObjectID/>"
            "<contextID/>" +
                leafXml + leafXml + "<info/></planVariants></pagePlan>");
}

TEST(ObjectRetrievalWriter, WritesDoublesInTheRuntimeForm) {
  obj__TableDimension d;
  // 0.1 has no exact binary form, so 17 significant digits show as 0.10000000000000001.
  d.size = 0.1;
  d.unit = -2;
  bool grow = false;
  d.noGrow = &grow;
  EXPECT_EQ(written(d, "width"), "<width size=\"0.10000000000000001\" unit=\"-2\" noGrow=\"false\"></width>");
  // Infinity takes the XML Schema spelling, and the null noGrow pointer now drops its attribute
  // instead of writing a value.
  d.size = -INFINITY;
  d.noGrow = nullptr;
  EXPECT_EQ(written(d, "width"), "<width size=\"-INF\" unit=\"-2\"></width>");
}

}  // namespace
