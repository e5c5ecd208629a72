// Generic page items made for host items: the kind decides the class and
// every helper is bound to the same host item.

#include <memory>
#include <string>

#include "../support/LogFileTestFixture.h"
#include "../support/PageItemDocument.h"
#include "dtpPageItemAsset.h"
#include "dtpPageItemButton.h"
#include "dtpPageItemButtonHelper.h"
#include "dtpPageItemGroup.h"
#include "dtpPageItemHelper.h"
#include "dtpPageItemMultiState.h"
#include "inZOLTLogicUtils.h"
#include "inZOLTPageItemHelper.h"

// Items are made by createPageItem from references into a fresh document, and the tests check the
// class, the helpers and the log. The debug level set for inZOLTLogicUtils belongs to those log
// checks: a known kind has to leave the log empty, an unknown one has to leave a message.
class inZOLTLogicUtilsPageItemTest : public LogFileTest {
 protected:
  inZOLTLogicUtilsPageItemTest() : LogFileTest("zoltmakeitem", "items", {{"inZOLTLogicUtils", "debug"}}) {}

  void SetUp() override {
    LogFileTest::SetUp();
    doc = std::make_unique<PageItemDocument>("items");
  }
  void TearDown() override {
    // Closed while the log fixture is still up, in the reverse order of SetUp.
    doc.reset();
    LogFileTest::TearDown();
  }

  std::unique_ptr<PageItemDocument> doc;
};

TEST_F(inZOLTLogicUtilsPageItemTest, TheKindOfTheHostItemChoosesTheClass) {
  UIDRef frame = doc->frame(PMRect(10, 20, 110, 70));
  UIDRef group = doc->group({doc->frame(PMRect(200, 0, 210, 10)), doc->frame(PMRect(220, 0, 230, 10))});
  UIDRef button = doc->button(PMRect(0, 100, 50, 120), "https://example.com");
  UIDRef states = doc->multiStateObject({{"one", {PMRect(0, 200, 10, 210)}}, {"two", {PMRect(0, 200, 20, 220)}}});
  struct Case {
    const char* name;
    UIDRef item;
    // A predicate per case, because the checks differ: a dynamic_cast also accepts derived
    // classes, while the group case compares typeid and so demands exactly dtpPageItemGroup.
    std::function<bool(dtpPageItem*)> isKind;
  };
  // Buttons and multi-state objects are also groups: they must not come out as plain groups.
  const Case cases[] = {
      {"graphic frame", frame, [](dtpPageItem* i) { return dynamic_cast<dtpPageItemAsset*>(i) != nullptr; }},
      {"group", group,
       [](dtpPageItem* i) { return typeid(*i) == typeid(dtpPageItemGroup) && i->getTypeName() == "GROUP"; }},
      {"button", button, [](dtpPageItem* i) { return dynamic_cast<dtpPageItemButton*>(i) != nullptr; }},
      {"multi-state object", states,
       [](dtpPageItem* i) { return dynamic_cast<dtpPageItemMultiState*>(i) != nullptr; }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The caller owns the item that createPageItem returns.
    std::unique_ptr<dtpPageItem> item(inZOLTLogicUtils::createPageItem(c.item));
    ASSERT_NE(item, nullptr);
    EXPECT_TRUE(c.isKind(item.get()));
    // A second helper made from the same reference: isSameItem has to recognise the host item, as
    // the two helper objects are distinct.
    inZOLTPageItemHelper same(c.item);
    EXPECT_TRUE(item->getPageItemHelper()->isSameItem(&same));
  }
  EXPECT_EQ(takeLog(), "");
}

TEST_F(inZOLTLogicUtilsPageItemTest, AButtonsOwnHelperActsOnTheSameItem) {
  UIDRef button = doc->button(PMRect(0, 100, 50, 120), "https://example.com");
  std::unique_ptr<dtpPageItem> item(inZOLTLogicUtils::createPageItem(button));
  // Only borrowed: item stays the owner, and the cast gives null if another class was made.
  auto* made = dynamic_cast<dtpPageItemButton*>(item.get());
  ASSERT_NE(made, nullptr);
  ASSERT_NE(made->getPageItemButtonHelper(), nullptr);
  EXPECT_EQ(made->getPageItemButtonHelper()->getButtonURLText(), L"https://example.com");
  // A button has the group's helper besides its own, since its host item is a group as well.
  EXPECT_NE(made->getPageItemGroupHelper(), nullptr);
}

TEST_F(inZOLTLogicUtilsPageItemTest, NoItemForTheNullReferenceOrAnUnknownKind) {
  EXPECT_EQ(inZOLTLogicUtils::createPageItem(UIDRef::gNull), nullptr);
  // Checked before the page is tried, so that a message caused by the null reference could not
  // pass for the one expected below.
  EXPECT_EQ(takeLog(), "");

  // A page has a valid UID but is no page item, so it gets past the null check and ends as an
  // unknown kind: null again, this time with a message.
  UID page = InterfacePtr<IPageList>(doc->doc, PMIID(IPageList::kDefaultIID))->GetNthPageUID(0);
  EXPECT_EQ(inZOLTLogicUtils::createPageItem(doc->at(page)), nullptr);
  EXPECT_NE(takeLog().find("Don't know how to handle that item\n"), std::string::npos);
}
