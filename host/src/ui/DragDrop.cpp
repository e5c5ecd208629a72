// Drags from widgets onto layout views: the drag controller, handlers by
// flavour, the layout drop target and its flavour helpers, the driver's step.

#include <map>
#include <memory>
#include <nlohmann/json.hpp>
#include <set>
#include <vector>

#include "AppInternal.h"
#include "IDocument.h"
#include "ISession.h"
#include "KeyboardUtils.h"
#include "ui/Dialogs.h"
#include "ui/DragDrop.h"
#include "ui/Resources.h"
#include "ui/Scheduler.h"
#include "ui/UIInternal.h"

namespace zhost::ui {
// Declared here by hand for stepWidget, which looks up dialogs by resource number; the signature
// must stay the same as in its definition.
IDialog* findOpenDialog(int32 rsrc);

namespace {
// Private IDs of drag and drop: 0x7FC80 to 0x7FCBF.
constexpr uint32 kDragDropControllerBoss = 0x7FCA0;
constexpr uint32 kDragDropControllerImpl = 0x7FCA8;
constexpr uint32 kLayoutDropTargetImpl = 0x7FCA9;
// Limits each list of dragdrop.json on its own, so 64 handlers and 64 helpers fit together. The
// refusal text in readDragDropResource spells the number out and has to change with it.
constexpr size_t kMaxDragDropEntries = 64;

// What the accepted dragdrop.json resources declared. A flavour has one handler class, while the
// helpers form an ordered list: drag() asks them from first to last and stops at the first that
// accepts.
struct DragDropRegistry {
  std::map<PMFlavor, ClassID> handlers;
  std::vector<ClassID> layoutHelpers;
};
DragDropRegistry& registry() {
  static DragDropRegistry r;
  return r;
}

// The handlers kept between drags while keepDragHandlers is on.
struct KeptHandlers {
  // QueryHandler reads this at each call, so a switch during a drag affects the handlers asked for
  // from then on, not those a controller has already made.
  bool on = false;
  std::map<PMFlavor, InterfacePtr<IDataExchangeHandler>> handlers;
};
KeptHandlers& keptHandlers() {
  static KeptHandlers kept;
  return kept;
}

std::string hexText(uint32 n) {
  // Eight digits, the "0x" and the final zero need 11 characters, so 16 hold any uint32.
  char text[16];
  std::snprintf(text, sizeof text, "0x%X", n);
  return text;
}

// One dragged item. It records which flavours were promised and holds no data; the content travels
// in the handlers that the controller keeps.
class DataObject final : public IPMDataObject {
 public:
  void PromiseFlavor(PMFlavor flavor) override { fFlavors.insert(flavor); }
  bool HasFlavor(PMFlavor flavor) const override { return fFlavors.count(flavor) > 0; }

 private:
  std::set<PMFlavor> fFlavors;
};

// The state of one drag; drag() makes a new one each time. It is also the iterator over the
// dragged items, so a helper's CouldAcceptTypes receives the same object in both roles.
class DragDropController final : public CPMUnknown<IDragDropController>, public DataObjectIterator {
 public:
  using CPMUnknown::CPMUnknown;
  IDataExchangeHandler* QueryHandler(PMFlavor flavor) override {
    // The reference points into the map, so filling it below also fills the cache. An unknown
    // flavour or a failed creation leaves an empty entry, which the next call tries to fill again.
    auto& made = keptHandlers().on ? keptHandlers().handlers[flavor] : fMade[flavor];
    if (!made) {
      auto found = registry().handlers.find(flavor);
      if (found == registry().handlers.end()) return nil;
      made.reset(CreateObject2<IDataExchangeHandler>(found->second));
      if (!made) return nil;
    }
    // The map keeps its own reference and the caller gets another, which the caller has to
    // release.
    made->AddRef();
    return made;
  }
  void SetSourceHandler(IDataExchangeHandler* handler) override {
    if (!handler) return;
    handler->SetFilled();
    // The map entry takes over a reference when it is reset. Without this one, the caller's own
    // release would take away the reference the map relies on.
    handler->AddRef();
    // Keyed by the flavour the handler itself reports; a second handler of the same flavour
    // replaces the first.
    fFilled[handler->GetFlavor()].reset(handler);
  }
  IPMDataObject* AddDragItem() override {
    if (fItems.size() >= size_t(kMaxDragItems)) return nil;
    // The items are allocated singly, so the pointers handed out stay valid when the vector grows.
    fItems.push_back(std::make_unique<DataObject>());
    return fItems.back().get();
  }
  // Chooses the filled handler that QueryTargetHandler then returns. It needs the flavour on all
  // items and a handler with content: with two items of which one promised the flavour, it fails
  // and the earlier choice stays.
  ErrorCode InternalizeDrag(PMFlavor flavor) override {
    auto filled = fFilled.find(flavor);
    if (!FlavorExistsWithPriorityInAllObjects(flavor).CanDo() || filled == fFilled.end() || filled->second->IsEmpty())
      return kFailure;
    fTarget = filled->second;
    return kSuccess;
  }
  // Nil until InternalizeDrag has succeeded once; otherwise the caller owns the added reference.
  IDataExchangeHandler* QueryTargetHandler() const override {
    if (fTarget) fTarget->AddRef();
    return fTarget;
  }
  PMPoint GetDragMouseLocation() const override { return fWhere; }

  // Compares no priorities, despite its name: the answer is yes when all items promised the
  // flavour. The empty drag is refused first, because the loop would otherwise let it through as a
  // yes.
  DataExchangeResponse FlavorExistsWithPriorityInAllObjects(PMFlavor flavor) const override {
    if (fItems.empty()) return DataExchangeResponse(false);
    for (const auto& item : fItems)
      if (!item->HasFlavor(flavor)) return DataExchangeResponse(false);
    return DataExchangeResponse(true);
  }

  // Public because drag() sets it directly, once the source has added its content; helpers read it
  // through GetDragMouseLocation.
  PMPoint fWhere;

 private:
  std::map<PMFlavor, InterfacePtr<IDataExchangeHandler>> fMade;
  std::map<PMFlavor, InterfacePtr<IDataExchangeHandler>> fFilled;
  std::vector<std::unique_ptr<DataObject>> fItems;
  IDataExchangeHandler* fTarget = nil;  // one of fFilled
};

// Sits on the layout view's own boss, so the boss object it returns is the view itself.
class LayoutDropTarget final : public CPMUnknown<IDragDropTarget> {
 public:
  using CPMUnknown::CPMUnknown;
  IPMUnknown* GetTargetView() const override { return GetBossObject(); }
};

// Shift is held for the drop only, as the user would.
class ShiftHeld {
 public:
  // The earlier state comes back in the destructor, so the key is also restored when the drop
  // leaves its block by an exception.
  explicit ShiftHeld(bool shift) : fBefore(KeyboardUtils::IsShiftKeyPressed()) { testing::setShiftKeyHeld(shift); }
  ~ShiftHeld() { testing::setShiftKeyHeld(fBefore); }

 private:
  bool fBefore;
};

// Plays a whole drag in one call: start at the source, content, then the drop on the document's
// layout view. Returns an empty string on success and otherwise the reason.
std::string drag(IPMUnknown* sourceWidget, IDataBase* document, const PMPoint& where, bool shift) {
  InterfacePtr<IDragDropSource> source(sourceWidget, PMIID(IDragDropSource::kDefaultIID));
  if (!source) return "the widget is no drag source";
  if (!document) return "no document is open";
  InterfacePtr<IPMUnknown> view(queryLayoutView(document));
  InterfacePtr<IDragDropTarget> target(view, PMIID(IDragDropTarget::kDefaultIID));
  if (!target) return "the document has no layout view";
  InterfacePtr<IDragDropController> controller(
      CreateObject2<IDragDropController>(ClassID(kDragDropControllerBoss)));
  // The concrete class is needed for fWhere and for the iterator role, neither of which the
  // controller interface offers here.
  auto* drag = dynamic_cast<DragDropController*>(controller.get());
  if (!drag) return "no drag controller";

  // The start sees the shift key as it is now; the shift argument counts from the drop on.
  IEvent start(IEvent::kMouseDrag, PMPoint(), 0, KeyboardUtils::IsShiftKeyPressed());
  if (!source->WillDrag(&start)) return "the drag did not start";
  if (!source->DoAddDragContent(controller)) return "the source added nothing to the drag";

  drag->fWhere = where;
  // The first helper that accepts takes the drop. If its command fails, the failure is reported
  // and no later helper is tried.
  for (ClassID helperClass : registry().layoutHelpers) {
    InterfacePtr<IDragDropTargetFlavorHelper> helper(CreateObject2<IDragDropTargetFlavorHelper>(helperClass));
    if (!helper || !helper->CouldAcceptTypes(target, drag, source, controller).Accepts()) continue;
    // Declared outside the inner block, whose end restores the shift key before idle() runs.
    ErrorCode result = kSuccess;
    {
      ShiftHeld held(shift);
      result = helper->ProcessDragDropCommand(target, controller, DragDrop::kDropCommand);
    }
    idle();
    return result == kSuccess ? std::string() : "the drop failed (error " + std::to_string(result) + ")";
  }
  return "no flavour helper of the layout view accepts the drag";
}

// The widget a step names: in the front-most dialog, an open dialog or a shown panel.
IPMUnknown* stepWidget(const Step& step, std::string& failure) {
  // Stays nil when the target is not open. The lookups below then yield nil too, and the reasons
  // are sorted out at the end, with the closed target tested first so that it is not reported as a
  // missing widget.
  IControlView* root = nil;
  if (step.target.kind == Target::kPanel) {
    root = shownPanel(step.target.id);
  } else {
    InterfacePtr<IDialogMgr> mgr(GetExecutionContextSession(), PMIID(IDialogMgr::kDefaultIID));
    IDialog* dialog = !mgr                                     ? nil
                      : step.target.kind == Target::kFrontDialog ? mgr->GetFrontmostDialog()
                                                                 : findOpenDialog(step.target.id);
    root = dialog ? dialog->GetDialogPanel() : nil;
  }
  InterfacePtr<IPanelControlData> panel(root, PMIID(IPanelControlData::kDefaultIID));
  IControlView* view = panel ? panel->FindWidget(WidgetID(step.widget)) : nil;
  if (!root)
    failure = "its target is not open";
  else if (!view)
    failure = "widget " + hexText(step.widget) + " is missing";
  else if (!view->IsVisible(true))
    failure = "widget " + hexText(step.widget) + " is hidden";
  else if (!view->IsEnabled(true))
    failure = "widget " + hexText(step.widget) + " is disabled";
  return failure.empty() ? view : nil;
}

// "x,y" or "x,y,shift": the drop point on the front view.
std::string runDragStep(const Step& step) {
  double x = 0, y = 0;
  char shiftText[8] = {};
  // The count tells the forms apart: "10,20" reads 2, "10,20,shift" reads 3, and "10" reads 1 and
  // is refused. At most 7 characters go into the 8 of shiftText, leaving room for the final zero.
  const int read = std::sscanf(step.text.c_str(), "%lf,%lf,%7s", &x, &y, shiftText);
  if (read < 2 || (read == 3 && std::string(shiftText) != "shift"))
    return step.describe() + ": the drop point \"" + step.text + "\" is not \"x,y\" or \"x,y,shift\"";
  std::string failure;
  IPMUnknown* widget = stepWidget(step, failure);
  if (!widget) return step.describe() + ": " + failure;
  failure = drag(widget, frontDocument(), PMPoint(x, y), read == 3);
  return failure.empty() ? failure : step.describe() + ": " + failure;
}

// dragdrop.json: {"handlers": [{"flavor": "ZOLT", "class": "0x…"}], "layoutFlavorHelpers": ["0x…"]}
ResourceResult readDragDropResource(const nlohmann::json& content, const ResourceContext& context) {
  // Checks the whole resource into local lists first. The registry changes when apply runs, so a
  // refused resource leaves nothing half registered.
  ResourceResult result;
  auto refuse = [&](const std::string& why) {
    result.error = why;
    return result;
  };
  if (!content.is_object()) return refuse("not an object");
  std::map<PMFlavor, ClassID> handlers;
  std::vector<ClassID> helpers;
  for (const auto& [key, value] : content.items()) {
    if (!value.is_array()) return refuse("\"" + key + "\" is no list");
    if (value.size() > kMaxDragDropEntries) return refuse("\"" + key + "\" has more than 64 entries");
    if (key == "handlers") {
      for (const auto& entry : value) {
        uint32 cls = 0;
        // Exactly two members, both of them known, means that a misspelt or additional key is
        // refused too.
        if (!entry.is_object() || entry.size() != 2 || !entry.contains("flavor") || !entry.contains("class") ||
            !entry["flavor"].is_string() || !readID(entry["class"], cls))
          return refuse("a handler is not {\"flavor\": text, \"class\": ID}");
        const PMFlavor flavor = flavorOf(entry["flavor"].get<std::string>());
        if (!flavor) return refuse("the flavour \"" + entry["flavor"].get<std::string>() + "\" is not four characters");
        if (!inPrefix(cls, context.plugIn)) return refuse("class " + hexText(cls) + " is not the plug-in's");
        // Looks for duplicates within this resource and among those applied earlier. The insert in
        // apply would silently keep the older handler, so the clash has to be reported here.
        if (handlers.count(flavor) || registry().handlers.count(flavor))
          return refuse("the flavour \"" + entry["flavor"].get<std::string>() + "\" has a handler already");
        handlers[flavor] = ClassID(cls);
      }
    } else if (key == "layoutFlavorHelpers") {
      for (const auto& entry : value) {
        uint32 cls = 0;
        if (!readID(entry, cls)) return refuse("a layout flavour helper is no class ID");
        if (!inPrefix(cls, context.plugIn)) return refuse("class " + hexText(cls) + " is not the plug-in's");
        helpers.push_back(ClassID(cls));
      }
    } else {
      return refuse("unknown key \"" + key + "\"");
    }
  }
  // Captures copies, since the local lists are gone by the time apply is called.
  result.apply = [handlers, helpers] {
    registry().handlers.insert(handlers.begin(), handlers.end());
    registry().layoutHelpers.insert(registry().layoutHelpers.end(), helpers.begin(), helpers.end());
  };
  return result;
}
}  // namespace

// Gives 0 for a text of any other length, which readDragDropResource takes as the sign of a bad
// flavour. The length counts bytes, so an accented letter in UTF-8 counts as more than one.
PMFlavor flavorOf(const std::string& text) {
  return text.size() == 4 ? FourCharFlavor(text[0], text[1], text[2], text[3]) : 0;
}

// The same path as the "drag" step, but without that step's tests that the widget is visible and
// enabled.
std::string dragAndDrop(IPMUnknown* sourceWidget, IDataBase* document, const PMPoint& where, bool shift) {
  return drag(sourceWidget, document, where, shift);
}
}  // namespace zhost::ui

namespace zhost::testing {
// Switching off also releases the kept handlers, so the next drag makes new ones.
void keepDragHandlers(bool keep) {
  ui::keptHandlers().on = keep;
  if (!keep) ui::keptHandlers().handlers.clear();
}
}  // namespace zhost::testing

namespace zhost::ui {

void registerDragDropClasses() {
  // The last argument empties the registry again, handlers and helpers together.
  registerResourceReader("dragdrop.json", &readDragDropResource, [] { registry() = DragDropRegistry(); });
  Driver::registerStep("drag", &runDragStep);
  registerHostImplementations({
      {kDragDropControllerImpl, "HostDragDropController", &makeImpl<DragDropController>, false},
      {kLayoutDropTargetImpl, "HostLayoutDropTarget", &makeImpl<LayoutDropTarget>, false},
  });
  HostRegistry& r = HostRegistry::instance();
  r.registerClass(ClassEntry{ClassID(kDragDropControllerBoss), "kDragDropControllerBoss",
                             {{PMIID(IDragDropController::kDefaultIID), ImplementationID(kDragDropControllerImpl)}},
                             false},
                  "host");
  // Gives the layout view's boss its drop target; drag() queries the view for it and gives up
  // without it.
  r.registerClass(ClassEntry{ClassID(kLayoutViewBoss), "",
                             {{PMIID(IDragDropTarget::kDefaultIID), ImplementationID(kLayoutDropTargetImpl)}}, true},
                  "host");
}
}  // namespace zhost::ui
