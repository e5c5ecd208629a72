#pragma once
// The UI bridge's fixture for the selection suites: each suite registers the
// UI plug-in's code (and resources) itself, and the suites' own warnings go to
// the UI log.

#include <string>
#include <vector>

#include "UiLogOptions.h"
#include "../host/LayoutFixture.h"
#include "HostRegistry.h"
#include "HostTesting.h"
#include "indesign/uiCode/shell/suites/IinZOLTUISuite.h"
#include "UiBridgeFixture.h"
#include "indesign/uiCode/shell/suites/inZOLTUISuiteCSB.h"
#include "ui/ActiveContext.h"
#include "ui/Resources.h"
#include "ui/Selection.h"

class UiSuitesFixture : public UiBridgeFixture<::testing::Test> {
 protected:
  void SetUp() override {
    UiBridgeFixture::SetUp();
    if (HasFatalFailure()) return;
    // Each suite registers the UI plug-in as it needs it.
    zhost::testing::resetHost();
    writeSuiteLogOptions();
  }

  // The UI plug-in as the host loads it: its code and its resource files.
  static std::string registerUI() {
    return zhost::ui::loadPlugInResources(ZOLT_BINARY_DIR "/libzoltlink-ui.resources", PluginID(0xA7B00),
                                          "zoltlink-ui", zhost::linkedResources());
  }

  void writeSuiteLogOptions() {
    UiLogRules rules;
    for (const char* source : {"inZOLTUISuiteCSB.cpp", "inZOLTUISuiteLayoutCSB.cpp", "inZOLTUISuiteTextCSB.cpp",
                               "inZOLTUISuiteTableCSB.cpp"})
      rules.emplace_back(std::string("indesign/uiCode/") + source, "warning");
    writeUiLogOptions(processFolder(), logPath, rules);
    takeLog();
  }

  // The abstract suite of the front document's selection.
  static InterfacePtr<IinZOLTUISuite> suite() {
    IActiveContext* context = GetExecutionContextSession()->GetActiveContext();
    return InterfacePtr<IinZOLTUISuite>(context->GetContextSelection(), PMIID(IinZOLTUISuite::kDefaultIID));
  }
  // The suites the integrator lists for the selection, in its order.
  static std::vector<InterfacePtr<IinZOLTUISuite>> concreteSuites() {
    IActiveContext* context = GetExecutionContextSession()->GetActiveContext();
    InterfacePtr<IIntegratorTarget> integrator(context->GetContextSelection(), PMIID(IIntegratorTarget::kDefaultIID));
    std::vector<InterfacePtr<IinZOLTUISuite>> out;
    auto suites = integrator->GetTarget(PMIID(IinZOLTUISuite::kDefaultIID));
    for (auto& s : *suites) out.emplace_back(s.get(), PMIID(IinZOLTUISuite::kDefaultIID));
    return out;
  }
};

// The same with the UI plug-in and the logic plug-in loaded and one open
// document whose first spread has layer content.
class UiSuitesDocTest : public UiSuitesFixture {
 protected:
  void SetUp() override {
    UiSuitesFixture::SetUp();
    ASSERT_EQ(registerUI(), "");
    loadLogic();
    doc = layoutfixture::newDocument("suites");
    layer = doc.spreadLayer(doc.spread(0), 0);
  }
  // The concrete suite of one kind serving the selection (its boss keeps it).
  template <class Suite>
  static Suite* concrete() {
    for (auto& s : concreteSuites())
      if (auto* found = dynamic_cast<Suite*>(s.get())) return found;
    return nullptr;
  }

  layoutfixture::Doc doc;
  UIDRef layer;
};
