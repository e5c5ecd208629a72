// The children of a page item as the page factory walks them: a group's
// members, a text's inline items, and nothing for items without children.

#include <memory>
#include <optional>
#include <vector>

#include "../host/LayoutFixture.h"
#include "../support/LogFileTestFixture.h"
#include "ITextFrame.h"
#include "dtpPageItem.h"
#include "dtpPageItemIterator.h"
#include "dtpPageItemIteratorFilter.h"
#include "inZOLTLogicUtils.h"
#include "inZOLTPageFactory.h"
#include "inZOLTPageItemGroupIterator.h"
#include "inZOLTPageItemHelper.h"
#include "inZOLTPageItemTableIterator.h"

namespace {
using layoutfixture::Doc;

class PageFactoryChildIteratorTest : public LogFileTest {
 protected:
  PageFactoryChildIteratorTest() : LogFileTest("zoltchilditerator", "items", {}) {}

  void SetUp() override {
    LogFileTest::SetUp();
    doc = Doc{zhost::Documents::newDocument("children")};
    layer = doc.spreadLayer(doc.spread(0), 0);
  }
  // Frames are 20 wide and start at height 0; callers pass x values at least 30 apart, so they do
  // not overlap.
  UID frameAt(double x) const { return doc.frame(layer, PMRect(x, 0, x + 20, 20)).GetUID(); }
  UID group(const std::vector<UID>& members) const {
    UIDList list(doc.db());
    for (UID member : members) list.Append(member);
    return zhost::PageItems::group(list).GetUID();
  }
  // The UIDs the child iterator of the item yields; none when it makes no iterator.
  std::optional<std::vector<UID>> children(UID uid) const {
    // The factory gets a plain pointer, so the item stays owned here. The iterator is declared
    // after it and is therefore destroyed first.
    std::unique_ptr<dtpPageItem> item(inZOLTLogicUtils::createPageItem(doc.at(uid)));
    EXPECT_NE(item, nullptr);
    std::unique_ptr<dtpPageItemIterator> iterator(inZOLTPageFactory::createChildIterator(filter, item.get()));
    // No iterator and an iterator that yields nothing are different results: nullopt here, an
    // empty vector below.
    if (!iterator) return std::nullopt;
    std::vector<UID> found;
    // next() has to come before the first getCurrentItem(). The limit of 20 ends the walk if an
    // iterator never reports its end, so the test fails on the list and does not hang.
    while (iterator->next() && found.size() < 20) {
      std::unique_ptr<dtpPageItem> child(iterator->getCurrentItem());
      // A null child is recorded as kInvalidUID, so it shows up as a mismatch in the compared
      // list.
      found.push_back(child ? dynamic_cast<inZOLTPageItemHelper*>(child->getPageItemHelper())->getUIDRef().GetUID()
                            : kInvalidUID);
    }
    return found;
  }

  const dtpPageItemIteratorFilter filter{true, true, true, false, false, false, true, false, false, false};
  Doc doc;
  UIDRef layer;
};
}  // namespace

TEST_F(PageFactoryChildIteratorTest, GroupsYieldTheirMembersAndTextsTheirInlineItems) {
  UID a = frameAt(0), b = frameAt(30), c = frameAt(60);
  // The inner group must exist before it can become a member of the outer one.
  UID inner = group({b, c});
  UID outer = group({a, inner});
  UIDRef text = zhost::Text::createTextFrame(layer, PMRect(100, 0, 300, 40));
  UIDRef story = zhost::Text::story(text);
  ASSERT_TRUE(zhost::Text::insert(story, 0, std::string("ab")));
  UID inline1 = frameAt(400), inline2 = frameAt(450);
  // The first anchor takes a position of its own: "ab" becomes a, anchor, b, so index 3 below is
  // the place after b.
  ASSERT_TRUE(zhost::Text::insertAnchor(story, 1, inline1));
  ASSERT_TRUE(zhost::Text::insertAnchor(story, 3, inline2));
  UIDRef empty = zhost::Text::createTextFrame(layer, PMRect(100, 100, 300, 140));
  UID plain = frameAt(500);

  struct Case {
    const char* name;
    UID item;
    std::optional<std::vector<UID>> expected;
  };
  const Case cases[] = {
      {"group: its own members only", outer, std::vector<UID>{a, inner}},
      {"inner group", inner, std::vector<UID>{b, c}},
      {"text: its inline items in text order", text.GetUID(), std::vector<UID>{inline1, inline2}},
      {"text without tables or inline items", empty.GetUID(), std::vector<UID>{}},
      {"plain frame", plain, std::nullopt},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Order counts in this comparison, as does the difference between nullopt and an empty list.
    EXPECT_EQ(children(c.item), c.expected);
  }
  // A null item is accepted and gives no iterator.
  EXPECT_EQ(inZOLTPageFactory::createChildIterator(filter, nullptr), nullptr);
}
