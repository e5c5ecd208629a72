#pragma once
// The menus' host and document (P-SPADE's name placed, the document in
// front), with the dialogs' own action seams installed, driver steps that
// read the open dialog's widgets, and pictures of the dialogs.

#include <filesystem>
#include <string>
#include <vector>

#include "IIDXMLElement.h"
#include "ISession.h"
#include "IXMLUtils.h"
#include "IinZOLTPageItemData.h"
#include "inZOLTHostGlue.h"
#include "UiMenusFixture.h"
#include "indesign/uiCode/savedoc/inZOLTSaveDocToDBWidgetSupport.h"
#include "indesign/uiCode/shell/startup/inZOLTUIHooks.h"
#include "ui/Dialogs.h"
#include "ui/Snapshot.h"
#include "ui/TreeView.h"

// The front-most open dialog, or nil.
inline IDialog* frontDialog() {
  InterfacePtr<IDialogMgr> mgr(GetExecutionContextSession(), PMIID(IDialogMgr::kDefaultIID));
  return mgr ? mgr->GetFrontmostDialog() : nil;
}

class UiSaveTest : public UiMenusTest {
 protected:
  using Target = zhost::ui::Target;

  void SetUp() override {
    UiMenusTest::SetUp();
    placeProductName();
    if (HasFatalFailure()) return;
    // The hooks as the plug-in's start-up installs them; no plan question.
    inZOLTUIHooks::install();
    inZOLTSaveDocToDBWidgetSupport::setPlanChooser(nullptr);
    dtpSaveDocToDBWidgetSupport::resetSaveSettings();
    Driver::registerStep("save picture", [this](const Step& step) {
      drawn.clear();
      return zhost::ui::snapshot(step.target, ::testing::TempDir() + "zolt-save-" + step.text, &drawn);
    });
    Driver::registerStep("save deselect", &deselectTree);
    // Records the front-most dialog's widgets named in the step's text.
    Driver::registerStep("save look", [this](const Step& step) {
      seen.clear();
      IDialog* dialog = frontDialog();
      if (!dialog) return std::string("no dialog open");
      focus = dialog->GetFocus().Get();
      InterfacePtr<IPanelControlData> panel(dialog->GetDialogPanel(), PMIID(IPanelControlData::kDefaultIID));
      std::vector<uint32> ids;
      for (std::size_t at = 0; at < step.text.size(); at = step.text.find(',', at) + 1) {
        ids.push_back(uint32(std::stoul(step.text.substr(at), nullptr, 0)));
        if (step.text.find(',', at) == std::string::npos) break;
      }
      for (uint32 id : ids) {
        IControlView* view = panel ? panel->FindWidget(WidgetID(id)) : nil;
        WidgetLook look;
        if (view) {
          look.visible = view->IsVisible();
          look.enabled = view->IsEnabled();
          look.bottom = double(view->GetFrame().Bottom());
          InterfacePtr<ITextControlData> text(view, PMIID(ITextControlData::kDefaultIID));
          if (text) look.text = text->GetString().GetUTF8String();
          InterfacePtr<ITriStateControlData> box(view, PMIID(ITriStateControlData::kDefaultIID));
          if (box) look.selected = box->IsSelected();
          InterfacePtr<IStringListControlData> entries(view, PMIID(IStringListControlData::kDefaultIID));
          if (entries)
            for (int32 i = 0; i < entries->Length(); ++i) look.entries.push_back(entries->GetString(i).GetUTF8String());
        }
        seen.push_back(look);
      }
      return std::string();
    });
  }

  // Clears a tree's selection in the front-most dialog, as a user would, telling its observers.
  static std::string deselectTree(const Step& step) {
    IDialog* dialog = frontDialog();
    InterfacePtr<IPanelControlData> panel(dialog ? dialog->GetDialogPanel() : nil, PMIID(IPanelControlData::kDefaultIID));
    InterfacePtr<ITreeViewController> tree(panel ? panel->FindWidget(WidgetID(step.widget)) : nil,
                                           PMIID(ITreeViewController::kDefaultIID));
    if (!tree) return std::string("no tree to deselect");
    tree->DeselectAll(true, true);
    return std::string();
  }

  static Step picture(int32 rsrc, const std::string& file) {
    return Step::custom("save picture", Target::dialog(rsrc), 0, file);
  }
  // Each look replaces what the last one saw.
  static Step look(int32 rsrc, const std::vector<uint32>& ids) {
    std::string text;
    for (uint32 id : ids) text += (text.empty() ? "" : ",") + std::to_string(id);
    return Step::custom("save look", Target::dialog(rsrc), 0, text);
  }
  std::vector<std::string> drawnTexts() const {
    std::vector<std::string> texts;
    for (const auto& text : drawn) texts.push_back(text.text);
    return texts;
  }
  std::string alertTexts() const {
    std::string all;
    for (const auto& alert : zhost::testing::alerts()) all += alert.text + "|";
    return all;
  }
  // Every placed reference of the document, and the placed frame, name the version they came from.
  void placeWithVersion(const std::wstring& versionID) {
    InterfacePtr<IXMLUtils> xml(static_cast<IXMLUtils*>(UtilsBoss::QueryUtils(PMIID(IXMLUtils::kDefaultIID))));
    InterfacePtr<IXMLAttributeCommands> attributes(
        static_cast<IXMLAttributeCommands*>(UtilsBoss::QueryUtils(PMIID(IXMLAttributeCommands::kDefaultIID))));
    InterfacePtr<IIDXMLElement> root(xml->QueryRootElement(doc.db()));
    std::vector<XMLReference> pending{root->GetXMLReference()};
    int marked = 0;
    while (!pending.empty()) {
      InterfacePtr<IIDXMLElement> element(pending.back().Instantiate());
      pending.pop_back();
      if (!element) continue;
      for (int32 i = 0; i < element->GetChildCount(); ++i) pending.push_back(element->GetNthChild(i));
      if (element->GetTagString() != PMString("ZOLTREF")) continue;
      ASSERT_EQ(attributes->CreateAttribute(::GetUIDRef(element.get()), WideString(PMString("VO")),
                                            toWideString(versionID), 0),
                kSuccess);
      ++marked;
    }
    ASSERT_GT(marked, 0);
    // The placed frame's link data names it too.
    InterfacePtr<IinZOLTPageItemData> data(frame, PMIID(IinZOLTPageItemData::kDefaultIID));
    ASSERT_TRUE(data);
    dtpZOLTPageItemDataHolder holder = data->getPageItemData();
    holder.versions.insert(versionID);
    data->setPageItemData(holder);
  }
  // The document on disk, so that the save action goes on to its dialog.
  void saveToDisk() {
    ASSERT_EQ(zhost::Documents::save(doc.db(), (root / "menus.indd").string()), kSuccess);
    server().clearRequests();
    zhost::testing::clearAlerts();
  }
  // The bodies of the calls of one ObjectWriteWS operation, in order.
  std::vector<std::string> writeCalls(const std::string& operation) const {
    std::vector<std::string> bodies;
    for (const auto& request : server().requestsTo("/IntegrationAPI/ObjectWriteWS"))
      if (request.body.find(":" + operation + ">") != std::string::npos) bodies.push_back(request.body);
    return bodies;
  }
  static std::string element(const std::string& xml, const std::string& name) {
    const std::string open = "<" + name;
    const std::size_t at = xml.find(open + ">");
    if (at == std::string::npos) return std::string();
    const std::size_t start = at + open.size() + 1;
    return xml.substr(start, xml.find("</" + name + ">", start) - start);
  }

  struct WidgetLook {
    bool visible = false;
    bool enabled = false;
    bool selected = false;
    double bottom = 0;
    std::string text;
    std::vector<std::string> entries;
  };
  std::vector<WidgetLook> seen;
  uint32 focus = 0;
  std::vector<zhost::ui::DrawnText> drawn;
};
