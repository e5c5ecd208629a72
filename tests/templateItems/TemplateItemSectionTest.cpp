// Template sections filled through template nodes: one copy of the template
// frame per server object under the template's node, and a copy re-filled for
// another object.

#include "TemplateTreeFixture.h"
#include "dtpObjectDetail.h"
#include "dtpPageItemText.h"
#include "inZOLTPageItemTextHelper.h"

namespace {
// A text frame whose section objects a test sets, as the server would list them.
class SectionTextItem : public dtpPageItemText {
 public:
  explicit SectionTextItem(const UIDRef& frame)
      : dtpPageItemText(new inZOLTPageItemHelper(frame), new inZOLTPageItemTextHelper(frame), nullptr) {}
  using dtpPageItem::fRefObjects;
};

dtpObjectDetail versionObject(const wchar_t* id) {
  dtpObjectDetail detail;
  detail.objectRef = dtpZOLTObjectRef(id, L"Version");
  return detail;
}
}  // namespace

TEST_F(TemplateTreeTest, ATemplateSectionIsCopiedOncePerObjectUnderItsNode) {
  struct Case {
    const char* what;
    bool mayGo;  // the copies are empty and may go
  };
  for (const Case& c : {Case{"copies kept", false}, Case{"every copy deleted", true}}) {
    SCOPED_TRACE(c.what);
    const UIDRef templ = textFrame({0, 0, 120, 24}, c.mayGo ? "" : "Version");
    dtpZOLTPageItemDataHolder data;
    data.D = c.mayGo;
    link(templ, data);
    auto owned = std::make_unique<SectionTextItem>(templ);
    SectionTextItem* section = owned.get();
    section->fRefObjects = {versionObject(L"VER-STD"), versionObject(L"VER-DE")};
    std::unique_ptr<dtpPageItem> item = std::move(owned);
    dtpTemplateItem tree(item, nullptr);
    dtpTemplateItemIDMap itemMap;
    section->handleTemplateSection(itemMap, &tree);

    ASSERT_EQ(tree.getChildren().size(), 2u);
    std::vector<std::wstring> objects;
    std::vector<dtpPageItem*> copies;
    for (const dtpTemplateItem* child : tree.getChildren()) {
      if (!child->getPageItem()) continue;
      objects.push_back(child->getPageItem()->getZOLTPageItemData().O.objectID);
      copies.push_back(child->getPageItem());
    }
    EXPECT_EQ(section->getMountedItems(), copies);
    if (c.mayGo) {
      EXPECT_TRUE(objects.empty());
      EXPECT_TRUE(exists(templ));
    } else {
      EXPECT_EQ(objects, (std::vector<std::wstring>{L"VER-STD", L"VER-DE"}));
      // The template frame gave way to its first copy.
      EXPECT_FALSE(exists(templ));
      EXPECT_EQ(dtpPageItemIDData(section), dtpPageItemIDData(copies[0]));
      EXPECT_EQ(itemMap.count(dtpPageItemIDData(copies[1])), 1u);
    }
  }
}

TEST_F(TemplateTreeTest, ACopyReplacedForAnotherObjectIsRefilledAndFitted) {
  const UIDRef copy = textFrame({0, 0, 120, 12}, "a\rb\rc\rd\re", true);
  std::unique_ptr<dtpPageItem> item = itemOf(copy);
  const dtpObjectDetail detail = versionObject(L"VER-DE");
  item->replaceContents(item.get(), detail);
  EXPECT_EQ(linkOf(copy).O, detail.objectRef);
  EXPECT_EQ(boxOf(copy), (Box{0, 0, 120, 60}));
}
