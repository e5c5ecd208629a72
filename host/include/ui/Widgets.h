#pragma once
// Widgets: bosses built from the plug-ins' layouts (see "Widgets" in host/README.md).

#include <string>
#include <vector>

#include "InterfacePtr.h"
#include "PMPoint.h"
#include "PMRect.h"
#include "PMString.h"

class IViewPort;
// The region a draw is asked for; the host always redraws whole views (nil).
using SysRgn = const void*;

// The widget IDs of a dialog's OK and Cancel buttons.
constexpr WidgetID kOKButtonWidgetID{1};
constexpr WidgetID kCancelButton_WidgetID{2};
constexpr WidgetID kInvalidWidgetID{0};

class IControlView : public IPMUnknown {
 public:
  static constexpr uint32 kDefaultIID = 0x601;
  virtual WidgetID GetWidgetID() const = 0;
  virtual void SetWidgetID(const WidgetID& id) = 0;
  // In the parent's coordinates.
  virtual PMRect GetFrame() const = 0;
  virtual void SetFrame(const PMRect& frame, bool invalidate = true) = 0;
  virtual void MoveTo(const PMPoint& where, bool invalidate = true) = 0;
  virtual void Show(bool doShow = true) = 0;
  virtual void Hide() = 0;
  // With checkParents, hidden when any widget up the chain is hidden.
  virtual bool IsVisible(bool checkParents = true) const = 0;
  virtual void Enable(bool enable = true, bool invalidate = true) = 0;
  virtual void Disable(bool invalidate = true) = 0;
  // With checkParents, disabled when any widget up the chain is disabled.
  virtual bool IsEnabled(bool checkParents = false) const = 0;
  virtual void Invalidate() = 0;
  // How often the widget was invalidated (redrawn) so far.
  virtual int32 GetInvalidateCount() const = 0;
  // The layout's type name ("text edit"), the kind of host widget it is.
  virtual std::string GetWidgetType() const = 0;

  // The size a resize to these dimensions (width, height) gets; any by default.
  virtual PMPoint ConstrainDimensions(const PMPoint& dimensions) const { return dimensions; }
  // New width and height, the top-left corner kept.
  virtual void Resize(const PMPoint& dimensions, bool invalidate = true) {
    PMRect f = GetFrame();
    SetFrame(PMRect(f.Left(), f.Top(), double(f.Left()) + double(dimensions.X()),
                    double(f.Top()) + double(dimensions.Y())),
             invalidate);
  }
  // Paints the view through the view port's graphics port, in its own
  // coordinates ((0, 0) its frame's top-left corner). Owner-drawn views paint
  // all of themselves; the host draws the others itself.
  virtual void Draw(IViewPort*, SysRgn = nil) {}
  virtual bool IsOwnerDrawn() const { return false; }
  // Paints the hilited look over an owner-drawn view after its Draw; nothing
  // by default (such a view draws its own selection).
  virtual void DrawHilite(IViewPort*, SysRgn = nil) {}
  // Hilited (1) or not (0): a view that draws a selected look keeps it; a
  // panel (a tree row) passes it on to the widgets it holds.
  virtual void Hilite(int32 /*state*/) {}
};

// The host's control view, for plug-in views to derive from: a class of the
// plug-in names its subclass for interface 0x601 (see "Widgets").
class ZHOST_API CControlView : public CPMUnknown<IControlView> {
 public:
  explicit CControlView(IPMUnknown* boss) : CPMUnknown<IControlView>(boss) {}
  WidgetID GetWidgetID() const override;
  void SetWidgetID(const WidgetID& id) override;
  PMRect GetFrame() const override;
  void SetFrame(const PMRect& frame, bool invalidate = true) override;
  void MoveTo(const PMPoint& where, bool invalidate = true) override;
  void Show(bool doShow = true) override;
  void Hide() override;
  bool IsVisible(bool checkParents = true) const override;
  // Also resizes the splitters among the view's children (see "Stroke types and splitters").
  void Resize(const PMPoint& dimensions, bool invalidate = true) override;
  void Enable(bool enable = true, bool invalidate = true) override;
  void Disable(bool invalidate = true) override;
  bool IsEnabled(bool checkParents = false) const override;
  void Invalidate() override;
  int32 GetInvalidateCount() const override;
  std::string GetWidgetType() const override;
  void Hilite(int32 state) override;
};

// The panel views of palettes and dialogs: plug-ins override Resize and
// ConstrainDimensions.
using PalettePanelView = CControlView;
using CIDErasablePanelView = CControlView;
using DVErasablePanelView = CControlView;
using DVHostedWidgetView = CControlView;

// A static text that its subclass paints: Draw fills the background
// (DrawBackgroundFill, nothing by default), then draws the text in the
// host's interface font 263, in the interface colour 55, unless the subclass
// drew it (DrawOwnText), and last what the subclass draws over it
// (DrawForeground, nothing by default).
class ZHOST_API AGMOwnerDrawnStaticTextView : public CControlView {
 public:
  using CControlView::CControlView;
  void Draw(IViewPort* viewPort, SysRgn updateRgn = nil) override;
  bool IsOwnerDrawn() const override { return true; }
  virtual void DrawBackgroundFill(IViewPort* viewPort, SysRgn updateRgn);
  // True when the subclass drew the text itself.
  virtual bool DrawOwnText(IViewPort*, SysRgn) { return false; }
  virtual void DrawForeground(IViewPort*, SysRgn) {}

 private:
  void drawText(IViewPort* viewPort);
};

// The children of a container widget.
class IPanelControlData : public IPMUnknown {
 public:
  static constexpr uint32 kDefaultIID = 0x607;
  virtual int32 Length() const = 0;
  // No reference added; nil outside 0..Length()-1.
  virtual IControlView* GetWidget(int32 index) const = 0;
  // The first widget with the ID, depth first, searching depth levels down; no reference added.
  virtual IControlView* FindWidget(const WidgetID& id, int32 depth = 9999) const = 0;
  virtual int32 GetIndex(const IControlView* child) const = 0;
  // Adds a reference to the child and becomes its parent.
  virtual void AddWidget(IControlView* child) = 0;
  // Drops every child.
  virtual void ReleaseAll() = 0;
};

class IWidgetParent : public IPMUnknown {
 public:
  static constexpr uint32 kDefaultIID = 0x60B;
  // The parent boss, no reference added; nil at the top.
  virtual IPMUnknown* GetParent() const = 0;
  virtual void SetParent(IPMUnknown* parent) = 0;
  // The interface on the nearest boss up the chain (the parent first) that answers it; one reference.
  virtual IPMUnknown* QueryParentFor(const PMIID& interfaceID) const = 0;
};

// Buttons: pressing notifies kTrueStateMessage on this protocol.
class IBooleanControlData : public IPMUnknown {
 public:
  static constexpr uint32 kDefaultIID = 0x602;
  virtual void Select(bool invalidate = true, bool notify = true) = 0;
  virtual void Deselect(bool invalidate = true, bool notify = true) = 0;
  virtual bool IsSelected() const = 0;
};

class ITextControlData : public IPMUnknown {
 public:
  static constexpr uint32 kDefaultIID = 0x603;
  virtual void SetString(const PMString& text, bool invalidate = true, bool notify = true) = 0;
  virtual PMString GetString() const = 0;
};

class ITriStateControlData : public IPMUnknown {
 public:
  static constexpr uint32 kDefaultIID = 0x62B;
  enum TriState { kUnselected = 0, kUnknown = 1, kSelected = 2 };
  virtual void SetState(TriState state, bool invalidate = true, bool notify = true) = 0;
  virtual TriState GetState() const = 0;
  virtual void Select(bool invalidate = true, bool notify = true) = 0;
  virtual void Deselect(bool invalidate = true, bool notify = true) = 0;
  virtual bool IsSelected() const = 0;
  virtual bool IsDeselected() const = 0;
  virtual bool IsUnknown() const = 0;
};

// The entries of a drop-down list or list box.
class IStringListControlData : public IPMUnknown {
 public:
  static constexpr uint32 kDefaultIID = 0x637;
  static constexpr int32 kEnd = -1;
  virtual void AddString(const PMString& text, int32 atIndex = kEnd, bool invalidate = true, bool notify = true) = 0;
  virtual void RemoveString(int32 index, bool invalidate = true, bool notify = true) = 0;
  virtual void Clear(bool invalidate = true, bool notify = true) = 0;
  virtual int32 Length() const = 0;
  // Empty outside the list.
  virtual PMString GetString(int32 index) const = 0;
  // The first entry with the text, -1 when none.
  virtual int32 GetIndex(const PMString& text) const = 0;
};

// The selection of a drop-down list or list box: one entry or none (-1).
class IDropDownListController : public IPMUnknown {
 public:
  static constexpr uint32 kDefaultIID = 0x636;
  // An index outside the list selects none.
  virtual void Select(int32 index, bool invalidate = true, bool notify = true) = 0;
  virtual int32 GetSelected() const = 0;
  virtual bool IsSelected(int32 index) const = 0;
  virtual void EnableItem(int32 index, bool enable, bool invalidate = true) = 0;
  virtual bool IsItemEnabled(int32 index) const = 0;
};

// The number of a number edit: its text read as a number (0 when it is none).
class ITextValue : public IPMUnknown {
 public:
  static constexpr uint32 kDefaultIID = 0x639;
  virtual void SetTextFromValue(const PMReal& value, bool invalidate = true, bool notify = true) = 0;
  // The same for values outside the edit's range; with checkRange false no range applies.
  virtual void SetTextFromValue(const PMReal& value, bool invalidate, bool notify, bool checkRange) = 0;
  virtual PMReal GetTextAsValue() const = 0;
  // True when the text reads as a number.
  virtual bool IsValid() const = 0;
};

// A list of texts a widget carries (not shown by itself).
class IStringListData : public IPMUnknown {
 public:
  static constexpr uint32 kDefaultIID = 0x102B;
  virtual void SetStringList(const std::vector<PMString>& list) = 0;
  virtual std::vector<PMString> GetStringList() const = 0;
};

// The bounds and value of a scroll bar; the value stays within the bounds.
class ICounterControlData : public IPMUnknown {
 public:
  static constexpr uint32 kDefaultIID = 0x60E;
  virtual void SetMinimum(int32 minimum, bool invalidate = true, bool notify = true) = 0;
  virtual void SetMaximum(int32 maximum, bool invalidate = true, bool notify = true) = 0;
  virtual void SetValue(int32 value, bool invalidate = true, bool notify = true) = 0;
  virtual int32 GetMinimum() const = 0;
  virtual int32 GetMaximum() const = 0;
  virtual int32 GetValue() const = 0;
};

namespace zhost::ui {
// The host's widget classes, one per type of the layouts.
constexpr ClassID kStaticTextWidgetBoss{0x7FA10};
constexpr ClassID kTextEditBoxWidgetBoss{0x7FA11};
constexpr ClassID kIntEditBoxWidgetBoss{0x7FA12};
constexpr ClassID kRealEditBoxWidgetBoss{0x7FA13};
constexpr ClassID kCheckBoxWidgetBoss{0x7FA14};
constexpr ClassID kRadioButtonWidgetBoss{0x7FA15};
constexpr ClassID kButtonWidgetBoss{0x7FA16};
constexpr ClassID kDropDownListWidgetBoss{0x7FA17};
constexpr ClassID kListBoxWidgetBoss{0x7FA18};
constexpr ClassID kTreeViewWidgetBoss{0x7FA19};
constexpr ClassID kGroupPanelWidgetBoss{0x7FA1A};
constexpr ClassID kCustomViewWidgetBoss{0x7FA1B};
// Roots of layouts: a dialog's panel, a palette panel, a row of a list or tree.
constexpr ClassID kDialogPanelBoss{0x7FA1C};
constexpr ClassID kPalettePanelBoss{0x7FA1D};
constexpr ClassID kRowPanelBoss{0x7FA1E};
// A text edit whose text pictures show masked.
constexpr ClassID kPasswordEditBoxWidgetBoss{0x7FA20};
// A button with the tri-state data of a box: a press selects it, telling its
// observers, and it springs back to unselected without telling them.
constexpr ClassID kIconButtonWidgetBoss{0x7FA21};
constexpr ClassID kScrollBarWidgetBoss{0x7FC40};

// The class of a layout type name ("check box"), kInvalidClass for an unknown name.
ZHOST_API ClassID widgetClassOf(const std::string& typeName);

// One widget of a layout.
struct WidgetSpec {
  uint32 id = 0;
  std::string type;
  PMRect frame;
  std::string label;  // string key
  uint32 classID = 0;  // 0: the type's own
  bool visible = true;
  bool enabled = true;
  // The edges of its parent the widget follows when the parent is resized:
  // bound to the far edge alone it moves, bound to both edges it grows.
  static constexpr uint32 kBindRight = 1, kBindBottom = 2, kBindLeft = 4, kBindTop = 8;
  uint32 bind = 0;
  std::vector<WidgetSpec> children;
};

// A dialog, panel or row layout of a plug-in.
struct LayoutSpec {
  PluginID plugIn;
  int32 rsrc = 0;
  uint32 id = 0;     // the root's widget ID (a panel's ID)
  uint32 menu = 0;   // a panel's menu (action) ID, 0 when none
  std::string kind;  // "dialog", "panel" or "rows"
  uint32 classID = 0;  // 0: the kind's own
  std::string title;   // string key
  PMRect frame;
  std::vector<WidgetSpec> widgets;
};

// The layout of a plug-in by resource number (any plug-in when plugIn is 0); nil when none.
ZHOST_API const LayoutSpec* findLayout(PluginID plugIn, int32 rsrc);
// Builds the layout's widgets under its root; one reference to the root's control
// view, or nil (with the reason) when a class is missing or is no widget.
ZHOST_API IControlView* createLayout(const LayoutSpec& layout, std::string* error = nullptr);
}  // namespace zhost::ui
