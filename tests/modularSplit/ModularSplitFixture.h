#pragma once
// A module of frames in the first column of a stand-in page, the template
// tree over them and a modular handler on the page. Vertical positions of the
// cases are measured from the column top; text frames follow the stand-in
// composer, 12 points a line.

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "../support/LogFileTestFixture.h"
#include "../support/PageItemDocument.h"
#include "ILayout.h"
#include "ITextFrame.h"
#include "dtpDocument.h"
#include "dtpModularPlaceHandler.h"
#include "dtpPlaceData.h"
#include "dtpTemplateItem.h"
#include "dtpZOLTPageItemDataHolder.h"
#include "inZOLTDocumentHelper.h"
#include "inZOLTPageFactory.h"
#include "inZOLTPageItemHelper.h"

class ModularSplitTest : public LogFileTest {
 protected:
  // The one column of a new page: 36-point margins on a 612 x 792 page.
  static constexpr double kColumnTop = -360;
  static constexpr double kColumnBottom = 360;
  static constexpr double kLeft = -270;

  ModularSplitTest()
      : LogFileTest("zoltmodsplit", "modsplit",
                    {{"dtpModularPlaceHandler", "debug"},
                     {"columnBalancing", "debug"},
                     {"minSplitSize", "debug"},
                     {"ContinuationNotes", "debug"}}) {}

  void SetUp() override {
    LogFileTest::SetUp();
    renew();
  }
  void TearDown() override {
    clear();
    LogFileTest::TearDown();
  }
  // A new document, place data and handler for the next case of a table.
  void renew() {
    clear();
    zhost::testing::clearAlerts();
    doc = std::make_unique<PageItemDocument>("modsplit");
    destination = std::make_unique<dtpDocument>(new inZOLTDocumentHelper(doc->doc));
    placeData = std::make_unique<dtpPlaceData>();
    handler = std::make_unique<dtpModularPlaceHandler>(nullptr, destination.get(), placeData.get());
  }
  void clear() {
    for (dtpTemplateItem* node : items) delete node;
    items.clear();
    built.clear();
    handler.reset();
    placeData.reset();
    destination.reset();
    doc.reset();
  }

  static double y(double fromColumnTop) { return kColumnTop + fromColumnTop; }

  // A plain frame from top to bottom below the column top.
  UIDRef box(double top, double bottom, double left = kLeft, double width = 120) const {
    return doc->frame(PMRect(left, y(top), left + width, y(bottom)));
  }
  // A text frame of one line per paragraph that may be split in the frame.
  UIDRef text(double top, double bottom, int lines, int32_t rule = 1, double left = kLeft) const {
    UIDRef made = zhost::Text::createTextFrame(doc->spreadLayer(), PMRect(left, y(top), left + 120, y(bottom)));
    std::string content;
    for (int n = 0; n < lines; ++n) content += (n ? "\rline" : "line") + std::to_string(n);
    zhost::Text::insert(zhost::Text::story(made), 0, content);
    dtpZOLTPageItemDataHolder data = linkOf(made);
    data.setCSFValue(rule);
    link(made, data);
    return made;
  }
  static void link(const UIDRef& ref, const dtpZOLTPageItemDataHolder& data) {
    inZOLTPageItemHelper(ref).setZOLTPageItemData(data);
  }
  static dtpZOLTPageItemDataHolder linkOf(const UIDRef& ref) { return inZOLTPageItemHelper(ref).getZOLTPageItemData(); }
  static void keepWithNext(const UIDRef& ref) {
    dtpZOLTPageItemDataHolder data = linkOf(ref);
    data.KWN = true;
    link(ref, data);
  }
  static PMRect boundsOf(const UIDRef& ref) { return zhost::Layout::pasteboardBounds(ref); }
  static UIDRef hostItem(const dtpTemplateItem* node) {
    auto* helper = node && node->getPageItem()
                       ? dynamic_cast<inZOLTPageItemHelper*>(node->getPageItem()->getPageItemHelper())
                       : nullptr;
    return helper ? helper->getUIDRef() : UIDRef();
  }

  // The processing list over the frames, in the order given, anchors located.
  void buildList(const std::vector<UIDRef>& frames) {
    for (const UIDRef& frame : frames) {
      std::unique_ptr<dtpPageItem> item = inZOLTPageFactory::createPageItemFromID(dtpPageItemIDData(frame));
      items.push_back(new dtpTemplateItem(item, nullptr));
    }
    for (dtpTemplateItem* node : items) node->locateAnchors(items);
    built = items;
  }
  // The page's columns with the space taken by frames other than the module's.
  void readColumns(const std::vector<UIDRef>& module) {
    std::vector<std::unique_ptr<dtpPageItem>> owned;
    std::vector<dtpPageItem*> excluded;
    for (const UIDRef& frame : module) {
      owned.push_back(inZOLTPageFactory::createPageItemFromID(dtpPageItemIDData(frame)));
      excluded.push_back(owned.back().get());
    }
    dtpPagePlaceData& page = handler->getPagePlaceData();
    ASSERT_TRUE(destination->getDocumentHelper()->getColumnData(page, 0, true, excluded));
    handler->setCurrentColumn(0);
  }
  // Indexes of the nodes in the list as it was built.
  std::vector<int> indexesOf(const dtpTemplateItem::List& nodes) const {
    std::vector<int> found;
    for (const dtpTemplateItem* node : nodes)
      found.push_back(int(std::find(built.begin(), built.end(), node) - built.begin()));
    return found;
  }
  bool logged(const std::string& part) { return takeLog().find(part) != std::string::npos; }

  std::unique_ptr<PageItemDocument> doc;
  std::unique_ptr<dtpDocument> destination;
  std::unique_ptr<dtpPlaceData> placeData;
  std::unique_ptr<dtpModularPlaceHandler> handler;
  dtpTemplateItem::List items;
  dtpTemplateItem::List built;  // not owned: nodes may have left items
};
