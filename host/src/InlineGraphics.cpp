// Anchored page items: the inline objects that hold them, the change-inline
// command, the inline data of inline objects and the owned-item link of inline
// objects and page items, the paragraph style at a text target, and copies
// without parent; the insert-break-character command.

#include "HostInternal.h"
#include "HostRegistry.h"
#include "IInlineCmds.h"
#include "IOwnedItem.h"
#include "ITextFrame.h"
#include "IPageItems.h"
#include "ITaggedText.h"
#include "ITextAttributes.h"
#include "TextInternal.h"

namespace zhost::text {
namespace {
// Anchors page items in story text and answers, from the item's side, where its anchor is. A query
// starts at an inline object or page item, climbs to the top of its hierarchy where needed and
// then searches the document's stories; nothing is cached, so an answer follows the text as it
// stands. The commands take their arguments from data interfaces on their own boss and test them
// before the first change. They then edit one story and recompose it, or copy items and leave the
// copies as their item list. Registration at the end binds these classes to bosses by the ids
// below, which must stay distinct.
enum : uint32 {
  kChangeILGCmdImpl = 0x7F2E8,
  kRangeDataImpl,
  kInlineDataImpl,
  kParagraphStyleSuiteImpl,
  kCopyToDocumentCmdImpl,
  kCopyToDocumentDataImpl,
  kInsertBreakCharacterCmdImpl,
  kOwnedItemImpl,
};

// Stories do not name their anchored items' way back: look through them.
UID anchoringStory(IDataBase* db, UID item, TextIndex* at) {
  *at = -1;
  // Listing the objects needs the host's own DataBase, hence the cast. A null or foreign database,
  // a closed document or an invalid UID ends here with *at already set to -1, so callers may pass
  // an uninitialised index.
  auto* d = dynamic_cast<DataBase*>(db);
  if (!d || !layout::isOpen(db) || item == kInvalidUID) return kInvalidUID;
  // The search stops at the first story that holds the item; a miss costs a walk through all
  // objects of the document.
  for (const auto& [uid, boss] : d->objects()) {
    if (d->GetClass(uid) != ClassID(kTextStoryBoss)) continue;
    StoryImpl* s = story(db, uid);
    TextIndex index = s ? s->FindOwnedItem(item) : -1;
    // Index 0 is a real anchor, at the very start of a story, so only a negative index means that
    // this story does not hold the item.
    if (index < 0) continue;
    *at = index;
    return uid;
  }
  return kInvalidUID;
}

// Carries a range from the caller to a command. The values are stored unchecked, so each command
// tests Start() against its story itself.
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

// Turns a free U+FFFC that is already in the text into the anchor of an existing page item. The
// item list must hold exactly one story. Since the checks come before the first edit, a refused
// call leaves both story and item as they were.
class ChangeILGCmd final : public Command {
 public:
  explicit ChangeILGCmd(IPMUnknown* boss) : Command(boss) {}

 protected:
  void Do() override {
    const UIDList* list = GetItemList();
    // A list of any length but one gives a null database and so a null story, which ends in the
    // wrong-item error below.
    IDataBase* db = list && list->Length() == 1 ? list->GetDataBase() : nullptr;
    if (db && !layout::isOpen(db)) return layout::fail(kClosedDocumentError, "Change Inline: the document is closed");
    StoryImpl* s = db ? story(db, (*list)[0]) : nullptr;
    InterfacePtr<IRangeData> range(this, PMIID(IRangeData::kDefaultIID));
    InterfacePtr<IUIDData> itemData(this, PMIID(IUIDData::kDefaultIID));
    if (!s || !range || !itemData) return layout::fail(kWrongItemError, "Change Inline: a story, a range and an item");
    TextIndex at = range->Start();
    // The range is tested before the text is indexed. With a length of 8 and a free placeholder at
    // 3, position 3 passes, -1 and 8 fail on the range, and the rest fail on the character. A
    // U+FFFC that already owns an item is taken and is refused too.
    if (at < 0 || at >= s->TotalLength() || s->text()[size_t(at)] != u'\uFFFC' || s->GetOwnedItem(at) != kInvalidUID)
      return layout::fail(kOutOfRangeError, "Change Inline: no free U+FFFC at " + std::to_string(at));
    UIDRef item = itemData->GetRef();
    // A UID has meaning only within its own database, so an item from another document gets no
    // hierarchy here and is refused below.
    auto* hier = item.GetDataBase() == db ? layout::impl<layout::HierarchyImpl>(db, item.GetUID(), IHierarchy::kDefaultIID)
                                          : nullptr;
    InterfacePtr<IGeometry> geometry(item, PMIID(IGeometry::kDefaultIID));
    // A frame that shows this story cannot be anchored in it, or the story would have to be laid
    // out inside itself.
    bool ownFrame = std::find(s->frames().begin(), s->frames().end(), multiColumnOf(db, item.GetUID())) != s->frames().end();
    // An item whose parent is an inline object already hangs on an anchor; moving it from there
    // would leave that anchor without its item.
    bool anchored = hier && db->GetClass(hier->GetParentUID()) == ClassID(kInlineBoss);
    if (!hier || !geometry || anchored || ownFrame)
      return layout::fail(kWrongItemError, "Change Inline: the item cannot be anchored");
    // Detach the item from its old parent first, or it would still be listed there while it also
    // hangs on the anchor.
    if (auto* parent = layout::impl<layout::HierarchyImpl>(db, hier->GetParentUID(), IHierarchy::kDefaultIID)) {
      parent->RemoveChild(item.GetUID());
      hier->setParent(kInvalidUID);
    }
    // The plain placeholder goes before the anchor comes in at the same index, so a placeholder at
    // 3 becomes an anchor at 3 and the text after it keeps its positions.
    s->erase(at, 1);
    s->addAnchor(at, item.GetUID());
    composeNow(db, (*list)[0]);
  }
  PMString* CreateName() override { return new PMString("Change Inline"); }
};
// Inserts one break character in front of the character at the range's start, then recomposes the
// story. The kind comes from an integer interface under its own IID, IID_IBREAKCHARDATA.
class InsertBreakCharacterCmd final : public Command {
 public:
  explicit InsertBreakCharacterCmd(IPMUnknown* boss) : Command(boss) {}

 protected:
  void Do() override {
    const UIDList* list = GetItemList();
    IDataBase* db = list && list->Length() == 1 ? list->GetDataBase() : nullptr;
    if (db && !layout::isOpen(db)) return layout::fail(kClosedDocumentError, "Insert Break: the document is closed");
    StoryImpl* s = db ? story(db, (*list)[0]) : nullptr;
    InterfacePtr<IRangeData> range(this, PMIID(IRangeData::kDefaultIID));
    InterfacePtr<IIntData> kind(this, PMIID(IID_IBREAKCHARDATA));
    if (!s || !range || !kind) return layout::fail(kWrongItemError, "Insert Break: a story, a position and a kind");
    // The kind is used directly as the index, so the order of these entries must match the values
    // of the break kinds.
    static const char16_t breaks[] = {u'\x1C', u'\x1D', u'\x1E'};
    TextIndex at = range->Start();
    // A position equal to the length is refused, so a break cannot follow the last character: with
    // a length of 10, positions 0 to 9 pass. The test of the kind also keeps the array index in
    // range.
    if (at < 0 || at >= s->TotalLength() || kind->Get() < kColumnBreakKind || kind->Get() > kPageBreakKind)
      return layout::fail(kOutOfRangeError, "Insert Break: position " + std::to_string(at) + ", kind " +
                                                std::to_string(kind->Get()));
    // The insertion adds one character, so a story already at kMaxStoryLength has no room, while
    // one that is a character shorter just reaches the limit.
    if (s->TotalLength() >= kMaxStoryLength)
      return layout::fail(kOutOfRangeError, "Insert Break: the story would be too long");
    s->insert(at, std::u16string(1, breaks[kind->Get()]));
    composeNow(db, (*list)[0]);
  }
  PMString* CreateName() override { return new PMString("Insert Break"); }
};

// Looks up the anchor of the inline object itself, without a climb. Story and index come from
// separate searches, so asking for both costs two.
class InlineDataImpl final : public CPMUnknown<IInlineData> {
 public:
  using CPMUnknown::CPMUnknown;
  UIDRef GetOwningStory() const override {
    TextIndex at;
    return find(&at);
  }
  TextIndex GetIndexInOwningStory() const override {
    TextIndex at = -1;
    find(&at);
    return at;
  }

 private:
  // Pairs the story's UID with this object's database; without an anchor the result is an empty
  // UIDRef and *at is -1.
  UIDRef find(TextIndex* at) const {
    IDataBase* db = ::GetDataBase(this);
    UID s = anchoringStory(db, ::GetUID(this), at);
    return s == kInvalidUID ? UIDRef() : UIDRef(db, s);
  }
};

// Inline objects have no parent, so the top of an item's hierarchy is the only
// one of its ancestors that can hang on an anchor.
class OwnedItemImpl final : public CPMUnknown<IOwnedItem> {
 public:
  using CPMUnknown::CPMUnknown;
  TextIndex GetTextIndex() const override {
    TextIndex at;
    anchor(&at);
    return at;
  }
  // An anchor takes up one character, so the span is 1 for index 0 and above, and 0 for an item
  // that is not anchored.
  int32 GetTextSpan() const override { return GetTextIndex() < 0 ? 0 : 1; }
  UIDRef GetStoryRef() const override {
    TextIndex at;
    return anchor(&at);
  }
  // The owner is the frame column that shows the anchor, not the story. The result is empty if the
  // item has no anchor or if no frame contains its index.
  UIDRef GetOwnerRef() const override {
    TextIndex at;
    // The call to anchor() also fills the index, so the model has to be built before the frame
    // lookup below reads it.
    InterfacePtr<ITextModel> model(anchor(&at), PMIID(ITextModel::kDefaultIID));
    InterfacePtr<IFrameList> frames(model ? model->QueryFrameList() : nil);
    InterfacePtr<ITextFrameColumn> column(frames ? frames->QueryFrameContaining(at) : nil);
    return column ? ::GetUIDRef(column) : UIDRef();
  }

 private:
  // The story and index of the anchor of this item or of its topmost ancestor.
  UIDRef anchor(TextIndex* at) const {
    *at = -1;
    IDataBase* db = ::GetDataBase(this);
    if (!db || !layout::isOpen(db)) return UIDRef();
    UID top = ::GetUID(this);
    // For a picture in frame 40 inside inline object 52, the climb goes from the picture to 40 to
    // 52 and stops there, as 52 has no parent. The bound ends the climb should a parent chain ever
    // loop.
    for (int32 depth = 0; depth < 1000; ++depth) {
      InterfacePtr<IHierarchy> hier(db, top, PMIID(IHierarchy::kDefaultIID));
      if (!hier || hier->GetParentUID() == kInvalidUID) break;
      top = hier->GetParentUID();
    }
    UID s = anchoringStory(db, top, at);
    return s == kInvalidUID ? UIDRef() : UIDRef(db, s);
  }
};

// Reads the paragraph style at the start of the text target only, so a selection across several
// paragraphs reports the style of the first.
class ParagraphStyleSuiteImpl final : public CPMUnknown<IParagraphStyleSuite> {
 public:
  using CPMUnknown::CPMUnknown;
  UID GetParagraphStyle() const override {
    InterfacePtr<ITextTarget> target(this, PMIID(ITextTarget::kDefaultIID));
    InterfacePtr<ITextModel> model(target ? target->GetTextModel() : UIDRef(), PMIID(ITextModel::kDefaultIID));
    // A missing target gives a null model, so this test ends before the target is used. A start
    // equal to the length has no character and gives kInvalidUID.
    if (!model || target->GetStart() < 0 || target->GetStart() >= model->TotalLength()) return kInvalidUID;
    InterfacePtr<IAttributeStrand> strand(
        static_cast<IAttributeStrand*>(model->QueryStrand(ClassID(kParaAttrStrandBoss), PMIID(IAttributeStrand::kDefaultIID))));
    return strand ? strand->GetStyleUID(target->GetStart()) : kInvalidUID;
  }
};

// Holds the arguments of the copy command, which casts to this class and reads the fields
// directly.
class CopyToDocumentData final : public CPMUnknown<ICopyCmdData> {
 public:
  using CPMUnknown::CPMUnknown;
  void Set(const UIDList& items, const UIDRef& target, IPMUnknown*) override {
    fItems = items;
    fTarget = target;
  }
  void SetOffset(const PMPoint&) override {}
  UIDList fItems;
  UIDRef fTarget;
};

// Copies page items with everything below them into a target document, which may be another one.
// The copies get no parent, so the caller has to place them.
class CopyToDocumentCmd final : public Command {
 public:
  explicit CopyToDocumentCmd(IPMUnknown* boss) : Command(boss) {}

 protected:
  void Do() override {
    InterfacePtr<ICopyCmdData> data(this, PMIID(ICopyCmdData::kDefaultIID));
    auto* d = dynamic_cast<CopyToDocumentData*>(data.get());
    IDataBase* from = d ? d->fItems.GetDataBase() : nullptr;
    IDataBase* to = d ? d->fTarget.GetDataBase() : nullptr;
    if (!d || d->fItems.IsEmpty() || !to) return layout::fail(kWrongItemError, "Copy: items and a target document");
    if (!layout::isOpen(from) || !layout::isOpen(to)) return layout::fail(kClosedDocumentError, "Copy: a document is closed");
    // The target must be the root object of its document; a layer or page item as target is
    // refused.
    if (d->fTarget.GetUID() != to->GetRootUID()) return layout::fail(kWrongItemError, "Copy: the target is no document");
    // Having an IHierarchy is what makes an object a page item here. This loop runs to its end
    // before the first copy, so a bad third item does not leave two copies behind.
    for (UID u : d->fItems)
      if (!InterfacePtr<IHierarchy>(from, u, PMIID(IHierarchy::kDefaultIID)))
        return layout::fail(kWrongItemError, "Copy: UID " + std::to_string(u.Get()) + " is no page item");
    UIDList made(to);
    for (UID u : d->fItems) made.Append(layout::copyTree(from, u, to, kInvalidUID));
    // The copies replace the source items in the list, in the same order, which is how the caller
    // finds them.
    SetItemList(made);
  }
  PMString* CreateName() override { return new PMString("Copy"); }
};
}  // namespace

void registerDocumentStoryClasses();

// Registers the document and story classes first, then the implementations, then the bosses that
// refer to them by id.
void registerInlineClasses() {
  registerDocumentStoryClasses();
  HostRegistry& r = HostRegistry::instance();
  const std::string host = "host";
  r.registerImplementation({ImplementationID(kChangeILGCmdImpl), "HostChangeILGCmd", &layout::make<ChangeILGCmd>, false}, host);
  r.registerImplementation({ImplementationID(kRangeDataImpl), "HostRangeData", &layout::make<RangeDataImpl>, false}, host);
  r.registerImplementation({ImplementationID(kInlineDataImpl), "HostInlineData", &layout::make<InlineDataImpl>, false}, host);
  r.registerImplementation({ImplementationID(kOwnedItemImpl), "HostOwnedItem", &layout::make<OwnedItemImpl>, false}, host);
  r.registerImplementation(
      {ImplementationID(kParagraphStyleSuiteImpl), "HostParagraphStyleSuite", &layout::make<ParagraphStyleSuiteImpl>, false},
      host);
  r.registerImplementation(
      {ImplementationID(kCopyToDocumentCmdImpl), "HostCopyToDocumentCmd", &layout::make<CopyToDocumentCmd>, false}, host);
  r.registerImplementation(
      {ImplementationID(kCopyToDocumentDataImpl), "HostCopyToDocumentData", &layout::make<CopyToDocumentData>, false}, host);
  r.registerImplementation(
      {ImplementationID(kInsertBreakCharacterCmdImpl), "HostInsertBreakCharacterCmd", &layout::make<InsertBreakCharacterCmd>, false},
      host);
  // Each of these page item classes gets the owned-item link, so the anchor can be asked for at
  // the item itself as well as at the inline object around it.
  for (uint32 item : {kSplineItemBoss, kImageItemBoss, kGroupItemBoss, kButtonBoss, kMultiStateObjectBoss})
    r.registerClass(ClassEntry{ClassID(item), "", {{PMIID(IOwnedItem::kDefaultIID), ImplementationID(kOwnedItemImpl)}}, true},
                    host);
  // The hierarchy lets an item inside climb to its inline object; the other two interfaces then
  // lead from there to the story.
  r.registerClass(ClassEntry{ClassID(kInlineBoss),
                             "kInlineBoss",
                             {{PMIID(IHierarchy::kDefaultIID), ImplementationID(layout::kHierarchyImpl)},
                              {PMIID(IInlineData::kDefaultIID), ImplementationID(kInlineDataImpl)},
                              {PMIID(IOwnedItem::kDefaultIID), ImplementationID(kOwnedItemImpl)}},
                             false},
                  host);
  r.registerClass(ClassEntry{ClassID(kTextTargetBoss),
                             "",
                             {{PMIID(IParagraphStyleSuite::kDefaultIID), ImplementationID(kParagraphStyleSuiteImpl)}},
                             true},
                  host);
  r.registerClass(ClassEntry{ClassID(kCopyToDocumentCmdBoss),
                             "kCopyToDocumentCmdBoss",
                             {{PMIID(ICommand::kDefaultIID), ImplementationID(kCopyToDocumentCmdImpl)},
                              {PMIID(ICopyCmdData::kDefaultIID), ImplementationID(kCopyToDocumentDataImpl)}},
                             false},
                  host);
  r.registerClass(ClassEntry{ClassID(kChangeILGCmdBoss),
                             "kChangeILGCmdBoss",
                             {{PMIID(ICommand::kDefaultIID), ImplementationID(kChangeILGCmdImpl)},
                              {PMIID(IRangeData::kDefaultIID), ImplementationID(kRangeDataImpl)},
                              {PMIID(IUIDData::kDefaultIID), ImplementationID(layout::kUIDDataImpl)}},
                             false},
                  host);
  // Both story commands share RangeDataImpl, while the break kind is a plain integer
  // implementation bound under the IID that the command asks for.
  r.registerClass(ClassEntry{ClassID(kInsertBreakCharacterCmdBoss),
                             "kInsertBreakCharacterCmdBoss",
                             {{PMIID(ICommand::kDefaultIID), ImplementationID(kInsertBreakCharacterCmdImpl)},
                              {PMIID(IRangeData::kDefaultIID), ImplementationID(kRangeDataImpl)},
                              {PMIID(IID_IBREAKCHARDATA), ImplementationID(layout::kIntDataImpl)}},
                             false},
                  host);
}
}  // namespace zhost::text
