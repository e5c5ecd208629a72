/*
 * Widgets are built here as bosses whose interfaces all work on one shared WidgetData record, so
 * text set through one interface can be read through another on the same boss. createLayout turns
 * a LayoutSpec into a tree through createWidget and build, which call each other for nested
 * children; a panel holds references to its children, while a child keeps only a raw pointer to
 * its parent. Setters that notify store the new value first, so an observer already reads the new
 * state. Showing a view or a window ends in syncWidgetObservers, which compares each widget's
 * attached flag with whether it is shown now. registerWidgetClasses binds the classes of the type
 * table to these implementations.
 */
#include <algorithm>
#include <cstdlib>
#include <cmath>

#include "ISession.h"
#include "ui/EventHandler.h"
#include "ui/Splitters.h"
#include "ui/StrokeTypes.h"
#include "ui/TextSpecs.h"
#include "ui/Tips.h"
#include "ui/UIInternal.h"

namespace zhost::ui {
namespace {
// The record sits inside this object by value, so a pointer obtained through widgetData dangles
// once the object is destroyed.
class WidgetStateImpl final : public CPMUnknown<IWidgetState> {
 public:
  using CPMUnknown::CPMUnknown;
  WidgetData& data() override { return fData; }

 private:
  WidgetData fData;
};

// Base of the widget interfaces: they share the boss's widget data.
template <class I>
class WidgetPart : public CPMUnknown<I> {
 public:
  using CPMUnknown<I>::CPMUnknown;

 protected:
  // The record is looked up through IWidgetState on every call and not cached. A boss without that
  // interface gets a static stand-alone record that is reset each time: reads then give defaults
  // and writes are lost at the next call.
  WidgetData& d() const {
    WidgetData* data = widgetData(this);
    if (!data) {
      static WidgetData none;
      none = WidgetData();
      return none;
    }
    return *data;
  }
  // Nothing is drawn; an invalidation is only counted, and GetInvalidateCount reports the total.
  void redraw(bool invalidate) const {
    if (invalidate) ++d().invalidates;
  }
  void notify(ClassID change, PMIID protocol) const {
    notifyWidget(this, change, protocol, const_cast<I*>(static_cast<const I*>(this)));
  }
};

// The order of the children vector is the widget index. The panel owns one reference to each
// child.
class PanelControlDataImpl final : public WidgetPart<IPanelControlData> {
 public:
  using WidgetPart::WidgetPart;
  int32 Length() const override { return int32(d().children.size()); }
  // The pointer is borrowed: no reference is added, so it is good only while the panel keeps the
  // child.
  IControlView* GetWidget(int32 index) const override {
    return index >= 0 && index < Length() ? d().children[size_t(index)].get() : nil;
  }
  // Searches depth first: a child's whole subtree comes before the next sibling, and with
  // duplicate IDs the first hit in that order wins. A depth of 1 looks at direct children only, 2
  // also at grandchildren. The result is borrowed, as with GetWidget.
  IControlView* FindWidget(const WidgetID& id, int32 depth) const override {
    for (auto& child : d().children) {
      if (child->GetWidgetID() == id) return child.get();
      if (depth > 1) {
        InterfacePtr<IPanelControlData> inner(child, PMIID(IPanelControlData::kDefaultIID));
        if (IControlView* found = inner ? inner->FindWidget(id, depth - 1) : nil) return found;
      }
    }
    return nil;
  }
  int32 GetIndex(const IControlView* child) const override {
    for (size_t i = 0; i < d().children.size(); ++i)
      if (d().children[i].get() == child) return int32(i);
    return -1;
  }
  void AddWidget(IControlView* child) override {
    if (!child) return;
    // This is the reference that the stored InterfacePtr later gives back. The caller keeps its
    // own, which build releases right after adding the child.
    child->AddRef();
    d().children.emplace_back(child);
    InterfacePtr<IWidgetParent> parent(child, PMIID(IWidgetParent::kDefaultIID));
    // The parent is stored as a raw boss pointer. A counted one would form a cycle with the
    // panel's reference to the child, and neither would ever be freed.
    if (parent) parent->SetParent(GetBossObject());
  }
  void ReleaseAll() override {
    // Children released innermost first; they forget their parent.
    auto children = std::move(d().children);
    // The list is emptied before the loop starts, so code reached during the teardown finds a
    // panel of length 0 and not one with half-released children.
    d().children.clear();
    for (auto& child : children) {
      // State is kept before the inner ReleaseAll and before the parent is cleared, while the
      // child still has its own children and its place in the tree.
      keepWidgetData(child.get());
      InterfacePtr<IPanelControlData> inner(child, PMIID(IPanelControlData::kDefaultIID));
      if (inner) inner->ReleaseAll();
      InterfacePtr<IWidgetParent> parent(child, PMIID(IWidgetParent::kDefaultIID));
      // A child that someone else still holds outlives this loop; without the reset its raw parent
      // pointer could point at a destroyed boss.
      if (parent) parent->SetParent(nil);
    }
  }
};

class WidgetParentImpl final : public WidgetPart<IWidgetParent> {
 public:
  using WidgetPart::WidgetPart;
  IPMUnknown* GetParent() const override { return d().parent; }
  void SetParent(IPMUnknown* parent) override { d().parent = parent; }
  // The search starts at the parent, so the widget's own interfaces are not considered. It climbs
  // until a boss answers or one has no parent. The result of QueryInterface is passed on with its
  // reference, which the caller must release.
  IPMUnknown* QueryParentFor(const PMIID& interfaceID) const override {
    for (IPMUnknown* p = d().parent; p;) {
      if (IPMUnknown* found = p->QueryInterface(interfaceID)) return found;
      InterfacePtr<IWidgetParent> up(p, PMIID(IWidgetParent::kDefaultIID));
      p = up ? up->GetParent() : nil;
    }
    return nil;
  }
};

// The pressed flag is separate from the tri-state value. An icon button has both interfaces, and
// selecting it through one leaves the other unchanged. A call notifies even when the flag already
// had that value.
class BooleanControlDataImpl final : public WidgetPart<IBooleanControlData> {
 public:
  using WidgetPart::WidgetPart;
  void Select(bool invalidate, bool notifyObservers) override {
    d().pressed = true;
    redraw(invalidate);
    if (notifyObservers) notify(kTrueStateMessage, PMIID(kDefaultIID));
  }
  void Deselect(bool invalidate, bool notifyObservers) override {
    d().pressed = false;
    redraw(invalidate);
    if (notifyObservers) notify(kFalseStateMessage, PMIID(kDefaultIID));
  }
  bool IsSelected() const override { return d().pressed; }
};

bool isNumberEdit(const std::string& type) { return type == "integer edit" || type == "real edit"; }

// The number a text reads as; false when it is none (or not all of it is).
bool readNumber(const PMString& text, double& value) {
  std::string s = text.GetUTF8String();
  size_t b = s.find_first_not_of(" \t"), e = s.find_last_not_of(" \t");
  if (b == std::string::npos) return false;
  // Only spaces and tabs at the ends are dropped, so " 12 " reads as 12, while text made of
  // nothing else was already refused above.
  s = s.substr(b, e - b + 1);
  char* end = nullptr;
  value = std::strtod(s.c_str(), &end);
  // The parse must reach the end of the text: "12 pt" stops at the space and fails. isfinite also
  // refuses "inf", "nan" and overflow such as "1e999". value may have been written even when the
  // answer is false (12 in the first example), so callers have to check the result before using
  // it.
  return end && *end == '\0' && std::isfinite(value);
}

// Common end of SetString and SetTextFromValue. An integer or real edit sends four notifications:
// edit and change for ITextControlData, then the same two for ITextValue. A text edit sends two,
// and a static text one. Setting the same text again still notifies.
void setText(const IPMUnknown* widget, WidgetData& d, const PMString& text, bool invalidate, bool notifyObservers,
             void* changedBy) {
  d.text = text;
  // The stored text is final; clearing the flag keeps a later reader from translating it a second
  // time.
  d.text.SetTranslatable(false);
  if (invalidate) ++d.invalidates;
  if (!notifyObservers) return;
  // Edits tell of the edit, then of the changed text; other widgets of the changed text only.
  const bool edit = d.type == "text edit" || d.type == "password edit" || isNumberEdit(d.type);
  std::vector<PMIID> protocols = {PMIID(ITextControlData::kDefaultIID)};
  if (isNumberEdit(d.type)) protocols.push_back(PMIID(ITextValue::kDefaultIID));
  for (PMIID protocol : protocols) {
    if (edit) notifyWidget(widget, kTextEditChangeMessage, protocol, changedBy);
    notifyWidget(widget, kTextChangeStateMessage, protocol, changedBy);
  }
}

class TextControlDataImpl final : public WidgetPart<ITextControlData> {
 public:
  using WidgetPart::WidgetPart;
  void SetString(const PMString& text, bool invalidate, bool notifyObservers) override {
    PMString shown = text;
    // Translation works on a copy and has to come before setText, which marks the stored text as
    // not translatable.
    if (shown.GetTranslatable()) shown.Translate();
    setText(this, d(), shown, invalidate, notifyObservers, static_cast<ITextControlData*>(this));
  }
  PMString GetString() const override { return d().text; }
};

class TextValueImpl final : public WidgetPart<ITextValue> {
 public:
  using WidgetPart::WidgetPart;
  void SetTextFromValue(const PMReal& value, bool invalidate, bool notifyObservers) override {
    SetTextFromValue(value, invalidate, notifyObservers, true);
  }
  // An integer edit cuts toward zero, so 2.9 becomes "2" and -2.9 becomes "-2". Other types get up
  // to ten significant digits without trailing zeros: 0.5 becomes "0.5" and one third
  // "0.3333333333". The value is then read back from that text, so digits beyond it are gone. The
  // last argument has no effect here.
  void SetTextFromValue(const PMReal& value, bool invalidate, bool notifyObservers, bool) override {
    char buffer[64];
    double v = double(value);
    if (d().type == "integer edit")
      std::snprintf(buffer, sizeof buffer, "%.0f", std::trunc(v));
    else
      std::snprintf(buffer, sizeof buffer, "%.10g", v);
    setText(this, d(), PMString(buffer, PMString::kDontTranslateDuringCall), invalidate, notifyObservers,
            static_cast<ITextValue*>(this));
  }
  // Unreadable text gives 0, the same as a typed "0"; IsValid tells the two apart.
  PMReal GetTextAsValue() const override {
    double v = 0;
    return readNumber(d().text, v) ? v : 0.0;
  }
  bool IsValid() const override {
    double v = 0;
    return readNumber(d().text, v);
  }
};

class TriStateControlDataImpl final : public WidgetPart<ITriStateControlData> {
 public:
  using WidgetPart::WidgetPart;
  // The state is stored before the siblings are cleared. If A is selected and B is now chosen, B
  // already reads as selected when A sends its false message, and B's own true message comes last.
  // Clearing a sibling passes kUnselected through this same method, which does not look at
  // siblings again, so the recursion ends there.
  void SetState(TriState s, bool invalidate, bool notifyObservers) override {
    d().triState = s;
    redraw(invalidate);
    // A selected radio button unselects the other radio buttons of its group.
    if (s == kSelected && d().type == "radio button") unselectSiblings(invalidate, notifyObservers);
    if (notifyObservers)
      notify(s == kSelected ? kTrueStateMessage : s == kUnselected ? kFalseStateMessage : kUnknownStateMessage,
             PMIID(kDefaultIID));
  }
  TriState GetState() const override { return TriState(d().triState); }
  void Select(bool invalidate, bool notifyObservers) override { SetState(kSelected, invalidate, notifyObservers); }
  void Deselect(bool invalidate, bool notifyObservers) override { SetState(kUnselected, invalidate, notifyObservers); }
  bool IsSelected() const override { return d().triState == kSelected; }
  bool IsDeselected() const override { return d().triState == kUnselected; }
  bool IsUnknown() const override { return d().triState == kUnknown; }

 private:
  // The group is the set of direct children of the same parent; radio buttons nested in another
  // panel are not reached. A button without a parent has no group and nothing happens.
  void unselectSiblings(bool invalidate, bool notifyObservers) {
    InterfacePtr<IPanelControlData> group(d().parent, PMIID(IPanelControlData::kDefaultIID));
    // Length is read again on each pass, since an observer told by Deselect may change the panel.
    for (int32 i = 0; group && i < group->Length(); ++i) {
      IControlView* sibling = group->GetWidget(i);
      if (!sibling || sibling->GetWidgetType() != "radio button") continue;
      InterfacePtr<ITriStateControlData> other(sibling, PMIID(kDefaultIID));
      // The test against this is needed because the new state is already stored: the button would
      // otherwise find itself selected and undo its own selection.
      if (other && other.get() != this && other->IsSelected()) other->Deselect(invalidate, notifyObservers);
    }
  }
};

class StringListControlDataImpl final : public WidgetPart<IStringListControlData> {
 public:
  using WidgetPart::WidgetPart;
  void AddString(const PMString& text, int32 atIndex, bool invalidate, bool notifyObservers) override {
    PMString entry = text;
    if (entry.GetTranslatable()) entry.Translate();
    auto& e = d().entries;
    // A negative index, or one past the end, appends.
    size_t at = atIndex < 0 || size_t(atIndex) > e.size() ? e.size() : size_t(atIndex);
    e.insert(e.begin() + long(at), entry);
    // entryEnabled runs parallel to entries. Each insertion, removal and clearing has to touch
    // both at the same index, or enabled flags move to the wrong entries.
    d().entryEnabled.insert(d().entryEnabled.begin() + long(at), true);
    // The selection follows its entry, not its index: with A, B, C and B selected at 1, inserting
    // at 1 moves B to 2 and selected becomes 2. With no selection, -1 stays below every insertion
    // point.
    if (d().selected >= int32(at)) ++d().selected;
    changed(invalidate, notifyObservers);
  }
  // Removing the selected entry leaves no selection; no neighbour takes its place. Removing an
  // earlier one shifts it, so 2 becomes 1 when entry 0 goes. An index out of range changes nothing
  // and tells no one.
  void RemoveString(int32 index, bool invalidate, bool notifyObservers) override {
    if (index < 0 || index >= Length()) return;
    d().entries.erase(d().entries.begin() + index);
    d().entryEnabled.erase(d().entryEnabled.begin() + index);
    if (d().selected == index)
      d().selected = -1;
    else if (d().selected > index)
      --d().selected;
    changed(invalidate, notifyObservers);
  }
  void Clear(bool invalidate, bool notifyObservers) override {
    d().entries.clear();
    d().entryEnabled.clear();
    d().selected = -1;
    changed(invalidate, notifyObservers);
  }
  int32 Length() const override { return int32(d().entries.size()); }
  PMString GetString(int32 index) const override {
    return index >= 0 && index < Length() ? d().entries[size_t(index)] : PMString();
  }
  // Entries were translated when added, so the text to look for must be in its translated form.
  // With duplicates the first index is returned, and -1 when there is none.
  int32 GetIndex(const PMString& text) const override {
    auto& e = d().entries;
    auto it = std::find(e.begin(), e.end(), text);
    return it == e.end() ? -1 : int32(it - e.begin());
  }

 private:
  void changed(bool invalidate, bool notifyObservers) {
    // The widget's text mirrors the selected entry, so ITextControlData::GetString gives what the
    // list shows. This must run after selected was adjusted, since the old index could lie outside
    // the shortened list.
    d().text = d().selected >= 0 ? d().entries[size_t(d().selected)] : PMString();
    redraw(invalidate);
    if (notifyObservers) notify(kListChangedMessage, PMIID(kDefaultIID));
  }
};

class DropDownListControllerImpl final : public WidgetPart<IDropDownListController> {
 public:
  using WidgetPart::WidgetPart;
  // Any index out of range, such as -1, means no selection and empties the text. Whether the entry
  // is enabled is not looked at, and choosing the current entry again still notifies.
  void Select(int32 index, bool invalidate, bool notifyObservers) override {
    if (index < 0 || index >= int32(d().entries.size())) index = -1;
    d().selected = index;
    d().text = index >= 0 ? d().entries[size_t(index)] : PMString();
    redraw(invalidate);
    // The message goes out under the protocol of IStringListControlData, not of this controller,
    // so that is the one an observer has to attach with. changedBy is nevertheless the controller
    // pointer.
    if (notifyObservers)
      notifyWidget(this, kPopupChangeStateMessage, PMIID(IStringListControlData::kDefaultIID),
                   static_cast<IDropDownListController*>(this));
  }
  int32 GetSelected() const override { return d().selected; }
  // With nothing selected, asking about -1 answers true.
  bool IsSelected(int32 index) const override { return index == d().selected; }
  void EnableItem(int32 index, bool enable, bool invalidate) override {
    if (index < 0 || index >= int32(d().entryEnabled.size())) return;
    d().entryEnabled[size_t(index)] = enable;
    redraw(invalidate);
  }
  bool IsItemEnabled(int32 index) const override {
    return index >= 0 && index < int32(d().entryEnabled.size()) && d().entryEnabled[size_t(index)];
  }
};

// This list is separate from the entries shown by the drop-down or list box: setting it changes no
// entry, counts no invalidation and sends no message.
class StringListDataImpl final : public WidgetPart<IStringListData> {
 public:
  using WidgetPart::WidgetPart;
  void SetStringList(const std::vector<PMString>& list) override { d().stringList = list; }
  std::vector<PMString> GetStringList() const override { return d().stringList; }
};

// Keeps minimum <= value <= maximum after every setter. A limit set beyond the other one pushes
// that one along: in the range 0 to 100, SetMinimum(150) raises the maximum to 150 and a value of
// 0 becomes 150.
class CounterControlDataImpl final : public WidgetPart<ICounterControlData> {
 public:
  using WidgetPart::WidgetPart;
  void SetMinimum(int32 minimum, bool invalidate, bool notifyObservers) override {
    d().counterMinimum = minimum;
    d().counterMaximum = std::max(d().counterMaximum, minimum);
    changed(invalidate, notifyObservers);
  }
  void SetMaximum(int32 maximum, bool invalidate, bool notifyObservers) override {
    d().counterMaximum = maximum;
    d().counterMinimum = std::min(d().counterMinimum, maximum);
    changed(invalidate, notifyObservers);
  }
  void SetValue(int32 value, bool invalidate, bool notifyObservers) override {
    // The raw value is stored first and brought into range by changed: 120 in a range of 0 to 100
    // ends as 100, before any observer is told.
    d().counterValue = value;
    changed(invalidate, notifyObservers);
  }
  int32 GetMinimum() const override { return d().counterMinimum; }
  int32 GetMaximum() const override { return d().counterMaximum; }
  int32 GetValue() const override { return d().counterValue; }

 private:
  void changed(bool invalidate, bool notifyObservers) {
    // std::clamp is undefined when the lower limit exceeds the upper, which is why both limit
    // setters repair the other limit before coming here.
    d().counterValue = std::clamp(d().counterValue, d().counterMinimum, d().counterMaximum);
    redraw(invalidate);
    if (notifyObservers) notify(kCounterChangeStateMessage, PMIID(kDefaultIID));
  }
};

constexpr uint32 kUIColorSpecImpl = 0x7FDE0;
constexpr uint32 kUIFontSpecImpl = 0x7FDE1;

// One widget type: the name used in WidgetSpec::type, the class that stands for it, and the
// interfaces it has beyond those common to all widgets.
struct TypeRow {
  const char* name;
  ClassID classID;
  const char* className;
  std::vector<std::pair<uint32, uint32>> extra;  // interface, implementation
};

// This one table serves both widgetClassOf and registerWidgetClasses, so a row added here can be
// registered and looked up at once. Only the rows with interface 0x607 (tree view, group panel and
// splitter) can have children; build refuses children on the others.
const std::vector<TypeRow>& typeRows() {
  static const std::vector<TypeRow> rows = {
      {"static text",
       kStaticTextWidgetBoss,
       "kStaticTextWidgetBoss",
       {{0x603, kTextControlDataImpl}, {0x66E, kUIColorSpecImpl}, {0x656, kUIFontSpecImpl}}},
      {"text edit", kTextEditBoxWidgetBoss, "kTextEditBoxWidgetBoss", {{0x603, kTextControlDataImpl}}},
      {"password edit", kPasswordEditBoxWidgetBoss, "kPasswordEditBoxWidgetBoss", {{0x603, kTextControlDataImpl}}},
      {"integer edit",
       kIntEditBoxWidgetBoss,
       "kIntEditBoxWidgetBoss",
       {{0x603, kTextControlDataImpl}, {0x639, kTextValueImpl}}},
      {"real edit",
       kRealEditBoxWidgetBoss,
       "kRealEditBoxWidgetBoss",
       {{0x603, kTextControlDataImpl}, {0x639, kTextValueImpl}}},
      {"check box",
       kCheckBoxWidgetBoss,
       "kCheckBoxWidgetBoss",
       {{0x603, kTextControlDataImpl}, {0x62B, kTriStateControlDataImpl}}},
      {"radio button",
       kRadioButtonWidgetBoss,
       "kRadioButtonWidgetBoss",
       {{0x603, kTextControlDataImpl}, {0x62B, kTriStateControlDataImpl}}},
      {"button", kButtonWidgetBoss, "kButtonWidgetBoss", {{0x603, kTextControlDataImpl}, {0x602, kBooleanControlDataImpl}}},
      {"icon button",
       kIconButtonWidgetBoss,
       "kIconButtonWidgetBoss",
       {{0x603, kTextControlDataImpl}, {0x62B, kTriStateControlDataImpl}, {0x602, kBooleanControlDataImpl}}},
      {"drop-down list",
       kDropDownListWidgetBoss,
       "kDropDownListWidgetBoss",
       {{0x603, kTextControlDataImpl},
        {0x637, kStringListControlDataImpl},
        {0x636, kDropDownListControllerImpl},
        {0x102B, kStringListDataImpl}}},
      {"list box",
       kListBoxWidgetBoss,
       "kListBoxWidgetBoss",
       {{0x603, kTextControlDataImpl},
        {0x637, kStringListControlDataImpl},
        {0x636, kDropDownListControllerImpl},
        {0x102B, kStringListDataImpl}}},
      {"tree view", kTreeViewWidgetBoss, "kTreeViewWidgetBoss", {{0x607, kPanelControlDataImpl}}},
      {"group panel",
       kGroupPanelWidgetBoss,
       "kGroupPanelWidgetBoss",
       {{0x607, kPanelControlDataImpl}, {0x603, kTextControlDataImpl}}},
      {"custom view",
       kCustomViewWidgetBoss,
       "kCustomViewWidgetBoss",
       {{0x603, kTextControlDataImpl}, {0x1007, kStringDataImpl}, {0x102B, kStringListDataImpl}}},
      {"scroll bar", kScrollBarWidgetBoss, "kScrollBarWidgetBoss", {{0x60E, kCounterControlDataImpl}}},
      {"stroke type list",
       kStrokeTypeListWidgetBoss,
       "kStrokeTypeListWidgetBoss",
       {{0x603, kTextControlDataImpl},
        {0x637, kStringListControlDataImpl},
        {0x636, kDropDownListControllerImpl},
        {0x102B, kStringListDataImpl},
        {0x693, kStrokeTypeListControllerImpl}}},
      {"splitter",
       kSplitterWidgetBoss,
       "kSplitterWidgetBoss",
       {{0x607, kPanelControlDataImpl}, {0x69F, kSplitterControlDataImpl}, {0x6A0, kSplitterControllerImpl}}},
  };
  return rows;
}

std::vector<LayoutSpec> gLayouts;

// Sets up one widget of a layout and its children; answers false with the reason.
bool build(IControlView* view, const WidgetSpec& spec, std::string* error);

// An explicit classID wins over the type name. On success the caller owns one reference to the
// view; on failure everything made so far is released and nil comes back.
IControlView* createWidget(const WidgetSpec& spec, std::string* error) {
  ClassID cls = spec.classID ? ClassID(spec.classID) : widgetClassOf(spec.type);
  IControlView* view = CreateObject2<IControlView>(cls);
  InterfacePtr<IWidgetState> state(view, PMIID(IWidgetState::kDefaultIID));
  if (!view || !state) {
    if (error) {
      char text[160];
      std::snprintf(text, sizeof text, "widget 0x%X: class 0x%X is no widget", spec.id, cls.Get());
      *error = text;
    }
    if (view) view->Release();
    return nil;
  }
  if (!build(view, spec, error)) {
    InterfacePtr<IPanelControlData> panel(view, PMIID(IPanelControlData::kDefaultIID));
    // Children added before the failure are let go first, so that their parent pointers are
    // cleared while this view still exists.
    if (panel) panel->ReleaseAll();
    view->Release();
    return nil;
  }
  return view;
}

bool build(IControlView* view, const WidgetSpec& spec, std::string* error) {
  // The dereference relies on createWidget having checked that the boss has IWidgetState.
  WidgetData& d = *widgetData(view);
  d.type = spec.type;
  d.id = WidgetID(spec.id);
  d.frame = spec.frame;
  d.visible = spec.visible;
  d.enabled = spec.enabled;
  d.bind = spec.bind;
  if (!spec.label.empty()) {
    // The label is translated once, at build time, and the record keeps the result.
    d.text = PMString(spec.label.c_str());
    d.text.Translate();
  }
  if (spec.children.empty()) return true;
  InterfacePtr<IPanelControlData> panel(view, PMIID(IPanelControlData::kDefaultIID));
  if (!panel) {
    if (error) *error = "widget " + std::to_string(spec.id) + " has children but is no container";
    return false;
  }
  // Children are added in the order of the specification, which fixes their index in the panel.
  // One child that cannot be made fails the whole tree, and the callers up the chain undo it.
  for (const WidgetSpec& child : spec.children) {
    IControlView* c = createWidget(child, error);
    if (!c) return false;
    panel->AddWidget(c);
    // AddWidget took a reference of its own, so the one from creation is given back here; the
    // panel is then the owner.
    c->Release();
  }
  return true;
}

// Counterpart of WidgetPart::d() for CControlView, which is not a WidgetPart, with the same
// throw-away record for a boss without widget data.
WidgetData& viewData(const IPMUnknown* view) {
  WidgetData* data = widgetData(view);
  if (!data) {
    static WidgetData none;
    none = WidgetData();
    return none;
  }
  return *data;
}
}  // namespace
}  // namespace zhost::ui

using zhost::ui::viewData;

WidgetID CControlView::GetWidgetID() const { return viewData(this).id; }
void CControlView::SetWidgetID(const WidgetID& id) { viewData(this).id = id; }
PMRect CControlView::GetFrame() const { return viewData(this).frame; }
void CControlView::SetFrame(const PMRect& frame, bool invalidate) {
  // The old frame has to be copied before it is overwritten: resizeSplitters compares it with the
  // new frame, which it can then read from the view itself. A mere change of position, say by 5 to
  // the right at the same size, does not call it.
  const PMRect before = viewData(this).frame;
  viewData(this).frame = frame;
  // A new size is a resize: splitters and bound children follow it.
  if (double(before.Width()) != double(frame.Width()) || double(before.Height()) != double(frame.Height()))
    zhost::ui::resizeSplitters(this, before);
  if (invalidate) Invalidate();
}
// Width and height are kept, so children need no new layout: a view 50 wide moved to X 30 spans 30
// to 80.
void CControlView::MoveTo(const PMPoint& where, bool invalidate) {
  PMRect f = viewData(this).frame;
  double w = f.Width(), h = f.Height();
  viewData(this).frame = PMRect(where.X(), where.Y(), double(where.X()) + w, double(where.Y()) + h);
  if (invalidate) Invalidate();
}
void CControlView::Show(bool doShow) {
  // Without a change of state the event handler is not called, nothing is invalidated and the
  // observers stay as they are.
  if (viewData(this).visible == doShow) return;
  InterfacePtr<IEventHandler> handler(this, PMIID(IEventHandler::kDefaultIID));
  if (handler) doShow ? handler->WillShow() : handler->WillHide();
  // The flag changes between the Will and the Did calls, so the handler sees the old state in the
  // first and the new one in the second. The observers come last because syncWidgetObservers reads
  // this flag.
  viewData(this).visible = doShow;
  Invalidate();
  if (handler) doShow ? handler->DidShow() : handler->DidHide();
  zhost::ui::syncWidgetObservers(this);
}
void CControlView::Resize(const PMPoint& dimensions, bool invalidate) { IControlView::Resize(dimensions, invalidate); }
void CControlView::Hide() { Show(false); }
bool CControlView::IsVisible(bool checkParents) const {
  if (!viewData(this).visible) return false;
  if (!checkParents) return true;
  // Climbs by recursion until a view is hidden or there is no parent view. The root answers with
  // its own flag alone.
  InterfacePtr<IControlView> parent(viewData(this).parent, PMIID(IControlView::kDefaultIID));
  return !parent || parent->IsVisible(true);
}
// Only this widget's flag changes. Widgets below keep theirs, and IsEnabled(true) finds a disabled
// parent by climbing.
void CControlView::Enable(bool enable, bool invalidate) {
  if (viewData(this).enabled != enable && invalidate) Invalidate();
  viewData(this).enabled = enable;
}
void CControlView::Disable(bool invalidate) { Enable(false, invalidate); }
bool CControlView::IsEnabled(bool checkParents) const {
  if (!viewData(this).enabled) return false;
  if (!checkParents) return true;
  InterfacePtr<IControlView> parent(viewData(this).parent, PMIID(IControlView::kDefaultIID));
  return !parent || parent->IsEnabled(true);
}
void CControlView::Invalidate() { ++viewData(this).invalidates; }
int32 CControlView::GetInvalidateCount() const { return viewData(this).invalidates; }
std::string CControlView::GetWidgetType() const { return viewData(this).type; }
// The view keeps no highlight state of its own and only passes the call down; a widget without
// panel control data does nothing.
void CControlView::Hilite(int32 state) {
  InterfacePtr<IPanelControlData> children(this, PMIID(IPanelControlData::kDefaultIID));
  for (int32 i = 0; children && i < children->Length(); ++i)
    if (IControlView* child = children->GetWidget(i)) child->Hilite(state);
}

namespace zhost::ui {

// The reference taken for the query is released on return, so the pointer holds only as long as
// the caller keeps the widget alive.
WidgetData* widgetData(const IPMUnknown* widget) {
  if (!widget) return nil;
  InterfacePtr<IWidgetState> state(widget, PMIID(IWidgetState::kDefaultIID));
  return state ? &state->data() : nil;
}

namespace {
// Shown: it and its parents visible, inside a window that is shown.
bool shownInWindow(IControlView* view) {
  // Visibility alone is not enough: the climb must also reach a window root that is marked as
  // shown. A tree not yet placed in a window finds no root and counts as not shown.
  if (!view->IsVisible(true)) return false;
  for (const IPMUnknown* at = view; at;) {
    const WidgetData* d = widgetData(at);
    if (!d) return false;
    if (d->windowRoot) return d->windowShown;
    at = d->parent;
  }
  return false;
}

// The widgets below a view, parents first; a tree view's rows are its own.
void widgetsBelow(IControlView* view, std::vector<InterfacePtr<IControlView>>& out) {
  const WidgetData* d = widgetData(view);
  // The tree view itself was already added by its parent's pass; only its rows are left out. The
  // references in out keep the collected widgets alive while their observers run.
  if (!d || d->type == "tree view") return;
  for (const InterfacePtr<IControlView>& child : std::vector<InterfacePtr<IControlView>>(d->children)) {
    out.push_back(child);
    widgetsBelow(child.get(), out);
  }
}
}  // namespace

// Works in two passes over one list: first detach, children before parents, then attach, parents
// before children. Hiding a group with a check box detaches the check box and then the group;
// showing it attaches the group first. Widgets whose flag already agrees are passed over, so
// repeated calls do no harm.
void syncWidgetObservers(IControlView* view) {
  std::vector<InterfacePtr<IControlView>> widgets;
  const WidgetData* d = widgetData(view);
  if (!d) return;
  // A view anywhere inside a tree view is left alone, because the tree looks after its rows.
  for (const WidgetData* up = widgetData(d->parent); up; up = widgetData(up->parent))
    if (up->type == "tree view") return;
  // The observer of a window root belongs to the window, so only the widgets below the root are
  // handled. The list holds references, which matters if an observer releases part of the tree.
  if (!d->windowRoot) widgets.emplace_back(view, PMIID(IControlView::kDefaultIID));
  widgetsBelow(view, widgets);
  // Observers may show or hide widgets meanwhile: each is judged when reached.
  for (auto at = widgets.rbegin(); at != widgets.rend(); ++at) {
    WidgetData* w = widgetData(at->get());
    if (!w || !w->observerAttached || shownInWindow(at->get())) continue;
    // The flag is cleared before the call: an observer that shows or hides something re-enters
    // this function, and would otherwise be detached twice.
    w->observerAttached = false;
    InterfacePtr<IObserver> observer(at->get(), PMIID(IObserver::kDefaultIID));
    if (observer) observer->AutoDetach();
  }
  for (const InterfacePtr<IControlView>& widget : widgets) {
    WidgetData* w = widgetData(widget.get());
    if (!w || w->observerAttached || !shownInWindow(widget.get())) continue;
    InterfacePtr<IObserver> observer(widget.get(), PMIID(IObserver::kDefaultIID));
    // observerAttached stays false for a widget without an observer, so the detach pass skips it
    // too.
    if (!observer) continue;
    // Set before AutoAttach for the same reason as above: a nested call must not attach it again.
    w->observerAttached = true;
    observer->AutoAttach();
  }
}

void setWindowShown(IControlView* window, bool shown) {
  WidgetData* d = widgetData(window);
  if (!d) return;
  // Both flags must be in place before the sync, since shownInWindow stops at the first windowRoot
  // and answers with its windowShown.
  d->windowRoot = true;
  d->windowShown = shown;
  syncWidgetObservers(window);
}

// A widget without a subject is passed over silently.
void notifyWidget(const IPMUnknown* widget, ClassID change, PMIID protocol, void* changedBy) {
  InterfacePtr<ISubject> subject(widget, PMIID(ISubject::kDefaultIID));
  if (subject) subject->Change(change, protocol, changedBy);
}

bool pressIconButton(IControlView* view) {
  InterfacePtr<ITriStateControlData> state(view, PMIID(ITriStateControlData::kDefaultIID));
  if (!state) return false;
  // Observers hear only of the selection; the way back is neither notified nor counted as an
  // invalidation. The InterfacePtr keeps the tri-state object alive between the two calls even if
  // an observer lets go of the widget.
  state->Select(true, true);
  state->Deselect(false, false);
  return true;
}

// Knows the table's names only. "dialog" and "panel" are not among them and give kInvalidClass;
// createLayout picks the classes for those itself.
ClassID widgetClassOf(const std::string& typeName) {
  for (const TypeRow& row : typeRows())
    if (typeName == row.name) return row.classID;
  return kInvalidClass;
}

std::vector<LayoutSpec>& layouts() { return gLayouts; }

// A plug-in ID of 0 matches any plug-in, and the first layout in the list with that resource ID
// wins. The pointer goes into the layout vector, so it is invalid once that list grows or is
// cleared.
const LayoutSpec* findLayout(PluginID plugIn, int32 rsrc) {
  for (const LayoutSpec& l : gLayouts)
    if (l.rsrc == rsrc && (plugIn.Get() == 0 || l.plugIn == plugIn)) return &l;
  return nil;
}

IControlView* createLayout(const LayoutSpec& layout, std::string* error) {
  // The layout itself becomes the root of a WidgetSpec tree, so the root takes the same path as
  // any widget. Its classID is set in every case, because the kind is not a type name that
  // widgetClassOf could resolve.
  WidgetSpec root;
  root.id = layout.id;
  root.type = layout.kind;
  root.frame = layout.frame;
  root.label = layout.title;
  root.classID = layout.classID ? layout.classID
                 : layout.kind == "dialog" ? kDialogPanelBoss.Get()
                 : layout.kind == "panel" ? kPalettePanelBoss.Get()
                                          : kRowPanelBoss.Get();
  root.children = layout.widgets;
  IControlView* view = createWidget(root, error);
  // build asks for a panel only when there are children, so an empty layout with an unsuitable
  // class gets this far and is refused here.
  if (view && !InterfacePtr<IPanelControlData>(view, PMIID(IPanelControlData::kDefaultIID))) {
    if (error) *error = "layout " + std::to_string(layout.rsrc) + ": its class has no panel control data";
    view->Release();
    return nil;
  }
  // Kept state goes in last, once the whole tree has the values of its specification, so that
  // build cannot overwrite it.
  restoreWidgetData(view, layout);
  return view;
}

namespace {
// Each of the two settings holds either a colour index or an RGB colour, and an index of -1 marks
// the RGB case. Setters ignore a setting other than 0 or 1, while getters treat it as 0.
class UIColorSpecImpl final : public CPMUnknown<IUIColorSpec> {
 public:
  using CPMUnknown::CPMUnknown;
  void SetUIColor(int32 setting, int32 colorIndex) override {
    if (setting == 0 || setting == 1) fSettings[setting] = {colorIndex, {}};
  }
  void SetRGBColor(int32 setting, const RealAGMColor& color) override {
    if (setting == 0 || setting == 1) fSettings[setting] = {-1, color};
  }
  // Gives -1 when the setting was last given an RGB colour.
  int32 GetUIColor(int32 setting) const override { return setting == 1 ? fSettings[1].index : fSettings[0].index; }
  RealAGMColor GetRGBColor(int32 setting) const override {
    const Setting& s = setting == 1 ? fSettings[1] : fSettings[0];
    // A negative index means the stored colour is used as it is. Otherwise the index is resolved
    // at each call through the session's interface colours, and without those the result is a
    // default RealAGMColor.
    if (s.index < 0) return s.rgb;
    RealAGMColor color;
    InterfacePtr<IInterfaceColors> colors(GetExecutionContextSession(), PMIID(IInterfaceColors::kDefaultIID));
    if (colors) colors->GetRealRGBForUIColor(s.index, color);
    return color;
  }

 private:
  struct Setting {
    int32 index;
    RealAGMColor rgb;
  };
  Setting fSettings[2] = {{55, {}}, {17, {}}};
};

// Follows the same rule for settings as the colour specification: others than 0 and 1 are ignored
// when set and read as 0.
class UIFontSpecImpl final : public CPMUnknown<IUIFontSpec> {
 public:
  using CPMUnknown::CPMUnknown;
  void SetFontID(int32 setting, int32 fontID) override {
    if (setting == 0 || setting == 1) fFonts[setting] = fontID;
  }
  int32 GetFontID(int32 setting) const override { return setting == 1 ? fFonts[1] : fFonts[0]; }

 private:
  int32 fFonts[2] = {263, 263};
};
}  // namespace

// Registers the implementations first and then the classes that refer to them by ID. Each ID used
// in the type table needs its implementation registered here or by one of the two calls at the
// top.
void registerWidgetClasses() {
  registerStrokeTypeClasses();
  registerSplitterClasses();
  registerHostImplementations({
      {kWidgetStateImpl, "WidgetState", &makeImpl<WidgetStateImpl>},
      {kControlViewImpl, "ControlView", &makeImpl<CControlView>},
      {kPanelControlDataImpl, "PanelControlData", &makeImpl<PanelControlDataImpl>},
      {kWidgetParentImpl, "WidgetParent", &makeImpl<WidgetParentImpl>},
      {kBooleanControlDataImpl, "BooleanControlData", &makeImpl<BooleanControlDataImpl>},
      {kTextControlDataImpl, "TextControlData", &makeImpl<TextControlDataImpl>},
      {kTriStateControlDataImpl, "TriStateControlData", &makeImpl<TriStateControlDataImpl>},
      {kStringListControlDataImpl, "StringListControlData", &makeImpl<StringListControlDataImpl>},
      {kDropDownListControllerImpl, "DropDownListController", &makeImpl<DropDownListControllerImpl>},
      {kTextValueImpl, "TextValue", &makeImpl<TextValueImpl>},
      {kStringListDataImpl, "StringListData", &makeImpl<StringListDataImpl>},
      {kCounterControlDataImpl, "CounterControlData", &makeImpl<CounterControlDataImpl>},
      {kStandardEventHandlerImpl.Get(), "StandardEventHandler", &makeStandardEventHandler},
      {kTipImpl, "Tip", &makeHostTip},
      {kUIColorSpecImpl, "UIColorSpec", &makeImpl<UIColorSpecImpl>},
      {kUIFontSpecImpl, "UIFontSpec", &makeImpl<UIFontSpecImpl>},
  });
  HostRegistry& r = HostRegistry::instance();
  // Builds the interface list of a class: the six every widget has, then its extras. IWidgetState
  // is the one that cannot be left out, since createWidget rejects a boss without it. IObserver is
  // not in the common list, and syncWidgetObservers passes over widgets that lack it.
  auto base = [](std::vector<std::pair<uint32, uint32>> extra) {
    std::vector<std::pair<PMIID, ImplementationID>> list = {
        {PMIID(IWidgetState::kDefaultIID), ImplementationID(kWidgetStateImpl)},
        {PMIID(IControlView::kDefaultIID), ImplementationID(kControlViewImpl)},
        {PMIID(IWidgetParent::kDefaultIID), ImplementationID(kWidgetParentImpl)},
        {PMIID(ISubject::kDefaultIID), ImplementationID(kSubjectImpl)},
        {PMIID(IEventHandler::kDefaultIID), kStandardEventHandlerImpl},
        {PMIID(ITip::kDefaultIID), ImplementationID(kTipImpl)},
    };
    for (auto& [iid, impl] : extra) list.push_back({PMIID(iid), ImplementationID(impl)});
    return list;
  };
  for (const TypeRow& row : typeRows()) r.registerClass({row.classID, row.className, base(row.extra)}, "host");
  // These three containers are not in the type table; createLayout chooses among them by the kind
  // of layout, and any kind but "dialog" and "panel" gets the row panel.
  r.registerClass({kDialogPanelBoss, "kDialogPanelBoss", base({{0x607, kPanelControlDataImpl}})}, "host");
  r.registerClass({kPalettePanelBoss, "kPalettePanelBoss", base({{0x607, kPanelControlDataImpl}})}, "host");
  r.registerClass({kRowPanelBoss, "kRowPanelBoss", base({{0x607, kPanelControlDataImpl}})}, "host");
  r.registerName(IDKind::kInterface, IControlView::kDefaultIID, "IID_ICONTROLVIEW", "host");
  r.registerName(IDKind::kInterface, IPanelControlData::kDefaultIID, "IID_IPANELCONTROLDATA", "host");
  r.registerName(IDKind::kInterface, IWidgetParent::kDefaultIID, "IID_IWIDGETPARENT", "host");
  r.registerName(IDKind::kInterface, IBooleanControlData::kDefaultIID, "IID_IBOOLEANCONTROLDATA", "host");
  r.registerName(IDKind::kInterface, ITextControlData::kDefaultIID, "IID_ITEXTCONTROLDATA", "host");
  r.registerName(IDKind::kInterface, ITriStateControlData::kDefaultIID, "IID_ITRISTATECONTROLDATA", "host");
  r.registerName(IDKind::kInterface, IStringListControlData::kDefaultIID, "IID_ISTRINGLISTCONTROLDATA", "host");
  r.registerName(IDKind::kInterface, IDropDownListController::kDefaultIID, "IID_IDROPDOWNLISTCONTROLLER", "host");
  r.registerName(IDKind::kInterface, ITextValue::kDefaultIID, "IID_ITEXTVALUE", "host");
  r.registerName(IDKind::kInterface, IStringListData::kDefaultIID, "IID_ISTRINGLISTDATA", "host");
  r.registerName(IDKind::kInterface, 0x11A, "IID_IOBSERVER", "host");
  r.registerName(IDKind::kInterface, ICounterControlData::kDefaultIID, "IID_ICOUNTERCONTROLDATA", "host");
}
}  // namespace zhost::ui
