#include "dtpPageItemText.h"

#include "dtpPageItemTextHelper.h"

dtpPageItemText::dtpPageItemText() = default;

dtpPageItemText::dtpPageItemText(dtpPageItemHelper* helper, dtpPageItemTextHelper* textHelper,
                                 const dtpUpdateOptions* options)
    : dtpPageItem(helper), fUpdateOptions(options), textHelper(textHelper) {}

dtpPageItemText::~dtpPageItemText() { delete textHelper; }

dtpPageItemTextHelper* dtpPageItemText::getTextHelper() const { return textHelper; }

std::string dtpPageItemText::getTypeName() const { return "TEXT"; }
