#pragma once
// Frames of a placed template on a stand-in document and template trees over
// them. Text frames follow the stand-in composer: 6 points a character, 12 a line.

#include <array>
#include <memory>
#include <string>
#include <vector>

#include "../support/LogFileTestFixture.h"
#include "../support/PageItemDocument.h"
#include "ILayout.h"
#include "ITextFrame.h"
#include "dtpPageItemIDData.h"
#include "dtpTemplateItem.h"
#include "dtpZOLTPageItemDataHolder.h"
#include "inZOLTPageFactory.h"
#include "inZOLTPageItemHelper.h"

using Box = std::array<double, 4>;

class TemplateTreeTest : public LogFileTest {
 protected:
  TemplateTreeTest()
      : LogFileTest("zolttemplateitems", "templateitems",
                    {{"dtpTemplateItem", "debug"}, {"generic/dtpTemplateItem.cpp", "error"}}) {}

  void SetUp() override {
    LogFileTest::SetUp();
    doc = std::make_unique<PageItemDocument>("templateitems");
  }
  void TearDown() override {
    nodes.clear();
    doc.reset();
    LogFileTest::TearDown();
  }

  UIDRef frame(const Box& b, int32 layer = 0) const { return doc->frame(PMRect(b[0], b[1], b[2], b[3]), 0, layer); }
  // A text frame holding the text; growing frames fit their height to it.
  UIDRef textFrame(const Box& b, const std::string& text, bool growing = false) const {
    UIDRef made = zhost::Text::createTextFrame(doc->spreadLayer(), PMRect(b[0], b[1], b[2], b[3]));
    if (!text.empty()) zhost::Text::insert(zhost::Text::story(made), 0, text);
    if (growing) {
      dtpZOLTPageItemDataHolder data = linkOf(made);
      data.FH = true;
      link(made, data);
    }
    return made;
  }
  static std::unique_ptr<dtpPageItem> itemOf(const UIDRef& ref) {
    return inZOLTPageFactory::createPageItemFromID(dtpPageItemIDData(ref));
  }
  static void link(const UIDRef& ref, const dtpZOLTPageItemDataHolder& data) {
    inZOLTPageItemHelper(ref).setZOLTPageItemData(data);
  }
  static dtpZOLTPageItemDataHolder linkOf(const UIDRef& ref) { return inZOLTPageItemHelper(ref).getZOLTPageItemData(); }
  static Box boxOf(const UIDRef& ref) {
    const PMRect r = zhost::Layout::pasteboardBounds(ref);
    return {r.Left(), r.Top(), r.Right(), r.Bottom()};
  }
  static bool exists(const UIDRef& ref) { return dtpPageItemIDData(ref).isValid(); }

  // A top node over the frame, owned by the fixture.
  dtpTemplateItem* node(const UIDRef& ref) {
    std::unique_ptr<dtpPageItem> item = itemOf(ref);
    nodes.push_back(std::make_unique<dtpTemplateItem>(item, nullptr));
    return nodes.back().get();
  }
  dtpTemplateItem::List topNodes(const std::vector<UIDRef>& refs) {
    dtpTemplateItem::List list;
    for (const UIDRef& ref : refs) list.push_back(node(ref));
    return list;
  }
  static void locate(const dtpTemplateItem::List& list) {
    for (dtpTemplateItem* each : list) each->locateAnchors(list);
  }
  // Passes over the nodes until nothing moves; the number of passes that moved.
  static int adjustAll(const dtpTemplateItem::List& list, double limit) {
    int passes = 0;
    for (; passes < 20; ++passes) {
      bool moved = false;
      for (dtpTemplateItem* each : list) moved |= each->adjustAfterApply(limit);
      if (!moved) break;
    }
    return passes;
  }
  bool logged(const std::string& part) { return takeLog().find(part) != std::string::npos; }

  std::unique_ptr<PageItemDocument> doc;
  std::vector<std::unique_ptr<dtpTemplateItem>> nodes;
};
