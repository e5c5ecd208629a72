// The document information dialog, opened from its menu item: what the front
// document holds of the server, a label each and "none" where it holds
// nothing, or one line when no document is open; its OK button closes it.

#include <optional>

#include "UiMenusFixture.h"
#include "ui/Dialogs.h"
#include "ui/Snapshot.h"

namespace {

constexpr int32 kDocInfoDialog = 2320;

class DocumentInfoDialogTest : public UiMenusTest {
 protected:
  void SetUp() override {
    UiMenusTest::SetUp();
    Driver::registerStep("docinfo picture", [this](const Step& step) {
      drawn.clear();
      return zhost::ui::snapshot(step.target, (root / step.text).string(), &drawn);
    });
  }

  // Chooses the menu item, draws the dialog it opened, presses OK; the texts drawn.
  std::vector<std::string> chooseAndDraw(const std::string& picture) {
    const zhost::ui::Target dialog = zhost::ui::Target::dialog(kDocInfoDialog);
    Driver::queue(Step::custom("docinfo picture", dialog, 0, picture));
    Driver::queue(Step::press(dialog, 1));
    EXPECT_EQ(AppDriver::chooseAction(ActionID(0xA7B21)), "");
    EXPECT_TRUE(Driver::failures().empty()) << ::testing::PrintToString(Driver::failures());
    EXPECT_EQ(Driver::queued(), 0u) << "no dialog opened";
    EXPECT_EQ(zhost::ui::dialogTitle(dialog), "") << "OK closes the dialog";
    // ZOLT_KEEP_SNAPSHOTS names a folder where a person can look at the picture.
    if (const char* keep = std::getenv("ZOLT_KEEP_SNAPSHOTS"); keep && std::filesystem::exists(root / picture))
      std::filesystem::copy_file(root / picture, std::filesystem::path(keep) / picture,
                                 std::filesystem::copy_options::overwrite_existing);
    std::vector<std::string> texts;
    for (const auto& text : drawn) texts.push_back(text.text);
    return texts;
  }

  std::vector<zhost::ui::DrawnText> drawn;
};

// The texts are compared whole and in drawing order (title first, OK last):
// a hidden row drawn or a value cut at its field's edge fails.
TEST_F(DocumentInfoDialogTest, ShowsTheFrontDocumentsServerDataOrThatNoneIsOpen) {
  startLogic();
  dtpZOLTDocDataHolder productTemplate;
  productTemplate.DL = dtpZOLTDocDataHolder::kProductTemplate;
  productTemplate.PO = dtpZOLTObjectRef(L"SEC-GARDEN", L"Publication Section");
  productTemplate.V = L"VER-STD";
  productTemplate.O = dtpZOLTObjectRef(L"TPL-PRODUCT", L"DTPDocument");
  // Saved as document and page data (no template), under no structure point.
  dtpZOLTDocDataHolder serverDocument;
  serverDocument.DL = 3;
  serverDocument.O = dtpZOLTObjectRef(L"DOC-FLAT", L"DTPDocument");
  serverDocument.PO = dtpZOLTObjectRef(L"SEC-GARDEN", L"");

  struct Case {
    const char* name;
    std::optional<dtpZOLTDocDataHolder> data;  // none: no document open
    std::vector<std::string> shown;
  };
  // The case without a document comes first: each later one leaves its document open.
  const Case cases[] = {
      {"no-document", std::nullopt, {"Document Information", "No document is open.", "OK"}},
      {"product-template",
       productTemplate,
       {"Document Information", "Template type", "Product template", "Publication", "SEC-GARDEN (Publication Section)",
        "Version", "VER-STD", "Server document", "TPL-PRODUCT (DTPDocument)", "OK"}},
      {"server-document",
       serverDocument,
       {"Document Information", "Template type", "none", "Publication", "none", "Version", "none", "Server document",
        "DOC-FLAT (DTPDocument)", "OK"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    if (c.data) {
      doc = layoutfixture::newDocument((std::string(c.name) + ".indd").c_str());
      InterfacePtr<IinZOLTLogicDocPersistData>(doc.ref)->setDataHolder(*c.data);
      ASSERT_EQ(AppDriver::bringToFront(doc.db()), "");
    }
    EXPECT_EQ(chooseAndDraw(std::string("zolt-docinfo-") + c.name + ".png"), c.shown);
  }
  EXPECT_TRUE(takeAssertions().empty()) << "no open document is no fault";
}

}  // namespace
