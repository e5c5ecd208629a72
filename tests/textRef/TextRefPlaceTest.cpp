// Placing text references into host stories: values fetched from the stand-in
// server, refreshed when the server changes, empty values with their default
// text, hidden with their neighbours and restored, and the forms a tag goes
// through.

#include "TextRefFixture.h"
#include "dtpAttributeValue.h"
#include "dtpObjectRetrievalInterface.h"

using ::testing::HasSubstr;

namespace {
// A tag of the Spade's attribute, written as text.
std::string spadeTag(const std::string& attribute, const std::string& more = {}) {
  return "<ZOLTREF A=\"" + attribute + "\" C=\"EN\" " + more + "O=\"P-SPADE\" OT=\"Product\" W=\"Main\" />";
}
}  // namespace

TEST_F(TextRefTest, PlacesTheServerValueOfATagWrittenAsText) {
  struct Case {
    const char* what;
    std::string tag;
    std::string shown;
  };
  const Case cases[] = {
      {"one value", spadeTag("ProductName"), "Name: |Spade|."},
      {"several values joined by the escaped separator", spadeTag("Price", "RS=\" \\/ \" "), "Name: |24.90 / 21.50|."},
      {"no value: the default text", spadeTag("Missing", "TF=\"n/a\" "), "Name: |n/a|."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    story("Name: " + c.tag + ".");
    ASSERT_TRUE(processFirst());
    EXPECT_EQ(storyText(), c.shown);
    EXPECT_EQ(firstTagState(), dtpZOLTTextIterator::kHostTag);
    const std::string shown = c.shown.substr(7, c.shown.size() - 9);
    EXPECT_EQ(firstRef().getPlacedValue(), dtpZOLTStringUtils::fromUTF8(shown));
  }
  EXPECT_EQ(textUpdates(), 3);
}

TEST_F(TextRefTest, ANewReferenceGoesWhereTheIteratorStands) {
  struct Case {
    const char* attribute;
    std::string shown;
    bool content;
  };
  const Case cases[] = {
      {"ProductName", "a|Spade|b", true},
      // Without a value the tag alone keeps the place, as text.
      {"Missing", "a<ZOLTREF A=\"Missing\" C=\"EN\" O=\"P-SPADE\" OT=\"Product\" />b", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.attribute);
    story("ab");
    std::unique_ptr<dtpZOLTTextIterator> iterator = inZOLTPageFactory::createTextIterator(&helper());
    iterator->setPosition(1);
    dtpTextRef ref(nullptr);
    ref.setObjectRef(dtpZOLTObjectRef(L"P-SPADE", L"Product"));
    ref.setAttribID(dtpAttribID(dtpZOLTStringUtils::fromUTF8(c.attribute)));
    ref.setContextID(dtpContextID(L"EN"));
    ASSERT_TRUE(ref.process(iterator.get(), item.get(), false));
    EXPECT_EQ(storyText(), c.shown);
    EXPECT_EQ(ref.getContentFlag(), c.content);
  }
}

TEST_F(TextRefTest, RefreshesAPlacedValueOnlyWhenTheServerChangedItOrTheUpdateIsForced) {
  story("Name: " + spadeTag("ProductName") + ".");
  ASSERT_TRUE(processFirst());
  ASSERT_EQ(storyText(), "Name: |Spade|.");
  ASSERT_EQ(textUpdates(), 1);

  // The same value again: the story is left alone.
  ASSERT_TRUE(processFirst());
  EXPECT_EQ(storyText(), "Name: |Spade|.");
  EXPECT_EQ(textUpdates(), 1);

  answerProduct("P-SPADE", attribute("ProductName", "Border spade"));
  ASSERT_TRUE(processFirst());
  EXPECT_EQ(storyText(), "Name: |Border spade|.");
  EXPECT_EQ(firstRef().getPlacedValue(), L"Border spade");
  EXPECT_EQ(textUpdates(), 2);

  // Forced: written again though the value is the one placed.
  item->fState = dtpPageItemText::kForcedUpdate;
  answerProduct("P-SPADE", attribute("ProductName", "Border spade"));
  ASSERT_TRUE(processFirst());
  EXPECT_EQ(storyText(), "Name: |Border spade|.");
  EXPECT_EQ(textUpdates(), 3);
}

TEST_F(TextRefTest, PassesThatKeepValuesOnlyRenewTheTagging) {
  story("Name: " + spadeTag("ProductName") + ".");
  ASSERT_TRUE(processFirst());
  ASSERT_EQ(storyText(), "Name: |Spade|.");

  struct Case {
    const char* what;
    uint32_t state;
    std::string version;  // the pending version change, if any
    bool counted;
  };
  const Case cases[] = {
      {"values not updated, nothing pending", dtpPageItemText::kDontUpdateValue, "", false},
      {"values not updated, a version applied", dtpPageItemText::kDontUpdateValue | dtpPageItemText::kSetVersion, "V1",
       true},
      {"retag only, another version applied", dtpPageItemText::kRetagOnly | dtpPageItemText::kSetVersion, "V2", true},
  };
  int updates = textUpdates();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    item->fState = c.state;
    item->fVersion = dtpZOLTStringUtils::fromUTF8(c.version);
    answerProduct("P-SPADE", attribute("ProductName", "Spade"));
    ASSERT_TRUE(processFirst());
    // The text stays; the tag carries the version.
    EXPECT_EQ(storyText(), "Name: |Spade|.");
    if (!c.version.empty()) { EXPECT_EQ(firstRef().getVersionID(), item->fVersion); }
    updates += c.counted ? 1 : 0;
    EXPECT_EQ(textUpdates(), updates);
  }
}

TEST_F(TextRefTest, AnEmptyValueHidesItsNeighboursAndTheValueBringsThemBack) {
  story("ab" + spadeTag("Missing", "DA=\"1\" DB=\"1\" ") + "cd");
  ASSERT_TRUE(processFirst());
  // One character on each side went with the tag, which stays as an empty tagged range.
  EXPECT_EQ(storyText(), "a||d");
  dtpTextRef hidden = firstRef();
  const std::wstring deleted = hidden.getTextDeleted();
  // The neighbours as tagged text around the escaped tag.
  EXPECT_THAT(dtpZOLTStringUtils::toUTF8(deleted), ::testing::EndsWith("b\\<ZOLTREF A=\"Missing\" C=\"EN\" DA=\"1\" "
                                                                       "DB=\"1\" O=\"P-SPADE\" OT=\"Product\" "
                                                                       "W=\"Main\" /\\>c"));
  EXPECT_EQ(textUpdates(), 1);

  // Still empty: it stays hidden.
  ASSERT_TRUE(processFirst());
  EXPECT_EQ(storyText(), "a||d");
  EXPECT_EQ(firstRef().getTextDeleted(), deleted);

  // Asked for once to find it back and once more by the restored tag.
  answerProduct("P-SPADE", attribute("Missing", "found"), 2);
  ASSERT_TRUE(processFirst());
  EXPECT_EQ(storyText(), "ab|found|cd");
  EXPECT_TRUE(firstRef().getTextDeleted().empty());
  EXPECT_EQ(firstRef().getPlacedValue(), L"found");
}

TEST_F(TextRefTest, AHiddenReferenceKeepsItsDeletedTagUpToDateWithPendingChanges) {
  story("ab" + spadeTag("Missing", "DA=\"1\" DB=\"1\" ") + "cd");
  ASSERT_TRUE(processFirst());
  item->fState = dtpPageItemText::kSetVersion;
  item->fVersion = L"V7";
  ASSERT_TRUE(processFirst());
  EXPECT_EQ(storyText(), "a||d");
  dtpTextRef hidden = firstRef();
  EXPECT_EQ(hidden.getVersionID(), L"V7");
  const std::string deleted = dtpZOLTStringUtils::toUTF8(hidden.getTextDeleted());
  EXPECT_THAT(deleted, HasSubstr("VO=\"V7\""));
  // The copy of the tag in the deleted text carries no deleted text of its own.
  EXPECT_THAT(deleted, ::testing::Not(HasSubstr("DELT")));
}

TEST_F(TextRefTest, AnEmptyValueWithoutNeighboursToHideShowsItsTagTextWhenSomethingChanged) {
  story("Name: " + spadeTag("ProductName") + ".");
  ASSERT_TRUE(processFirst());
  ASSERT_EQ(storyText(), "Name: |Spade|.");

  // The value is gone: the tag text takes the placed range's place.
  answerProduct("P-SPADE", "");
  ASSERT_TRUE(processFirst());
  EXPECT_EQ(storyText(), "Name: " + spadeTag("ProductName") + ".");
  EXPECT_EQ(firstTagState(), dtpZOLTTextIterator::kTextTag);
  EXPECT_EQ(textUpdates(), 2);

  // Still empty and nothing pending: left alone.
  answerProduct("P-SPADE", "");
  ASSERT_TRUE(processFirst());
  EXPECT_EQ(storyText(), "Name: " + spadeTag("ProductName") + ".");
  EXPECT_EQ(textUpdates(), 2);

  // A version applied: the tag text is written anew.
  item->fState = dtpPageItemText::kSetVersion;
  item->fVersion = L"V3";
  answerProduct("P-SPADE", "");
  ASSERT_TRUE(processFirst());
  EXPECT_EQ(storyText(),
            "Name: <ZOLTREF A=\"ProductName\" C=\"EN\" O=\"P-SPADE\" OT=\"Product\" VO=\"V3\" W=\"Main\" />.");
  EXPECT_EQ(textUpdates(), 3);
}

TEST_F(TextRefTest, ValuesLeftOutPlaceNothingAndKeepTheTag) {
  story("Name: " + spadeTag("ProductName") + ".");
  item->fState = dtpPageItemText::kNoValues;
  ASSERT_TRUE(processFirst());
  // No value and no neighbours to hide: the tag text stays as it was.
  EXPECT_THAT(storyText(), HasSubstr("<ZOLTREF A=\"ProductName\""));
  EXPECT_TRUE(server->requestsTo(kService).empty());
}

TEST_F(TextRefTest, MissingItemIteratorOrTextHelperChangesNothing) {
  story("Name: " + spadeTag("ProductName") + ".");
  std::unique_ptr<dtpZOLTTextIterator> iterator = firstTag();
  dtpTextRef ref(*iterator, nullptr);
  dtpPageItemText bare;
  EXPECT_FALSE(ref.process(nullptr, item.get(), false));
  EXPECT_FALSE(ref.process(iterator.get(), nullptr, false));
  EXPECT_FALSE(ref.process(iterator.get(), &bare, false));
  EXPECT_THAT(storyText(), HasSubstr("<ZOLTREF"));
  EXPECT_EQ(textUpdates(), 0);
}
