// Object-type icons by name, through the facade's icon cache.

#include "dtpZOLTIconUtils.h"

namespace {
const dtpZOLTIconUtils::dtpZOLTUIDataFactory& iconFactory() {
  static const dtpZOLTIconUtils::dtpZOLTUIDataFactory factory;
  return factory;
}
}  // namespace

dtpZOLTIconUtils::dtpZOLTUIData* dtpZOLTIconUtils::getIconData(const std::wstring& name) {
  // The cast turns both a missing record and one of another type into null, so callers have a
  // single case to test.
  return dynamic_cast<dtpZOLTUIData*>(dtpUIDBFacade::getInstance().getUIData(name, iconFactory()));
}

bool dtpZOLTIconUtils::readGIF(const std::wstring& name, const Colour& colour1, const Colour& colour2,
                               dtpZOLTUIData*& out) {
  dtpZOLTUIData* record = getIconData(name);
  // Without a record the answer is false and out keeps the value the caller gave it.
  return record && readGIFData(*record, colour1, colour2, out);
}

bool dtpZOLTIconUtils::readNoImageGIF(const Colour& colour, dtpZOLTUIData*& out) {
  return readGIF(L"noimage.gif", colour, colour, out);
}
