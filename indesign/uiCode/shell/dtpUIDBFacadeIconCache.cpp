// The facade's icon cache until the built-in icons and the server lookup are
// built: it holds nothing, so every name answers null as an unknown name does
// while disconnected.

#include "dtpUIDBFacade.h"

dtpUIDBFacade::UIData* dtpUIDBFacade::getUIData(const std::wstring&, const UIDataFactory&) { return nullptr; }
