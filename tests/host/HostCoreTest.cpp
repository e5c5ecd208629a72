/*
 * Checks the host's base services: ID registration, interface queries on objects, the token
 * stream, commands with undo, alerts, session settings, strings, rectangles and plug-in loading.
 * Most tests make an object in the session workspace's database, change it through a command or
 * directly through its interface, and read it back. The host's registry, undo list, alert records
 * and global error code are shared state, so the order of calls matters. A failed command leaves
 * the error code set, and it must go back to kSuccess before another command can run.
 */
#include <gtest/gtest.h>

#include "CAlert.h"
#include "CmdUtils.h"
#include "HostTestFixture.h"
#include "HostTestPlugIn.h"
#include "ISession.h"
#include "InterfacePtr.h"

using namespace hosttest;

namespace {
// Registers the linked test plug-in and keeps the database of the session workspace, so tests can
// make objects without opening a document. The database belongs to the host; the pointer is
// borrowed.
class HostCore : public zhost::testing::HostTest {
 protected:
  void SetUp() override {
    HostTest::SetUp();
    ASSERT_TRUE(zhost::testing::registerLinkedPlugIn(PluginID(kPrefix)));
    db = GetExecutionContextSession()->GetWorkspaceRef().GetDataBase();
  }
  IDataBase* db = nullptr;
};
}  // namespace

TEST_F(HostCore, SameNumberInTwoKindsButNotTwiceInOne) {
  auto& r = zhost::HostRegistry::instance();
  // kTestValueBoss, IID_ITESTVALUE and kTestValueImpl share one number.
  EXPECT_TRUE(r.isClass(ClassID(kTestValueBoss)));
  EXPECT_NE(r.implementation(ImplementationID(kTestValueImpl)), nullptr);
  // The number is already taken as an implementation, but a widget is another kind, so the name is
  // accepted.
  EXPECT_TRUE(r.registerName(zhost::IDKind::kWidget, kTestValueImpl, "kSomeWidget", "test"));
  // Within one kind the second name is refused, and the lookup on the next line shows that the
  // first owner keeps the number.
  EXPECT_FALSE(r.registerName(zhost::IDKind::kImplementation, kTestValueImpl, "OtherImpl", "other"));
  EXPECT_EQ(r.nameOf(zhost::IDKind::kImplementation, kTestValueImpl), "TestValue");
  // A second plug-in claiming the same IDs is refused as a whole.
  EXPECT_FALSE(r.registerPlugIn(zhost::linkedResources(), PluginID(kPrefix), "intruder"));
}

TEST_F(HostCore, BossAnswersItsInterfacesAndForgetsRemovedOnes) {
  UIDRef object = newTestObject(db);
  InterfacePtr<ITestValue> value(object, PMIID(IID_ITESTVALUE));
  ASSERT_TRUE(value);
  EXPECT_EQ(::GetUIDRef(value), object);
  // Going from the value to the boss and back must give the same pointer: an object has one
  // instance per interface, and its state is shared by whoever asks for it.
  InterfacePtr<IPMUnknown> boss(value, PMIID(IPMUnknown::kDefaultIID));
  InterfacePtr<ITestValue> again(boss, PMIID(IID_ITESTVALUE));
  EXPECT_EQ(again.get(), value.get());
  // An interface the class does not have gives an empty pointer, not an error.
  EXPECT_FALSE(InterfacePtr<ICommand>(object, PMIID(ICommand::kDefaultIID)));

  // Takes the interface from this one object. The call further down takes it from a class, which
  // shows in a command created afterwards: the command still comes into being, but without the
  // interface.
  zhost::testing::removeInterface(object, PMIID(IID_ITESTVALUE));
  EXPECT_FALSE(InterfacePtr<ITestValue>(object, PMIID(IID_ITESTVALUE)));

  zhost::testing::removeInterfaceFromClass(ClassID(kSetTestValueCmdBoss), PMIID(IID_ITESTVALUE));
  InterfacePtr<ICommand> cmd(CmdUtils::CreateCommand(ClassID(kSetTestValueCmdBoss)));
  ASSERT_TRUE(cmd);
  EXPECT_FALSE(InterfacePtr<ITestValue>(cmd, PMIID(IID_ITESTVALUE)));
  // An unregistered class gives a null command, so callers have to test the result.
  EXPECT_EQ(CmdUtils::CreateCommand(ClassID(0xEE0FF)), nullptr);
}

TEST_F(HostCore, AnInterfaceGoesWithThePlugInThatServedIt) {
  UIDRef object = newTestObject(db);
  // The pointer is a temporary and is released at the end of this statement, so no reference is
  // held when the plug-ins are removed.
  ASSERT_TRUE(InterfacePtr<ITestValue>(object, PMIID(IID_ITESTVALUE)));
  zhost::HostRegistry::instance().removePlugIns();
  EXPECT_FALSE(InterfacePtr<ITestValue>(object, PMIID(IID_ITESTVALUE)));
}

TEST_F(HostCore, AnObjectDeletedWhileHeldStaysSafeToRelease) {
  UIDRef object = newTestObject(db);
  InterfacePtr<ITestValue> value(object, PMIID(IID_ITESTVALUE));
  ASSERT_TRUE(value);
  // The value 3 is written before the deletion so that the read below can tell a living instance
  // from a reset one.
  value->set(3, u"kept");
  // Deletion ends the UID at once, and new queries fail although a reference is still held.
  db->DeleteUID(object.GetUID());
  EXPECT_FALSE(db->IsValidUID(object.GetUID()));
  EXPECT_FALSE(InterfacePtr<ITestValue>(object, PMIID(IID_ITESTVALUE)));
  // The held reference still reads, belongs to no database, and is released without harm.
  EXPECT_EQ(value->number(), 3);
  EXPECT_EQ(::GetDataBase(value), nullptr);
  // Assigning an empty pointer gives up the held reference at this point, while the database is
  // still there.
  value = InterfacePtr<ITestValue>();
}

TEST_F(HostCore, PersistentStateRoundTripsThroughTheStream) {
  UIDRef object = newTestObject(db);
  InterfacePtr<ITestValue> value(object, PMIID(IID_ITESTVALUE));
  // The text holds what the line format has to escape: an accented letter, quotes, a backslash and
  // a character beyond 16 bits. That last one, U+1F600, is written as the surrogate pair D83D
  // DE00.
  value->set(42, u"\u00e9 \"q\" \\ \U0001F600");
  auto* impl = dynamic_cast<zhost::HostImplementation*>(value.get());
  ASSERT_NE(impl, nullptr);
  zhost::TokenStream out = zhost::TokenStream::writer();
  // One ReadWrite serves both directions, and the stream decides which. With a writer it appends
  // tokens; with the reader below it fills the second object from them.
  impl->ReadWrite(&out, impl->GetImplementationID());
  std::string line = zhost::TokenStream::toText(out.tokens());
  EXPECT_EQ(line, "i:42 t:\"\\u00E9 \\u0022q\\u0022 \\u005C \\uD83D\\uDE00\"");

  std::vector<zhost::TokenStream::Token> tokens;
  ASSERT_TRUE(zhost::TokenStream::fromText(line, tokens));
  UIDRef other = newTestObject(db);
  InterfacePtr<ITestValue> copy(other, PMIID(IID_ITESTVALUE));
  zhost::TokenStream in = zhost::TokenStream::reader(tokens);
  dynamic_cast<zhost::HostImplementation*>(copy.get())->ReadWrite(&in, ImplementationID(kTestValueImpl));
  EXPECT_FALSE(in.HasError());
  EXPECT_EQ(copy->number(), 42);
  EXPECT_EQ(copy->text(), value->text());

  // In turn: an unknown kind, a number without digits, an unclosed text, a letter after the
  // digits, and an escape with two of its four hex digits.
  for (const char* bad : {"x:1", "i:", "t:\"open", "i:12a", "t:\"\\u12\""})
    EXPECT_FALSE(zhost::TokenStream::fromText(bad, tokens)) << bad;
  // Reading the wrong kind flags the stream and gives zero.
  zhost::TokenStream wrong = zhost::TokenStream::reader({zhost::TokenStream::Token{'t', 0, 0, u"x"}});
  // Starts at 7 so that the zero expected below can only come from the failed read.
  int32 n = 7;
  wrong.XferInt32(n);
  EXPECT_TRUE(wrong.HasError());
  EXPECT_EQ(n, 0);
}

TEST_F(HostCore, CommandsChangeUndoablyAndFailuresChangeNothing) {
  UIDRef object = newTestObject(db);
  // Cleared after the object is made, so the flag found below was set by the command.
  db->SetModified(false);
  ASSERT_EQ(setValue(object, 5), kSuccess);
  EXPECT_EQ(valueOf(object), 5);
  EXPECT_TRUE(db->IsModified());
  ASSERT_EQ(zhost::CommandProcessor::undoCount(), 1);
  EXPECT_EQ(zhost::CommandProcessor::undoName(0).GetUTF8String(), "0xee000kSetValue");

  // The command fails on -1. Its change is taken back, so the object still holds 5 from the
  // command before.
  EXPECT_EQ(setValue(object, -1), kFailure);
  EXPECT_EQ(valueOf(object), 5) << "a failed command leaves its targets unchanged";
  EXPECT_EQ(ErrorUtils::PMGetGlobalErrorCode(), kFailure);
  // The value 6 would be accepted, but the error code left by the last command blocks it.
  // Resetting the code on the next line makes the host usable again.
  EXPECT_EQ(setValue(object, 6), kFailure) << "no command runs while the error code is set";
  ErrorUtils::PMSetGlobalErrorCode(kSuccess);
  // Neither the failed nor the blocked command adds an undo step.
  EXPECT_EQ(zhost::CommandProcessor::undoCount(), 1);

  EXPECT_TRUE(zhost::CommandProcessor::undo());
  EXPECT_EQ(valueOf(object), 0);
  EXPECT_EQ(zhost::CommandProcessor::undoCount(), 0);
}

TEST_F(HostCore, SequencesEndAsOneStepOrAbortCompletely) {
  UIDRef object = newTestObject(db);
  ICommandSequence* seq = CmdUtils::BeginCommandSequence();
  ASSERT_NE(seq, nullptr);
  seq->SetName("0xee000kBoth");
  setValue(object, 1);
  setValue(object, 2);
  // Commands inside a sequence add no step of their own. The one step appears when the sequence
  // ends and carries the sequence's name.
  EXPECT_EQ(zhost::CommandProcessor::undoCount(), 0);
  CmdUtils::EndCommandSequence(seq);
  ASSERT_EQ(zhost::CommandProcessor::undoCount(), 1);
  EXPECT_EQ(zhost::CommandProcessor::undoName(0).GetUTF8String(), "0xee000kBoth");

  // The outer sequence covers a change, a new object and a nested sequence that ends normally, to
  // show that ending the inner one does not make its change final.
  IAbortableCmdSeq* outer = CmdUtils::BeginAbortableCmdSeq();
  setValue(object, 3);
  UIDRef created = newTestObject(db);
  ICommandSequence* inner = CmdUtils::BeginCommandSequence();
  setValue(object, 4);
  CmdUtils::EndCommandSequence(inner);
  EXPECT_EQ(valueOf(object), 4);
  CmdUtils::AbortCommandSequence(outer);
  // The abort returns to the value from before the outer sequence, 2, passing over both 4 and 3.
  // The created object goes as well, and the earlier undo step stays.
  EXPECT_EQ(valueOf(object), 2);
  EXPECT_FALSE(created.ExistsInDB());
  EXPECT_EQ(zhost::CommandProcessor::undoCount(), 1);

  ASSERT_TRUE(zhost::CommandProcessor::undo());
  // One undo takes back both commands of the first sequence, from 2 straight to 0.
  EXPECT_EQ(valueOf(object), 0);
}

TEST_F(HostCore, MarksRollBackPartOfAnOpenSequence) {
  UIDRef object = newTestObject(db);
  IAbortableCmdSeq* seq = CmdUtils::BeginAbortableCmdSeq();
  setValue(object, 1);
  // Remembers the state with value 1. Rolling back to it undoes the 2 and removes the object made
  // since, but leaves the sequence open, so the later 3 still belongs to the same single undo
  // step.
  SequenceMark mark = CmdUtils::SetSequenceMark(seq);
  setValue(object, 2);
  UIDRef created = newTestObject(db);
  CmdUtils::RollBackCommandSequence(seq, mark);
  EXPECT_EQ(valueOf(object), 1);
  EXPECT_FALSE(created.ExistsInDB());
  setValue(object, 3);
  CmdUtils::EndCommandSequence(seq);
  EXPECT_EQ(valueOf(object), 3);
  EXPECT_EQ(zhost::CommandProcessor::undoCount(), 1);
}

TEST_F(HostCore, EveryPointUndoGoesBackToRestoresTheStateOfItsOwnStart) {
  UIDRef object = newTestObject(db);
  InterfacePtr<ITestValue> value(object, PMIID(IID_ITESTVALUE));
  // Three starting points are nested here: the sequence at 0, the mark at 2 and the failing
  // command at 3. Going back to one must restore the value it began with, so the test expects 3,
  // then 2, then 0.
  IAbortableCmdSeq* seq = CmdUtils::BeginAbortableCmdSeq();
  // The value is changed directly through its interface and not by a command; the open sequence
  // must still record it.
  value->set(1, u"");
  value->set(2, u"");  // changed twice before any such point
  SequenceMark mark = CmdUtils::SetSequenceMark(seq);
  value->set(3, u"");
  EXPECT_EQ(setValue(object, -1), kFailure) << "the command changes the value, then fails";
  ErrorUtils::PMSetGlobalErrorCode(kSuccess);
  EXPECT_EQ(valueOf(object), 3);
  CmdUtils::RollBackCommandSequence(seq, mark);
  EXPECT_EQ(valueOf(object), 2);
  value->set(4, u"");
  CmdUtils::AbortCommandSequence(seq);
  EXPECT_EQ(valueOf(object), 0);
}

TEST_F(HostCore, ScheduledCommandsRunWhenFlushed) {
  UIDRef object = newTestObject(db);
  InterfacePtr<ICommand> cmd(CmdUtils::CreateCommand(ClassID(kSetTestValueCmdBoss)));
  // The new value travels in the command's own ITestValue, while the object to change is named in
  // the item list.
  InterfacePtr<ITestValue>(cmd, PMIID(IID_ITESTVALUE))->set(9, u"");
  cmd->SetItemList(UIDList(object));
  CmdUtils::ScheduleCommand(cmd);
  // Scheduling changes nothing yet. The command runs when the queue is processed, and processing
  // an empty queue succeeds as well.
  EXPECT_EQ(valueOf(object), 0);
  EXPECT_EQ(CmdUtils::ProcessScheduledCmds(0), kSuccess);
  EXPECT_EQ(valueOf(object), 9);
  EXPECT_EQ(CmdUtils::ProcessScheduledCmds(0), kSuccess);
}

TEST_F(HostCore, AlertsAreRecordedAndAnsweredFromTheQueue) {
  zhost::StringTable::set("0xa7a00kAsk", "Really?");
  CAlert::ErrorAlert("0xa7a00kAsk");
  // Marked as not translatable, so the alert shows the key itself although the string table has a
  // text for it.
  PMString literal("0xa7a00kAsk");
  literal.SetTranslatable(false);
  CAlert::WarningAlert(literal);
  // A queued answer serves one modal alert. The first call below takes the 2, and the second finds
  // the queue empty.
  zhost::testing::queueAlertAnswer(2);
  EXPECT_EQ(CAlert::ModalAlert("0xa7a00kAsk", "OK", "Cancel", "", 1, 4), 2);
  EXPECT_EQ(CAlert::ModalAlert("0xa7a00kAsk", "OK", "Cancel", "", 1, 4), 1) << "empty queue: default button";
  const auto& alerts = zhost::testing::alerts();
  // Asserted before the indexing below: one error, one warning and two modal alerts, recorded in
  // the order they were raised.
  ASSERT_EQ(alerts.size(), 4u);
  EXPECT_EQ(alerts[0].kind, zhost::AlertRecord::kError);
  EXPECT_EQ(alerts[0].text, "Really?");
  EXPECT_EQ(alerts[1].kind, zhost::AlertRecord::kWarning);
  EXPECT_EQ(alerts[1].text, "0xa7a00kAsk");
  EXPECT_EQ(alerts[2].buttons, (std::vector<std::string>{"OK", "Cancel"}));
  EXPECT_EQ(alerts[2].answer, 2);
}

TEST_F(HostCore, SessionSettingsAreTestSeams) {
  ISession* session = GetExecutionContextSession();
  ASSERT_NE(session, nullptr);
  // The session answers this interface only after the server edition is switched on, so its
  // presence is what code can test for.
  EXPECT_FALSE(InterfacePtr<IServerEdition>(session, PMIID(IServerEdition::kDefaultIID)));
  zhost::testing::setServerEdition(true);
  InterfacePtr<IServerEdition> server(session, PMIID(IServerEdition::kDefaultIID));
  ASSERT_TRUE(server);
  server->SetServerMode(true);
  EXPECT_TRUE(zhost::testing::serverModeSet());
  EXPECT_EQ(gCommandLineArgs->GetInstanceNumber(), -1);
  zhost::testing::setInstanceNumber(3);
  EXPECT_EQ(gCommandLineArgs->GetInstanceNumber(), 3);
  zhost::testing::setHomeFolder("/home/someone");
  EXPECT_EQ(zhost::HostSettings::homeFolder(), "/home/someone");
  std::chrono::milliseconds slept{0};
  // Replaces real waiting by adding up the durations, so the 10 seconds below pass at once. The
  // lambda refers to a local variable and must not be called after this test ends.
  zhost::testing::setSleep([&](std::chrono::milliseconds d) { slept += d; });
  zhost::HostSettings::sleepFor(std::chrono::milliseconds(10000));
  EXPECT_EQ(slept.count(), 10000);

  {
    // The inner braces release the workspace's interfaces before the host is reset further down.
    InterfacePtr<IWorkspace> workspace(session->QueryWorkspace());
    InterfacePtr<ISubject> subject(workspace, PMIID(ISubject::kDefaultIID));
    ASSERT_TRUE(subject);
    subject->Change(ClassID(0x102), PMIID(0xA7A06), nullptr);
  }
  ASSERT_EQ(zhost::testing::notifications().size(), 1u);
  EXPECT_EQ(zhost::testing::notifications()[0].subject, session->GetWorkspaceRef());

  zhost::testing::resetHost();
  EXPECT_EQ(gCommandLineArgs->GetInstanceNumber(), -1);
  // The session is asked for again after the reset; the earlier pointer is not used any more.
  EXPECT_FALSE(InterfacePtr<IServerEdition>(GetExecutionContextSession(), PMIID(IServerEdition::kDefaultIID)));
}

TEST(HostStrings, TranslationAndUnits) {
  zhost::testing::resetHost();
  zhost::StringTable::set("0xa7b00kHello", "Hallo");
  struct Case {
    const char* key;
    bool translatable;
    // A known key is replaced, a text marked as not translatable stays, and an unknown key stands
    // for itself. In each case Translate clears the flag, so a second call would leave the text
    // alone.
    const char* expected;
  } cases[] = {{"0xa7b00kHello", true, "Hallo"}, {"0xa7b00kHello", false, "0xa7b00kHello"}, {"0xa7a00kUnknown", true, "0xa7a00kUnknown"}};
  for (const Case& c : cases) {
    PMString s(c.key);
    s.SetTranslatable(c.translatable);
    s.Translate();
    EXPECT_EQ(s.GetUTF8String(), c.expected) << c.key;
    EXPECT_FALSE(s.GetTranslatable());
  }
  WideString w;
  w.Append(U'A');
  w.Append(U'\U0001F600');
  // The letter takes one UTF-16 unit and the emoji two, so 3 units make 2 characters.
  EXPECT_EQ(w.NumUTF16TextChars(), 3);
  EXPECT_EQ(w.CharCount(), 2);
  // Malformed input is replaced, not dropped: the byte FF becomes U+FFFD, and the lone surrogate
  // on the next line becomes EF BF BD, the same character in UTF-8.
  EXPECT_EQ(zhost::utf8ToUTF16("a\xff" "b"), u"a\uFFFDb");
  EXPECT_EQ(zhost::utf16ToUTF8(u"\xD800x"), "\xEF\xBF\xBDx");
  PMString inserted("xy");
  // The arguments are the text, how many of its characters to take and where to put them: two
  // characters of "abc" at position 1 of "xy" give "xaby".
  inserted.Insert("abc", 2, 1);
  EXPECT_EQ(inserted.GetUTF8String(), "xaby");
  zhost::testing::resetHost();
}

TEST(HostGeometry, RectanglesAnswerTheirNinePointsByIndex) {
  const PMRect r(10, 20, 30, 60);
  // Indexes 0 to 3 are the middles of the left, top, right and bottom sides, 4 to 7 the corners
  // clockwise from the top left, and 8 the centre. The middle of 10 and 30 is 20, that of 20 and
  // 60 is 40.
  const PMPoint expected[] = {{10, 40}, {20, 20}, {30, 40}, {20, 60}, {10, 20},
                              {30, 20}, {30, 60}, {10, 60}, {20, 40}};
  for (int32 i = 0; i < 9; ++i) EXPECT_EQ(r.GetPoint(PMRect::PointIndex(i)), expected[i]) << "index " << i;
}

TEST(HostPlugIns, LoadedThroughGetPlugInAndRefusedWhenMissing) {
  zhost::testing::resetHost();
  const std::string logic = std::string(ZOLT_BINARY_DIR) + "/libzoltlink-logic.so";
  ASSERT_EQ(zhost::PlugInManager::load(logic), kSuccess);
  EXPECT_EQ(zhost::PlugInManager::loadedNames(), std::vector<std::string>{"zoltlink-logic"});
  EXPECT_TRUE(zhost::HostRegistry::instance().isRegistered(zhost::IDKind::kPlugin, 0xA7A00));
  {
    // A command class of the plug-in, made by the plug-in's own factory.
    InterfacePtr<ICommand> deleteFile(CmdUtils::CreateCommand(ClassID(0xA7A0F)));
    // The command is held only within these braces, so it is released before the reset removes the
    // plug-in whose factory made it.
    ASSERT_TRUE(deleteFile);
    EXPECT_EQ(deleteFile->GetName().GetUTF8String(), "0xa7a00kZOLTLogicDeleteLocalCopyCmdKey");
  }
  EXPECT_FALSE(zhost::HostRegistry::instance().isClass(ClassID(0xA7B0F))) << "nothing of another prefix";
  // A library that does not exist gives an error code and does not stop the test.
  EXPECT_EQ(zhost::PlugInManager::load(std::string(ZOLT_BINARY_DIR) + "/libnothing-here.so"), kFailure);
  // Without the fixture this test resets the host itself, so that the loaded plug-in does not
  // reach the tests after it.
  zhost::testing::resetHost();
  EXPECT_TRUE(zhost::PlugInManager::loadedNames().empty());
  EXPECT_FALSE(zhost::HostRegistry::instance().isRegistered(zhost::IDKind::kPlugin, 0xA7A00));
}

TEST_F(HostCore, ResetClosesWhatATestLeftOpen) {
  UIDRef object = newTestObject(db);
  IAbortableCmdSeq* seq = CmdUtils::BeginAbortableCmdSeq();
  setValue(object, 1);
  InterfacePtr<ICommand> cmd(CmdUtils::CreateCommand(ClassID(kSetTestValueCmdBoss)));
  CmdUtils::ScheduleCommand(cmd);
  // Gives up the test's own reference, so that the scheduled command is left to the host when it
  // resets.
  cmd.reset();
  zhost::testing::resetHost();
  EXPECT_FALSE(zhost::CommandProcessor::isInSequence());
  CmdUtils::EndCommandSequence(seq);  // forgotten by the host: nothing happens
  EXPECT_EQ(zhost::CommandProcessor::undoCount(), 0);
}
