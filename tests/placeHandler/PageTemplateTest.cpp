// What a page of a real document gives the placement records: its frame
// structure as a page template tree, and the space its frames take in the
// page's columns.

#include <memory>
#include <string>
#include <vector>

#include "../support/PlaceFixture.h"
#include "ITextFrame.h"
#include "dtpPageTemplateNode.h"
#include "inZOLTPageFactory.h"
#include "inZOLTPageItemHelper.h"

namespace {

// Reads real page frames in two ways: as a tree of groups and containers that can be written as
// XML, and as vertical stretches used up in the page's columns. Link data put on the frames
// supplies the IDs, types and order seen in the tree. For the columns, frames are wrapped as page
// items, handed to the page data by raw pointer, and the resulting intervals are reduced to top
// and bottom pairs for comparison.
class PageTemplateTest : public PlaceFixture {
 protected:
  // Link data with a frame type, its number and a frame ID.
  static void mark(const UIDRef& item, int32_t frameType, int32_t number, const std::wstring& id) {
    dtpZOLTPageItemDataHolder data;
    data.FT = frameType;
    data.FO = number;
    data.FID = id;
    inZOLTPageItemHelper(item).setZOLTPageItemData(data);
  }
  // The caller owns the item and has to keep it alive while page data or other items work with its
  // raw pointer.
  static std::unique_ptr<dtpPageItem> itemOf(const UIDRef& frame) {
    return inZOLTPageFactory::createPageItemFromID(dtpPageItemIDData(frame));
  }
  static std::vector<std::pair<double, double>> stretches(const dtpPagePlaceData::Column& column) {
    std::vector<std::pair<double, double>> out;
    // List order is kept, so the comparisons also check the order in which stretches were added.
    for (const auto& i : column.intervals) out.emplace_back(i.top, i.bottom);
    return out;
  }
};

}  // namespace

TEST_F(PageTemplateTest, APageTreeHoldsItsFramesByFrameTypeNumber) {
  const UIDRef furniture = zhost::Text::createTextFrame(destination->spreadLayer(), onPage(72, 72, 216, 144));
  mark(furniture, 1, 2, L"F1");
  const UIDRef image = destination->frame(onPage(72, 216, 144, 288));
  mark(image, 4, 1, L"IMG");
  const UIDRef unnamed = destination->frame(onPage(216, 360, 288, 432));
  // Frame type 9 yields a container without a Type attribute, unlike 1, 4, 6 and 7 on the other
  // frames.
  mark(unnamed, 9, 3, L"C");
  const UIDRef text = zhost::Text::createTextFrame(destination->spreadLayer(), onPage(360, 72, 432, 144));
  mark(text, 6, 5, L"D");
  const UIDRef object = destination->frame(onPage(360, 216, 432, 288));
  mark(object, 7, 4, L"E");
  // The group's box spans both frames: 72 to 288 points down is 216 points, or 76.2 mm, the height
  // expected in the XML.
  destination->group({text, object});

  // Millimetres from the page's top-left corner.
  const dtpPageTemplateNode tree(destDoc->getDocumentHelper(), 0, false);
  // Siblings follow the number given to mark, not the order of creation: IMG 1, F1 2, C 3, and
  // inside the group E 4 before D 5. The group, which was given no number, comes first. Members of
  // the group are still measured from the page, so E has Y 76.2 and not an offset within the
  // group.
  EXPECT_EQ(tree.toXML(),
            L"<PageTemplate FormatVersion=\"1.0\" Height=\"279.4\" PagesInSpread=\"1\" SpreadIndex=\"1\" "
            L"Width=\"215.9\" >"
            L"<Group Height=\"76.2\" Width=\"25.4\" X=\"127\" Y=\"25.4\" >"
            L"<Container Height=\"25.4\" Id=\"E\" Type=\"Object\" Width=\"25.4\" X=\"127\" Y=\"76.2\" "
            L"layer=\"Layer 1\" />"
            L"<Container Height=\"25.4\" Id=\"D\" Type=\"Text\" Width=\"25.4\" X=\"127\" Y=\"25.4\" "
            L"layer=\"Layer 1\" />"
            L"</Group>"
            L"<Container Height=\"25.4\" Id=\"IMG\" Type=\"Asset\" Width=\"25.4\" X=\"25.4\" Y=\"76.2\" "
            L"layer=\"Layer 1\" />"
            L"<Container Height=\"25.4\" Id=\"F1\" Type=\"Furniture\" Width=\"50.8\" X=\"25.4\" Y=\"25.4\" "
            L"layer=\"Layer 1\" />"
            L"<Container Height=\"25.4\" Id=\"C\" Width=\"25.4\" X=\"76.2\" Y=\"127\" layer=\"Layer 1\" />"
            L"</PageTemplate>");
  // The group counts as one child, which puts the image at index 1.
  ASSERT_EQ(tree.children.size(), 4u);
  EXPECT_EQ(tree.children[1].pageItemID, dtpPageItemIDData(image));

  // Kept in points, positions stay where they are on the pasteboard.
  const dtpPageTemplateNode points(destDoc->getDocumentHelper(), 0, true);
  ASSERT_EQ(points.children.size(), 4u);
  const dtpPageTemplateNode& kept = points.children[1];
  // Only the position is shifted to the pasteboard; width and height stay plain lengths. The
  // page's 612 by 792 points are the 215.9 by 279.4 mm of the XML.
  EXPECT_EQ(std::vector<double>({kept.x, kept.y, kept.width, kept.height}),
            std::vector<double>({px(72), py(216), 72, 72}));
  EXPECT_EQ(std::vector<double>({points.width, points.height}), std::vector<double>({612, 792}));
}

TEST_F(PageTemplateTest, FramesTakeSpaceInTheColumnsTheyOverlap) {
  // Columns 36..236 and 276..576.
  setColumns(0, {0, 200, 240, 540});
  const std::unique_ptr<dtpPageItem> left = itemOf(destination->frame(onPage(50, 100, 150, 200)));
  // Reaches from 100 to 400 across, over the gutter and into both columns.
  const std::unique_ptr<dtpPageItem> wide = itemOf(destination->frame(onPage(100, 300, 400, 350)));
  const std::unique_ptr<dtpPageItem> right = itemOf(destination->frame(onPage(300, 500, 400, 600)));

  dtpPagePlaceData page = pageColumns(0);
  // The null entry must add nothing. Its cast gives all elements of the braced list one type,
  // without which the loop would not compile.
  for (const dtpPageItem* item : {left.get(), wide.get(), right.get(), static_cast<dtpPageItem*>(nullptr)})
    page.addItemSpace(item);
  using Stretches = std::vector<std::pair<double, double>>;
  EXPECT_EQ(stretches(page.columns[0]), (Stretches{{py(100), py(200)}, {py(300), py(350)}}));
  EXPECT_EQ(stretches(page.columns[1]), (Stretches{{py(300), py(350)}, {py(500), py(600)}}));

  struct Case {
    const dtpPageItem* item;
    bool inFirst;
    bool inSecond;
  };
  // Being in a column means fitting inside it: the wide frame takes space in both columns but is
  // in neither.
  for (const Case& c : {Case{left.get(), true, false}, Case{right.get(), false, true}, Case{wide.get(), false, false}}) {
    EXPECT_EQ(page.isItemInColumn(c.item, 0), c.inFirst);
    EXPECT_EQ(page.isItemInColumn(c.item, 1), c.inSecond);
  }

  // A list takes an item with members by its members' extent, per column.
  wide->addMountedItem(right.get());
  // New page data, because the earlier one already holds the stretches added above.
  dtpPagePlaceData fresh = pageColumns(0);
  fresh.addUsedSpace({left.get(), wide.get(), nullptr});
  EXPECT_EQ(stretches(fresh.columns[0]), (Stretches{{py(100), py(200)}}));
  EXPECT_EQ(stretches(fresh.columns[1]), (Stretches{{py(500), py(600)}}));
  // Undone while both items exist: locals are destroyed in reverse order, so the right item goes
  // before the wide one that refers to it.
  wide->removeMountedItem(right.get());
}
