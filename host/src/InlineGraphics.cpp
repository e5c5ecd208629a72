// The change-inline command: a U+FFFC of a story comes to anchor a page item.

#include "HostRegistry.h"
#include "IInlineCmds.h"
#include "TextInternal.h"

namespace zhost::text {
namespace {
enum : uint32 { kChangeILGCmdImpl = 0x7F2E8, kRangeDataImpl };

class RangeDataImpl final : public CPMUnknown<IRangeData> {
 public:
  using CPMUnknown::CPMUnknown;
  void Set(TextIndex start, TextIndex end) override {
    fStart = start;
    fEnd = end;
  }
  TextIndex Start() const override { return fStart; }
  TextIndex End() const override { return fEnd; }

 private:
  TextIndex fStart = 0, fEnd = 0;
};

class ChangeILGCmd final : public Command {
 public:
  explicit ChangeILGCmd(IPMUnknown* boss) : Command(boss) {}

 protected:
  void Do() override {
    const UIDList* list = GetItemList();
    IDataBase* db = list && list->Length() == 1 ? list->GetDataBase() : nullptr;
    if (db && !layout::isOpen(db)) return layout::fail(kClosedDocumentError, "Change Inline: the document is closed");
    StoryImpl* s = db ? story(db, (*list)[0]) : nullptr;
    InterfacePtr<IRangeData> range(this, PMIID(IRangeData::kDefaultIID));
    InterfacePtr<IUIDData> itemData(this, PMIID(IUIDData::kDefaultIID));
    if (!s || !range || !itemData) return layout::fail(kWrongItemError, "Change Inline: a story, a range and an item");
    TextIndex at = range->Start();
    if (at < 0 || at >= s->TotalLength() || s->text()[size_t(at)] != u'\uFFFC' || s->GetOwnedItem(at) != kInvalidUID)
      return layout::fail(kOutOfRangeError, "Change Inline: no free U+FFFC at " + std::to_string(at));
    UIDRef item = itemData->GetRef();
    auto* hier = item.GetDataBase() == db ? layout::impl<layout::HierarchyImpl>(db, item.GetUID(), IHierarchy::kDefaultIID)
                                          : nullptr;
    InterfacePtr<IGeometry> geometry(item, PMIID(IGeometry::kDefaultIID));
    bool ownFrame = std::find(s->frames().begin(), s->frames().end(), multiColumnOf(db, item.GetUID())) != s->frames().end();
    if (!hier || !geometry || s->FindOwnedItem(item.GetUID()) >= 0 || ownFrame)
      return layout::fail(kWrongItemError, "Change Inline: the item cannot be anchored");
    if (auto* parent = layout::impl<layout::HierarchyImpl>(db, hier->GetParentUID(), IHierarchy::kDefaultIID)) {
      parent->RemoveChild(item.GetUID());
      hier->setParent(kInvalidUID);
    }
    s->erase(at, 1);
    s->addAnchor(at, item.GetUID());
    composeNow(db, (*list)[0]);
  }
  PMString* CreateName() override { return new PMString("Change Inline"); }
};
}  // namespace

void registerInlineClasses() {
  HostRegistry& r = HostRegistry::instance();
  const std::string host = "host";
  r.registerImplementation({ImplementationID(kChangeILGCmdImpl), "HostChangeILGCmd", &layout::make<ChangeILGCmd>, false}, host);
  r.registerImplementation({ImplementationID(kRangeDataImpl), "HostRangeData", &layout::make<RangeDataImpl>, false}, host);
  r.registerClass(ClassEntry{ClassID(kChangeILGCmdBoss),
                             "kChangeILGCmdBoss",
                             {{PMIID(ICommand::kDefaultIID), ImplementationID(kChangeILGCmdImpl)},
                              {PMIID(IRangeData::kDefaultIID), ImplementationID(kRangeDataImpl)},
                              {PMIID(IUIDData::kDefaultIID), ImplementationID(layout::kUIDDataImpl)}},
                             false},
                  host);
}
}  // namespace zhost::text
