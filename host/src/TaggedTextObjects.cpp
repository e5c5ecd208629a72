// The export preferences, the text target, the hyperlink table and the styles
// by path that the tagged-text providers use.

#include "IDocument.h"
#include "ITextAttributes.h"
#include "TaggedTextInternal.h"

namespace zhost {
// Takes the enclosing groups and the style's own name separately, which is why findOrMakeStyle
// splits a path before calling it.
UID addStyle(const UIDRef& owner, const std::vector<std::string>& groups, const std::string& name, bool character);
}

namespace zhost::taggedtext {
namespace {
using layout::impl;
using layout::make;

// Holds the two settings that exportPreferences hands to the export. Both are plain integers,
// stored without a range check, so a reader of them must cope with whatever value was set.
class ExportPreferencesImpl final : public CPMUnknown<ITaggedTextExportPreferences> {
 public:
  using CPMUnknown::CPMUnknown;
  int32 GetEncoding() const override { return fEncoding; }
  void SetEncoding(int32 encoding) override {
    // PreDirty tells the database that the object is about to change, so it has to come before the
    // assignment here and in SetTagForm.
    PreDirty();
    fEncoding = encoding;
  }
  int32 GetTagForm() const override { return fTagForm; }
  void SetTagForm(int32 tagForm) override {
    PreDirty();
    fTagForm = tagForm;
  }
  void ReadWrite(IPMStream* s, ImplementationID) override {
    // The same two calls serve reading and writing, so their order is the stored layout: encoding
    // first, tag form second. Swapping them would exchange the values in data already saved.
    s->XferInt32(fEncoding);
    s->XferInt32(fTagForm);
  }

 private:
  // These defaults match the ones exportPreferences falls back on when there is no preferences
  // object; change them together.
  int32 fEncoding = ITaggedTextExportPreferences::kUnicode;
  int32 fTagForm = ITaggedTextExportPreferences::kLongTags;
};

// Carries a half-open range [start, end) of one story to ExportToStream. It has no ReadWrite and
// never calls PreDirty, so the range lives only as long as the object in memory.
class TextTargetImpl final : public CPMUnknown<ITextTarget> {
 public:
  using CPMUnknown::CPMUnknown;
  // Nothing is checked here: a negative start, an end before the start or a closed document is
  // caught by ExportToStream when it uses the range.
  void SetRange(const UIDRef& textModel, int32 start, int32 end) override {
    fModel = textModel;
    fStart = start;
    fEnd = end;
  }
  UIDRef GetTextModel() const override { return fModel; }
  int32 GetStart() const override { return fStart; }
  int32 GetEnd() const override { return fEnd; }

 private:
  UIDRef fModel;
  int32 fStart = 0, fEnd = 0;
};

// Splits a full path at its group separators.
std::vector<std::string> pathParts(const std::u16string& path) {
  // The result has one part more than the path has separators, so even an empty path gives one
  // empty part. findOrMakeStyle depends on this when it takes the last part.
  std::vector<std::string> parts;
  std::u16string part;
  for (char16_t c : path) {
    if (c == 0xE00B) {
      // Splitting happens on UTF-16 units and conversion to UTF-8 afterwards, one whole part at a
      // time.
      parts.push_back(utf16ToUTF8(part));
      part.clear();
    } else {
      part += c;
    }
  }
  // The text after the last separator has nothing behind it to trigger the push in the loop.
  parts.push_back(utf16ToUTF8(part));
  return parts;
}

// Styles hang from the document's workspace, not from its root object. A null database, or a root
// without IDocument, gives kInvalidUID.
UID workspaceOf(IDataBase* db) {
  InterfacePtr<IDocument> doc(db, db ? db->GetRootUID() : kInvalidUID, PMIID(IDocument::kDefaultIID));
  return doc ? doc->GetDocWorkSpace() : kInvalidUID;
}

// Compares full paths exactly, so a style of the same name in another group doesn't match. Each
// call walks the whole style tree; the import keeps the results in a map to avoid repeating that.
UID findStyle(IDataBase* db, UID workspace, const std::u16string& path, bool character) {
  // Paragraph and character styles have separate tables on the same workspace, told apart only by
  // the interface ID. The same path may therefore exist in both.
  InterfacePtr<IStyleGroupManager> table(db, workspace,
                                         PMIID(character ? IID_ICHARSTYLEGROUPMANAGER : IStyleGroupManager::kDefaultIID));
  if (!table || !table->GetRootHierarchy()) return kInvalidUID;
  UIDList styles(db);
  table->GetRootHierarchy()->GetDescendents(&styles, PMIID(IStyleInfo::kDefaultIID));
  for (UID style : styles)
    if (stylePath(db, style) == path) return style;
  return kInvalidUID;
}
}  // namespace

// An index out of range gives an empty destination. The export counts on it, since it passes on
// the -1 of findDestination unchecked.
IHyperlinkTable::Destination HyperlinkTableImpl::GetNthDestination(int32 index) const {
  return index >= 0 && index < GetDestinationCount() ? fDestinations[size_t(index)] : Destination();
}

IHyperlinkTable::Hyperlink HyperlinkTableImpl::GetNthHyperlink(int32 index) const {
  return index >= 0 && index < GetHyperlinkCount() ? fHyperlinks[size_t(index)] : Hyperlink();
}

// One routine both loads and saves: destinations, then hyperlinks, then the greatest key. Every
// field is transferred in a fixed order, so a new one changes the stored layout.
void HyperlinkTableImpl::ReadWrite(IPMStream* s, ImplementationID) {
  int32 count = int32(fDestinations.size());
  s->XferInt32(count);
  // When reading, the vector must get its size before the loop, as the loop fills existing
  // elements. The clamp bounds what a damaged count can allocate: -5 gives no elements, and no
  // count gives more than 1048576.
  if (s->IsReading()) fDestinations.assign(size_t(std::clamp(count, 0, 1 << 20)), Destination());
  for (Destination& d : fDestinations) {
    layout::xferString(s, d.name);
    s->XferInt32(d.key);
    layout::xferString(s, d.url);
    s->XferBool(d.hidden);
  }
  count = int32(fHyperlinks.size());
  s->XferInt32(count);
  if (s->IsReading()) fHyperlinks.assign(size_t(std::clamp(count, 0, 1 << 20)), Hyperlink());
  for (Hyperlink& h : fHyperlinks) {
    layout::xferString(s, h.name);
    s->XferInt32(h.key);
    s->XferInt32(h.destinationKey);
  }
  // The key counter is stored too, so that numbering in addHyperlink continues after a reload.
  s->XferInt32(fGreatestKey);
}

// Returns an index, not a key, or -1 when absent. If two entries share a key, the first one wins.
int32 HyperlinkTableImpl::findDestination(int32 key) const {
  for (size_t i = 0; i < fDestinations.size(); ++i)
    if (fDestinations[i].key == key) return int32(i);
  return -1;
}

int32 HyperlinkTableImpl::findHyperlink(int32 key) const {
  for (size_t i = 0; i < fHyperlinks.size(); ++i)
    if (fHyperlinks[i].key == key) return int32(i);
  return -1;
}

// Takes the key as given and doesn't look for an existing entry, so a caller that must not enter a
// key twice asks findDestination first.
void HyperlinkTableImpl::addDestination(const Destination& destination) {
  PreDirty();
  fDestinations.push_back(destination);
  note(destination.key);
}

int32 HyperlinkTableImpl::addHyperlink(const PMString& name, int32 destinationKey) {
  PreDirty();
  Hyperlink link;
  link.name = name;
  // The new key is one above the greatest so far: 7 gives 8. At INT32_MAX it stays put, because
  // adding one would overflow a signed integer.
  link.key = fGreatestKey < INT32_MAX ? fGreatestKey + 1 : fGreatestKey;
  link.destinationKey = destinationKey;
  fHyperlinks.push_back(link);
  note(link.key);
  // The caller needs this key to mark the linked text, since the text stores the key and not the
  // table index.
  return link.key;
}

// The table sits on the document's root object, so there is one for each database. Callers must
// expect null.
HyperlinkTableImpl* hyperlinkTable(IDataBase* db) {
  return db ? impl<HyperlinkTableImpl>(db, db->GetRootUID(), IHyperlinkTable::kDefaultIID) : nullptr;
}

void exportPreferences(int32* encoding, int32* tagForm) {
  *encoding = ITaggedTextExportPreferences::kUnicode;
  *tagForm = ITaggedTextExportPreferences::kLongTags;
  // Both outputs are already set by now, so a missing session or preferences object leaves Unicode
  // and long tags in force.
  ISession* session = GetExecutionContextSession();
  InterfacePtr<ITaggedTextExportPreferences> prefs(
      session ? session->GetWorkspaceRef() : UIDRef(), PMIID(ITaggedTextExportPreferences::kDefaultIID));
  if (!prefs) return;
  *encoding = prefs->GetEncoding();
  *tagForm = prefs->GetTagForm();
}

// An object without a style hierarchy node gives an empty path, the same value that stands for "no
// style" in tagged text.
std::u16string stylePath(IDataBase* db, UID style) {
  InterfacePtr<IStyleGroupHierarchy> node(db, style, PMIID(IStyleGroupHierarchy::kDefaultIID));
  return node ? node->GetFullPath().GetWideString().units() : std::u16string();
}

UID findOrMakeStyle(IDataBase* db, const std::u16string& path, bool character) {
  const UID workspace = workspaceOf(db);
  // An empty path means different things for the two kinds: paragraphs get the table's default
  // style, while characters get kInvalidUID, as no character style is applied.
  if (!character && path.empty()) {
    InterfacePtr<IStyleGroupManager> table(db, workspace, PMIID(IStyleGroupManager::kDefaultIID));
    return table ? table->GetDefaultStyleUID() : kInvalidUID;
  }
  if (path.empty()) return kInvalidUID;
  const UID found = findStyle(db, workspace, path, character);
  if (found != kInvalidUID) return found;
  // With a path of "Body", a separator and "Intro", groups becomes {"Body"} and name "Intro". A
  // path without separators leaves groups empty.
  std::vector<std::string> groups = pathParts(path);
  const std::string name = groups.back();
  groups.pop_back();
  return addStyle(UIDRef(db, workspace), groups, name, character);
}

// Each implementation is registered before the class that refers to it. The flag after the factory
// is true for the two implementations that have a ReadWrite and false for the text target.
void registerTaggedTextObjects() {
  HostRegistry& r = HostRegistry::instance();
  const std::string host = "host";
  r.registerImplementation(
      {ImplementationID(kExportPreferencesImpl), "HostTaggedTextExportPreferences", &make<ExportPreferencesImpl>, true},
      host);
  r.registerImplementation({ImplementationID(kTextTargetImpl), "HostTextTarget", &make<TextTargetImpl>, false}, host);
  r.registerImplementation(
      {ImplementationID(kHyperlinkTableImpl), "HostHyperlinkTable", &make<HyperlinkTableImpl>, true}, host);
  // exportPreferences looks for this interface on the session's workspace; without this entry it
  // would always report its defaults.
  r.registerClass({ClassID(kWorkspaceBoss), "",
                   {{PMIID(ITaggedTextExportPreferences::kDefaultIID), ImplementationID(kExportPreferencesImpl)}},
                   true},
                  host);
  r.registerClass({ClassID(kTextTargetBoss), "kTextTargetBoss",
                   {{PMIID(ITextTarget::kDefaultIID), ImplementationID(kTextTargetImpl)}}},
                  host);
  // Puts the hyperlink table on the document class, which is where hyperlinkTable looks for it
  // through the root UID.
  r.registerClass({ClassID(kDocBoss), "", {{PMIID(IHyperlinkTable::kDefaultIID), ImplementationID(kHyperlinkTableImpl)}}, true},
                  host);
  registerTaggedTextProviders();
}
}  // namespace zhost::taggedtext
