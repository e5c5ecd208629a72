/*
 * Checks how dtpTableTypeInterface turns a TableTypeWS reply into the entries below a parent,
 * first with sample data and then with a scripted reply. Both tests go through tableTypes, which
 * fixes context EN and workspace Main and writes one line per entry, with a plus sign for a group.
 * One text comparison thus covers number, order, status and group flag.
 */
#include "CatalogueServiceFixture.h"

namespace {

class TableTypeInterfaceTest : public CatalogueServiceFixture {
 protected:
  static std::wstring tableTypes(const std::wstring& parent) {
    std::wstring text;
    for (const auto& detail :
         dtpTableTypeInterface::getInstance().getTableTypeList(dtpContextID(L"EN"), dtpWorkspaceID(L"Main"), parent))
      text += detail.toString() + (detail.isGroup ? L"+" : L"") + L"\n";
    return text;
  }
};

}  // namespace

TEST_F(TableTypeInterfaceTest, TableTypesBelowAParent) {
  EXPECT_EQ(tableTypes(L""),
            L"dtpTableTypeDetail(OK, Specifications, Specifications)\n"
            L"dtpTableTypeDetail(OK, TG-PRICES, Price tables)+\n"
            L"dtpTableTypeDetail(OK, TG-PAGINATED, Paginated tables)+\n");
  EXPECT_TRUE(contains(lastRequest("TableTypeWS"), "</userDetail><parentID/><contextID>EN</contextID><workspaceID>"
                                                   "Main</workspaceID></tableType:getList>"))
      << lastRequest("TableTypeWS");
  EXPECT_EQ(tableTypes(L"TG-PRICES"), L"dtpTableTypeDetail(OK, PriceList, Price list)\n");
  EXPECT_EQ(tableTypes(L"Nope"), L"") << "no entries whatever the status";
  EXPECT_EQ(calls("TableTypeWS"), 3u);
}

TEST_F(TableTypeInterfaceTest, EveryEntryCarriesTheReplyStatus) {
  answer("TableTypeWS", "<tableType:getListResponse>",
         "<value><id>A</id><name>a</name><isGroup>1</isGroup></value><value xsi:nil=\"true\"/>"
         "<value><name>b</name></value><status>partly</status>");
  // The status follows the entries in the reply and still reaches both of them. The nil value adds
  // no line, a missing isGroup reads as no group and a missing id as empty.
  EXPECT_EQ(tableTypes(L"P"), L"dtpTableTypeDetail(partly, A, a)+\ndtpTableTypeDetail(partly, , b)\n");
}
