#pragma once
// Document functions that the placement engines share: the layer map for
// copies from a template, and vertical justification of a page.

#include "dtpJustifyPageHandler.h"
#include "dtpReapplyPubTemplateHandler.h"
