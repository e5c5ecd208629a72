#include "ISession.h"
#include "dtpLogFunctions.h"
#include "inZOLTWidget.h"

void inZOLTObjectIconWidget::setIconName(const std::wstring& name) {
  if (!controlView) return;
  InterfacePtr<IStringData> data(controlView, PMIID(IStringData::kDefaultIID));
  if (!data) {
    dtpSoftwareAssert(DTP_SRC, "stringData");
    return;
  }
  data->Set(inZOLTWidgetString(name));
  // The icon view is the control view's implementation when the resources made one.
  if (auto* icon = dynamic_cast<inZOLTUIIconView*>(controlView)) icon->afterApplyToWidget();
}
