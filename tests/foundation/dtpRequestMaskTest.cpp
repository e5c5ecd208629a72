// Requests as they are logged: no password value shows, however the request
// writes it, and nothing else is touched.

#include <gtest/gtest.h>

#include "dtpRequestMask.h"
#include "dtpZOLTStringUtils.h"

// Runs whole requests through the masking and compares the complete result, so a leaked password
// and a needlessly altered character both fail. Names must match in full: `encPassword` and
// `passive` keep their values. A password found under its key is also masked where another
// attribute repeats it, as with `user` and `pass` both holding the same text. Incomplete requests
// are covered too: an unclosed value element is still masked, and one that ends after the equals
// sign is returned unchanged.
TEST(dtpRequestMaskTest, NoPasswordValueShowsHoweverItIsWritten) {
  std::wstring deep = L"<autopage2>";
  // Builds 300 nested elements, e0 to e299, around the setup element and closes them in reverse
  // order, so depth is the only unusual thing about the request.
  for (int i = 0; i < 300; ++i) deep += L"<e" + std::to_wstring(i) + L">";
  deep += L"<setup user=\"u\" prPW=\"s3cret\"/>";
  for (int i = 299; i >= 0; --i) deep += L"</e" + std::to_wstring(i) + L">";
  deep += L"</autopage2>";
  std::wstring deepMasked = deep;
  // Derived from the same string, so input and expectation differ only in the six characters of
  // the password.
  deepMasked.replace(deepMasked.find(L"s3cret"), 6, L"***");

  struct Case {
    const char* what;
    std::wstring request, logged;
  } cases[] = {
      {"each of the four",
       L"<autopage2 V=\"V1\"><setup dbIP=\"h\" user=\"u\" pass=\"s3cret-a\" prPW=\"s3cret-b\" encPass=\"s3cret-c\" "
       L"encPrPW=\"s3cret-d\"/><mount sectionID=\"S\"/></autopage2>",
       L"<autopage2 V=\"V1\"><setup dbIP=\"h\" user=\"u\" pass=\"***\" prPW=\"***\" encPass=\"***\" "
       L"encPrPW=\"***\"/><mount sectionID=\"S\"/></autopage2>"},
      {"blanks around the equals sign", L"<setup pass = \"s3cret\"/>", L"<setup pass = \"***\"/>"},
      {"with entities", L"<setup pass=\"s3&amp;cr&#187;et\"/>", L"<setup pass=\"***\"/>"},
      {"typographic quotes", L"<setup prPW=\u201Cs3cret\u201D/>", L"<setup prPW=\u201C***\u201D/>"},
      {"guillemets", L"<connectToDatabase encPass=\u00ABs3cret\u00BB/>", L"<connectToDatabase encPass=\u00AB***\u00BB/>"},
      // What each reader takes for the key: a name broken by a blank (the tree
      // reader), a name followed by another (the element reader).
      {"a broken name", L"<autopage2><setup pa ss=\"s3cret\"/></autopage2>",
       L"<autopage2><setup pa ss=\"***\"/></autopage2>"},
      {"a name followed by another", L"<connectToDatabase encPass user=\"s3cret\"/>",
       L"<connectToDatabase encPass user=\"***\"/>"},
      {"the name as another value", L"<setup user=\"pass\" pass=\"s3cret\"/>", L"<setup user=\"pass\" pass=\"***\"/>"},
      {"the value given twice", L"<setup user=\"s3cret\" pass=\"s3cret\"/>", L"<setup user=\"***\" pass=\"***\"/>"},
      {"nested deeper than the reader goes", deep, deepMasked},
      {"a request cut short", L"<autopage2><setup pass=\"s3cret\"", L"<autopage2><setup pass=\"***\""},
      {"cut after the equals sign", L"<autopage2><setup pass=", L"<autopage2><setup pass="},
      {"a value quoted inside another", L"<setup pass=\"a \u00ABx\u00BB b\" prPW=\"x\"/>",
       L"<setup pass=\"***\" prPW=\"***\"/>"},
      {"names that only hold a password name",
       L"<a encPassword=\"kept\" xencPrPW=\"kept\" passive=\"kept\" message=\"pass it\"/>",
       L"<a encPassword=\"kept\" xencPrPW=\"kept\" passive=\"kept\" message=\"pass it\"/>"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(dtpZOLTStringUtils::toUTF8(maskRequestPasswords(c.request)), dtpZOLTStringUtils::toUTF8(c.logged));
  }
}
