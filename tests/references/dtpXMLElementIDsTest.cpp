/*
 * Checks how identifiers and object references pass between the attributes of a dtpXMLElement and
 * their own types. Readers overwrite an object supplied by the caller and return it, and the
 * constructors that take an element give matching results. Writers remove an attribute instead of
 * storing an empty value, and the last test sends a reference through text and back.
 */
#include <gtest/gtest.h>

#include "dtpContextID.h"
#include "dtpWorkspaceID.h"
#include "dtpXMLElement.h"
#include "dtpZOLTObjectRef.h"

namespace {

dtpXMLElement element(const std::wstring& name, std::map<std::wstring, std::wstring> attributes) {
  dtpXMLElement e;
  e.name = name;
  e.attributes = std::move(attributes);
  return e;
}

}  // namespace

TEST(dtpXMLElementIDs, IdentifierReadersTakeTheTextOrEmpty) {
  const dtpXMLElement e = element(L"r", {{L"C", L"ctx"}, {L"W", L"ws"}, {L"X", L""}});

  // The targets start with "stale" so that a missing attribute has to clear them; a reader that
  // merely skipped it would leave the old value and fail.
  dtpContextID context(L"stale");
  // Comparing addresses shows that the reader returns the caller's own object, which is what lets
  // the calls below chain getID.
  EXPECT_EQ(&e.getContextIDAttribute(L"C", context), &context);
  EXPECT_EQ(context.getID(), L"ctx");
  e.getContextIDAttribute(L"missing", context);
  EXPECT_TRUE(context.isEmpty());

  dtpWorkspaceID workspace(L"stale");
  EXPECT_EQ(e.getWorkspaceIDAttribute(L"W", workspace).getID(), L"ws");
  e.getWorkspaceIDAttribute(L"X", workspace);  // present but empty
  EXPECT_TRUE(workspace.isEmpty());

  dtpDB_ID id(L"stale");
  EXPECT_EQ(e.getIDAttribute(L"C", id).getID(), L"ctx");
  e.getIDAttribute(L"missing", id);
  EXPECT_TRUE(id.isEmpty());

  EXPECT_EQ(dtpContextID(e, L"C").getID(), L"ctx");
  EXPECT_EQ(dtpWorkspaceID(e, L"W").getID(), L"ws");
  EXPECT_TRUE(dtpWorkspaceID(e, L"missing").isEmpty());
}

TEST(dtpXMLElementIDs, ObjectRefReaderTakesEachPartOrEmpty) {
  const dtpXMLElement e = element(L"r", {{L"O", L"42"}, {L"OT", L"Product"}, {L"PO", L"7"}});
  dtpZOLTObjectRef ref(L"stale", L"stale");
  EXPECT_EQ(&e.getObjectRefAttributes(L"O", L"OT", ref), &ref);
  EXPECT_EQ(ref, dtpZOLTObjectRef(L"42", L"Product"));

  // The reference still holds "Product" from the call above, so an empty type proves that each
  // part is reset on its own.
  e.getObjectRefAttributes(L"PO", L"POT", ref);  // the type is missing
  EXPECT_EQ(ref.objectID, L"7");
  EXPECT_TRUE(ref.objectTypeID.empty());

  EXPECT_EQ(dtpZOLTObjectRef(e, L"O", L"OT"), dtpZOLTObjectRef(L"42", L"Product"));
  EXPECT_EQ(dtpZOLTObjectRef(e, L"none", L"OT"), dtpZOLTObjectRef(L"", L"Product"));
}

TEST(dtpXMLElementIDs, WritersRemoveEmptyParts) {
  dtpXMLElement e = element(L"r", {{L"C", L"old"}, {L"O", L"old"}, {L"OT", L"old"}});

  e.setIDAttribute(L"C", dtpContextID(L"ctx"));
  EXPECT_EQ(e.attributes.at(L"C"), L"ctx");
  e.setIDAttribute(L"C", dtpContextID());
  EXPECT_FALSE(e.hasAttribute(L"C"));

  // Each part is written or removed independently: the empty type removes "OT" while "O" is set,
  // and the next call does the reverse.
  e.setObjectRefAttributes(L"O", L"OT", dtpZOLTObjectRef(L"42", L""));
  EXPECT_EQ(e.attributes.at(L"O"), L"42");
  EXPECT_FALSE(e.hasAttribute(L"OT"));
  e.setObjectRefAttributes(L"O", L"OT", dtpZOLTObjectRef(L"", L"Asset"));
  EXPECT_FALSE(e.hasAttribute(L"O"));
  EXPECT_EQ(e.attributes.at(L"OT"), L"Asset");

  dtpXMLElement expected = element(L"r", {{L"OT", L"Asset"}});
  EXPECT_EQ(e.attributes, expected.attributes);
}

// The comparison is case-sensitive and covers the whole name. With any other name both parts stay
// empty, even though the attributes are present.
TEST(dtpXMLElementIDs, ObjectRefElementMustBeNamedExactly) {
  const std::pair<const wchar_t*, bool> cases[] = {
      {L"objectref", true}, {L"ObjectRef", false}, {L"objectrefs", false}, {L"", false}};
  for (const auto& [name, read] : cases) {
    SCOPED_TRACE(testing::PrintToString(std::wstring(name)));
    const dtpZOLTObjectRef ref(element(name, {{L"O", L"1"}, {L"OT", L"Asset"}}));
    EXPECT_EQ(ref, read ? dtpZOLTObjectRef(L"1", L"Asset") : dtpZOLTObjectRef());
  }
  // With the right name a missing type attribute is no reason to reject the element: the ID is
  // kept and the type left empty.
  EXPECT_EQ(dtpZOLTObjectRef(element(L"objectref", {{L"O", L"1"}})), dtpZOLTObjectRef(L"1", L""));
}

TEST(dtpXMLElementIDs, ObjectRefSurvivesTheStoredForm) {
  dtpXMLElement written;
  written.setName(L"objectref");
  // The ID holds all five characters that XML escapes and the type holds a space, so both writing
  // and parsing have to treat them correctly for the result to match.
  written.setObjectRefAttributes(L"O", L"OT", dtpZOLTObjectRef(L"a\"<b>&'", L"Planned Page"));
  dtpXMLElement read;
  read.parseElement(written.toString(0));
  EXPECT_EQ(dtpZOLTObjectRef(read), dtpZOLTObjectRef(L"a\"<b>&'", L"Planned Page"));
}
