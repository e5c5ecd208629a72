// The printed forms and order of the catalogue records.

#include <gtest/gtest.h>

#include <stdlib.h>

#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>

#include "dtpAttributeGroupDetail.h"
#include "dtpTableTypeDetail.h"
#include "dtpTransformation.h"
#include "dtpUserTypeDetail.h"

namespace {

template <class Record>
std::string printed(const Record& record) {
  char path[] = "/tmp/zoltprintXXXXXX";
  const int fd = ::mkstemp(path);
  if (fd < 0) return "mkstemp failed";
  std::FILE* file = ::fdopen(fd, "w");
  record.print(file);
  std::fclose(file);
  std::ifstream in(path, std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  std::remove(path);
  return text.str();
}

}  // namespace

TEST(CatalogueRecordsTest, PrintedForms) {
  dtpAttributeGroupDetail group;
  group.status = L"OK";
  group.groupID = dtpAttribID(L"G");
  group.name = L"Group";
  group.groups.emplace_back();
  group.groups[0].groupID = dtpAttribID(L"C");
  group.groups[0].name = L"Child";
  group.attributes.emplace_back(dtpAttribID(L"A"), L"Attr");
  EXPECT_EQ(printed(group),
            "dtpServiceResult(OK)\ndtpAttributeGroupDetail(G, Group)\n\n                dtpServiceResult()\n"
            "dtpAttributeGroupDetail(C, Child)\n\n                dtpAttributeDetail(A, Attr)\n");
  EXPECT_EQ(group.toString(), L"dtpServiceResult(OK)");

  EXPECT_EQ(printed(dtpTransformation(L"OK", L"T", L"name")), "Transformation T, name\n\n");
  EXPECT_EQ(printed(dtpTableTypeDetail(L"OK", dtpAttribID(L"PriceList"), L"Price list", true)),
            "dtpTableTypeDetail(OK, PriceList, Price list)\n");
  dtpUserTypeDetail userType;
  userType.userTypeID = dtpUserTypeDetail::ID(L"U");
  EXPECT_EQ(printed(userType), "dtpUserTypeDetail(, U, \n)\n");
}

TEST(CatalogueRecordsTest, TransformationOrder) {
  struct Case {
    const wchar_t *id, *name, *otherID, *otherName;
    int sign;
  } cases[] = {
      {L"T", L"ab", L"T", L"abc", -1},
      {L"B", L"z", L"a", L"a", -1},
      {L"T", L"n", L"T", L"n", 0},
      {L"b", L"", L"a", L"zzz", 1},
      {L"\u00e9", L"", L"z", L"", 1},
  };
  for (const auto& c : cases) {
    const int result = dtpTransformation(L"OK", c.id, c.name).compare(dtpTransformation(L"", c.otherID, c.otherName));
    EXPECT_EQ((result > 0) - (result < 0), c.sign) << testing::PrintToString(std::wstring(c.id));
  }
}
