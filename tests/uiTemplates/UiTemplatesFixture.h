/*
 * Builds the host and document state that each template panel test starts from, and gives the
 * tests short calls to act on it and read it back. SetUp resets the host, loads resources and
 * logic, logs in and only then opens the document, because the template type is written to
 * whichever document is in front. Tests then change state through select, setTemplateType and run,
 * and read it through helpers that look a widget up again by panel and ID on each call. The tree
 * and search models are shared singletons, so they are reset both before and after a test.
 */
#pragma once
// A logged-in host with both plug-ins and the UI plug-in's resource files as
// built, and a front template document with a layout view, one text frame and
// one graphic frame; the template panel's and the frame palette's widgets as
// the driver sees them, and their pictures.

#include <cairo.h>
#include <gmock/gmock.h>

#include <memory>
#include <string>
#include <vector>

#include "IAdornments.h"
#include "IinZOLTLogicDocCmd.h"
#include "IinZOLTLogicDocPersistData.h"
#include "IinZOLTPageItemData.h"
#include "ISession.h"
#include "PageItemDocument.h"
#include "UiBridgeFixture.h"
#include "dtpAttrTreeController.h"
#include "dtpAttrTreeModel.h"
#include "dtpTypeAheadSearchState.h"
#include "dtpZOLTAppDataHolder.h"
#include "dtpZOLTDocDataHolder.h"
#include "dtpZOLTPageItemDataHolder.h"
#include "indesign/uiCode/templates/inZOLTTemplateIDs.h"
#include "indesign/uiCode/shell/bridge/indtpZOLTUtilsDocData.h"
#include "ui/ActiveContext.h"
#include "ui/Driver.h"
#include "ui/Panels.h"
#include "ui/Resources.h"
#include "ui/Selection.h"
#include "ui/Snapshot.h"
#include "ui/TreeView.h"

class UiTemplatesTest : public UiBridgeFixture<ZoltTestServerSuite> {
 protected:
  using Step = zhost::ui::Step;
  using Target = zhost::ui::Target;
  using Driver = zhost::ui::Driver;
  // The IDs are held as int32 for the helpers' panel parameter, which casts them back to uint32 to
  // build a WidgetID.
  static constexpr int32 kTemplatePanel = int32(inZOLTTemplateIDs::kTemplatePanelWidgetID);
  static constexpr int32 kFramePalette = int32(inZOLTTemplateIDs::kFramePaletteWidgetID);

  void SetUp() override {
    UiBridgeFixture::SetUp();
    server().resetFailures();
    server().clearRequests();
    zhost::testing::resetHost();
    ASSERT_EQ(zhost::ui::loadPlugInResources(ZOLT_BINARY_DIR "/libzoltlink-ui.resources", PluginID(0xA7B00),
                                             "zoltlink-ui", zhost::linkedResources()),
              "");
    UiLogRules rules;
    for (const char* source : {"indesign/uiCode/inZOLTUITemplatePanelObserver.cpp",
                               "indesign/uiCode/inZOLTTemplatePanelRows.cpp",
                               "indesign/uiCode/inZOLTUITemplateFramePaletteObserver.cpp",
                               "indesign/uiCode/inZOLTFrameTemplateRows.cpp"})
      rules.emplace_back(source, "error");
    writeUiLogOptions(processFolder(), logPath, rules);
    resetModels();
    loadLogic();
    // A fatal assertion in a helper only returns from that helper, so SetUp has to ask for the
    // failure itself before going on.
    if (HasFatalFailure()) return;
    // The holder is read first and written back whole, so that only V changes and the other
    // preferences keep their values.
    dtpZOLTAppDataHolder preferences = indtpZOLTUtils::getZOLTAppDataHolder();
    preferences.V = L"VER-STD";
    indtpZOLTUtils::setZOLTAppDataHolder(preferences);
    authenticateWithStandardVersion();
    if (HasFatalFailure()) return;

    doc = std::make_unique<PageItemDocument>("template.indd");
    zhost::LayoutWindows::open(doc->doc);
    // Needs the window opened above, since the type goes to the front document. Tests that set no
    // type of their own run with type 1.
    setTemplateType(1);
    textFrame = zhost::Text::createTextFrame(doc->spreadLayer(), PMRect(0, 0, 200, 40));
    graphicFrame = doc->frame(PMRect(300, 0, 400, 100));
    // Drops the requests, alerts and log lines that the setup itself caused, so that a test sees
    // only its own.
    server().clearRequests();
    zhost::testing::clearAlerts();
    takeLog();
  }
  void TearDown() override {
    zhost::testing::resetHost();
    doc.reset();
    resetModels();
    UiBridgeFixture::TearDown();
  }

  static void resetModels() {
    dtpAttrTreeController::resetForTesting();
    dtpAttrTreeModel::resetForTesting();
    dtpTypeAheadSearchState::resetForTesting();
  }

  // The front document's template type ("DL").
  static void setTemplateType(int32 type) {
    dtpZOLTDocDataHolder data;
    // Fills the holder with the document's current data, so that writing it back changes DL alone.
    indtpZOLTUtils::getFrontZOLTDocDataHolder(data);
    data.DL = type;
    ASSERT_TRUE(indtpZOLTUtils::setZOLTDocDataHolder(data));
  }
  // Gives -1 when the front document's data can't be read, which keeps that case apart from type
  // 0, no template.
  static int32 templateType() {
    dtpZOLTDocDataHolder data;
    return indtpZOLTUtils::getFrontZOLTDocDataHolder(data) ? data.DL : -1;
  }

  static IPanelMgr* panelManager() {
    InterfacePtr<IPanelMgr> manager(GetExecutionContextSession(), PMIID(IPanelMgr::kDefaultIID));
    return manager.get();
  }
  static void show(int32 panel) { ASSERT_TRUE(panelManager()->ShowPanelByWidgetID(WidgetID(uint32(panel)))); }
  static IControlView* panelView(int32 panel) { return panelManager()->GetPanelFromWidgetID(WidgetID(uint32(panel))); }
  static IControlView* widget(int32 panel, uint32 id) {
    InterfacePtr<IPanelControlData> data(panelView(panel), PMIID(IPanelControlData::kDefaultIID));
    return data ? data->FindWidget(WidgetID(id)) : nullptr;
  }
  // "hidden", "disabled" or "enabled".
  static std::string stateOf(int32 panel, uint32 id) {
    IControlView* view = widget(panel, id);
    if (!view) return "<none>";
    if (!view->IsVisible()) return "hidden";
    return view->IsEnabled() ? "enabled" : "disabled";
  }
  static std::vector<uint32> shownOf(int32 panel, const std::vector<uint32>& ids) {
    std::vector<uint32> shown;
    for (uint32 id : ids)
      if (stateOf(panel, id) != "hidden") shown.push_back(id);
    return shown;
  }
  static std::string textOf(int32 panel, uint32 id) {
    InterfacePtr<ITextControlData> text(widget(panel, id), PMIID(ITextControlData::kDefaultIID));
    return text ? text->GetString().GetUTF8String() : "<none>";
  }
  static double topOf(int32 panel, uint32 id) {
    IControlView* view = widget(panel, id);
    return view ? double(view->GetFrame().Top()) : -1;
  }

  // Only the UIDs are passed on, paired with this document's database, so the items must belong to
  // doc.
  void select(const std::vector<UIDRef>& items) {
    UIDList list(doc->db());
    for (const UIDRef& item : items) list.Append(item.GetUID());
    ASSERT_TRUE(zhost::ui::selectPageItems(list));
  }
  // An item without the interface gives a default holder, so it can't be told from an item whose
  // data is still at its defaults.
  static dtpZOLTPageItemDataHolder linkDataOf(const UIDRef& item) {
    InterfacePtr<IinZOLTPageItemData> data(item, PMIID(IinZOLTPageItemData::kDefaultIID));
    return data ? data->getPageItemData() : dtpZOLTPageItemDataHolder();
  }
  static void setLinkData(const UIDRef& item, const dtpZOLTPageItemDataHolder& holder) {
    InterfacePtr<IinZOLTPageItemData> data(item, PMIID(IinZOLTPageItemData::kDefaultIID));
    ASSERT_TRUE(data);
    data->setPageItemData(holder);
  }
  static std::vector<std::string> alertTexts() {
    std::vector<std::string> texts;
    for (const auto& alert : zhost::testing::alerts()) texts.push_back(alert.text);
    return texts;
  }
  // An empty result means the step succeeded; otherwise the string holds the failure, which is why
  // tests compare it with "".
  static std::string run(const Step& step) { return Driver::run(step); }

  // Draws the panel, checks that it shows these texts and is not blank, and
  // keeps the picture in the build folder for a person to look at.
  void expectPicture(int32 panel, const std::string& name, const std::vector<std::string>& shown) {
    const std::string path = (root / (name + ".png")).string();
    std::vector<zhost::ui::DrawnText> texts;
    ASSERT_EQ(zhost::ui::snapshot(Target::panel(panel), path, &texts), "");
    std::vector<std::string> drawn;
    for (const auto& text : texts) drawn.push_back(text.text);
    for (const std::string& text : shown) EXPECT_THAT(drawn, ::testing::Contains(text)) << name;
    // A drawn text containing "0xa7" is taken for a string key that was never translated.
    for (const std::string& text : drawn) EXPECT_EQ(text.find("0xa7"), std::string::npos) << "raw key " << text;
    EXPECT_GT(darkPixels(path), 200) << name << ": the picture is blank";
    std::filesystem::create_directories(std::string(ZOLT_BINARY_DIR) + "/tests/uiTemplates/pictures");
    // Overwrites the picture of an earlier run, which would otherwise make the copy fail.
    std::filesystem::copy_file(path, std::string(ZOLT_BINARY_DIR) + "/tests/uiTemplates/pictures/" + name + ".png",
                               std::filesystem::copy_options::overwrite_existing);
  }
  // Returns 0 when the image can't be loaded, so the caller's check for more than 200 dark pixels
  // fails then too.
  static int darkPixels(const std::string& path) {
    cairo_surface_t* image = cairo_image_surface_create_from_png(path.c_str());
    int dark = 0;
    if (cairo_surface_status(image) == CAIRO_STATUS_SUCCESS) {
      cairo_surface_flush(image);
      const unsigned char* data = cairo_image_surface_get_data(image);
      const int stride = cairo_image_surface_get_stride(image);
      for (int y = 0; y < cairo_image_surface_get_height(image); ++y)
        for (int x = 0; x < cairo_image_surface_get_width(image); ++x) {
          // The stride counts bytes, so the row offset is added before the cast to 32-bit pixels.
          const auto pixel = reinterpret_cast<const uint32_t*>(data + y * stride)[x];
          // Dark means that red, green and blue add up to less than 384, an average below 128. For
          // example, 200, 100 and 50 make 350 and count, while 128 three times makes exactly 384
          // and does not.
          if (((pixel >> 16) & 0xFF) + ((pixel >> 8) & 0xFF) + (pixel & 0xFF) < 3 * 128) ++dark;
        }
    }
    cairo_surface_destroy(image);
    return dark;
  }

  // Created in SetUp and released in TearDown. Both frame references point into its database, so
  // they are of use only while it is open.
  std::unique_ptr<PageItemDocument> doc;
  UIDRef textFrame;
  UIDRef graphicFrame;
};
