#pragma once
// Short forms the page item helper tests read better with.

#include "CmdUtils.h"
#include "ILayout.h"

inline PMRect bounds(const UIDRef& item) { return zhost::Layout::pasteboardBounds(item); }

inline int32 undoCount() { return zhost::CommandProcessor::undoCount(); }
