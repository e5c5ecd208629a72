#pragma once
// The UI plug-in's selection suite: questions about the user's selection and
// actions on it. Callers hold the abstract suite on the selection manager; the
// concrete suites on the host's selection bosses answer for their part of the
// selection. The order of the operations is the order of the vtable.

#include <string>

#include "HostTypes.h"
#include "IPMUnknown.h"
#include "UIDRef.h"

class dtpZOLTObjectRef;
class dtpZOLTPageItemDataHolder;

class IinZOLTUISuite : public IPMUnknown {
 public:
  static constexpr uint32 kDefaultIID = 0xA7B02;

  virtual bool canApplyinZOLTTemplateTextFrameData() = 0;
  virtual bool canApplyinZOLTTemplateGraphicFrameData() = 0;
  virtual bool canApplyinZOLTTemplateGroupFrameData() = 0;
  virtual bool canApplyinZOLTTemplateActiveItemData() = 0;
  virtual void getinZOLTPageItemData(dtpZOLTPageItemDataHolder& holder) = 0;
  // The host error code, 0 on success.
  virtual ErrorCode applyinZOLTPageItemData(const dtpZOLTPageItemDataHolder& holder) = 0;
  virtual bool isTextSelectionInFrame() = 0;
  // A table is given as its model with start and end -1.
  virtual void getTextSelection(bool asTable, UIDRef& item, int64& start, int64& end) = 0;
  virtual bool canTagTextSelection() = 0;
  virtual void getTextOrTableSelection(UIDRef& item, int64& start, int64& end) = 0;
  virtual bool hasTextSelection() = 0;
  virtual void setSelectedText(int64 start, int64 end) = 0;
  virtual bool hasObjectTarget() = 0;
  virtual void getSelectionRef(bool asTable, UIDRef& item, int64& start, int64& end) = 0;
  virtual bool canEditSelection() = 0;
  // The selected table carries a ZOLT table tag.
  virtual bool isVemraTable() const = 0;
  virtual bool canSetFrameIDTo(const std::wstring& frameID) = 0;
  virtual bool isMarkedPlaceOf(const dtpZOLTObjectRef& object) = 0;
  virtual bool hasTemplateTarget() = 0;
  virtual void markAsPlaceOf(const dtpZOLTObjectRef& object) = 0;
  virtual bool isDeleteNoContentEnabled() = 0;
  virtual bool isRectangularBox() = 0;
  virtual bool isInsideGroup() = 0;

  virtual ~IinZOLTUISuite() = default;
};
