#pragma once
// Drag and drop from widgets onto layout views: drag sources, the drag
// controller, data exchange handlers by flavour and the layout drop target's
// flavour helpers (see "Drag and drop" in host/README.md).

#include <string>

#include "HostTypes.h"
#include "IPMUnknown.h"
#include "IPageItems.h"
#include "PMPoint.h"
#include "ui/EventHandler.h"

// A kind of drag content: four characters, the first the most significant byte.
using PMFlavor = uint32;
constexpr PMFlavor FourCharFlavor(char a, char b, char c, char d) {
  return (PMFlavor(uint8(a)) << 24) | (PMFlavor(uint8(b)) << 16) | (PMFlavor(uint8(c)) << 8) | PMFlavor(uint8(d));
}

class IDragDropController;

// The base of a plug-in's handler: it names its flavour.
class CDataExchangeHandlerFor : public CPMUnknown<IDataExchangeHandler> {
 public:
  using CPMUnknown::CPMUnknown;
  bool IsEmpty() const override { return fEmpty; }
  void Clear() override { fEmpty = true; }
  void SetFilled() override { fEmpty = false; }

 private:
  bool fEmpty = true;
};

// One item of a drag: the flavours promised on it.
class IPMDataObject {
 public:
  virtual ~IPMDataObject() = default;
  virtual void PromiseFlavor(PMFlavor flavor) = 0;
  virtual bool HasFlavor(PMFlavor flavor) const = 0;
};

// What the drag's items offer of a flavour.
class DataExchangeResponse {
 public:
  DataExchangeResponse() = default;
  explicit DataExchangeResponse(bool exists) : fExists(exists) {}
  bool CanDo() const { return fExists; }

 private:
  bool fExists = false;
};

// Walks the drag's items for a target's could-accept question.
class DataObjectIterator {
 public:
  virtual ~DataObjectIterator() = default;
  // Exists when every item of the drag promised the flavour.
  virtual DataExchangeResponse FlavorExistsWithPriorityInAllObjects(PMFlavor flavor) const = 0;
};

namespace DragDrop {
// A target's answer: whether it accepts, and how (1 the drop copies).
class TargetResponse {
 public:
  TargetResponse() = default;
  TargetResponse(const DataExchangeResponse& response, int32 value)
      : fAccepts(response.CanDo()), fValue(response.CanDo() ? value : 0) {}
  bool Accepts() const { return fAccepts; }
  int32 Value() const { return fValue; }

 private:
  bool fAccepts = false;
  int32 fValue = 0;
};
constexpr int32 kDropWillCopy = 1;
inline const TargetResponse kWontAcceptTargetResponse{};
enum eCommandType { kDragMoveCommand = 0, kDropCommand = 1 };
}  // namespace DragDrop

// One drag, from the source's filling to the target's drop.
class IDragDropController : public IPMUnknown {
 public:
  static constexpr uint32 kDefaultIID = 0x7FC81;
  // Source side. The handler registered for the flavour, made once per drag
  // (one reference); nil for a flavour without handler.
  virtual IDataExchangeHandler* QueryHandler(PMFlavor flavor) = 0;
  // The filled handler that carries the drag's content of its flavour.
  virtual void SetSourceHandler(IDataExchangeHandler* handler) = 0;
  // A new drag item (no reference added); nil past kMaxDragItems.
  virtual IPMDataObject* AddDragItem() = 0;
  static constexpr int32 kMaxDragItems = 8;

  // Target side. kSuccess when an item promised the flavour and a filled
  // handler of it was handed over, else kFailure.
  virtual ErrorCode InternalizeDrag(PMFlavor flavor) = 0;
  // The handler internalized last (one reference), nil before.
  virtual IDataExchangeHandler* QueryTargetHandler() const = 0;
  // The drop point in the target view's coordinates.
  virtual PMPoint GetDragMouseLocation() const = 0;
};

// On a widget: where drags start.
class IDragDropSource : public IPMUnknown {
 public:
  static constexpr uint32 kDefaultIID = 0x7FC82;
  virtual bool WillDrag(IEvent* e) const = 0;
  virtual bool DoAddDragContent(IDragDropController* controller) = 0;
  // The cursor shown while dragging, nil for the host's (one reference).
  virtual IPMUnknown* QueryCursorProvider() const = 0;
};

class CDragDropSource : public CPMUnknown<IDragDropSource> {
 public:
  using CPMUnknown::CPMUnknown;
  bool WillDrag(IEvent*) const override { return true; }
  bool DoAddDragContent(IDragDropController*) override { return false; }
  IPMUnknown* QueryCursorProvider() const override { return nil; }
};

// On every layout view: the drop target.
class IDragDropTarget : public IPMUnknown {
 public:
  static constexpr uint32 kDefaultIID = 0x7FC83;
  // The view (no reference added).
  virtual IPMUnknown* GetTargetView() const = 0;
};

// Serves the drops of a layout target for the flavours it knows.
class IDragDropTargetFlavorHelper : public IPMUnknown {
 public:
  static constexpr uint32 kDefaultIID = 0x7FC84;
  virtual DragDrop::TargetResponse CouldAcceptTypes(const IDragDropTarget* target, DataObjectIterator* dataIter,
                                                    const IDragDropSource* fromSource,
                                                    const IDragDropController* controller) const = 0;
  virtual ErrorCode ProcessDragDropCommand(IDragDropTarget* target, IDragDropController* controller,
                                           DragDrop::eCommandType type) = 0;
};

class CDragDropTargetFlavorHelper : public CPMUnknown<IDragDropTargetFlavorHelper> {
 public:
  using CPMUnknown::CPMUnknown;
  DragDrop::TargetResponse CouldAcceptTypes(const IDragDropTarget*, DataObjectIterator*, const IDragDropSource*,
                                            const IDragDropController*) const override {
    return DragDrop::kWontAcceptTargetResponse;
  }
  ErrorCode ProcessDragDropCommand(IDragDropTarget*, IDragDropController*, DragDrop::eCommandType) override {
    return kFailure;
  }
};

namespace zhost::ui {
// "ZOLT" -> its flavour; 0 for a text that is not four characters.
ZHOST_API PMFlavor flavorOf(const std::string& text);

// Drags from the source widget (its IDragDropSource) and drops at the point
// of the document's layout view, Shift held during the drop when asked.
// Answers "" or why not; a refused drag changes nothing.
ZHOST_API std::string dragAndDrop(IPMUnknown* sourceWidget, IDataBase* document, const PMPoint& where,
                                  bool shift = false);
}  // namespace zhost::ui

namespace zhost::testing {
// While on, every drag gets the handlers the earlier drags used, as hosts
// that keep one handler per flavour do; off drops them.
ZHOST_API void keepDragHandlers(bool keep);
}  // namespace zhost::testing
