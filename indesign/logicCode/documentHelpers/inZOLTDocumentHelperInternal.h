#pragma once
// Small pieces shared by the inZOLTDocumentHelper*.cpp files.

#include <vector>

#include "IGeometry.h"
#include "ISession.h"
#include "InterfacePtr.h"
#include "PMRect.h"
#include "UIDRef.h"
#include "dtpLogFunctions.h"
#include "inZOLTCompatUtils.h"

#include "inZOLTDocumentHelperLogSource.h"

class dtpZOLTPlaceDataHolder;

namespace inZOLTDocumentHelperInternal {
// A utility of the host's utilities object, holding the one reference the host hands out.
template <class I>
InterfacePtr<I> queryUtils() {
  return InterfacePtr<I>(static_cast<I*>(UtilsBoss::QueryUtils(PMIID(I::kDefaultIID))));
}

// The object's geometry bounds in pasteboard coordinates; false when it has no geometry.
inline bool pasteboardBounds(const UIDRef& object, PMRect& bounds) {
  InterfacePtr<IGeometry> geometry(object);
  if (!geometry) return false;
  InterfacePtr<ITransform> transform(object);
  bounds = geometry->GetPathBoundingBox();
  inZOLTCompatUtils::transformInnerRectToPasteboard(transform, &bounds);
  return true;
}

// Whether the object is a story.
bool isStory(const UIDRef& object);
// The columns of a story's thread in frame order; false (asserted) when its text
// model or frame list is missing.
bool storyFrames(UIDRef story, std::vector<UIDRef>& frames);
// Stores the place record on the page through its set command; false (asserted)
// when the command cannot be made.
bool storePlaceRecord(const UIDRef& page, const dtpZOLTPlaceDataHolder& record);
}  // namespace inZOLTDocumentHelperInternal
