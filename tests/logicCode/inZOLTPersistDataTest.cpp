// The link data of documents and page items and the place records of page
// items: stored only through their commands, undone with them, saved with the
// document, and never replaced by a reduced record when their stored text
// cannot be read whole.

#include <functional>

#include "../support/LogFileTestFixture.h"
#include "CAlert.h"
#include "CmdUtils.h"
#include "IDataBase.h"
#include "IDocument.h"
#include "IGeometry.h"
#include "ILayout.h"
#include "IPageItems.h"
#include "IPMStream.h"
#include "ISession.h"
#include "IinZOLTLogicDocPersistData.h"
#include "IinZOLTLogicPlaceDataHolder.h"
#include "IinZOLTPageItemData.h"
#include "IinZOLTPlaceData.h"
#include "InterfacePtr.h"
#include "HostRegistry.h"
#include "dtpPlaceData.h"
#include "dtpZOLTDocDataHolder.h"
#include "dtpZOLTPageItemDataHolder.h"
#include "dtpZOLTPlaceDataHolder.h"
#include "dtpZOLTStringUtils.h"
#include "inZOLTLogicSetPlaceDataHolderCmd.h"
#include "inZOLTSetDocDataCmd.h"
#include "inZOLTSetPageItemDataCmd.h"

namespace {
// numbered(L"page", 4) gives L"page4", so two versions of one record differ in their text and can
// be told apart in memory and in a saved file.
std::wstring numbered(const wchar_t* text, int n) { return text + std::to_wstring(n); }

// One kind of stored record: where it lives, its command, and version n of it.
struct RecordKind {
  const char* name;
  bool onDocument;  // else on a page item
  ClassID command;
  // The same interface carries the record on the target object and on the command, so this one ID
  // serves to look the data up, to take it away and to recognise its notification.
  PMIID data;
  const char* undoName;
  // Needs an object that has the data interface, as the pointer is used unchecked. store() passes
  // the command here, which carries the record to the target when it is processed.
  std::function<void(IPMUnknown* holder, int n)> set;  // n = 0: the default record
  // Reads the record as text for comparison with text(n). The interface must be present, so a test
  // that removed it asks for it first.
  std::function<std::wstring(const UIDRef& object)> held;
  std::function<std::wstring(int n)> text;
  // Stored elements the reader cannot read whole, and the part of each it still reads.
  std::vector<std::pair<std::wstring, std::wstring>> unreadable;
  std::wstring reordered;  // read whole, written back differently
  std::wstring notElement;  // cut off before its ">"
};

// docRecord(2) holds V "version2", an object "D2" and the versions "a" and "b2": one entry stays
// equal between versions of the record and the other changes.
dtpZOLTDocDataHolder docRecord(int n) {
  dtpZOLTDocDataHolder r;
  if (n == 0) return r;
  r.V = numbered(L"version", n);
  r.O = dtpZOLTObjectRef(numbered(L"D", n), L"Document");
  r.versions = {L"a", numbered(L"b", n)};
  return r;
}
dtpZOLTPageItemDataHolder itemRecord(int n) {
  dtpZOLTPageItemDataHolder r;
  if (n == 0) return r;
  r.FID = numbered(L"frame", n);
  r.O = dtpZOLTObjectRef(numbered(L"P", n), L"Product");
  r.versions = {numbered(L"v", n)};
  return r;
}
dtpZOLTPlaceDataHolder placeRecord(int n) {
  dtpZOLTPlaceDataHolder r;
  if (n == 0) return r;
  r.PL = numbered(L"page", n);
  // The half makes the coordinate a fraction, 4.5 for version 4, so a round trip that dropped
  // decimals would show.
  r.X = n + 0.5;
  r.CID = L"cell";
  return r;
}

// The order matters: tests take index 0 as the document data, 1 as the page-item data and 2 as the
// place record. The list is static, so references into it stay valid for the whole run. The place
// record has no unreadable texts, which leaves it just the reordered one in the test that loops
// over both.
const std::vector<RecordKind>& kinds() {
  static const std::vector<RecordKind> all = {
      {"document data", true, kinZOLTSetDocDataCmdBoss, PMIID(IinZOLTLogicDocPersistData::kDefaultIID),
       "0xa7a00kinZOLTLogicDocDataCmd",
       [](IPMUnknown* o, int n) { InterfacePtr<IinZOLTLogicDocPersistData>(o)->setDataHolder(docRecord(n)); },
       [](const UIDRef& o) { return InterfacePtr<IinZOLTLogicDocPersistData>(o)->getDataHolder().toString(); },
       [](int n) { return docRecord(n).toString(); },
       {{L"<ZOLTDOCDATA V=\"kept\">\n\t<VERS DV=\"a\" />", L"kept"}}, L"<ZOLTDOCDATA W=\"w\" C=\"c\">\n</ZOLTDOCDATA>",
       L"<ZOLTDOCDATA V=\"lost\""},
      {"page-item data", false, kinZOLTSetPageItemDataCmdBoss, PMIID(IinZOLTPageItemData::kDefaultIID),
       "0xa7a00kinZOLTLogicStringKeyPageItemPersistCmd",
       [](IPMUnknown* o, int n) { InterfacePtr<IinZOLTPageItemData>(o)->setPageItemData(itemRecord(n)); },
       [](const UIDRef& o) { return InterfacePtr<IinZOLTPageItemData>(o)->getPageItemData().toString(); },
       [](int n) { return itemRecord(n).toString(); },
       {{L"<ZOLTPAGEDATA FID=\"kept\"><VERS O=\"a\" />", L"kept"}}, L"<ZOLTPAGEDATA FID=\"f\" ASO=\"4\" AS=\"100\" />",
       L"<ZOLTPAGEDATA FID=\"lost\""},
      {"place record", false, kinZOLTLogicSetPlaceDataHolderCmdBoss, PMIID(IinZOLTLogicPlaceDataHolder::kDefaultIID),
       "0xa7a00kZOLTLogicPlaceDataHolderCmdKey",
       [](IPMUnknown* o, int n) { InterfacePtr<IinZOLTLogicPlaceDataHolder>(o)->setDataHolder(placeRecord(n)); },
       [](const UIDRef& o) { return InterfacePtr<IinZOLTLogicPlaceDataHolder>(o)->getDataHolder().toString(); },
       [](int n) { return placeRecord(n).toString(); },
       {}, L"<ZOLTPLACE X=\"1\" PL=\"p\" />", L"<ZOLTPLACE PL=\"lost\" X=\"1"},
  };
  return all;
}

// Copies unit by unit without converting, which holds for characters up to U+FFFF; the texts of
// these records are plain ASCII.
std::u16string u16(const std::wstring& text) { return std::u16string(text.begin(), text.end()); }
// The record's text as the document file writes it.
std::string fileToken(const std::wstring& text) {
  // The host's own writer forms the token, so searches in a saved file compare with exactly what a
  // save produces, whatever quoting or length marks it adds.
  return zhost::TokenStream::toText({zhost::TokenStream::Token{'t', 0, 0, u16(text)}});
}

// The record is put on the command before processing, because that is when it reaches the target.
// The result is returned unchecked, so each test decides whether success or failure is right.
ErrorCode store(const RecordKind& kind, const UIDRef& target, int n) {
  InterfacePtr<ICommand> cmd(CmdUtils::CreateCommand(kind.command));
  kind.set(cmd, n);
  cmd->SetItemList(UIDList(target));
  return CmdUtils::ProcessCommand(cmd);
}
}  // namespace

// doc and db follow whichever document is open at the moment, while item keeps the reference from
// the document it was created in. Go through target() to reach an object, as it is right before
// and after a reopen.
class inZOLTPersistDataTest : public LogFileTest {
 protected:
  // The "docPersistsData" category is logged at debug level because the save test compares the
  // lines that storing the document data writes there.
  inZOLTPersistDataTest() : LogFileTest("zoltpersist", "persist", {{"docPersistsData", "debug"}}) {}

  void SetUp() override {
    LogFileTest::SetUp();
    newDocument();
  }
  // A document with one frame on its first spread.
  void newDocument() {
    openDoc(zhost::Documents::newDocument("persist"));
    InterfacePtr<ISpreadList> spreads(doc, PMIID(ISpreadList::kDefaultIID));
    InterfacePtr<IHierarchy> spread(db, spreads->GetNthSpreadUID(0));
    item = zhost::Documents::createPageItem(UIDRef(db, spread->GetChildUID(0)), PMRect(0, 0, 10, 10));
    // Building the document changes it. Clearing the mark here lets a later IsModified() speak for
    // the tested step alone.
    db->SetModified(false);
  }
  void openDoc(const UIDRef& root) {
    doc = root;
    db = root.GetDataBase();
  }
  // After reopen() the database inside item is closed, so only its UID is used and paired with the
  // current database. This relies on UIDs surviving a save and an open.
  UIDRef target(const RecordKind& kind) const { return kind.onDocument ? doc : UIDRef(db, item.GetUID()); }
  // A failed save is recorded without ending the test, and the path is returned all the same.
  std::filesystem::path saved(const std::string& name) {
    std::filesystem::path path = root / name;
    EXPECT_EQ(zhost::Documents::save(db, path.string()), kSuccess);
    return path;
  }
  // Interface pointers into the old document have to be released before this call, since it closes
  // the database first. If opening fails, the assertion leaves this function alone, with doc and
  // db still naming the closed document; ASSERT_NO_FATAL_FAILURE around the call stops the test as
  // well.
  void reopen(const std::filesystem::path& path) {
    zhost::Documents::close(db);
    UIDRef opened;
    ASSERT_EQ(zhost::Documents::open(path.string(), &opened), kSuccess);
    openDoc(opened);
  }
  // Opens the saved file once more with the record's stored text replaced.
  void reopenWithStored(const std::string& original, const std::string& from, const std::wstring& text) {
    std::string file = original;
    // Guards the replacement below: with nothing found, replace() would get npos as its position
    // and throw. The first match is the one exchanged.
    ASSERT_NE(file.find(from), std::string::npos);
    file.replace(file.find(from), from.size(), fileToken(text));
    const std::filesystem::path edited = root / "edited.zdoc";
    // The stream is a temporary, closed at the end of this statement, so the file is complete
    // before reopen() reads it.
    std::ofstream(edited, std::ios::binary) << file;
    reopen(edited);
  }

  UIDRef doc;
  IDataBase* db = nullptr;
  UIDRef item;
};

TEST_F(inZOLTPersistDataTest, CommandsStoreAndUndoAndAbortRestore) {
  for (const RecordKind& kind : kinds()) {
    SCOPED_TRACE(kind.name);
    const UIDRef object = target(kind);
    // Earlier kinds in the loop leave undo entries behind, so the counts below are taken relative
    // to this one.
    const int32 entries = zhost::CommandProcessor::undoCount();
    zhost::testing::clearNotifications();

    ASSERT_EQ(store(kind, object, 1), kSuccess);
    EXPECT_EQ(kind.held(object), kind.text(1));
    EXPECT_TRUE(db->IsModified());
    ASSERT_EQ(zhost::CommandProcessor::undoCount(), entries + 1);
    EXPECT_EQ(zhost::CommandProcessor::undoName(0).GetUTF8String(), kind.undoName);
    // Besides the document's own news of every command that changed it.
    std::vector<zhost::NotificationRecord> workspaceNews;
    for (const zhost::NotificationRecord& n : zhost::testing::notifications())
      if (n.subject != UIDRef(db, db->GetRootUID())) workspaceNews.push_back(n);
    if (kind.onDocument) {
      // The document object is no workspace: nobody to tell.
      EXPECT_TRUE(workspaceNews.empty());
    } else {
      InterfacePtr<IDocument> document(doc);
      // One store gives one notification, and its subject is the document's workspace, not the
      // page item that was changed.
      ASSERT_EQ(workspaceNews.size(), 1u);
      const zhost::NotificationRecord& told = workspaceNews[0];
      EXPECT_EQ(told.subject, UIDRef(db, document->GetDocWorkSpace()));
      EXPECT_EQ(told.change, kind.command);
      EXPECT_EQ(told.protocol, kind.data);
      EXPECT_TRUE(told.modelChange);
      ASSERT_FALSE(zhost::testing::broadcasts().empty());
      EXPECT_EQ(zhost::testing::broadcasts().back().db, db);
      EXPECT_EQ(zhost::testing::broadcasts().back().change, ClassID(0x2CCF));
      EXPECT_EQ(zhost::testing::broadcasts().back().protocol, PMIID(0x2C1F));
    }

    // An equal record changes nothing and leaves no undo entry.
    db->SetModified(false);
    ASSERT_EQ(store(kind, object, 1), kSuccess);
    EXPECT_FALSE(db->IsModified());
    EXPECT_EQ(zhost::CommandProcessor::undoCount(), entries + 1);

    // The equal store left no entry, so the newest one is the first store and a single undo leads
    // back to the default record.
    ASSERT_TRUE(zhost::CommandProcessor::undo());
    EXPECT_EQ(kind.held(object), kind.text(0));

    ASSERT_EQ(store(kind, object, 1), kSuccess);
    // Version 1 is stored before the sequence and version 2 inside it. Aborting therefore has to
    // give version 1; the default record would mean that too much was rolled back.
    IAbortableCmdSeq* sequence = CmdUtils::BeginAbortableCmdSeq();
    ASSERT_EQ(store(kind, object, 2), kSuccess);
    EXPECT_EQ(kind.held(object), kind.text(2));
    CmdUtils::AbortCommandSequence(sequence);
    EXPECT_EQ(kind.held(object), kind.text(1));
  }
}

// Runs every case with every kind, nine combinations, and expects after each that the record is
// still the default one and the document unmodified, whatever the command returned.
TEST_F(inZOLTPersistDataTest, FailuresChangeNothing) {
  struct Case {
    const char* what;
    std::function<void(const RecordKind&, UIDList&, const UIDRef& spread)> prepare;
    ErrorCode pageItemResult;  // the document command skips what lacks its data
    const char* alert;
  } cases[] = {
      {"empty item list", [](const RecordKind&, UIDList&, const UIDRef&) {}, kFailure, "empty item list"},
      {"a target without the data",
       [&](const RecordKind& kind, UIDList& items, const UIDRef& spread) {
         // The document loses its data interface, while a page-item command gets the spread as a
         // second target beside the valid frame. The frame must then keep its default record too:
         // one bad target stops the whole command.
         if (kind.onDocument)
           zhost::testing::removeInterface(doc, kind.data);
         else
           items.Append(spread.GetUID());
       },
       kFailure, nullptr},
      {"a command without its data",
       [](const RecordKind& kind, UIDList&, const UIDRef&) { zhost::testing::removeInterfaceFromClass(kind.command, kind.data); },
       kFailure, nullptr},
  };
  for (const Case& c : cases) {
    for (const RecordKind& kind : kinds()) {
      SCOPED_TRACE(std::string(c.what) + ", " + kind.name);
      // Interfaces removed from a command class would stay missing for the next combination, so
      // the host starts afresh. The plug-in has to be registered again before a new document can
      // carry its data.
      zhost::testing::resetHost();
      ASSERT_TRUE(zhost::testing::registerLinkedPlugIn(PluginID(0xA7A00)));
      newDocument();
      const UIDRef spread(db, InterfacePtr<ISpreadList>(doc, PMIID(ISpreadList::kDefaultIID))->GetNthSpreadUID(0));
      const UIDRef object = target(kind);
      UIDList items(db);
      if (std::string(c.what) != "empty item list") items.Append(object.GetUID());
      // Comes before the command is created, so that an interface taken from the command's class
      // is already missing in the new command.
      c.prepare(kind, items, spread);

      InterfacePtr<ICommand> cmd(CmdUtils::CreateCommand(kind.command));
      // In the last case the command has no data interface, and set would follow a null pointer.
      if (InterfacePtr<IPMUnknown> data(cmd, kind.data); data) kind.set(cmd, 1);
      cmd->SetItemList(items);
      // Document data with a target lacking it gives kSuccess although the case says kFailure; the
      // other eight combinations use the result of the case.
      ErrorCode expected = kind.onDocument && std::string(c.what) == "a target without the data" ? kSuccess
                                                                                                  : c.pageItemResult;
      EXPECT_EQ(CmdUtils::ProcessCommand(cmd), expected);
      EXPECT_EQ(ErrorUtils::PMGetGlobalErrorCode(), expected);
      // The global error code outlives the command, so the expected failure is cleared before
      // anything else runs.
      ErrorUtils::PMSetGlobalErrorCode(kSuccess);
      if (c.alert) {
        ASSERT_FALSE(zhost::testing::alerts().empty());
        // rfind from position 0 gives 0 just when the alert begins with the expected words; text
        // after them is allowed.
        EXPECT_EQ(zhost::testing::alerts().back().text.rfind(c.alert, 0), 0u);
      }
      if (InterfacePtr<IPMUnknown> held(object, kind.data); held) {
        EXPECT_EQ(kind.held(object), kind.text(0));
      }
      EXPECT_FALSE(db->IsModified());
    }
  }
}

TEST_F(inZOLTPersistDataTest, SaveAndReopenKeepTheRecords) {
  for (const RecordKind& kind : kinds()) ASSERT_EQ(store(kind, target(kind), 3), kSuccess);
  InterfacePtr<IinZOLTPageItemData> itemData(item);
  // This flag is set directly on the interface and not by a command, yet it has to reach the file
  // with the rest of the record.
  itemData->setHeightToContentFlag(true);
  EXPECT_TRUE(itemData->getPageItemData().FH);
  // Lets go of the page item before reopen() closes its database.
  itemData = {};
  // Throws away what the stores logged, so the next takeLog() returns the lines of the save alone.
  takeLog();
  const std::filesystem::path first = saved("first.zdoc");
  EXPECT_EQ(takeLog(), "entered\ndata is " + dtpZOLTStringUtils::toUTF8(kinds()[0].text(3)) + ", reading: 0\ndone\n");

  reopen(first);
  dtpZOLTPageItemDataHolder fitted = itemRecord(3);
  fitted.FH = true;
  for (const RecordKind& kind : kinds()) {
    SCOPED_TRACE(kind.name);
    const bool itemData = kind.data == PMIID(IinZOLTPageItemData::kDefaultIID);
    EXPECT_EQ(kind.held(target(kind)), itemData ? fitted.toString() : kind.text(3));
  }
  EXPECT_TRUE(InterfacePtr<IinZOLTPageItemData>(target(kinds()[1]))->getHeightToContentFlag());
  EXPECT_FALSE(db->IsModified());
  // Saving the reopened document must give the same bytes, which shows that reading lost and
  // reordered nothing.
  EXPECT_EQ(readFile(saved("second.zdoc")), readFile(first));
}

// Puts each text in place of version 1 in a copy of one saved file. A text read whole is rewritten
// in the writer's own order and marks the document changed; one read in part leaves it unmarked,
// and the next save writes the stored text back as it was.
TEST_F(inZOLTPersistDataTest, StoredTextIsReplacedOnlyWhenReadWhole) {
  for (const RecordKind& kind : kinds()) ASSERT_EQ(store(kind, target(kind), 1), kSuccess);
  const std::string original = readFile(saved("original.zdoc"));
  for (const RecordKind& kind : kinds()) {
    std::vector<std::pair<std::wstring, std::wstring>> stored = kind.unreadable;
    stored.emplace_back(kind.reordered, L"");
    for (const auto& [text, keptPart] : stored) {
      SCOPED_TRACE(std::string(kind.name) + ": " + dtpZOLTStringUtils::toUTF8(text.substr(0, 40)));
      const bool whole = text == kind.reordered;
      ASSERT_NO_FATAL_FAILURE(reopenWithStored(original, fileToken(kind.text(1)), text));

      // The record is read before the modified mark is checked, so the mark covers the reading as
      // well.
      const std::wstring read = kind.held(target(kind));
      EXPECT_EQ(db->IsModified(), whole);
      if (!keptPart.empty()) {
        EXPECT_NE(read.find(keptPart), std::wstring::npos);
      }
      const std::string again = readFile(saved("again.zdoc"));
      EXPECT_EQ(again.find(fileToken(text)) != std::string::npos, !whole);
      if (whole) {
        EXPECT_NE(again.find(fileToken(read)), std::string::npos);
      }

      if (whole) continue;
      // Undo of a new record brings the unread text back unchanged.
      ASSERT_EQ(store(kind, target(kind), 2), kSuccess);
      EXPECT_NE(readFile(saved("again.zdoc")).find(fileToken(kind.text(2))), std::string::npos);
      ASSERT_TRUE(zhost::CommandProcessor::undo());
      EXPECT_NE(readFile(saved("again.zdoc")).find(fileToken(text)), std::string::npos);
    }
  }
}

// Stored text that is no element, empty text included, is read as the reader
// gives it: the object is marked changed and its next save writes the record.
TEST_F(inZOLTPersistDataTest, StoredTextThatIsNoElementIsReadAndStoredAnew) {
  for (const RecordKind& kind : kinds()) ASSERT_EQ(store(kind, target(kind), 1), kSuccess);
  const std::string original = readFile(saved("original.zdoc"));
  for (const RecordKind& kind : kinds()) {
    // Three texts for each kind: empty, plain words, and an element cut off before its end.
    for (const std::wstring& text : {std::wstring(), std::wstring(L"not an element"), kind.notElement}) {
      SCOPED_TRACE(std::string(kind.name) + ": " + dtpZOLTStringUtils::toUTF8(text));
      ASSERT_NO_FATAL_FAILURE(reopenWithStored(original, fileToken(kind.text(1)), text));

      const std::wstring read = kind.held(target(kind));
      EXPECT_TRUE(db->IsModified());
      EXPECT_NE(read, text);
      // "lost" is the attribute value in the cut-off element, so finding it would mean that a
      // broken element had been read in part.
      EXPECT_EQ(read.find(L"lost"), std::wstring::npos);
      const std::string again = readFile(saved("again.zdoc"));
      EXPECT_NE(again.find(fileToken(read)), std::string::npos);
      // An empty token may also stand elsewhere in the file, so its absence proves nothing and is
      // not checked.
      if (!text.empty()) {
        EXPECT_EQ(again.find(fileToken(text)), std::string::npos);
      }
    }
  }
}

TEST_F(inZOLTPersistDataTest, EveryKindOfItemAndEveryPageKeepsItsRecords) {
  const RecordKind& itemData = kinds()[1];
  const RecordKind& place = kinds()[2];
  InterfacePtr<IHierarchy> frame(item, PMIID(IHierarchy::kDefaultIID));
  const UIDRef layer(db, frame->GetParentUID());
  frame = {};
  UIDList members(db);
  members.Append(zhost::Documents::createPageItem(layer, PMRect(20, 20, 30, 30)).GetUID());
  members.Append(zhost::Documents::createPageItem(layer, PMRect(40, 20, 50, 30)).GetUID());
  struct Target {
    const char* what;
    UIDRef object;
    bool pageItem;  // pages carry only their plan mark
  } targets[] = {
      {"group", zhost::PageItems::group(members), true},
      {"button", zhost::PageItems::button(layer, PMRect(60, 20, 70, 30), "https://example.com"), true},
      {"multi-state object", zhost::PageItems::multiStateObject(layer, {{"one", {PMRect(80, 20, 90, 30)}}}), true},
      {"page", UIDRef(db, InterfacePtr<IPageList>(doc, PMIID(IPageList::kDefaultIID))->GetNthPageUID(0)), false},
  };
  for (const Target& t : targets) {
    SCOPED_TRACE(t.what);
    ASSERT_EQ(store(place, t.object, 4), kSuccess);
    if (t.pageItem) {
      ASSERT_EQ(store(itemData, t.object, 4), kSuccess);
    }
  }
  // The argument is evaluated first, so the file is written before reopen() closes the database it
  // comes from.
  reopen(saved("kinds.zdoc"));
  for (const Target& t : targets) {
    SCOPED_TRACE(t.what);
    // The references in targets name the closed database; their UIDs are looked up in the reopened
    // one.
    const UIDRef object(db, t.object.GetUID());
    EXPECT_EQ(place.held(object), place.text(4));
    if (t.pageItem) {
      EXPECT_EQ(itemData.held(object), itemData.text(4));
    }
  }
  EXPECT_FALSE(db->IsModified());
}

namespace {
// A stand-in for the UI plug-in's drag data: a boss of another plug-in that
// carries the place request.
ZHOST_CLASS(0xEE7A2, "kPlaceDataCarrierBoss", {{PMIID(IinZOLTPlaceData::kDefaultIID), ImplementationID(0xA7A05)}});
}  // namespace

TEST_F(inZOLTPersistDataTest, APlaceRequestIsFilledAndReadInPlace) {
  ASSERT_TRUE(zhost::testing::registerLinkedPlugIn(PluginID(0xEE700)));
  InterfacePtr<IinZOLTPlaceData> drag(CreateObject2<IinZOLTPlaceData>(ClassID(0xEE7A2)));
  InterfacePtr<IinZOLTPlaceData> other(CreateObject2<IinZOLTPlaceData>(ClassID(0xEE7A2)));
  ASSERT_TRUE(drag && other);
  EXPECT_EQ(drag->getPlaceData().getPlaceEntryCount(), 0u);
  // getPlaceData() hands out a reference, so the entry is added to the object's own record and no
  // setter is called.
  drag->getPlaceData().addObjectPlace(dtpZOLTObjectRef(L"P1", L"Product"));

  // The next reader of the same object sees the change; another object has its own record.
  InterfacePtr<IinZOLTPlaceData> reader(drag, PMIID(IinZOLTPlaceData::kDefaultIID));
  ASSERT_TRUE(reader);
  // Comparing addresses proves that both pointers reach one record; equal contents could also come
  // from a copy.
  EXPECT_EQ(&reader->getPlaceData(), &drag->getPlaceData());
  ASSERT_EQ(reader->getPlaceData().getPlaceEntryCount(), 1u);
  EXPECT_EQ(reader->getPlaceData().getPlaceEntries()[0].objectRef.objectID, L"P1");
  EXPECT_EQ(other->getPlaceData().getPlaceEntryCount(), 0u);
}
