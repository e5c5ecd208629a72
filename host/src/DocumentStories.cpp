// The story list and global recompose of documents, and the modifier keys.

#include "HostInternal.h"
#include "HostRegistry.h"
#include "IDocument.h"
#include "ISession.h"
#include "IStoryList.h"
#include "ITextModel.h"
#include "KeyboardUtils.h"
#include "LayoutInternal.h"
#include "TextInternal.h"

namespace zhost::text {
namespace {
// Gives a document its story list and a recompose of all its stories, and keeps a shift-key flag
// on the session. Both document interfaces build on storiesOf, which scans the database's objects
// afresh on each call. The flag is written by setShiftKeyHeld and read by IsShiftKeyPressed, and
// both reach it through queryModifierKeys.
enum : uint32 {
  // The enumerators below count up from here, so kModifierKeysImpl is 0x7F7C2.
  kStoryListImpl = 0x7F7C0,
  kGlobalRecomposeImpl,
  kModifierKeysImpl,
};

// Kept on the session, so a new session starts with every key released.
class IModifierKeys : public IPMUnknown {
 public:
  // Equal in number to kStoryListImpl, but this one is used as an interface ID and that one as an
  // implementation ID.
  static constexpr uint32 kDefaultIID = 0x7F7C0;
  bool shift = false;
};

class ModifierKeysImpl final : public CPMUnknown<IModifierKeys> {
 public:
  using CPMUnknown::CPMUnknown;
};

std::vector<UID> storiesOf(IDataBase* db) {
  std::vector<UID> result;
  auto* d = dynamic_cast<DataBase*>(db);
  // A null database, one of another type or one no longer open gives an empty list.
  if (!d || !layout::isOpen(db)) return result;
  // The order of objects() decides which story each index means in GetNthStory.
  for (const auto& [uid, boss] : d->objects())
    if (d->GetClass(uid) == ClassID(kTextStoryBoss)) result.push_back(uid);
  return result;
}

class StoryListImpl final : public CPMUnknown<IStoryList> {
 public:
  using CPMUnknown::CPMUnknown;
  int32 CountStories() const override { return int32(storiesOf(::GetDataBase(this)).size()); }
  UIDRef GetNthStory(int32 index) const override {
    IDataBase* db = ::GetDataBase(this);
    std::vector<UID> stories = storiesOf(db);
    // With three stories, index 2 gives the last one; 3 or -1 gives an empty UIDRef.
    return index >= 0 && size_t(index) < stories.size() ? UIDRef(db, stories[size_t(index)]) : UIDRef();
  }
};

class GlobalRecomposeImpl final : public CPMUnknown<IGlobalRecompose> {
 public:
  using CPMUnknown::CPMUnknown;
  void RecomposeAllStories() override {
    IDataBase* db = ::GetDataBase(this);
    // The loop runs over a separate vector of UIDs, so composing can't upset a walk of the object
    // table.
    for (UID story : storiesOf(db)) composeNow(db, story);
  }
};

IModifierKeys* queryModifierKeys() {
  ISession* session = GetExecutionContextSession();
  // The query's reference passes to the caller, which holds it in an InterfacePtr.
  return session ? static_cast<IModifierKeys*>(session->QueryInterface(PMIID(IModifierKeys::kDefaultIID))) : nil;
}
}  // namespace

void registerDocumentStoryClasses() {
  registerHostImplementations({
      {kStoryListImpl, "HostStoryList", &layout::make<StoryListImpl>},
      {kGlobalRecomposeImpl, "HostGlobalRecompose", &layout::make<GlobalRecomposeImpl>},
      {kModifierKeysImpl, "HostModifierKeys", &layout::make<ModifierKeysImpl>},
  });
  HostRegistry& r = HostRegistry::instance();
  const std::string host = "host";
  r.registerClass(ClassEntry{ClassID(kDocBoss),
                             "",
                             {{PMIID(IStoryList::kDefaultIID), ImplementationID(kStoryListImpl)},
                              {PMIID(IGlobalRecompose::kDefaultIID), ImplementationID(kGlobalRecomposeImpl)}},
                             true},
                  host);
  r.registerClass(
      ClassEntry{ClassID(kSessionBoss), "", {{PMIID(IModifierKeys::kDefaultIID), ImplementationID(kModifierKeysImpl)}}, true},
      host);
}
}  // namespace zhost::text

bool KeyboardUtils::IsShiftKeyPressed() {
  InterfacePtr<zhost::text::IModifierKeys> keys(zhost::text::queryModifierKeys());
  // Without a session the key reads as released.
  return keys && keys->shift;
}

namespace zhost::testing {
void setShiftKeyHeld(bool held) {
  InterfacePtr<text::IModifierKeys> keys(text::queryModifierKeys());
  // Without a session the new state is dropped, not kept for later.
  if (keys) keys->shift = held;
}
}  // namespace zhost::testing
