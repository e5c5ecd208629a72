/*
 * Checks that wide strings reach the SOAP side as UTF-8, in order and converted once, and that the
 * attribute ID holder leaves pseudo attributes out. Both holders build their list on request and
 * are compared through getSoapArray().
 */
#include <gtest/gtest.h>

#include "WstringSoapArrayHolder.h"
#include "dtpAttribIDSoapArrayHolder.h"

TEST(WstringSoapArrayHolderTest, ConvertsEachStringOnceInOrder) {
  std::vector<std::wstring> strings = {L"V1", L"Gr\u00FC\u00DFe", L""};
  WstringSoapArrayHolder holder(strings);
  const std::vector<std::string>& first = holder.getSoapArray();
  // The literal is split before the e because a hex escape takes in every hex digit that follows,
  // and e is one.
  EXPECT_EQ(first, (std::vector<std::string>{"V1", "Gr\xC3\xBC\xC3\x9F" "e", ""}));
  // The list is kept: later changes of the source do not reach it.
  strings[0] = L"changed";
  EXPECT_EQ(&holder.getSoapArray(), &first);
  EXPECT_EQ(holder.getSoapArray()[0], "V1");

  WstringSoapArrayHolder empty(std::vector<std::wstring>{});
  EXPECT_TRUE(empty.getSoapArray().empty());
}

TEST(WstringSoapArrayHolderTest, PseudoAttributesAreNeverAsked) {
  std::set<dtpAttribID> attributes = {dtpAttribID(L"vemra.pseudoObjectName"), dtpAttribID(L"Weight"),
                                      dtpAttribID(L"vemra.pseudoObjectID"), dtpAttribID(L"EAN")};
  dtpAttribIDSoapArrayHolder holder(attributes);
  // Four ids go in and two adaptors come out, so pseudo attributes are dropped before conversion
  // and leave no empty entries in the list.
  EXPECT_EQ(holder.adaptors.size(), 2u);
  EXPECT_EQ(holder.getSoapArray(), (std::vector<std::string>{"EAN", "Weight"}));

  std::set<dtpAttribID> onlyPseudo = {dtpAttribID(L"vemra.pseudoObjectName"), dtpAttribID(L"vemra.pseudoObjectID")};
  dtpAttribIDSoapArrayHolder none(onlyPseudo);
  EXPECT_TRUE(none.adaptors.empty());
  EXPECT_TRUE(none.getSoapArray().empty());
}
