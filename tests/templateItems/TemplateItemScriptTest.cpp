// Handler scripts of a completed mount working on the template nodes of the
// event: associating frames with a node, deleting frames of the tree, and the
// items, page and document the nodes give the event.

#include <memory>
#include <string>
#include <vector>

#include "../host/LayoutFixture.h"
#include "../logicCode/indtpZOLTLogicEventFixture.h"
#include "ILayout.h"
#include "ITextFrame.h"
#include "dtpPageItemIDData.h"
#include "dtpTemplateItem.h"
#include "dtpZOLTPageItemDataHolder.h"
#include "inZOLTLogicUtils.h"
#include "inZOLTPageItemHelper.h"

namespace {

using SeenList = std::vector<std::string>;

// Tests mount frames as parentless nodes, write a handler script and raise the completed event.
// Scripts cannot see the C++ references, so frames are passed as UID numbers: the test writes the
// number into the script text, and testHooks.pageItem turns it back into an object of the test
// document.
class TemplateScriptTest : public EventScriptTest {
 protected:
  void SetUp() override {
    EventScriptTest::SetUp();
    // A fatal failure in the base SetUp returns from that function alone, so without this check
    // the lines below would still run.
    if (HasFatalFailure()) return;
    doc = layoutfixture::newDocument("template-script");
    auto& model = zhost::ScriptObjectModel::instance();
    for (const char* type : {"pageItem", "document"}) {
      model.defineTypeProperty(type, "uid", [](zhost::ScriptCall& call) {
        call.result = zhost::ScriptValue::number(call.self.objectRef().GetUID().Get());
        return kSuccess;
      });
    }
    model.defineMethod("testHooks", "pageItem", [this](zhost::ScriptCall& call) {
      call.result = zhost::ScriptValue::object("pageItem", doc.at(UID(uint32(call.arguments.at(0).asNumber()))));
      return kSuccess;
    });
  }
  void TearDown() override {
    // As a member, the vector would otherwise live until the fixture is destroyed, which is after
    // the base class has been torn down.
    mounted.clear();
    EventScriptTest::TearDown();
  }
  // The position counts from the page's top left corner and the size is fixed at 40 by 30, so
  // frameAt(10, 60) covers x 10 to 50 and y 60 to 90 on the page.
  UIDRef frameAt(double x, double y) const {
    PMRect p = doc.bounds(doc.page(0));
    return doc.frame(doc.spreadLayer(doc.spread(0), 0),
                     PMRect(p.Left() + x, p.Top() + y, p.Left() + x + 40, p.Top() + y + 30));
  }
  void mount(const UIDRef& ref) {
    std::unique_ptr<dtpPageItem> item(inZOLTLogicUtils::createPageItem(ref));
    mounted.push_back(std::make_unique<dtpTemplateItem>(item, nullptr));
  }
  // The event gets raw pointers in mount order, so index n in a script means mounted[n]. The list
  // is local, and the nodes stay owned by the fixture.
  void raiseCompleted() {
    dtpZOLTLogicEvent::MountItems list;
    for (const auto& node : mounted) list.push_back(node.get());
    event().raiseCompletedMountItems(&list, nullptr);
  }
  static std::string uid(const UIDRef& ref) { return std::to_string(ref.GetUID().Get()); }

  layoutfixture::Doc doc;
  std::vector<std::unique_ptr<dtpTemplateItem>> mounted;
};

// The script in front of this text must define ev. The compare function is needed because a plain
// JavaScript sort orders numbers as strings, 10 before 9. Two entries are reported: the UIDs, then
// the page and document.
const char kReportEvent[] =
    "var list = ev.allPageItems, uids = [];\n"
    "for (var i = 0; i < list.length; ++i) uids.push(list[i].uid);\n"
    "uids.sort(function (a, b) { return a - b; });\n"
    "ev.setValue('seen', uids.join(','));\n"
    "ev.setValue('seen', 'page ' + ev.getValue('pageID') + ' document ' + ev.activeDocument.uid);\n";

}  // namespace

// Associating the same label twice leaves one extra item. Index 2 is one past the end of the two
// nodes and raises an error, which the script catches so that the report still runs.
TEST_F(TemplateScriptTest, AScriptAssociatesAFrameWithTheNodeAtAnIndex) {
  const UIDRef first = frameAt(10, 10), second = frameAt(10, 60), label = frameAt(60, 60);
  mount(first);
  mount(second);
  writeScript("defaultHandler.jsx",
              "var ev = app.zoltLogicEvent, label = app.testHooks.pageItem(" + uid(label) + ");\n"
              "ev.associate(1, label);\n"
              "ev.associate(1, label);\n"
              "try { ev.associate(2, label); } catch (e) { ev.setValue('seen', 'index 2 ' + e.number); }\n" +
                  kReportEvent);
  raiseCompleted();

  ASSERT_EQ(mounted[1]->getExtraItems().size(), 1u);
  EXPECT_EQ(dtpPageItemIDData(mounted[1]->getExtraItems()[0]), dtpPageItemIDData(label));
  EXPECT_TRUE(mounted[0]->getExtraItems().empty());
  // The associated frame of a plain node is listed with it and once more on its own.
  EXPECT_EQ(reports.seen, (SeenList{"index 2 " + std::to_string(0xA7A03),
                                    uid(first) + "," + uid(second) + "," + uid(label) + "," + uid(label),
                                    "page 0 document " + uid(UIDRef(doc.ref.GetDataBase(), doc.ref.GetUID()))}));
  EXPECT_EQ(count(logText(), "Failed to associate index 2, list size 2"), 1u);
}

TEST_F(TemplateScriptTest, AnAssociatedFrameLaysTheModuleOutAgain) {
  // The caption's text came after the module was laid out; associating a
  // frame with it lays the module out again, so the frame anchored below the
  // caption keeps its gap of 8 points to the grown caption (five lines, 60 points).
  const PMRect page = doc.bounds(doc.page(0));
  const UIDRef caption = zhost::Text::createTextFrame(
      doc.spreadLayer(doc.spread(0), 0), PMRect(page.Left() + 10, page.Top() + 10, page.Left() + 130, page.Top() + 22));
  zhost::Text::insert(zhost::Text::story(caption), 0, "l1\rl2\rl3\rl4\rl5");
  // The data is read, changed and written back, so the other fields of the frame's link keep their
  // values.
  dtpZOLTPageItemDataHolder link = inZOLTPageItemHelper(caption).getZOLTPageItemData();
  link.FH = true;
  inZOLTPageItemHelper(caption).setZOLTPageItemData(link);
  const UIDRef below = frameAt(10, 30), label = frameAt(140, 10);
  mount(caption);
  mount(below);
  const dtpTemplateItem::List nodes{mounted[0].get(), mounted[1].get()};
  // The caption's frame still ends at 22 although its text is already longer, so the gap recorded
  // here is 30 - 22 = 8.
  for (dtpTemplateItem* node : nodes) node->locateAnchors(nodes);
  writeScript("defaultHandler.jsx",
              "app.zoltLogicEvent.associate(0, app.testHooks.pageItem(" + uid(label) + "));\n");
  raiseCompleted();

  // The caption starts at 10 and grows to 60 points, which puts its bottom at 70. The frame below
  // follows to 70 + 8 = 78.
  EXPECT_EQ(zhost::Layout::pasteboardBounds(caption).Bottom(), page.Top() + 70);
  EXPECT_EQ(zhost::Layout::pasteboardBounds(below).Top(), page.Top() + 78);
}

// A frame that belongs to no mounted node is refused with an error and stays in the document. The
// script catches that error, so the report afterwards shows what the deletion left.
TEST_F(TemplateScriptTest, AScriptDeletesTheFramesOfTheTreeOnly) {
  const UIDRef first = frameAt(10, 10), second = frameAt(10, 60), elsewhere = frameAt(100, 10);
  mount(first);
  mount(second);
  writeScript("defaultHandler.jsx",
              "var ev = app.zoltLogicEvent;\n"
              "ev.destroy(app.testHooks.pageItem(" + uid(second) + "));\n"
              "try { ev.destroy(app.testHooks.pageItem(" + uid(elsewhere) + ")); }\n"
              "catch (e) { ev.setValue('seen', 'elsewhere ' + e.number); }\n" + kReportEvent);
  raiseCompleted();

  EXPECT_FALSE(second.ExistsInDB());
  EXPECT_TRUE(elsewhere.ExistsInDB());
  // The node keeps its place in the list and just loses its item. That is why the refusal still
  // logs a list size of 2 while the report names one frame.
  EXPECT_EQ(mounted[1]->getPageItem(), nullptr);
  EXPECT_EQ(reports.seen, (SeenList{"elsewhere " + std::to_string(0xA7A03), uid(first),
                                    "page 0 document " + uid(doc.ref)}));
  EXPECT_EQ(count(logText(), "Item not destroyed, " + uid(elsewhere) + ", 2"), 1u);
}
