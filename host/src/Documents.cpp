/*
 * Builds, saves, opens and closes documents, each a database of numbered objects whose root is the
 * document object. Saving writes the objects' token state as lines of text. Reading parses and
 * checks those lines before it creates a database, and the session preferences use the same format
 * and reader. Work that must not be undoable runs with the quiet flag set, and the flag's former
 * value is put back afterwards. Paragraph and character styles are trees of hierarchy nodes below
 * a root that a manager in the workspace points to. The functions at the end convert points and
 * rectangles between an item's own, its parent's and the pasteboard's coordinates.
 */
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <fstream>

#include "CmdUtils.h"
#include "HostInternal.h"
#include "ISignalMgr.h"
#include "IDocument.h"
#include "IGeometry.h"
#include "IIDXMLElement.h"
#include "ITextAttributes.h"
#include "InterfacePtr.h"
#include "LayoutInternal.h"
#include "TableInternal.h"
#include "ui/ActiveContext.h"

namespace zhost {
namespace text {
void setAttributes(IDataBase* db, UID uid, const AttributeBossList& attributes, UID basedOn);
void wrapAnchoredItems(IDataBase* db);
}

namespace {
// Implementation IDs of the document model (private range).
enum : uint32 {
  kDocumentImpl = 0x7F210,
  kLayerListImpl,
  kDocumentLayerImpl,
  kSpreadListImpl,
  kSpreadImpl,
  kSpreadLayerImpl,
  kGeometryImpl,
  kTransformImpl,
  kHierarchyImpl,
  kNewLayerCmdImpl,
  kNewLayerCmdDataImpl,
  kStyleGroupManagerImpl,
  kStyleHierarchyImpl,
  kStyleInfoImpl,
  kCharStyleGroupManagerImpl,
};

// The count goes first, then the references, by the same code in both directions. When reading,
// the vector is resized before the loop, so the loop fills the new slots; a negative count gives
// an empty list.
void xferUIDs(IPMStream* s, std::vector<UID>& uids) {
  int32 n = int32(uids.size());
  s->XferInt32(n);
  if (s->IsReading()) uids.assign(size_t(n < 0 ? 0 : n), kInvalidUID);
  for (UID& u : uids) s->XferReference(u);
}

// When writing, only the temporary wide copy goes through the stream and the text stays as it was.
// When reading, the copy is turned back and marked untranslatable, as it is data and not a key to
// look up.
void xferString(IPMStream* s, PMString& text) {
  WideString w(text);
  w.ReadWrite(s);
  if (s->IsReading()) {
    text = PMString(w);
    text.SetTranslatable(false);
  }
}

class DocumentImpl final : public CPMUnknown<IDocument> {
 public:
  using CPMUnknown::CPMUnknown;
  UID GetDocWorkSpace() const override { return fWorkspace; }
  PMString GetName() const override { return fName; }
  // Tells only whether the database has a file path, not whether it has unsaved changes: a new
  // document answers 0, one that was saved or opened from a file 1.
  int32 GetSaveState() const override {
    IDataBase* db = ::GetDataBase(this);
    return db && !db->GetFilePath().empty() ? 1 : 0;
  }
  void init(UID workspace, const PMString& name) {
    // PreDirty must come before the assignments, so that what undo records is the old state. The
    // other setters here keep the same order.
    PreDirty();
    fWorkspace = workspace;
    fName = name;
  }
  // The order of the transfers is the saved format. Swapping or adding one makes the state in
  // existing files unreadable.
  void ReadWrite(IPMStream* s, ImplementationID) override {
    s->XferReference(fWorkspace);
    xferString(s, fName);
  }

 private:
  UID fWorkspace;
  PMString fName;
};

class StyleInfoImpl final : public CPMUnknown<IStyleInfo> {
 public:
  using CPMUnknown::CPMUnknown;
  PMString GetName() const override { return fName; }
  void SetName(const PMString& name) override { setName(name); }
  UID GetBasedOn() const override {
    InterfacePtr<ITextAttributes> attributes(this, PMIID(ITextAttributes::kDefaultIID));
    return attributes ? attributes->GetBasedOn() : kInvalidUID;
  }
  // The parent style is kept with the text attributes, not here. The present attributes are passed
  // back unchanged, so that only the parent changes; without the attributes interface nothing
  // happens.
  void SetBasedOn(UID style) override {
    InterfacePtr<ITextAttributes> attributes(this, PMIID(ITextAttributes::kDefaultIID));
    if (attributes) text::setAttributes(::GetDataBase(this), ::GetUID(this), attributes->GetAttributes(), style);
  }
  void setName(const PMString& name) {
    PreDirty();
    fName = name;
    fName.SetTranslatable(false);
  }
  void ReadWrite(IPMStream* s, ImplementationID) override { xferString(s, fName); }

 private:
  PMString fName;
};

class StyleHierarchyImpl final : public CPMUnknown<IStyleGroupHierarchy> {
 public:
  using CPMUnknown::CPMUnknown;
  // Depth first, with a child listed before its own descendants and this node left out. A child
  // without the wanted interface is not listed but is still searched: asking for style info on a
  // group holding style A, followed by style B, lists A and B.
  void GetDescendents(UIDList* list, const PMIID& iid) const override {
    IDataBase* db = ::GetDataBase(this);
    for (UID child : fChildren) {
      InterfacePtr<IPMUnknown> wanted(db, child, iid);
      if (wanted) list->Append(child);
      InterfacePtr<IStyleGroupHierarchy> node(db, child, PMIID(IStyleGroupHierarchy::kDefaultIID));
      if (node) node->GetDescendents(list, iid);
    }
  }
  // Climbs by parent UIDs and puts each name in front of the path so far. The root has no parent,
  // which ends the loop and keeps it out of the path. Style "Body" in group "Text" gives "Text",
  // the separator U+E00B, then "Body".
  PMString GetFullPath() const override {
    std::u16string path;
    IDataBase* db = ::GetDataBase(this);
    const StyleHierarchyImpl* node = this;
    UID uid = ::GetUID(this);
    while (node && node->fParent != kInvalidUID) {
      InterfacePtr<IStyleInfo> info(db, uid, PMIID(IStyleInfo::kDefaultIID));
      // Styles take their name from the style info, groups from their own field, because addStyle
      // leaves a style's group name empty.
      std::u16string name = info ? info->GetName().GetWideString().units() : utf8ToUTF16(node->fGroupName);
      path = path.empty() ? name : name + u'\uE00B' + path;
      uid = node->fParent;
      InterfacePtr<IStyleGroupHierarchy> parent(db, uid, PMIID(IStyleGroupHierarchy::kDefaultIID));
      node = dynamic_cast<const StyleHierarchyImpl*>(parent.get());
    }
    PMString result{WideString(path)};
    result.SetTranslatable(false);
    return result;
  }
  void ReadWrite(IPMStream* s, ImplementationID) override {
    s->XferReference(fParent);
    xferUIDs(s, fChildren);
    // The name is held as UTF-8 but streamed as UTF-16. It is assigned back in both directions,
    // which on writing just converts the same text there and back.
    std::u16string name = utf8ToUTF16(fGroupName);
    s->XferText(name);
    fGroupName = utf16ToUTF8(name);
  }
  void init(UID parent, const std::string& groupName) {
    PreDirty();
    fParent = parent;
    fGroupName = groupName;
  }
  // Sets only the downward link. The caller must also give the child its parent through init, or
  // GetFullPath cannot climb from it.
  void addChild(UID child) {
    PreDirty();
    fChildren.push_back(child);
  }
  std::string groupName() const { return fGroupName; }
  const std::vector<UID>& children() const { return fChildren; }

 private:
  UID fParent;
  std::vector<UID> fChildren;
  std::string fGroupName;
};

class StyleGroupManagerImpl final : public CPMUnknown<IStyleGroupManager> {
 public:
  using CPMUnknown::CPMUnknown;
  // Answers nil until addStyle has made the first style of this table, since the root group is
  // created only then.
  IStyleGroupHierarchy* GetRootHierarchy() const override {
    if (fRoot == kInvalidUID) return nil;
    InterfacePtr<IStyleGroupHierarchy> root(::GetDataBase(this), fRoot, PMIID(IStyleGroupHierarchy::kDefaultIID));
    return root.get();  // the database keeps it alive
  }
  UID GetDefaultStyleUID() const override { return fDefault; }
  // Replaces both values at once; a caller that changes one passes the present value of the other.
  void set(UID root, UID defaultStyle) {
    PreDirty();
    fRoot = root;
    fDefault = defaultStyle;
  }
  UID root() const { return fRoot; }
  void ReadWrite(IPMStream* s, ImplementationID) override {
    s->XferReference(fRoot);
    s->XferReference(fDefault);
  }

 private:
  // New UIDs are taken to equal kInvalidUID, which is how addStyle recognises a table without a
  // root or a default style.
  UID fRoot, fDefault;
};

// Reaches the host's own class behind an interface, to call methods the interface lacks. The
// result is null if the object does not answer the interface or answers with another class. It
// holds no reference, so it is good only while the database keeps the object.
template <class T>
T* impl(IDataBase* db, UID uid, uint32 iid) {
  InterfacePtr<IPMUnknown> i(db, uid, PMIID(iid));
  return dynamic_cast<T*>(i.get());
}

template <class T>
HostImplementation* make(IPMUnknown* boss) {
  return new T(boss);
}

}  // namespace

void registerDocumentFileClasses();
void registerDocumentListClasses();
void registerStyleCommands();
UID addStyle(const UIDRef& owner, const std::vector<std::string>& groups, const std::string& name, bool character);

// The true at the end of each implementation row marks it persistent, so its ReadWrite state goes
// into the file under that implementation ID. Changing an ID cuts existing files off from their
// state.
void registerDocumentClasses() {
  HostRegistry& r = HostRegistry::instance();
  const std::string host = "host";
  registerHostImplementations({
      {kDocumentImpl, "HostDocument", &make<DocumentImpl>, true},
      {kStyleGroupManagerImpl, "HostStyleGroupManager", &make<StyleGroupManagerImpl>, true},
      {kStyleHierarchyImpl, "HostStyleHierarchy", &make<StyleHierarchyImpl>, true},
      {kStyleInfoImpl, "HostStyleInfo", &make<StyleInfoImpl>, true},
      {kCharStyleGroupManagerImpl, "HostCharStyleGroupManager", &make<StyleGroupManagerImpl>, true},
  });
  auto cls = [&](uint32 id, const char* name, std::vector<std::pair<PMIID, ImplementationID>> interfaces) {
    r.registerClass(ClassEntry{ClassID(id), name, std::move(interfaces), false}, host);
  };
  cls(kDocBoss, "kDocBoss", {{PMIID(IDocument::kDefaultIID), ImplementationID(kDocumentImpl)}});
  cls(kDocWorkspaceBoss, "kDocWorkspaceBoss",
      {{PMIID(IWorkspace::kDefaultIID), ImplementationID(kWorkspaceImpl)},
       {PMIID(ISubject::kDefaultIID), ImplementationID(kSubjectImpl)},
       {PMIID(IStyleGroupManager::kDefaultIID), ImplementationID(kStyleGroupManagerImpl)}});
  r.registerClass(ClassEntry{ClassID(kWorkspaceBoss), "", {{PMIID(IStyleGroupManager::kDefaultIID), ImplementationID(kStyleGroupManagerImpl)}}, true},
                  host);
  // Character styles: a second table of the same shape.
  for (ClassID ws : {ClassID(kDocWorkspaceBoss), ClassID(kWorkspaceBoss)})
    r.registerClass(ClassEntry{ws, "", {{PMIID(IID_ICHARSTYLEGROUPMANAGER), ImplementationID(kCharStyleGroupManagerImpl)}}, true},
                    host);
  cls(kCharStyleBoss, "kCharStyleBoss",
      {{PMIID(IStyleGroupHierarchy::kDefaultIID), ImplementationID(kStyleHierarchyImpl)},
       {PMIID(IStyleInfo::kDefaultIID), ImplementationID(kStyleInfoImpl)}});
  cls(kStyleGroupBoss, "kStyleGroupBoss", {{PMIID(IStyleGroupHierarchy::kDefaultIID), ImplementationID(kStyleHierarchyImpl)}});
  cls(kParaStyleBoss, "kParaStyleBoss",
      {{PMIID(IStyleGroupHierarchy::kDefaultIID), ImplementationID(kStyleHierarchyImpl)},
       {PMIID(IStyleInfo::kDefaultIID), ImplementationID(kStyleInfoImpl)}});
  layout::registerLayoutCommands();
  registerDocumentFileClasses();
  registerSignalClasses();
  registerDocumentListClasses();
  registerStyleCommands();
}

// The order matters: the workspace exists before the document stores its UID, the master before
// the spread that is based on it, and the first page before the section that starts there.
UIDRef Documents::newDocument(const std::string& name) {
  DataBase* db = newDataBase(name);
  bool wasQuiet = state().quiet;
  // With quiet set, no undo records are made, so undo cannot take a new document apart.
  state().quiet = true;
  UID doc = db->NewUID(ClassID(kDocBoss));
  db->setRoot(doc);
  UID workspace = db->NewUID(ClassID(kDocWorkspaceBoss));
  PMString docName(name.c_str());
  docName.SetTranslatable(false);
  impl<DocumentImpl>(db, doc, IDocument::kDefaultIID)->init(workspace, docName);
  layout::newLayer(db, PMString("Layer 1", PMString::kDontTranslateDuringCall), true, false);
  UID master = layout::newSpread(db, true, -1, 1, kInvalidUID);
  layout::impl<layout::MasterSpreadImpl>(db, master, IMasterSpread::kDefaultIID)->set(layout::text("A"), layout::text("Master"));
  layout::newSpread(db, false, -1, 1, master);
  UID section = db->NewUID(ClassID(kSectionBoss));
  layout::impl<layout::SectionImpl>(db, section, ISection::kDefaultIID)
      ->set(layout::documentPages(db).front(), 1, layout::text(""), layout::text(""), 0, 0);
  layout::impl<layout::SectionListImpl>(db, doc, ISectionList::kDefaultIID)->insert(section);
  // As the first style in the table, this one also becomes the default paragraph style.
  addParagraphStyle(UIDRef(db, workspace), {}, "[Basic Paragraph]");
  XMLElements::addStructure(db);
  // Recording is back to its former setting and the document counts as unmodified before the
  // signal goes out. Changes made by responders are therefore treated like any later edit.
  state().quiet = wasQuiet;
  db->SetModified(false);
  sendDocumentSignal(kAfterNewDocSignalResponderService, UIDRef(db, doc));
  ui::frontMayHaveChanged();
  return UIDRef(db, doc);
}

// Unlike the first spread of a new document, this one is based on no master. A database that is
// not open gives kInvalidUID.
UID Documents::addSpread(IDataBase* db) {
  if (!layout::isOpen(db)) return kInvalidUID;
  // The old value is saved instead of assuming false, so that a call made while quiet is already
  // set does not switch recording on for the caller.
  bool wasQuiet = state().quiet;
  state().quiet = true;
  UID spread = layout::newSpread(db, false, -1, 1, kInvalidUID);
  state().quiet = wasQuiet;
  return spread;
}

UID Documents::addParagraphStyle(const UIDRef& owner, const std::vector<std::string>& groups, const std::string& name) {
  return addStyle(owner, groups, name, false);
}

// Walks down the group names from the root, makes the groups that are missing, then appends the
// style to the last one. With groups "Text" and "Lists", a first call creates both and a second
// call reuses them. Style names are not compared, so each successful call adds a new style. An
// owner without a style table gives kInvalidUID.
UID addStyle(const UIDRef& owner, const std::vector<std::string>& groups, const std::string& name, bool character) {
  IDataBase* db = owner.GetDataBase();
  auto* manager = db ? impl<StyleGroupManagerImpl>(db, owner.GetUID(), character ? IID_ICHARSTYLEGROUPMANAGER
                                                                                  : IStyleGroupManager::kDefaultIID)
                     : nullptr;
  if (!manager) return kInvalidUID;
  if (manager->root() == kInvalidUID) {
    UID root = db->NewUID(ClassID(kStyleGroupBoss));
    manager->set(root, kInvalidUID);
  }
  UID parent = manager->root();
  for (const std::string& group : groups) {
    auto* node = impl<StyleHierarchyImpl>(db, parent, IStyleGroupHierarchy::kDefaultIID);
    UID found;
    for (UID child : node->children()) {
      auto* c = impl<StyleHierarchyImpl>(db, child, IStyleGroupHierarchy::kDefaultIID);
      // Styles are hierarchy nodes too, with an empty group name, so the class is checked as well:
      // otherwise a group named "" could match a style. If several groups match, the last one is
      // used.
      if (db->GetClass(child) == ClassID(kStyleGroupBoss) && c && c->groupName() == group) found = child;
    }
    if (found == kInvalidUID) {
      found = db->NewUID(ClassID(kStyleGroupBoss));
      // Both links are needed: the parent UID serves GetFullPath on its way up, the child list
      // serves GetDescendents on its way down.
      impl<StyleHierarchyImpl>(db, found, IStyleGroupHierarchy::kDefaultIID)->init(parent, group);
      node->addChild(found);
    }
    parent = found;
  }
  UID style = db->NewUID(ClassID(character ? kCharStyleBoss : kParaStyleBoss));
  impl<StyleHierarchyImpl>(db, style, IStyleGroupHierarchy::kDefaultIID)->init(parent, "");
  impl<StyleInfoImpl>(db, style, IStyleInfo::kDefaultIID)->setName(PMString(name));
  impl<StyleHierarchyImpl>(db, parent, IStyleGroupHierarchy::kDefaultIID)->addChild(style);
  // Only the first style becomes the default; later ones find it set and leave it.
  if (manager->GetDefaultStyleUID() == kInvalidUID) manager->set(manager->root(), style);
  return style;
}

// Both checks come before NewUID, so a refused call leaves no stray object in the database. The
// item gets its bounds before it joins the hierarchy, and none of this can be undone.
UIDRef Documents::createPageItem(const UIDRef& parent, const PMRect& bounds) {
  IDataBase* db = parent.GetDataBase();
  if (!layout::isOpen(db)) return UIDRef();
  InterfacePtr<IHierarchy> p(parent, PMIID(IHierarchy::kDefaultIID));
  if (!p) return UIDRef();
  bool wasQuiet = state().quiet;
  state().quiet = true;
  UID item = db->NewUID(ClassID(kSplineItemBoss));
  InterfacePtr<IGeometry>(db, item, PMIID(IGeometry::kDefaultIID))->SetPathBoundingBox(bounds);
  p->AddChild(item);
  state().quiet = wasQuiet;
  return UIDRef(db, item);
}

bool Documents::isOpen(const IDataBase* db) { return layout::isOpen(db); }

// The session's database is left out as it is no document. The pointers are borrowed: the host
// state owns the databases.
std::vector<IDataBase*> Documents::all() {
  std::vector<IDataBase*> result;
  for (auto& db : state().databases)
    if (db.get() != state().sessionDB) result.push_back(db.get());
  return result;
}

// Does nothing for null or the session's database. Changes are not saved and nobody is asked, so
// the caller must save first if they matter.
void Documents::close(IDataBase* db) {
  if (!db || db == state().sessionDB) return;
  // Sent while every object is still there, so that responders can read the document before
  // dropDataBase empties it.
  if (isOpen(db)) sendDocumentSignal(kBeforeCloseDocSignalResponderService, UIDRef(db, db->GetRootUID()));
  ui::documentClosing(db);
  dropDataBase(dynamic_cast<DataBase*>(db));
  ui::documentClosing(nullptr);
  ui::frontMayHaveChanged();
}

namespace {
const char* const kMagic = "zhost-document";
// Written on the first line of a file and compared exactly when reading, so raising it makes the
// reader refuse files saved until then.
constexpr int kVersion = 2;

// "0x" and the number in upper-case hexadecimal digits.
void appendHex(std::string& out, uint32 n) {
  static const char kDigits[] = "0123456789ABCDEF";
  // Eight digits hold any 32-bit number. They are produced from the lowest up and then appended
  // backwards: 0x7F210 yields 0, 1, 2, F, 7 and comes out as "0x7F210". The loop runs at least
  // once, so zero gives "0x0".
  char digits[8];
  int count = 0;
  do {
    digits[count++] = kDigits[n & 0xF];
    n >>= 4;
  } while (n);
  out += "0x";
  while (count > 0) out += digits[--count];
}
}  // namespace

// A new regular file at the path with the bytes. What lay at the name is
// removed, not written through: a link there may point anywhere.
static bool writeFreshFile(const std::string& path, const std::string& bytes) {
  // lstat looks at the name itself, so a link is seen as a link and unlink takes away the link,
  // not its target. A directory is refused, and of the errors only "no such entry" lets the work
  // go on.
  struct stat st {};
  if (::lstat(path.c_str(), &st) == 0) {
    if (S_ISDIR(st.st_mode) || ::unlink(path.c_str()) != 0) return false;
  } else if (errno != ENOENT) {
    return false;
  }
  // Exclusive: whatever was put at the name meanwhile makes this fail, not followed.
  const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
  if (fd < 0) return false;
  size_t written = 0;
  // One write may take only part of the bytes, so the loop goes on from where the last one
  // stopped. An interrupted call is repeated; any other error, or no progress, ends the loop and
  // shows up as a short count.
  while (written < bytes.size()) {
    const ssize_t n = ::write(fd, bytes.data() + written, bytes.size() - written);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;
    written += size_t(n);
  }
  // close comes first in the test so that the descriptor is released even after a short write. Its
  // result counts too, because some write errors are reported only there.
  return ::close(fd) == 0 && written == bytes.size();
}

// The whole text is built in memory before the disk is touched. After the header come the lines
// "name", "root" and "next", then for each object a line like "object 1 class 0x..." followed by
// its indented "impl" lines, such as "impl 0x7F210" and the tokens.
ErrorCode Documents::save(IDataBase* idb, const std::string& path) {
  auto* db = dynamic_cast<DataBase*>(idb);
  if (!db) return kFailure;
  std::string out;
  std::vector<TokenStream::Token> name{TokenStream::Token{'t', 0, 0, utf8ToUTF16(db->GetName())}};
  out += kMagic;
  out += ' ' + std::to_string(kVersion) + '\n';
  out += "name ";
  TokenStream::appendText(name, out);
  out += "\nroot " + std::to_string(db->GetRootUID().Get()) + '\n';
  // The next free number is kept so that the UID of a deleted object is not given out again after
  // reopening. If object 5 was the last and is gone, "next 6" still stands in the file.
  out += "next " + std::to_string(db->nextUID()) + '\n';
  // The map is sorted by UID, which gives the ascending order that readDataBase insists on.
  for (auto& [uid, boss] : db->objects()) {
    out += "object " + std::to_string(uid.Get()) + " class ";
    appendHex(out, boss->classID().Get());
    out += '\n';
    for (auto& [implID, tokens] : boss->persistentState()) {
      out += "  impl ";
      appendHex(out, implID.Get());
      out += ' ';
      TokenStream::appendText(tokens, out);
      out += '\n';
    }
  }
  if (!writeFreshFile(path, out)) return kFailure;
  // Only a successful write clears the modified flag and changes the path. The session's database
  // takes no path from this.
  db->SetModified(false);
  if (db != state().sessionDB) db->setFilePath(path);
  return kSuccess;
}

// The next word of the line from `at`, blank-separated as a stream reads
// words; empty when the line has no more.
static std::string nextWord(const std::string& line, size_t& at) {
  // The range from tab to carriage return also covers line feed, vertical tab and form feed.
  auto blank = [](char c) { return c == ' ' || (c >= '\t' && c <= '\r'); };
  while (at < line.size() && blank(line[at])) ++at;
  const size_t start = at;
  while (at < line.size() && !blank(line[at])) ++at;
  // The position is left just behind the word, so a caller can take the rest of the line from
  // there. For "root 12" the calls return "root" with position 4, then "12" with position 7, then
  // an empty word.
  return line.substr(start, at - start);
}

// The database of a file, or nil when the file is not a readable database.
static DataBase* readDataBase(const std::string& path, ErrorCode* error = nullptr) {
  std::ifstream file(path, std::ios::binary);
  if (!file) return nullptr;
  std::string line;
  if (!std::getline(file, line)) return nullptr;
  if (line == std::string(kMagic) + " 1") {
    // The model before pages, masters and sections cannot be brought forward.
    if (error) *error = kFileVersionError;
    return nullptr;
  }
  // The line must match exactly; even a carriage return at its end makes the file unreadable.
  if (line != std::string(kMagic) + ' ' + std::to_string(kVersion)) return nullptr;
  // Objects are gathered here first, so that a bad line further down can end the reading without a
  // half-built database to drop.
  struct Object {
    uint32 uid;
    uint32 cls;
    std::map<ImplementationID, Tokens> state;
  };
  std::vector<Object> objects;
  std::string name;
  // Root 0 can match no object, since UID 0 is refused below, so a file without a "root" line
  // fails. A missing "next" line is accepted.
  uint32 root = 0, next = 1;
  // Base 0 takes both the decimal UIDs and the "0x" IDs that save writes: "0x7F210" becomes
  // 520720. The whole word must be a number and fit in 32 bits, otherwise the value is left alone.
  auto number = [](const std::string& text, uint32& value) {
    char* end = nullptr;
    unsigned long v = std::strtoul(text.c_str(), &end, 0);
    if (text.empty() || !end || *end || v > 0xFFFFFFFFul) return false;
    value = uint32(v);
    return true;
  };
  while (std::getline(file, line)) {
    size_t at = 0;
    const std::string word = nextWord(line, at);
    std::string a, b, c;
    if (word == "name") {
      Tokens t;
      // The token follows the word; a line of the word alone has none.
      if (!TokenStream::fromText(line.substr(line.find(word) + word.size()), t) || t.size() != 1 || t[0].kind != 't')
        return nullptr;
      name = utf16ToUTF8(t[0].text);
    } else if (word == "root") {
      a = nextWord(line, at);
      if (a.empty() || !number(a, root)) return nullptr;
    } else if (word == "next") {
      a = nextWord(line, at);
      if (a.empty() || !number(a, next)) return nullptr;
    } else if (word == "object") {
      Object o;
      a = nextWord(line, at);
      b = nextWord(line, at);
      c = nextWord(line, at);
      if (c.empty() || b != "class" || !number(a, o.uid) || !number(c, o.cls) || o.uid == 0) return nullptr;
      // A single object of an unregistered class makes the whole file unreadable, so the classes a
      // file uses must be registered before it is opened.
      if (!HostRegistry::instance().isClass(ClassID(o.cls))) return nullptr;
      // Strictly rising UIDs rule out duplicates by a look at the last object alone: after 5, both
      // 5 and 4 are refused.
      if (!objects.empty() && objects.back().uid >= o.uid) return nullptr;
      objects.push_back(std::move(o));
    } else if (word == "impl") {
      uint32 id = 0;
      a = nextWord(line, at);
      if (objects.empty() || a.empty() || !number(a, id)) return nullptr;
      Tokens t;
      if (!TokenStream::fromText(line.substr(at), t)) return nullptr;
      // An "impl" line belongs to the object line before it. If an ID comes twice for one object,
      // the later state replaces the earlier one.
      objects.back().state[ImplementationID(id)] = std::move(t);
    } else if (!word.empty()) {
      // Blank lines pass, but an unknown word rejects the file instead of being skipped.
      return nullptr;
    }
  }
  bool rootFound = false;
  for (auto& o : objects) rootFound = rootFound || o.uid == root;
  if (!rootFound) return nullptr;
  DataBase* db = newDataBase(name);
  for (auto& o : objects) db->createObject(UID(o.uid), ClassID(o.cls), std::move(o.state));
  db->setRoot(UID(root));
  // The counter is only ever raised, so a low or missing number in the file cannot set it back.
  if (next > db->nextUID()) db->setNextUID(next);
  // Tables tie stories, their texts and their models together: a file that breaks the ties is refused.
  if (!table::checkTables(db, nullptr)) {
    dropDataBase(db);
    return nullptr;
  }
  {
    // Part of reading: nothing to undo.
    bool wasQuiet = state().quiet;
    state().quiet = true;
    text::wrapAnchoredItems(db);
    state().quiet = wasQuiet;
  }
  // Creating and wrapping may have marked the database as changed, yet a file just read has
  // nothing to save.
  db->SetModified(false);
  return db;
}

namespace {
ErrorCode openFile(const std::string& path, UIDRef* document) {
  // The reader sets the error only for an old version, so every other failure keeps this value.
  ErrorCode error = kFailure;
  DataBase* db = readDataBase(path, &error);
  if (error == kFileVersionError) return kFileVersionError;
  if (!db) return kFailure;
  db->setFilePath(path);
  if (document) *document = UIDRef(db, db->GetRootUID());
  return kSuccess;
}

// Kept apart from openFile so that OpenDocCmd can clear the path, set its item list and send the
// earlier signal before this one.
void opened(const UIDRef& document) {
  sendDocumentSignal(kAfterOpenDocSignalResponderService, document);
  ui::frontMayHaveChanged();
}
}  // namespace

ErrorCode Documents::open(const std::string& path, UIDRef* document) {
  UIDRef doc;
  ErrorCode error = openFile(path, &doc);
  if (error != kSuccess) return error;
  if (document) *document = doc;
  opened(doc);
  return kSuccess;
}

namespace {
class OpenFileCmdData final : public CPMUnknown<IOpenFileCmdData> {
 public:
  using CPMUnknown::CPMUnknown;
  // Only the file and the mode are kept; the other arguments have no effect.
  void Set(const IDFile& file, int32, int32 mode, int32, int32) override {
    fFile = file;
    fMode = mode;
  }
  IDFile fFile;
  int32 fMode = 0;
};

class OpenDocCmd final : public Command {
 public:
  explicit OpenDocCmd(IPMUnknown* boss) : Command(boss) {}

 protected:
  void Do() override {
    InterfacePtr<IOpenFileCmdData> d(this, PMIID(IOpenFileCmdData::kDefaultIID));
    auto* data = dynamic_cast<OpenFileCmdData*>(d.get());
    UIDRef doc;
    ErrorCode e = data ? openFile(data->fFile.path(), &doc) : kFailure;
    // Missing command data and a failed open both end here, before an item list is set or a signal
    // sent.
    if (e != kSuccess)
      return layout::fail(e, "cannot open " + (data ? data->fFile.path() : std::string("nothing")) +
                                 (e == kFileVersionError ? ": document file version 1 is no longer supported" : ""));
    // A copy is untitled: saving it never overwrites the file it came from.
    if (data->fMode == 2) dynamic_cast<DataBase*>(doc.GetDataBase())->setFilePath("");
    SetItemList(UIDList(doc));
    sendDuringOpenDocumentSignal(doc);
    opened(doc);
  }
  PMString* CreateName() override { return new PMString("Open"); }
};

class DocumentFileHandler final : public CPMUnknown<IDocumentFileHandler> {
 public:
  using CPMUnknown::CPMUnknown;
  // False for a new document and for one opened as a copy, as neither has a path; those need
  // SaveAs, which gives them one.
  bool CanSave(const UIDRef& doc) const override {
    return layout::isOpen(doc.GetDataBase()) && !doc.GetDataBase()->GetFilePath().empty();
  }
  ErrorCode Save(const UIDRef& doc, int32) override {
    if (!CanSave(doc)) return failed(kFailure, "the document has no file to save to");
    return saveTo(doc, doc.GetDataBase()->GetFilePath());
  }
  ErrorCode SaveAs(const UIDRef& doc, const IDFile& file, int32) override {
    if (!layout::isOpen(doc.GetDataBase())) return failed(kClosedDocumentError, "the document is closed");
    return saveTo(doc, file.path());
  }
  bool CanClose(const UIDRef& doc) const override { return layout::isOpen(doc.GetDataBase()); }
  // Closing a document that is already closed is silently ignored, and the other arguments have no
  // effect.
  void Close(const UIDRef& doc, int32, bool, int32) override {
    if (CanClose(doc)) Documents::close(doc.GetDataBase());
  }

 private:
  static ErrorCode failed(ErrorCode code, const std::string& text) {
    layout::fail(code, text);
    return code;
  }
  static ErrorCode saveTo(const UIDRef& doc, const std::string& path) {
    ErrorCode e = Documents::save(doc.GetDataBase(), path);
    return e == kSuccess ? e : failed(e, "cannot write " + path);
  }
};
}  // namespace

void registerDocumentFileClasses() {
  HostRegistry& r = HostRegistry::instance();
  const std::string host = "host";
  r.registerImplementation({ImplementationID(0x7F2F0), "HostOpenDocCmd", &make<OpenDocCmd>, false}, host);
  r.registerImplementation({ImplementationID(0x7F2F1), "HostOpenFileCmdData", &make<OpenFileCmdData>, false}, host);
  r.registerImplementation({ImplementationID(0x7F2F2), "HostDocumentFileHandler", &make<DocumentFileHandler>, false}, host);
  r.registerClass({ClassID(kOpenDocCmdBoss), "kOpenDocCmdBoss",
                   {{PMIID(ICommand::kDefaultIID), ImplementationID(0x7F2F0)},
                    {PMIID(IOpenFileCmdData::kDefaultIID), ImplementationID(0x7F2F1)}}},
                  host);
  r.registerClass({ClassID(kUtilsBoss), "", {{PMIID(IDocumentFileHandler::kDefaultIID), ImplementationID(0x7F2F2)}}, true},
                  host);
}

ErrorCode SessionPreferences::save(const std::string& path) {
  if (!GetExecutionContextSession()) return kFailure;
  return Documents::save(state().sessionDB, path);
}

ErrorCode SessionPreferences::load(const std::string& path) {
  if (!GetExecutionContextSession()) return kFailure;
  DataBase* db = readDataBase(path);
  if (!db) return kFailure;
  // A document file has the same format but another root class. It is dropped here, and the
  // session keeps the preferences it had.
  if (db->GetClass(db->GetRootUID()) != ClassID(kWorkspaceBoss)) {
    dropDataBase(db);
    return kFailure;
  }
  DataBase* old = state().sessionDB;
  // The new database is put in place before the old one is dropped, so the session never points to
  // a dropped one.
  state().sessionDB = db;
  dropDataBase(old);
  return kSuccess;
}
}  // namespace zhost

static PMMatrix innerToPasteboard(const ITransform* item) {
  // Spread layers have no transform of their own: the walk goes on through
  // them, so that pages and page items reach their spread's matrix.
  IDataBase* db = GetDataBase(item);
  UID uid = GetUID(item);
  // An object in a database is followed through its parents up to the pasteboard. One without a
  // database or UID has no chain to follow, so its own matrix is the whole answer.
  if (db && uid != kInvalidUID) return zhost::layout::innerToPasteboard(db, uid);
  return item->GetInnerToParentMatrix();
}

PMMatrix InnerToPasteboardMatrix(const ITransform* item) { return item ? innerToPasteboard(item) : PMMatrix(); }
void TransformInnerRectToPasteboard(const ITransform* item, PMRect* rect) {
  if (rect) *rect = InnerToPasteboardMatrix(item).TransformRect(*rect);
}
void TransformInnerPointToPasteboard(const ITransform* item, PMPoint* point) {
  if (point) *point = InnerToPasteboardMatrix(item).Transform(*point);
}
// A missing item leaves the rectangle as it is, while the pasteboard functions above use a default
// matrix then.
void TransformInnerRectToParent(const ITransform* item, PMRect* rect) {
  if (item && rect) *rect = item->GetInnerToParentMatrix().TransformRect(*rect);
}
void TransformPasteboardRectToInner(const ITransform* item, PMRect* rect) {
  if (rect) *rect = InnerToPasteboardMatrix(item).Inverse().TransformRect(*rect);
}
void TransformPasteboardPointToInner(const ITransform* item, PMPoint* point) {
  if (point) *point = InnerToPasteboardMatrix(item).Inverse().Transform(*point);
}
// If an item is shifted by 10 in its parent and the parent by 100 on the pasteboard, x = 115
// becomes 5 in the item and 15 in the parent.
void TransformPasteboardRectToParent(const ITransform* item, PMRect* rect) {
  if (!item || !rect) return;
  // pasteboard to inner, then inner to parent
  *rect = InnerToPasteboardMatrix(item).Inverse().Then(item->GetInnerToParentMatrix()).TransformRect(*rect);
}
