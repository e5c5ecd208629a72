// The tip of a tree row: the text the tree's widget manager put on the row
// widget's boss when it filled the row.

#include "HostRegistry.h"
#include "ISession.h"
#include "InterfacePtr.h"
#include "dtpLogFunctions.h"
#include "ui/Tips.h"

class inZOLTUIPanelTreeViewNodeTip : public AbstractTip {
 public:
  using AbstractTip::AbstractTip;
  PMString GetTipText(const PMPoint&) override {
    InterfacePtr<IStringData> tipData(this, PMIID(IStringData::kDefaultIID));
    if (!tipData) {
      dtpSoftwareAssert(DTP_SRC, "tipData");
      return PMString();
    }
    PMString text = tipData->Get();
    text.SetTranslatable(false);
    return text;
  }
  bool UpdateToolTipOnMouseMove() const override { return false; }
  void TipHidden() override {}
};
ZHOST_IMPLEMENTATION(inZOLTUIPanelTreeViewNodeTip, 0xA7B94);
