#pragma once
// Shared by the sources of the host table helper.

#include "ISession.h"
#include "InterfacePtr.h"
#include "PMRect.h"
#include "UIDRef.h"

namespace inZOLTTableHelperDetail {
constexpr const char* kCategory = "inZOLTPageItemTableHelper";
constexpr const char* kTableRefCategory = "dtpTableRef";
constexpr double kTolerance = 1e-8;

// The interface on a host object, nil for the null reference.
template <class I>
InterfacePtr<I> queryOn(const UIDRef& object) {
  return object.GetDataBase() && object.GetUID() != kInvalidUID ? InterfacePtr<I>(object) : InterfacePtr<I>();
}

template <class I>
InterfacePtr<I> queryUtils() {
  return InterfacePtr<I>(static_cast<I*>(UtilsBoss::QueryUtils(PMIID(I::kDefaultIID))));
}

// Pasteboard rectangles compare with a small tolerance.
inline bool contains(const PMRect& r, double x, double y) {
  return r.Left() - kTolerance <= x && x <= r.Right() + kTolerance && r.Top() - kTolerance <= y &&
         y <= r.Bottom() + kTolerance;
}
}  // namespace inZOLTTableHelperDetail
