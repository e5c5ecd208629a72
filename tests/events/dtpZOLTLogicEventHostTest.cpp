// The event's document and page values from real host documents and frames:
// the document a raiser names, else the document of the event's page item,
// and the page and host item of that page item.

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>

#include "../host/LayoutFixture.h"
#include "../logicCode/indtpZOLTLogicEventFixture.h"
#include "LogicEventObserver.h"
#include "dtpDocument.h"
#include "dtpPageItem.h"
#include "inZOLTDocumentHelper.h"
#include "inZOLTLogicUtils.h"
#include "inZOLTPageItemHelper.h"

namespace {

class LogicEventHostTest : public LogicEventTest {
 protected:
  void SetUp() override {
    LogicEventTest::SetUp();
    doc = layoutfixture::newDocument("events");
    ASSERT_EQ(doc.newSpread(1), kSuccess);
  }
  // A frame on a page, 40 points square at (x, y) from the page's corner.
  dtpPageItem* itemOnPage(int32 page, double x = 10, double y = 10) {
    PMRect p = doc.bounds(doc.page(page));
    UIDRef frame = doc.frame(doc.spreadLayer(doc.spread(page), 0),
                             PMRect(p.Left() + x, p.Top() + y, p.Left() + x + 40, p.Top() + y + 40));
    items.emplace_back(inZOLTLogicUtils::createPageItem(frame));
    return items.back().get();
  }
  static std::string uidOf(const dtpPageItem* item) {
    return std::to_string(dynamic_cast<const inZOLTPageItemHelper*>(item->getPageItemHelper())->getUIDRef().GetUID().Get());
  }

  // What observers see of the event during one raise.
  struct Seen {
    UIDRef document;
    std::wstring pageID, pageItemID;
  };
  static Seen during(const std::function<void(dtpZOLTLogicEvent&)>& raise) {
    Seen seen;
    LogicEventObserver observer([&](dtpZOLTLogicEvent& e) {
      seen = {e.getDocumentRef(), e.getValue(L"pageID"), e.getValue(L"pageItemID")};
    });
    raise(dtpZOLTLogicEvent::getInstance());
    return seen;
  }

  layoutfixture::Doc doc;
  std::vector<std::unique_ptr<dtpPageItem>> items;
};

}  // namespace

TEST_F(LogicEventHostTest, DocumentOfTheRaiserOrElseOfThePageItem) {
  dtpDocument hostDocument(new inZOLTDocumentHelper(doc.ref));
  dtpDocument withoutHost(nullptr);
  dtpPageItem withoutHelper;
  dtpPageItem* onSecondPage = itemOnPage(1);
  using E = dtpZOLTLogicEvent;
  struct Case {
    const char* what;
    std::function<void(E&)> raise;
    UIDRef document;
  };
  const Case cases[] = {
      {"a host document", [&](E& e) { e.raiseBeforeMount(nullptr, &hostDocument); }, doc.ref},
      {"a document without host helper", [&](E& e) { e.raiseBeforeMount(nullptr, &withoutHost); }, UIDRef::gNull},
      {"no document", [&](E& e) { e.raiseCustomEvent(nullptr, L"x"); }, UIDRef::gNull},
      {"a page item's document", [&](E& e) { e.raiseSplitMountedItem(onSecondPage); }, doc.ref},
      {"a page item without helper", [&](E& e) { e.raiseSplitRemainderItem(&withoutHelper); }, UIDRef::gNull},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(during(c.raise).document, c.document);
    EXPECT_EQ(event().getDocumentRef(), UIDRef::gNull) << "nothing stays after the raise";
  }
}

TEST_F(LogicEventHostTest, PageAndHostItemOfTheEventsPageItem) {
  dtpPageItem* first = itemOnPage(0);
  dtpPageItem* second = itemOnPage(1, 100, 200);
  dtpPageItem* pasteboard = itemOnPage(0, -400, 10);
  dtpPageItem withoutHelper;
  using E = dtpZOLTLogicEvent;
  struct Case {
    const char* what;
    std::function<void(E&)> raise;
    std::wstring pageID, pageItemID;
  };
  bool state = false;
  const Case cases[] = {
      {"first page", [&](E& e) { e.raiseAfterSetRowData(first, 2); }, L"0",
       dtpZOLTStringUtils::fromUTF8(uidOf(first))},
      {"second page", [&](E& e) { e.raiseNotifyItemPickup(nullptr, second, state); }, L"1",
       dtpZOLTStringUtils::fromUTF8(uidOf(second))},
      // The item's own answer is the last value obtained.
      {"on the pasteboard", [&](E& e) { e.raiseSplitMountedItem(pasteboard); }, L"-1",
       dtpZOLTStringUtils::fromUTF8(uidOf(pasteboard))},
      {"without helper", [&](E& e) { e.raiseSplitRemainderItem(&withoutHelper); }, L"-1", L""},
      // A page number comes first; no item, no host item.
      {"page number", [&](E& e) { e.raiseBeforeUnmount(nullptr, 5); }, L"5", L""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Seen seen = during(c.raise);
    EXPECT_EQ(seen.pageID, c.pageID);
    EXPECT_EQ(seen.pageItemID, c.pageItemID);
  }
}
