// An item that does not fit where it is mounted: the placement moves it whole
// to the next column or page, and the item mount asks for its settings there
// and keeps it, or takes it back and places it again, once.

#include <algorithm>
#include <optional>

#include "AutopageFixture.h"
#include "CmdUtils.h"

namespace {
const std::string kRetryRetrieval = "/IntegrationAPI/ObjectRetrievalWS";
const dtpZOLTObjectRef kRetryFirst(L"AP-001", L"Product");
const dtpZOLTObjectRef kRetrySecond(L"AP-002", L"Product");

// The value of an attribute of the first element of that name in the text.
int retryAttribute(const std::string& text, const std::string& element, const std::string& name) {
  const std::size_t at = text.find("<" + element);
  if (at == std::string::npos) return -1;
  const std::size_t value = text.find(" " + name + "=\"", at);
  if (value == std::string::npos) return -1;
  return std::atoi(text.c_str() + value + name.size() + 3);
}

// Starts a section on the page, numbered in arabic from the number given.
void retryNumberFrom(dtpDocumentHelper& helper, int32_t pageIndex, int32 number) {
  const UIDRef doc = static_cast<inZOLTDocumentHelper&>(helper).getDocumentRef();
  InterfacePtr<IPageList> pages(doc, PMIID(IPageList::kDefaultIID));
  ASSERT_TRUE(pages);
  UIDList items(doc);
  InterfacePtr<ICommand> cmd(CmdUtils::CreateCommand(ClassID(kNewSectionCmdBoss)));
  ASSERT_TRUE(cmd);
  cmd->SetItemList(items);
  InterfacePtr<ISectionCmdData> data(cmd, PMIID(ISectionCmdData::kDefaultIID));
  ASSERT_TRUE(data);
  data->Set(UIDRef(), pages->GetNthPageUID(pageIndex), number, PMString(""), PMString(""), 0);
  ASSERT_EQ(CmdUtils::ProcessCommand(cmd), kSuccess);
}
}  // namespace

class AutopageRetryTest : public dtpAutoPlaceHandler2Test {
 protected:
  // Where the blocks mounted for an object lie: per page, the page index and
  // the bounds around the object's frames there.
  struct Placed {
    int32_t page;
    double left, top, right, bottom;
  };
  static std::vector<Placed> placedFor(Engine& e, const dtpZOLTObjectRef& object) {
    std::vector<Placed> found;
    dtpDocumentHelper* helper = e.getDestDoc().getDocumentHelper();
    for (int32_t page = 0; page < helper->getNumPages(); ++page) {
      std::optional<Placed> block;
      for (dtpPageItem* item : getItemsOnPage(helper, page)) {
        if (item->getPlaceDataHolder().AMO == object) {
          Placed p{page, 0, 0, 0, 0};
          item->getBounds(p.left, p.top, p.right, p.bottom, false, false);
          if (block)
            p = {page, std::min(p.left, block->left), std::min(p.top, block->top), std::max(p.right, block->right),
                 std::max(p.bottom, block->bottom)};
          block = p;
        }
        delete item;
      }
      if (block) found.push_back(*block);
    }
    return found;
  }
  // The (page number, column) of every mount settings request, in order.
  std::vector<std::pair<int, int>> settingsAsked() const {
    std::vector<std::pair<int, int>> asked;
    for (const auto& request : server->requestsTo(kRetryRetrieval)) {
      if (request.body.find("getMountSettings>") == std::string::npos) continue;
      asked.emplace_back(retryAttribute(request.body, "mountRequest", "pageNumber"),
                         retryAttribute(request.body, "mountRequest", "column"));
    }
    return asked;
  }
  // Mounts the object at the running position; the response may be changed
  // before it is placed.
  static bool mountItem(Engine& e, const dtpZOLTObjectRef& object, int32_t nth,
                        const std::function<void(dtpMount::Response&)>& change = {}) {
    dtpMount::Request request = e.initMountRequest(object, nth, dtpAutoPlaceHandler2::AUTOPAGE_SECTION_RANGE_MOUNT);
    dtpMount::Response response;
    e.getMountResponse(request, response);
    if (change) change(response);
    std::wstring section, source;
    dtpZOLTObjectRef restart;
    return e.handleItemMount(response, request, false, false, section, 0, 0, 0, restart, source, false, false, false);
  }
};

TEST_F(AutopageRetryTest, AnItemWithoutRoomMovesWholeToTheNextColumnOrPageOnce) {
  // The product block is a picture and beside it a text frame of three lines,
  // neither of which splits. The
  // sample balances the columns: a balanced page's columns all start at the
  // height where the balancing started, so an item without room there goes on
  // to the next page; without balancing it goes to the next column's top.
  struct Case {
    const char* name;
    int32_t startPage;
    int32_t numberedFrom;  // a section starting on the start page; 0: none
    std::size_t startColumn;
    bool balanced;  // as the server sends the settings
    int32_t page;   // where the item ends up
    std::size_t column;
    std::vector<std::pair<int, int>> asked;  // page number and column of each settings request
  } cases[] = {
      {"balanced, at the foot of the first column", 0, 0, 0, true, 1, 0, {{1, 0}, {2, 0}}},
      {"balanced, at the foot of the last column", 0, 0, 1, true, 1, 0, {{1, 1}, {2, 0}}},
      // Page numbers that do not count from the first page name no page by
      // their distance from it.
      {"balanced, on a second page numbered 10", 1, 10, 1, true, 2, 0, {{10, 1}, {11, 0}}},
      // The next column's settings differ from these: the first placement is
      // taken back and the item placed again at the column's top.
      {"not balanced, at the foot of the first column", 0, 0, 0, false, 0, 1, {{1, 0}, {1, 1}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto engine = engineWithDocument();
    if (c.startPage > 0) engine->addPagesAfter(0, c.startPage);
    if (c.numberedFrom > 0) retryNumberFrom(*engine->getDestDoc().getDocumentHelper(), c.startPage, c.numberedFrom);
    pageIndex(*engine) = c.startPage;
    engine->setDestDocPageID();
    const dtpPagePlaceData::Column start = columnsOf(*engine, c.startPage).columns.at(c.startColumn);
    column(*engine) = c.startColumn;
    moveTo(*engine, start.left, start.bottom - 5);  // room for no line
    server->clearRequests();

    EXPECT_TRUE(mountItem(*engine, kRetryFirst, 0, [&](dtpMount::Response& response) {
      if (!c.balanced) response.mountInfos.at(0).columnHandlingModel = 1;
      // A part long enough that the page after the start page stays in it.
      if (c.startPage > 0) section(*engine).fMinPages = c.startPage + 3;
    }));
    EXPECT_EQ(gCurrentMount, nullptr);
    EXPECT_EQ(settingsAsked(), c.asked) << "asked once more for the next place";

    const std::vector<Placed> placed = placedFor(*engine, kRetryFirst);
    ASSERT_EQ(placed.size(), 1u) << "placed once, nothing left behind";
    const dtpPagePlaceData target = columnsOf(*engine, c.page);
    ASSERT_LT(c.column, target.columns.size());
    EXPECT_EQ(placed[0].page, c.page);
    EXPECT_DOUBLE_EQ(placed[0].left, target.columns[c.column].left);
    EXPECT_DOUBLE_EQ(placed[0].top, target.columns[c.column].top);
    EXPECT_EQ(engine->getCurrentPageIndex(), c.page);
    EXPECT_EQ(engine->getColumn(), c.column);
    EXPECT_EQ(pageCount(*engine), std::max(c.page, c.startPage) + 1) << "no page beyond the one it needed";

    // The next item follows it, below it in the same column.
    EXPECT_TRUE(mountItem(*engine, kRetrySecond, 1));
    const std::vector<Placed> next = placedFor(*engine, kRetrySecond);
    ASSERT_EQ(next.size(), 1u);
    EXPECT_EQ(next[0].page, c.page);
    EXPECT_DOUBLE_EQ(next[0].left, placed[0].left);
    EXPECT_GE(next[0].top, placed[0].bottom);
    EXPECT_EQ(placedFor(*engine, kRetryFirst).size(), 1u);
  }
}
