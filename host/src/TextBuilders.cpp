/*
 * Creates and changes text frames, stories and styles directly, without going through commands. A
 * frame reference leads to its multi-column item and from there to the story. Edits of a story
 * find it through storyAt, hold a Quiet while they change it, and end a successful change with
 * composeNow, so that line and column data match the new text. Bad arguments are answered with
 * false or an empty reference, not with an error code.
 */
#include "TextInternal.h"

namespace zhost {
UID addStyle(const UIDRef& owner, const std::vector<std::string>& groups, const std::string& name, bool character);

namespace {
// Builders change without undo.
struct Quiet {
  // Remembers the earlier value, so that nesting works: an inner Quiet saves true and puts true
  // back, and the flag falls to false only when the outermost one ends.
  Quiet() : wasQuiet(state().quiet) { state().quiet = true; }
  ~Quiet() { state().quiet = wasQuiet; }
  bool wasQuiet;
};

text::StoryImpl* storyAt(const UIDRef& ref) { return text::story(ref.GetDataBase(), ref.GetUID()); }
}  // namespace

UIDRef Text::createTextFrame(const UIDRef& parent, const PMRect& bounds, const TextFrameOptions& options) {
  IDataBase* db = parent.GetDataBase();
  if (!layout::isOpen(db)) return UIDRef();
  Quiet q;
  return UIDRef(db, text::newTextFrame(db, parent.GetUID(), bounds, options));
}

UIDRef Text::multiColumnItem(const UIDRef& frame) {
  return UIDRef(frame.GetDataBase(), text::multiColumnOf(frame.GetDataBase(), frame.GetUID()));
}

UIDRef Text::story(const UIDRef& frame) {
  IDataBase* db = frame.GetDataBase();
  return UIDRef(db, text::storyOfMultiColumn(db, text::multiColumnOf(db, frame.GetUID())));
}

void Text::setOptions(const UIDRef& frame, const TextFrameOptions& options) {
  IDataBase* db = frame.GetDataBase();
  UID mc = text::multiColumnOf(db, frame.GetUID());
  if (mc == kInvalidUID) return;
  Quiet q;
  text::setOptions(db, mc, options);
  // text::setOptions stores the options and adjusts the columns but composes nothing, so the text
  // is laid out anew here.
  text::composeNow(db, text::storyOfMultiColumn(db, mc));
}

bool Text::insert(const UIDRef& ref, TextIndex at, const std::u16string& units) {
  text::StoryImpl* s = storyAt(ref);
  // The last place to insert is in front of the story's final return: with a length of 6 the
  // indexes 0 to 5 will do, and a story holding just its return takes only 0.
  if (!s || at < 0 || at > s->TotalLength() - 1) return false;
  Quiet q;
  s->insert(at, units);
  text::composeNow(ref.GetDataBase(), ref.GetUID());
  return true;
}

bool Text::insert(const UIDRef& ref, TextIndex at, const std::string& utf8) { return insert(ref, at, utf8ToUTF16(utf8)); }

bool Text::insertAnchor(const UIDRef& ref, TextIndex at, UID item) {
  text::StoryImpl* s = storyAt(ref);
  IDataBase* db = ref.GetDataBase();
  if (!s || at < 0 || at > s->TotalLength() - 1 || !db->IsValidUID(item)) return false;
  Quiet q;
  if (auto* h = layout::impl<layout::HierarchyImpl>(db, item, IHierarchy::kDefaultIID))
    if (auto* p = layout::impl<layout::HierarchyImpl>(db, h->GetParentUID(), IHierarchy::kDefaultIID)) {
      p->RemoveChild(item);
      h->setParent(kInvalidUID);
    }
  if (!text::canBeAnchored(db, item)) return false;
  s->addAnchor(at, item);
  text::composeNow(db, ref.GetUID());
  return true;
}

bool Text::applyStyle(const UIDRef& ref, TextIndex start, int32 length, UID style, ClassID strand) {
  text::StoryImpl* s = storyAt(ref);
  bool paragraphs = strand == ClassID(kParaAttrStrandBoss);
  // Unlike an insertion, the range may take in the final return, so it can end at TotalLength. The
  // style must also be of the kind the strand asks for.
  if (!s || start < 0 || length < 0 || start + length > s->TotalLength() || !text::isStyle(ref.GetDataBase(), style, paragraphs))
    return false;
  Quiet q;
  // An empty range is widened to one unit, so that the style has something to land on; for a
  // paragraph style that is a unit of the paragraph meant.
  s->applyStyle(start, std::max(length, 1), style, paragraphs, true);
  text::composeNow(ref.GetDataBase(), ref.GetUID());
  return true;
}

bool Text::applyOverrides(const UIDRef& ref, TextIndex start, int32 length, const AttributeBossList& overrides, ClassID strand) {
  text::StoryImpl* s = storyAt(ref);
  if (!s || start < 0 || length < 0 || start + length > s->TotalLength()) return false;
  Quiet q;
  s->applyOverrides(start, std::max(length, 1), overrides, strand == ClassID(kParaAttrStrandBoss));
  text::composeNow(ref.GetDataBase(), ref.GetUID());
  return true;
}

bool Text::link(const UIDRef& a, const UIDRef& b) {
  IDataBase* db = a.GetDataBase();
  if (!layout::isOpen(db) || db != b.GetDataBase()) return false;
  Quiet q;
  // linkFrames works on multi-column items and answers with an error text; an empty one means the
  // frames are linked.
  return text::linkFrames(db, text::multiColumnOf(db, a.GetUID()), text::multiColumnOf(db, b.GetUID())).empty();
}

UID Text::addCharacterStyle(const UIDRef& workspace, const std::vector<std::string>& groups, const std::string& name) {
  Quiet q;
  return addStyle(workspace, groups, name, true);
}

namespace text {
void setAttributes(IDataBase* db, UID uid, const AttributeBossList& attributes, UID basedOn);
}

void Text::setStyleAttributes(const UIDRef& style, const AttributeBossList& attributes, UID basedOn) {
  Quiet q;
  text::setAttributes(style.GetDataBase(), style.GetUID(), attributes, basedOn);
}

void Text::setStoryAttributes(const UIDRef& ref, const AttributeBossList& attributes) {
  if (!storyAt(ref)) return;
  Quiet q;
  text::setAttributes(ref.GetDataBase(), ref.GetUID(), attributes, kInvalidUID);
  text::composeNow(ref.GetDataBase(), ref.GetUID());
}

std::string Text::text(const UIDRef& ref) {
  text::StoryImpl* s = storyAt(ref);
  // A reference that leads to no story gives an empty string too.
  return s ? utf16ToUTF8(s->text()) : std::string();
}
}  // namespace zhost
