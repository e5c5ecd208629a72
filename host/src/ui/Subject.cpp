/*
 * Keeps the observers attached to a subject and tells them of changes. A change goes at once to
 * regular attachments; for lazy ones it is gathered in a shared pending list while recording()
 * holds, and batchEnded later delivers it as one LazyUpdate per subject, observer, protocol and
 * interface id. commandDone turns the journal entries of a command into document change messages.
 * A shared set of live subjects lets a dying observer be removed wherever it is still attached or
 * waiting.
 */
#include <algorithm>
#include <set>

#include "IDocument.h"
#include "ui/UIInternal.h"

namespace zhost::ui {
namespace {
struct Attachment {
  IObserver* observer;
  PMIID protocol;
  PMIID iid;
  bool lazy;
  // Identifies this one attachment: detaching and attaching again gives a new serial, so a
  // notification under way does not take the new attachment for the old one.
  uint64 serial;
};

// Lazy changes of the running batch, per subject, observer and protocol.
struct Pending {
  ISubject* subject;  // one reference held
  IObserver* observer;
  PMIID protocol;
  PMIID iid;
  LazyNotificationData data;
};
std::vector<Pending>& pending() {
  static std::vector<Pending> list;
  return list;
}
// Shared by the subjects and raised before use, so the first attachment gets 1.
uint64 gSerial = 0;

class SubjectImpl;
std::set<SubjectImpl*>& liveSubjects() {
  static std::set<SubjectImpl*> subjects;
  return subjects;
}

class SubjectImpl final : public CPMUnknown<ISubject> {
 public:
  explicit SubjectImpl(IPMUnknown* boss) : CPMUnknown<ISubject>(boss) { liveSubjects().insert(this); }
  ~SubjectImpl() override { liveSubjects().erase(this); }
  // Compares the address and does not call the observer, because this runs from the observer's
  // destructor.
  void forget(IObserver* observer) {
    std::erase_if(fAttached, [&](const Attachment& a) { return a.observer == observer; });
  }

  void AttachObserver(IObserver* observer, const PMIID& protocol, const PMIID& observerIID) override {
    AttachObserver(kRegularAttachment, observer, protocol, observerIID);
  }
  void AttachObserver(AttachmentType type, IObserver* observer, const PMIID& protocol,
                      const PMIID& observerIID) override {
    if (!observer) return;
    // With kBothAttachments the observer gets two entries, so one change reaches it through Update
    // and also through the lazy way.
    if (type == kRegularAttachment || type == kBothAttachments) attach(observer, protocol, observerIID, false);
    if (type == kLazyAttachment || type == kBothAttachments) attach(observer, protocol, observerIID, true);
  }
  void DetachObserver(IObserver* observer, const PMIID& protocol, const PMIID& observerIID) override {
    DetachObserver(kRegularAttachment, observer, protocol, observerIID);
  }
  void DetachObserver(AttachmentType type, IObserver* observer, const PMIID& protocol,
                      const PMIID& observerIID) override {
    std::erase_if(fAttached, [&](const Attachment& a) {
      // For one kind the flag must match: kLazyAttachment removes entries with lazy true,
      // kRegularAttachment those with lazy false. kBothAttachments skips this test.
      bool kind = type == kBothAttachments || a.lazy == (type == kLazyAttachment);
      return kind && a.observer == observer && a.protocol == protocol && a.iid == observerIID;
    });
  }
  // Answers for either kind of attachment; the lazy flag is not looked at.
  bool IsAttached(IObserver* observer, const PMIID& protocol, const PMIID& observerIID) const override {
    return std::any_of(fAttached.begin(), fAttached.end(), [&](const Attachment& a) {
      return a.observer == observer && a.protocol == protocol && a.iid == observerIID;
    });
  }
  void Change(ClassID theChange, const PMIID& protocol, void* changedBy) override {
    recordChange(theChange, protocol, changedBy, false);
    notify(theChange, protocol, changedBy);
  }
  void ModelChange(ClassID theChange, const PMIID& protocol, void* changedBy, void*) override {
    recordChange(theChange, protocol, changedBy, true);
    notify(theChange, protocol, changedBy);
  }

 private:
  void attach(IObserver* observer, const PMIID& protocol, const PMIID& iid, bool lazy) {
    // A repeated attach of the same kind changes nothing, so one detach is enough to undo it.
    for (auto& a : fAttached)
      if (a.observer == observer && a.protocol == protocol && a.iid == iid && a.lazy == lazy) return;
    fAttached.push_back({observer, protocol, iid, lazy, ++gSerial});
  }
  bool stillAttached(uint64 serial) const {
    return std::any_of(fAttached.begin(), fAttached.end(), [&](const Attachment& a) { return a.serial == serial; });
  }
  // Objects of a database are recorded for the tests that read notifications.
  void recordChange(ClassID theChange, const PMIID& protocol, void* changedBy, bool model) {
    UIDRef ref = ::GetUIDRef(this);
    if (ref.GetDataBase()) state().notifications.push_back({ref, theChange, protocol, changedBy, model});
  }
  void notify(ClassID theChange, const PMIID& protocol, void* changedBy) {
    // An observer may close what this subject belongs to: keep the boss until the end.
    AddRef();
    const uint64 last = gSerial;
    // Works on a copy, since an Update may attach or detach observers and so move the entries of
    // fAttached. The serial check before each call leaves out those detached by an observer told
    // earlier.
    std::vector<Attachment> now;
    for (auto& a : fAttached)
      if (a.protocol == protocol) now.push_back(a);
    for (const Attachment& a : now) {
      if (a.serial > last || !stillAttached(a.serial)) continue;
      if (!a.lazy) {
        a.observer->Update(theChange, this, protocol, changedBy);
      } else if (recording()) {
        collect(a, theChange, changedBy);
      } else {
        LazyNotificationData data;
        data.changes.push_back({theChange, changedBy});
        a.observer->LazyUpdate(this, protocol, &data);
      }
    }
    Release();
  }
  void collect(const Attachment& a, ClassID theChange, void* changedBy) {
    // Joins the change to an entry already waiting for the same receiver: three changes in a batch
    // become one LazyUpdate with three changes, in the order they happened.
    for (Pending& p : pending()) {
      if (p.subject == this && p.observer == a.observer && p.protocol == a.protocol && p.iid == a.iid) {
        p.data.changes.push_back({theChange, changedBy});
        return;
      }
    }
    // One reference per entry, not per change; batchEnded, observerGone or resetSubjects gives it
    // back.
    AddRef();
    Pending p{this, a.observer, a.protocol, a.iid, {}};
    p.data.changes.push_back({theChange, changedBy});
    pending().push_back(std::move(p));
  }

  std::vector<Attachment> fAttached;
};
}  // namespace

HostImplementation* makeSubject(IPMUnknown* boss) { return new SubjectImpl(boss); }

void batchEnded() {
  // A LazyUpdate may cause further lazy changes. They go to the emptied shared list, not to the
  // batch being walked, and the outer loop delivers them in the next round.
  while (!pending().empty()) {
    std::vector<Pending> batch = std::move(pending());
    pending().clear();
    for (Pending& p : batch) {
      // Detached meanwhile: not told.
      auto* subject = static_cast<SubjectImpl*>(p.subject);
      // An observer destroyed during this loop has been forgotten by its subject, so this test
      // fails before its pointer is used.
      if (subject->IsAttached(p.observer, p.protocol, p.iid)) p.observer->LazyUpdate(p.subject, p.protocol, &p.data);
      p.subject->Release();
    }
  }
}

void commandDone(ICommand* command, size_t journalStart) {
  HostState& s = state();
  std::vector<DataBase*> changed;
  // Collects the databases before the first message is sent, so journal entries added by observers
  // are not read here. Entries for A, the session database, B and A again give A, B: one message
  // for each document.
  for (size_t i = journalStart; i < s.journal.size(); ++i) {
    DataBase* db = s.journal[i].db;
    if (db && db != s.sessionDB && std::find(changed.begin(), changed.end(), db) == changed.end())
      changed.push_back(db);
  }
  for (DataBase* db : changed) {
    InterfacePtr<ISubject> subject(db, db->GetRootUID(), PMIID(ISubject::kDefaultIID));
    InterfacePtr<IDocument> document(db, db->GetRootUID(), PMIID(IDocument::kDefaultIID));
    if (subject && document) subject->Change(kDocumentChangedMessage, IID_IDOCUMENTCHANGEPROTOCOL, command);
  }
}

// Called by the CObserver destructor, so the pointer serves as an address to compare and nothing
// is called on it.
void observerGone(IObserver* observer) {
  for (SubjectImpl* subject : liveSubjects()) subject->forget(observer);
  // Its lazy changes are dropped with it (the subject's reference kept by the batch goes too).
  auto& list = pending();
  for (auto it = list.begin(); it != list.end();) {
    if (it->observer == observer) {
      it->subject->Release();
      it = list.erase(it);
    } else {
      ++it;
    }
  }
}

// Drops the waiting changes without telling the observers, but still returns the reference held by
// each entry.
void resetSubjects() {
  std::vector<Pending> batch = std::move(pending());
  pending().clear();
  for (Pending& p : batch) p.subject->Release();
}
}  // namespace zhost::ui

CObserver::~CObserver() { zhost::ui::observerGone(this); }
