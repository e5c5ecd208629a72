// The script event object over real host documents: the page items a handler
// script gets for the event, and the indexes it may hand to associate.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "../host/LayoutFixture.h"
#include "dtpDocument.h"
#include "dtpPageItem.h"
#include "dtpPlaceData.h"
#include "indtpZOLTLogicEventFixture.h"
#include "inZOLTDocumentHelper.h"
#include "inZOLTLogicUtils.h"

namespace {

using Seen = std::vector<std::string>;

// Adds a layout document and two script hooks to the event fixture: uid lets a script name a page
// item by its number, and testHooks.pageItem leads from a number back to the item.
class ScriptEventObjectTest : public EventScriptTest {
 protected:
  void SetUp() override {
    EventScriptTest::SetUp();
    // A failed ASSERT in the base method returns only from that method, so it has to be asked for
    // here before going on.
    if (HasFatalFailure()) return;
    doc = layoutfixture::newDocument("script-event");
    auto& model = zhost::ScriptObjectModel::instance();
    model.defineTypeProperty("pageItem", "uid", [](zhost::ScriptCall& call) {
      call.result = zhost::ScriptValue::number(call.self.objectRef().GetUID().Get());
      return kSuccess;
    });
    model.defineMethod("testHooks", "pageItem", [this](zhost::ScriptCall& call) {
      call.result = zhost::ScriptValue::object("pageItem", doc.at(UID(uint32(call.arguments.at(0).asNumber()))));
      return kSuccess;
    });
  }
  // Frames are 40 wide and the tests place them 50 apart, so they do not overlap.
  UIDRef frame(double x) const {
    PMRect p = doc.bounds(doc.page(0));
    return doc.frame(doc.spreadLayer(doc.spread(0), 0), PMRect(p.Left() + x, p.Top() + 10, p.Left() + x + 40, p.Top() + 50));
  }
  // The fixture owns the page item; callers must not delete it. When the vector grows, it moves
  // the unique_ptrs and not the items, so pointers handed out earlier stay valid.
  dtpPageItem* item(const UIDRef& ref) {
    items.emplace_back(inZOLTLogicUtils::createPageItem(ref));
    return items.back().get();
  }
  static std::string uid(const UIDRef& ref) { return std::to_string(ref.GetUID().Get()); }

  layoutfixture::Doc doc;
  std::vector<std::unique_ptr<dtpPageItem>> items;
};

// The comparison function is needed because a plain sort in script compares as text and would put
// 1000 before 999. Sorting also makes the result independent of the order in which the event lists
// its items.
const char kListItems[] =
    "var ev = app.zoltLogicEvent, list = ev.allPageItems, uids = [];\n"
    "for (var i = 0; i < list.length; ++i) uids.push(list[i].uid);\n"
    "uids.sort(function (a, b) { return a - b; });\n"
    "ev.setValue('seen', ev.getValue('event') + ':' + uids.join(','));\n";

}  // namespace

TEST_F(ScriptEventObjectTest, AllPageItemsComeFromThePageItemOrTheMountedItemsOfThePlaceEntry) {
  writeScript("defaultHandler.jsx", kListItems);
  UIDRef split = frame(10), mountedA = frame(60), mountedB = frame(110), other = frame(160);
  dtpPlaceData placing;
  placing.addObjectPlace(dtpZOLTObjectRef(L"P1", L"Product"));
  inZOLTDocumentHelper(doc.ref).markPlacedItems(placing, {item(mountedA), item(mountedB)}, {});
  dtpPlaceData elsewhere;
  elsewhere.addObjectPlace(dtpZOLTObjectRef(L"P2", L"Product"));
  // Mounted under P2, so this frame must not turn up in the events for P1.
  inZOLTDocumentHelper(doc.ref).markPlacedItems(elsewhere, {item(other)}, {});
  dtpPlaceData incomplete;
  // Shares P1 with the entry above but lacks the second part, which is enough to find no items.
  incomplete.addObjectPlace(dtpZOLTObjectRef(L"P1", L""));
  dtpDocument document(new inZOLTDocumentHelper(doc.ref));
  dtpPageItem withoutHelper;
  dtpZOLTLogicEvent::MountItems none;

  event().raiseSplitMountedItem(item(split));
  event().raiseSplitRemainderItem(&withoutHelper);
  event().raiseBeforeMount(&placing, &document);
  event().raiseBeforeMount(&incomplete, &document);
  event().raiseBeforeMount(&placing, nullptr);  // no document to look in
  event().raiseCompletedMountItems(&none, nullptr);
  // An event without items still leaves its name and a colon, which tells an empty list from a
  // script that did not run.
  EXPECT_EQ(reports.seen, (Seen{"splitMountedItem:" + uid(split), "splitRemainderItem:",
                                "beforeMount:" + uid(mountedA) + "," + uid(mountedB), "beforeMount:", "beforeMount:",
                                "completedMountItems:"}));
  EXPECT_TRUE(zhost::testing::alerts().empty());
}

TEST_F(ScriptEventObjectTest, AssociateRefusesIndexesThatAreNoWholeNumberWithin32Bits) {
  UIDRef frameRef = frame(10);
  // The first five values are no 32-bit numbers: 4294967296 is 2 to the power of 32, and
  // -2147483649 is one below the smallest signed value. 1.9 and -1 pass that check and fail later,
  // against the list.
  writeScript("defaultHandler.jsx",
              "var ev = app.zoltLogicEvent, item = app.testHooks.pageItem(" + uid(frameRef) + ");\n"
              "var indexes = [NaN, Infinity, -Infinity, 4294967296, -2147483649, 1.9, -1];\n"
              "for (var i = 0; i < indexes.length; ++i) {\n"
              "  try { ev.associate(indexes[i], item); ev.setValue('seen', 'done'); }\n"
              "  catch (e) { ev.setValue('seen', String(indexes[i]) + ' ' + e.number); }\n"
              "}\n");
  // The list is empty, so no index can be in range.
  dtpZOLTLogicEvent::MountItems none;
  event().raiseCompletedMountItems(&none, nullptr);

  // The two codes tell the stages apart: 0xA7A01 for a number that cannot be an index, 0xA7A03 for
  // an index without an entry.
  const std::string parameter = std::to_string(0xA7A01), noResult = std::to_string(0xA7A03);
  EXPECT_EQ(reports.seen, (Seen{"NaN " + parameter, "Infinity " + parameter, "-Infinity " + parameter,
                                "4294967296 " + parameter, "-2147483649 " + parameter, "1.9 " + noResult,
                                "-1 " + noResult}));
  std::string log = logText();
  // Only 1.9 and -1 get as far as this message; the five others are refused before it.
  EXPECT_EQ(count(log, "Failed to associate"), 2u) << log;
  EXPECT_EQ(count(log, "Failed to associate index 1, list size 0"), 1u) << "a fraction is cut to its whole part";
  EXPECT_EQ(count(log, "Failed to associate index -1, list size 0"), 1u) << log;
}
