// What story references take from the attribute group service: transformations
// that do not apply are left out of server requests and reported, and the
// variant text of a planned page is read for its version.

#include "../frameUpdate/ChangedCatalogue.h"
#include "../textRef/TextRefFixture.h"
#include "dtpAttributeGroupInterface.h"
#include "dtpAttributeValue.h"
#include "dtpReferenceTypeInterface.h"

namespace {

class ReferenceTransformationsTest : public TextRefTest {
 protected:
  void SetUp() override {
    TextRefTest::SetUp();
    dtpAttributeGroupInterface::resetForTesting();
    dtpReferenceTypeInterface::resetForTesting();
  }
  void TearDown() override {
    dtpAttributeGroupInterface::resetForTesting();
    dtpReferenceTypeInterface::resetForTesting();
    TextRefTest::TearDown();
  }
  // The frame as placed for the first garden page, its variants' planned page.
  void placeOnGardenPage() {
    story("x");
    dtpZOLTPlaceDataHolder record;
    record.PL = L"PP-GARDEN-1";
    doc->mark(frame, doc->rootElement(), "ZOLTPLACE");
    ASSERT_TRUE(inZOLTPageItemHelper(frame).setPlaceDataHolder(record));
    item = std::make_unique<TextRefItem>(frame);
  }
  // The references of the story in order, as their tags stand.
  std::vector<std::unique_ptr<dtpTextRef>> references() {
    std::vector<std::unique_ptr<dtpTextRef>> refs;
    std::unique_ptr<dtpZOLTTextIterator> iterator = inZOLTPageFactory::createTextIterator(&helper());
    while (iterator && iterator->next() != dtpZOLTTextIterator::kNoTag)
      refs.push_back(std::make_unique<dtpTextRef>(*iterator, nullptr));
    return refs;
  }
};

bool mentions(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }

const char kTaggedStory[] =
    "<ZOLTREF A=\"Price\" TN=\"EUR\" C=\"EN\" W=\"Main\" /> <ZOLTREF A=\"Description\" TN=\"EUR\" C=\"EN\" "
    "W=\"Main\" /> <ZOLTREF A=\"ProductName\" C=\"EN\" W=\"Main\" /> <ZOLTREF A=\"Length\" TN=\"ROUND\" TP=\"1\" />";

}  // namespace

TEST_F(ReferenceTransformationsTest, ATransformationThatDoesNotApplyIsLeftOut) {
  story(kTaggedStory);
  const std::vector<std::unique_ptr<dtpTextRef>> refs = references();
  ASSERT_EQ(refs.size(), 4u);
  const wchar_t* kept[] = {L"EUR", L"", L"", L"ROUND"};
  for (std::size_t i = 0; i < refs.size(); ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(refs[i]->getValidatedAttribID().getTransformationID().getID(), kept[i]);
  }
  // The tag keeps what it had; the warning names the whole identifier.
  EXPECT_EQ(refs[1]->getAttributeRef(L"TN"), L"EUR");
  EXPECT_TRUE(mentions(logText(), "Invalid transformation - removed (1)Description, (2)0, (3), (4), (5)EUR"))
      << logText();
  EXPECT_EQ(calls("AttributeGroupWS"), 1u);

  // Without a connection no transformation applies.
  dtpDBInterface::getInstance().clearConnection();
  dtpDBInterface::getInstance().notifyChange();
  EXPECT_TRUE(refs[0]->getValidatedAttribID().getTransformationID().isEmpty());
}

TEST_F(ReferenceTransformationsTest, ATextItemReportsAndRemovesTransformationsThatDoNotApply) {
  story(kTaggedStory);
  dtpTransformationSet invalid;
  item->collectInvalidTransformations(invalid);
  EXPECT_EQ(invalid, (dtpTransformationSet{{L"Description", L"EUR"}}));

  invalid.insert({L"Price", L"NOT-PLACED"});
  EXPECT_TRUE(item->removeTransformations(invalid));
  std::vector<std::wstring> transformations;
  for (const auto& ref : references()) transformations.push_back(ref->getAttributeRef(L"TN"));
  EXPECT_EQ(transformations, (std::vector<std::wstring>{L"EUR", L"", L"", L"ROUND"}));
  dtpTransformationSet after;
  item->collectInvalidTransformations(after);
  EXPECT_TRUE(after.empty());
}

TEST_F(ReferenceTransformationsTest, VariantInfoIsTheTextOfThePlannedPagesVariantOfTheVersion) {
  struct Case {
    const wchar_t* version;
    const wchar_t* text;
  } cases[] = {
      {L"VER-STD", L"all markets"},
      {L"VER-DE", L"prices in EUR"},
      {L"VER-DE-SALE", L"sale prices until May"},
      {L"VER-NONE", L""},
  };
  ASSERT_NO_FATAL_FAILURE(placeOnGardenPage());
  for (const Case& c : cases) {
    SCOPED_TRACE(dtpZOLTStringUtils::toUTF8(c.version));
    dtpXMLElement tag;
    tag.setName(L"ZOLTREF");
    tag.attributes = {{L"A", L"vemra.pseudoVariantInfo"}, {L"C", L"EN"}, {L"VO", c.version}};
    const dtpAttributeValue value = dtpTextRef(tag, nullptr).getValue(item.get());
    EXPECT_EQ(value.getValueString(L"", false), c.text);
  }
  const auto requests = server->requestsTo(kService);
  ASSERT_FALSE(requests.empty());
  EXPECT_TRUE(mentions(requests.front().body, "PP-GARDEN-1")) << requests.front().body;
}

// A variant of the version found first is the value even without text: the
// later entries of the same version are not looked at.
TEST_F(ReferenceTransformationsTest, TheFirstVariantOfTheVersionIsTheValueEvenWithoutText) {
  ChangedCatalogue changed;
  changed.start(std::filesystem::path(testing::TempDir()) / "variant-without-text",
                {{"objects/publications.xml", "<info>prices in EUR</info>", "<info></info>"},
                 {"objects/publications.xml", "<versionObjectID>VER-DE-SALE</versionObjectID><contextID>DE",
                  "<versionObjectID>VER-DE</versionObjectID><contextID>DE"}});
  ASSERT_NO_FATAL_FAILURE(placeOnGardenPage());
  dtpXMLElement tag;
  tag.setName(L"ZOLTREF");
  tag.attributes = {{L"A", L"vemra.pseudoVariantInfo"}, {L"C", L"EN"}, {L"VO", L"VER-DE"}};
  const dtpAttributeValue value = dtpTextRef(tag, nullptr).getValue(item.get());
  EXPECT_EQ(value.values, std::vector<std::wstring>{L""});
  EXPECT_EQ(changed.server->requestsTo(kService).size(), 1u);
}
