/*
 * Defines the virtual destructor, so deleting through the base class destroys derived bars.
 */
#include "dtpZOLTProgressBar.h"

dtpZOLTProgressBar::~dtpZOLTProgressBar() = default;
