/*
 * Checks how a subject passes changes on to its observers: in what order, under which protocol,
 * and at once or gathered until a command sequence ends. The fixture makes a document and takes
 * its subject; observers from newObserver write what they hear into told(), and whoWasTold reads
 * the order back. Through gOnUpdate a test can act in the middle of a notification. The records
 * gather over a whole test, so they are cleared between phases that are judged separately.
 */
#include "CmdUtils.h"
#include "HostUiFixture.h"
#include "IDocument.h"
#include "ISession.h"

namespace hostui {
namespace {
class SubjectTest : public HostUiTest {
 protected:
  void SetUp() override {
    HostUiTest::SetUp();
    fDoc = zhost::Documents::newDocument("observed");
    fSubject = InterfacePtr<ISubject>(fDoc, PMIID(ISubject::kDefaultIID));
    ASSERT_TRUE(fSubject);
  }
  void TearDown() override {
    // Let go of the subject while its document still exists; the base class takes the host down
    // next.
    fSubject.reset();
    HostUiTest::TearDown();
  }
  // Picks either the regular or the lazy records and keeps their order, so one comparison checks
  // both who was told and when.
  std::vector<IObserver*> whoWasTold(bool lazy = false) const {
    std::vector<IObserver*> who;
    for (const Told& t : told())
      if (t.lazy == lazy) who.push_back(t.observer);
    return who;
  }
  UIDRef fDoc;
  InterfacePtr<ISubject> fSubject;
  const PMIID fProtocol{0xE7150};
};

TEST_F(SubjectTest, ObserversAreToldInTheOrderAttachedForTheirProtocolOnly) {
  auto a = newObserver(), b = newObserver(), c = newObserver();
  fSubject->AttachObserver(b, fProtocol);
  fSubject->AttachObserver(a, fProtocol);
  // The repeated attachment neither adds a second call nor moves b behind a: the expected order
  // below is still b, a.
  fSubject->AttachObserver(b, fProtocol);  // once only
  fSubject->AttachObserver(c, PMIID(0xE7151));
  int by = 0;
  fSubject->Change(ClassID(0xE7160), fProtocol, &by);
  EXPECT_EQ(whoWasTold(), (std::vector<IObserver*>{b, a}));
  ASSERT_FALSE(told().empty());
  EXPECT_EQ(told()[0].change, ClassID(0xE7160));
  EXPECT_EQ(told()[0].changedBy, &by);
  EXPECT_TRUE(fSubject->IsAttached(b, fProtocol));
  fSubject->DetachObserver(b, fProtocol);
  EXPECT_FALSE(fSubject->IsAttached(b, fProtocol));
  told().clear();
  fSubject->Change(ClassID(0xE7160), fProtocol);
  EXPECT_EQ(whoWasTold(), (std::vector<IObserver*>{a}));
  fSubject->DetachObserver(a, fProtocol);
  fSubject->DetachObserver(c, PMIID(0xE7151));
}

TEST_F(SubjectTest, AttachingDuringANotificationCountsFromTheNextOneDetachingAtOnce) {
  auto first = newObserver(), second = newObserver(), late = newObserver();
  fSubject->AttachObserver(first, fProtocol);
  fSubject->AttachObserver(second, fProtocol);
  gOnUpdate = [&](IObserver* who) {
    // Acts only on the call to first, so the list changes while second is still waiting for its
    // turn. The first round therefore reaches first alone, and the next one reaches first and
    // late.
    if (who != first.get()) return;
    fSubject->AttachObserver(late, fProtocol);
    fSubject->DetachObserver(second, fProtocol);
  };
  fSubject->Change(ClassID(0xE7160), fProtocol);
  EXPECT_EQ(whoWasTold(), (std::vector<IObserver*>{first}));
  gOnUpdate = nullptr;
  told().clear();
  fSubject->Change(ClassID(0xE7160), fProtocol);
  EXPECT_EQ(whoWasTold(), (std::vector<IObserver*>{first, late}));
  fSubject->DetachObserver(first, fProtocol);
  fSubject->DetachObserver(late, fProtocol);
}

TEST_F(SubjectTest, AnObserverThatGoesWhileAttachedIsNeverCalledAgain) {
  auto kept = newObserver();
  auto gone = newObserver();
  fSubject->AttachObserver(gone, fProtocol);
  fSubject->AttachObserver(ISubject::kLazyAttachment, gone, fProtocol);
  fSubject->AttachObserver(kept, fProtocol);
  // The open sequence holds the lazy change back, so that it is still pending when its observer
  // goes away.
  ICommandSequence* seq = CmdUtils::BeginCommandSequence();
  fSubject->Change(ClassID(0xE7160), fProtocol);  // a lazy change pending for it
  told().clear();
  // Drops the last reference. This relies on attachments not keeping an observer alive, whether
  // regular or lazy.
  gone.reset();
  CmdUtils::EndCommandSequence(seq);
  fSubject->Change(ClassID(0xE7160), fProtocol);
  // The single record is kept hearing the second change. A delivery to gone, either at the end of
  // the sequence or now, would add another.
  ASSERT_EQ(told().size(), 1u);
  EXPECT_EQ(told()[0].observer, kept.get());
  fSubject->DetachObserver(kept, fProtocol);
}

TEST_F(SubjectTest, LazyObserversHearOncePerBatchAndAtOnceOutsideOne) {
  auto lazy = newObserver(), regular = newObserver();
  fSubject->AttachObserver(ISubject::kLazyAttachment, lazy, fProtocol);
  fSubject->AttachObserver(regular, fProtocol);
  fSubject->Change(ClassID(0xE7160), fProtocol);
  EXPECT_EQ(whoWasTold(true), (std::vector<IObserver*>{lazy}));

  told().clear();
  ICommandSequence* seq = CmdUtils::BeginCommandSequence();
  ICommandSequence* inner = CmdUtils::BeginCommandSequence();
  fSubject->Change(ClassID(0xE7160), fProtocol);
  // Ending the inner sequence delivers nothing; the batch lasts until the outermost one ends.
  CmdUtils::EndCommandSequence(inner);
  fSubject->Change(ClassID(0xE7161), fProtocol);
  fSubject->Change(ClassID(0xE7162), fProtocol);
  EXPECT_TRUE(whoWasTold(true).empty());
  // The regular observer has heard each of the three changes at once, while the lazy one has heard
  // none so far.
  EXPECT_EQ(whoWasTold().size(), 3u);
  CmdUtils::EndCommandSequence(seq);
  ASSERT_EQ(whoWasTold(true), (std::vector<IObserver*>{lazy}));
  EXPECT_EQ(told().back().changes, 3u);
  EXPECT_EQ(told().back().change, ClassID(0xE7162));

  // Detached before the batch ends: not told.
  told().clear();
  seq = CmdUtils::BeginCommandSequence();
  fSubject->Change(ClassID(0xE7160), fProtocol);
  fSubject->DetachObserver(ISubject::kLazyAttachment, lazy, fProtocol);
  CmdUtils::EndCommandSequence(seq);
  EXPECT_TRUE(whoWasTold(true).empty());
  fSubject->DetachObserver(regular, fProtocol);
}

TEST_F(SubjectTest, ADocumentTellsOfEachCommandThatChangedItWithTheCommand) {
  auto observer = newObserver();
  fSubject->AttachObserver(observer, IID_IDOCUMENTCHANGEPROTOCOL);
  UIDRef other = zhost::Documents::newDocument("other");
  struct Seen {
    ClassID commandClass;
    int32 items;
  };
  std::vector<Seen> seen;
  gOnUpdate = [&](IObserver*) {
    // The command is examined inside the callback because the record keeps only a raw pointer, and
    // the loop below releases each command at the end of its round.
    auto* command = static_cast<ICommand*>(told().back().changedBy);
    seen.push_back({GetClass(command), command->GetItemList() ? command->GetItemList()->Length() : -1});
  };
  // Three commands, two of them on fDoc: hence two notifications and a note of 2.
  for (const UIDRef& target : {fDoc, other, fDoc}) {
    InterfacePtr<ICommand> cmd(CmdUtils::CreateCommand(kNoteCmdBoss));
    cmd->SetItemList(UIDList(target));
    ASSERT_EQ(CmdUtils::ProcessCommand(cmd), kSuccess);
  }
  ASSERT_EQ(told().size(), 2u);  // the other document's change is not ours
  EXPECT_EQ(told()[0].change, kDocumentChangedMessage);
  EXPECT_EQ(seen[0].commandClass, kNoteCmdBoss);
  EXPECT_EQ(seen[0].items, 1);
  InterfacePtr<ITestNote> note(fDoc, IID_ITESTNOTE);
  EXPECT_EQ(note->get(), 2);
  fSubject->DetachObserver(observer, IID_IDOCUMENTCHANGEPROTOCOL);
}
}  // namespace
}  // namespace hostui
