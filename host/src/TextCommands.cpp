/*
 * Supplies the commands that change a story's text and the factory that makes them.
 * TextModelCmdsImpl creates a command by class, fills in kind, position, length and payload, and
 * puts its own story in the item list. Nothing is checked at that time: TextCmd::Do later finds
 * the story from the item list, tests the range against the text as it then is, makes the change
 * and has the story composed. A failed check leaves before the first change, so the story stays as
 * it was.
 */
#include <algorithm>

#include "HostRegistry.h"
#include "ITextModelCmds.h"
#include "TableInternal.h"
#include "TextInternal.h"
#include "TextXMLInternal.h"

namespace zhost::text {
namespace {
// One command class for every text change; the kind says which.
class TextCmd final : public Command {
 public:
  enum Kind { kInsert, kDelete, kReplace, kPaste, kStyle, kOverrides };
  explicit TextCmd(IPMUnknown* boss) : Command(boss) {}

  Kind kind = kInsert;
  TextIndex position = 0;
  int32 length = 0;
  std::shared_ptr<WideString> text;
  std::shared_ptr<TextScrap> scrap;
  UID style;
  ClassID strand;
  bool clear = true;
  AttributeBossList overrides;

 protected:
  void Do() override {
    const UIDList* list = GetItemList();
    // The command works on exactly one story; with more items or none db stays null and the "no
    // story" failure follows. A closed document is tested on the list's own database, so that it
    // gets its own error code.
    IDataBase* db = list && list->Length() == 1 ? list->GetDataBase() : nullptr;
    if (list && list->GetDataBase() && !layout::isOpen(list->GetDataBase()))
      return layout::fail(kClosedDocumentError, name() + ": the document is closed");
    StoryImpl* s = db ? story(db, (*list)[0]) : nullptr;
    if (!s) return layout::fail(kWrongItemError, name() + ": no story");
    int32 total = s->TotalLength();
    // Checks position and length against the current story. mayTouchEnd decides whether the final
    // return may be in the range: with a length of 6, deleting 0+5 passes and 0+6 fails, while
    // styling 0+6 passes. The sum is taken in int64, so a huge length can't wrap round and pass.
    auto range = [&](bool mayTouchEnd) {
      bool ok = position >= 0 && length >= 0 && position <= total - 1 &&
                int64(position) + length <= int64(mayTouchEnd ? total : total - 1);
      // A range stays in one thread: the primary text or one table cell's.
      ok = ok && (length == 0 || table::rangeInThread(s, position, length, mayTouchEnd));
      if (!ok)
        layout::fail(kOutOfRangeError, name() + ": range " + std::to_string(position) + "+" + std::to_string(length) +
                                           " outside the story of length " + std::to_string(total));
      return ok;
    };
    switch (kind) {
      case kInsert:
      case kPaste: {
        if (!range(false)) return;
        // A missing text or scrap counts as length 0; the command then succeeds without inserting
        // anything.
        size_t n = kind == kInsert ? (text ? text->units().size() : 0) : (scrap ? scrap->text.size() : 0);
        if (int64(total) + int64(n) > kMaxStoryLength) return layout::fail(kOutOfRangeError, name() + ": the story would be too long");
        if (kind == kInsert && text) s->insert(position, text->units());
        if (kind == kPaste && scrap) s->paste(position, *scrap);
        break;
      }
      case kDelete:
        if (!range(false)) return;
        // Works on the command's own fields through their addresses, so the lines after it see the
        // widened range.
        table::widenForTableElements(db, (*list)[0], &position, &length);
        // Markers whose partners lie outside the range stay.
        for (auto [at, n] : xml::deletionPieces(db, (*list)[0], position, length)) s->erase(at, n);
        break;
      case kReplace: {
        if (!range(false)) return;
        size_t n = text ? text->units().size() : 0;
        // Counts the story as it will be afterwards: 100 units less 10 replaced plus 30 new ones
        // make 120. This comes before the erasing, so a refusal loses no text.
        if (int64(total) - length + int64(n) > kMaxStoryLength) return layout::fail(kOutOfRangeError, name() + ": the story would be too long");
        table::widenForTableElements(db, (*list)[0], &position, &length);
        for (auto [at, n] : xml::deletionPieces(db, (*list)[0], position, length)) s->erase(at, n);
        // position may have moved down when the range was widened, so the new text goes to the
        // start of what was really removed.
        if (text) s->insert(position, text->units());
        break;
      }
      case kStyle: {
        if (!range(true)) return;
        bool paragraphs = strand == ClassID(kParaAttrStrandBoss);
        // A strand that is neither paragraph nor character is refused here, because the flag alone
        // would treat it as character.
        if (!paragraphs && strand != ClassID(kCharAttrStrandBoss)) return layout::fail(kWrongItemError, name() + ": no attribute strand");
        if (!isStyle(db, style, paragraphs)) return layout::fail(kWrongItemError, name() + ": no style of that kind");
        // A bare insertion point, length 0, styles the one unit at position.
        s->applyStyle(position, std::max(length, 1), style, paragraphs, clear);
        break;
      }
      case kOverrides: {
        if (!range(true)) return;
        bool paragraphs = strand == ClassID(kParaAttrStrandBoss);
        if (!paragraphs && strand != ClassID(kCharAttrStrandBoss)) return layout::fail(kWrongItemError, name() + ": no attribute strand");
        s->applyOverrides(position, std::max(length, 1), overrides, paragraphs);
        break;
      }
    }
    // Reached only after a change; the failing branches above return before it.
    composeNow(db, (*list)[0]);
  }
  PMString* CreateName() override { return new PMString(name().c_str()); }

 private:
  std::string name() const {
    // Indexed by kind, so the order must follow the enum Kind.
    static const char* const names[] = {"Typing", "Delete", "Replace", "Paste", "Apply Style", "Apply Formatting"};
    return names[kind];
  }
};

class TextModelCmdsImpl final : public CPMUnknown<ITextModelCmds> {
 public:
  using CPMUnknown::CPMUnknown;
  ICommand* InsertCmd(TextIndex position, const std::shared_ptr<WideString>& text) override {
    // The lambda may capture by reference because make runs it before returning. The command gets
    // its own shared_ptr, which keeps the text alive until the command is gone.
    return make(kInsertTextCmdBoss, TextCmd::kInsert, position, 0, [&](TextCmd* c) { c->text = text; });
  }
  ICommand* DeleteCmd(TextIndex position, int32 length) override {
    return make(kDeleteTextCmdBoss, TextCmd::kDelete, position, length, [](TextCmd*) {});
  }
  ICommand* ReplaceCmd(TextIndex position, int32 length, const std::shared_ptr<WideString>& text) override {
    return make(kReplaceTextCmdBoss, TextCmd::kReplace, position, length, [&](TextCmd* c) { c->text = text; });
  }
  ICommand* PasteCmd(TextIndex position, const std::shared_ptr<TextScrap>& scrap) override {
    return make(kPasteTextCmdBoss, TextCmd::kPaste, position, 0, [&](TextCmd* c) { c->scrap = scrap; });
  }
  ICommand* ApplyStyleCmd(TextIndex position, int32 length, UID style, ClassID strand, bool clear) override {
    return make(kApplyTextStyleCmdBoss, TextCmd::kStyle, position, length, [&](TextCmd* c) {
      c->style = style;
      c->strand = strand;
      c->clear = clear;
    });
  }
  ICommand* ApplyCmd(TextIndex position, int32 length, const AttributeBossList& overrides, ClassID strand) override {
    return make(kApplyTextAttrCmdBoss, TextCmd::kOverrides, position, length, [&](TextCmd* c) {
      c->overrides = overrides;
      c->strand = strand;
    });
  }

 private:
  template <class F>
  ICommand* make(uint32 cls, TextCmd::Kind kind, TextIndex position, int32 length, F fill) {
    ICommand* cmd = CmdUtils::CreateCommand(ClassID(cls));
    // The class could be missing or registered with another implementation. Then the command just
    // created is released and the caller gets nil, so callers have to test for it.
    auto* t = dynamic_cast<TextCmd*>(cmd);
    if (!t) {
      if (cmd) cmd->Release();
      return nil;
    }
    t->kind = kind;
    t->position = position;
    t->length = length;
    fill(t);
    // This interface sits on the story's boss, so its own UIDRef is the story that Do will look
    // up.
    t->SetItemList(UIDList(::GetUIDRef(this)));
    return cmd;
  }
};
}  // namespace

void registerTextCommands() {
  HostRegistry& r = HostRegistry::instance();
  const std::string host = "host";
  r.registerImplementation({ImplementationID(kTextModelCmdsImpl), "HostTextModelCmds", &layout::make<TextModelCmdsImpl>, false}, host);
  r.registerImplementation({ImplementationID(kTextCommandBase), "HostTextCmd", &layout::make<TextCmd>, false}, host);
  const PMIID cmd(ICommand::kDefaultIID);
  const ImplementationID impl(kTextCommandBase);
  // The six classes share one implementation and differ in ID and name; what a command does is
  // decided by the kind that make sets, so each class must be paired with its kind there.
  for (auto [cls, name] : std::initializer_list<std::pair<uint32, const char*>>{
           {kInsertTextCmdBoss, "kInsertTextCmdBoss"},
           {kDeleteTextCmdBoss, "kDeleteTextCmdBoss"},
           {kReplaceTextCmdBoss, "kReplaceTextCmdBoss"},
           {kPasteTextCmdBoss, "kPasteTextCmdBoss"},
           {kApplyTextStyleCmdBoss, "kApplyTextStyleCmdBoss"},
           {kApplyTextAttrCmdBoss, "kApplyTextAttrCmdBoss"}})
    r.registerClass(ClassEntry{ClassID(cls), name, {{cmd, impl}}, false}, host);
  // Registers the text model, frames, composer and tables as well, so one call sets up the whole
  // text part.
  registerTextModel();
  registerTextFrames();
  registerComposer();
  table::registerTables();
}
}  // namespace zhost::text
