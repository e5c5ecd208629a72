/*
 * Shows progress on a bar from 0 to 100, forwarding positions and cancel queries to the host.
 */
#include "inZOLTProgressBar.h"

#include "dtpZOLTStringUtils.h"

inZOLTProgressBar::inZOLTProgressBar(const std::wstring& title)
    : fBar(PMString(dtpZOLTStringUtils::toUTF8(title)), 0, 100, kFalse, kTrue, nullptr, 0) {}

void inZOLTProgressBar::setPosition(int position) { fBar.SetPosition(position); }

bool inZOLTProgressBar::wasCancelled() { return fBar.WasCancelled(kFalse); }
