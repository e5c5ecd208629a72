// The document cache's entries: eviction at the cache size, suppression
// scopes, documents the user closed, the recursive lock, shut-down, reloaded
// preferences and start-up.

#include <atomic>
#include <chrono>
#include <thread>

#include "DocumentCacheFixture.h"
#include "dtpCachedDocSuppress.h"
#include "dtpObjectDetailRequest.h"
#include "indtpZOLTUtils.h"

using ::testing::HasSubstr;
using Entries = std::vector<std::string>;

// The temporary handle around each new entry dies at the end of its statement, which releases the
// entry and lets the cache tidy itself. With size 2 the list after C is C, B, A, so A at the far
// end goes and its document closes with it.
TEST_F(DocumentCacheTest, EvictsTheLeastRecentlyUsedIdleEntriesAboveTheSize) {
  setPreference(&dtpZOLTAppDataHolder::CS, 2);
  handle(addTemplate(templates / "A"));
  handle(addTemplate(templates / "B"));
  handle(addTemplate(templates / "C"));
  EXPECT_EQ(entries(), (Entries{"C 0", "B 0"}));
  EXPECT_EQ(openDocuments("A"), 0);

  // A hit moves its entry to the front.
  handle(dtpCachedDoc::findByName(L"B"));
  // After the hit on B the order is B, C, and D makes it D, B, C, so C is evicted. Had the hit
  // left the order alone, B would have been last and gone instead.
  handle(addTemplate(templates / "D"));
  EXPECT_EQ(entries(), (Entries{"D 0", "B 0"}));
  EXPECT_EQ(openDocuments("C"), 0);

  // Entries in use or kept stay, even when the newest one must go instead.
  auto inUse = handle(dtpCachedDoc::findByName(L"B"));
  {
    // The entry is marked as kept while its handle is still out. When the block ends E has no
    // references but stays; B is held by inUse, so D is the one that goes to bring three entries
    // down to two.
    auto kept = handle(addTemplate(templates / "E"));
    dtpCachedDoc::keepOpen(*kept);
  }
  EXPECT_EQ(entries(), (Entries{"E 0", "B 1"}));
  // F is the newest entry, yet E is kept and B has a reference, so F is the one candidate left
  // when its own handle releases it.
  handle(addTemplate(templates / "F"));
  EXPECT_EQ(entries(), (Entries{"E 0", "B 1"}));
  EXPECT_EQ(openDocuments("F"), 0);
  EXPECT_EQ(openDocuments("D"), 0);

  // Size 0: every idle, unkept entry goes at the next tidy.
  setPreference(&dtpZOLTAppDataHolder::CS, 0);
  // Changing the preference evicts nothing by itself here; this release drops B to 0 and runs the
  // tidy that applies the new size. E survives even at size 0 because it was marked as kept.
  inUse.reset();
  EXPECT_EQ(entries(), (Entries{"E 0"}));
  EXPECT_EQ(openDocuments("B"), 0);
  EXPECT_EQ(openDocuments("E"), 1);
  // Evicted documents keep their files unless they were downloaded.
  EXPECT_TRUE(std::filesystem::exists(templates / "B"));
}

// An entry comes out of addDocument with one reference, which the caller must release. The first
// release takes Local to 0 and the second to -1. The cache size is still 10, so the tidy lists the
// entry with its negative count but leaves it in the cache.
TEST_F(DocumentCacheTest, OverReleasedEntriesAreReportedAndReleasingNoEntryStillTidies) {
  dtpCachedDocHelper* local = addTemplate(templates / "Local");
  dtpCachedDoc::release(local);
  takeLog();
  dtpCachedDoc::release(local);
  std::string log = takeLog();
  EXPECT_THAT(log, HasSubstr("release Document Cache contains \"Local\" refCount: -1"));
  EXPECT_THAT(log, HasSubstr("tidyCache Document Cache contains \"Local\" refCount: -1"));

  setPreference(&dtpZOLTAppDataHolder::CS, 0);
  // A null helper changes no count but still runs the tidy. With size 0 that evicts Local although
  // its count is -1, so an over-released entry does not get stuck in the cache.
  dtpCachedDoc::release(nullptr);
  EXPECT_EQ(entries(), Entries{});
  EXPECT_EQ(openDocuments("Local"), 0);
}

// The lookup by request finds nothing outside a suppression scope. Inside one it needs an entry
// that the scope owns, that has a version in its link data and that was made for the same mode.
TEST_F(DocumentCacheTest, ASuppressionScopeFindsOnlyTheVersionedEntriesItOwns) {
  auto request = [](const wchar_t* id) {
    return dtpObjectDetailRequest(dtpWorkspaceID(L"Main"), dtpContextID(L"EN"), dtpZOLTObjectRef(id, L"Asset"),
                                  dtpContextID(L"EN"), L"", L"");
  };
  auto before = handle(addTemplate(templates / "Before", linkData(L"T-1", L"1")));
  EXPECT_EQ(dtpCachedDoc::getCachedDocHelper(request(L"T-1"), 0), nullptr);

  {
    // The scope is declared before the handles of its block, so it is destroyed after them: the
    // entries are released first and the suppression ends last.
    dtpCachedDocSuppress scope(L"run 1");
    EXPECT_THAT(takeLog(), HasSubstr("setSuppress Document Cache fCacheSize=10 fCache.size()=1"));
    auto inside = handle(addTemplate(templates / "Inside", linkData(L"T-2", L"1")));
    auto unversioned = handle(addTemplate(templates / "Unversioned", linkData(L"T-3", L"")));
    auto userMode = handle(addTemplate(templates / "User", linkData(L"T-4", L"1"), 1));
    struct Case {
      const wchar_t* id;
      int mode;
      dtpCachedDocHelper* expected;
      const char* entryWhileFound;
    };
    // Each miss differs from a hit in one respect: T-1 was opened before the scope, T-3 has no
    // version, T-2 and T-4 are asked for in the other mode, and T-9 was not cached at all. A hit
    // adds a reference, so "Inside 2" is the handle named inside plus the one the lookup returned.
    const Case cases[] = {{L"T-1", 0, nullptr, nullptr},  // made before the scope
                          {L"T-2", 0, inside->getCachedDocHelper(), "Inside 2"},
                          {L"T-2", 1, nullptr, nullptr},
                          {L"T-3", 0, nullptr, nullptr},
                          {L"T-4", 0, nullptr, nullptr},
                          {L"T-4", 1, userMode->getCachedDocHelper(), "User 2"},
                          {L"T-9", 0, nullptr, nullptr}};
    for (const Case& c : cases) {
      SCOPED_TRACE(testing::Message() << dtpZOLTStringUtils::toUTF8(c.id) << " mode " << c.mode);
      // The result goes into a handle that ends with the iteration. Without it the reference from
      // one row would stay and raise the counts that later rows see.
      auto found = handle(dtpCachedDoc::getCachedDocHelper(request(c.id), c.mode));
      EXPECT_EQ(found ? found->getCachedDocHelper() : nullptr, c.expected);
      if (c.entryWhileFound) {
        EXPECT_THAT(entries(), testing::Contains(c.entryWhileFound));
      }
    }

    // Taking an entry by its object gives it to the scope.
    dtpAssetDetail asset;
    asset.assetRef = dtpZOLTObjectRef(L"T-1", L"Asset");
    // The handle is dropped at once because the lookup itself moves the ownership. T-1, refused in
    // the first row of the table, is then found by the same request.
    handle(dtpCachedDoc::findByObject(asset, 0));
    auto taken = handle(dtpCachedDoc::getCachedDocHelper(request(L"T-1"), 0));
    EXPECT_EQ(taken ? taken->getCachedDocHelper() : nullptr, before->getCachedDocHelper());

    // A scoped document the user closed is dropped on the lookup.
    zhost::Documents::close(databaseOf(inside->getCachedDocHelper()));
    takeLog();
    EXPECT_EQ(dtpCachedDoc::getCachedDocHelper(request(L"T-2"), 0), nullptr);
    EXPECT_THAT(takeLog(), HasSubstr("Document gone away but was still in use"));
  }
  EXPECT_THAT(takeLog(), HasSubstr("removeSuppress Document Cache"));
  // The entry for T-1 is still held by the handle named before, so this miss comes from the end of
  // the scope and not from eviction.
  EXPECT_EQ(dtpCachedDoc::getCachedDocHelper(request(L"T-1"), 0), nullptr);
}

// Ownership by a scope does not protect an entry; a reference does. At size 0 Idle goes as soon as
// its temporary handle dies, while Held stays on the reference that the test keeps.
TEST_F(DocumentCacheTest, AScopesIdleDocumentsGoAtTheSizeAndAnyScopesEndLiftsTheSuppression) {
  auto request = [](const wchar_t* id) {
    return dtpObjectDetailRequest(dtpWorkspaceID(L"Main"), dtpContextID(L"EN"), dtpZOLTObjectRef(id, L"Asset"),
                                  dtpContextID(L"EN"), L"", L"");
  };
  setPreference(&dtpZOLTAppDataHolder::CS, 0);
  dtpCachedDocSuppress run(L"run");
  auto held = handle(addTemplate(templates / "Held", linkData(L"T-1", L"1")));
  handle(addTemplate(templates / "Idle", linkData(L"T-2", L"1")));
  // The run owns both, yet the idle one goes like any other.
  EXPECT_EQ(entries(), (Entries{"Held 1"}));
  EXPECT_EQ(openDocuments("Idle"), 0);
  EXPECT_EQ(dtpCachedDoc::getCachedDocHelper(request(L"T-2"), 0), nullptr);
  {
    // The block releases the second reference, so that the entry list further down shows "Held 1"
    // again and not "Held 2".
    auto found = handle(dtpCachedDoc::getCachedDocHelper(request(L"T-1"), 0));
    EXPECT_EQ(found ? found->getCachedDocHelper() : nullptr, held->getCachedDocHelper());
  }
  {
    dtpCachedDocSuppress inner(L"inner");
    // Held belongs to the outer scope, and while the inner one is in force the lookup compares
    // against the inner one. The miss therefore does not mean that the entry has gone.
    EXPECT_EQ(dtpCachedDoc::getCachedDocHelper(request(L"T-1"), 0), nullptr);
  }
  // The inner scope's end took the run's suppression with it.
  EXPECT_THAT(takeLog(), HasSubstr("removeSuppress Document Cache fCacheSize=0 fCache.size()=1"));
  EXPECT_EQ(dtpCachedDoc::getCachedDocHelper(request(L"T-1"), 0), nullptr);
  EXPECT_EQ(entries(), (Entries{"Held 1"}));

  // What opens now belongs to no scope: a later scope of the inner one's name
  // does not find it.
  auto after = handle(addTemplate(templates / "After", linkData(L"T-3", L"1")));
  dtpCachedDocSuppress again(L"inner");
  EXPECT_EQ(dtpCachedDoc::getCachedDocHelper(request(L"T-3"), 0), nullptr);
}

// The cache notices a document closed behind its back when the same name is asked for again. It
// then drops the old entry and opens the file anew, while handles on the old entry remain valid to
// hold and to release.
TEST_F(DocumentCacheTest, ADocumentTheUserClosedOpensAgainFromItsFile) {
  saveDocument(templates / "Page.indd");
  auto first = handle(dtpCachedDoc::openByName(0, templates.wstring(), L"Page.indd", false));
  ASSERT_TRUE(first);
  EXPECT_THAT(takeLog(), HasSubstr("Created for \"Page.indd\" mode: 0"));
  auto again = handle(dtpCachedDoc::openByName(0, templates.wstring(), L"Page.indd", false));
  EXPECT_EQ(again->getCachedDocHelper(), first->getCachedDocHelper());
  EXPECT_THAT(takeLog(), HasSubstr("Document Page.indd already open. Returning doc from cache."));
  EXPECT_EQ(entries(), (Entries{"Page.indd 2"}));

  zhost::Documents::close(databaseOf(first->getCachedDocHelper()));
  // Discards the lines of the first two opens, so that the message checked next must come from the
  // reopening.
  takeLog();
  auto reopened = handle(dtpCachedDoc::openByName(0, templates.wstring(), L"Page.indd", false));
  ASSERT_TRUE(reopened);
  EXPECT_THAT(takeLog(), HasSubstr("Document gone away but was still in use"));
  EXPECT_NE(reopened->getCachedDocHelper(), first->getCachedDocHelper());
  EXPECT_EQ(openDocuments("Page.indd"), 1);
  // A stale handle's helper stays allocated while the handle lives (read
  // here, a freed one is caught by the address checker whatever the allocator
  // reuses), so no new entry can take its address ...
  EXPECT_FALSE(first->getCachedDocHelper()->isOpen());
  EXPECT_FALSE(again->getCachedDocHelper()->isOpen());
  // ... and the stale handles release nothing of the new entry.
  first.reset();
  // The new entry starts with one reference. If the two stale handles were counted against it by
  // name, it would read -1 here instead of 1.
  again.reset();
  EXPECT_EQ(entries(), (Entries{"Page.indd 1"}));

  // A name that leaves the folder opens nothing.
  saveDocument(root / "outside.indd");
  // The file was saved just before, so it does exist at the path that the name leads to. The null
  // result thus comes from the refusal of the name and not from a missing file.
  EXPECT_EQ(dtpCachedDoc::openByName(0, templates.wstring(), L"../outside.indd", false), nullptr);
  EXPECT_EQ(openDocuments("outside.indd"), 0);
}

// Callers may hold the cache's lock over several operations, as openByName, keepOpen, the release
// and the dump do here on one thread. With a plain mutex the first of them would block on the lock
// that its own thread holds.
TEST_F(DocumentCacheTest, CacheOperationsNestUnderTheLockTheCallerHolds) {
  saveDocument(templates / "Nested.indd");
  std::unique_lock<std::recursive_mutex> held(dtpCachedDoc::getLock());
  {
    auto doc = handle(dtpCachedDoc::openByName(0, templates.wstring(), L"Nested.indd", false));
    ASSERT_TRUE(doc);
    dtpCachedDoc::keepOpen(*doc);
  }
  EXPECT_EQ(entries(), (Entries{"Nested.indd 0"}));

  // Another thread's cache operation waits for the lock.
  std::atomic<bool> done{false};
  std::thread other([&done] {
    dtpCachedDoc::findByName(L"none");
    done = true;
  });
  std::this_thread::sleep_for(std::chrono::milliseconds(100));
  // This must stay an EXPECT: an ASSERT would return from the test with the thread still joinable,
  // and destroying such a thread ends the program.
  EXPECT_FALSE(done);
  // The unlock has to come before the join. The other thread needs the lock to finish, so joining
  // while holding it would wait forever.
  held.unlock();
  other.join();
  EXPECT_TRUE(done);
}

// Both ways empty the cache, even of an entry in use, but treat downloads differently. Shut-down
// leaves the documents open and their files on disk; releaseAll closes them and deletes the files.
// The template Local stays open and keeps its file in both cases.
TEST_F(DocumentCacheTest, ShutDownKeepsDocumentsOpenAndReloadingClosesDownloads) {
  struct Case {
    const char* name;
    bool shuttingDown;
  };
  for (const Case c : {Case{"shut-down", true}, Case{"preferences reloaded", false}}) {
    SCOPED_TRACE(c.name);
    // The bytes carry a document named "Held" while the asset is called "Held.indd". The open
    // documents are counted by the first name.
    std::string bytes = documentBytes("Held");
    dtpAssetDetail held;
    held.name = L"Held.indd";
    held.assetRef = dtpZOLTObjectRef(L"D-1", L"Asset");
    held.content.assign(bytes.begin(), bytes.end());
    dtpAssetDetail idle = held;
    bytes = documentBytes("Idle");
    idle.name = L"Idle.indd";
    idle.assetRef = dtpZOLTObjectRef(L"D-2", L"Asset");
    idle.content.assign(bytes.begin(), bytes.end());
    saveDocument(templates / "Local");

    auto inUse = handle(dtpCachedDoc::openAsset(L"D-1", held, 0));
    ASSERT_TRUE(inUse);
    handle(dtpCachedDoc::openAsset(L"D-2", idle, 0));
    handle(dtpCachedDoc::openByName(0, templates.wstring(), L"Local", false));
    std::vector<std::string> files = cachedFiles();
    // The two downloads were written to the cache folder. Local was opened from its own path and
    // adds no file there.
    ASSERT_EQ(files.size(), 2u);

    if (c.shuttingDown)
      dtpCachedDoc::shutdown();
    else
      dtpCachedDoc::releaseAll();
    // Runs the commands that are still scheduled, so that the checks see their effect on documents
    // and files.
    CmdUtils::ProcessScheduledCmds();
    EXPECT_EQ(entries(), Entries{});
    EXPECT_EQ(openDocuments("Held"), c.shuttingDown ? 1 : 0);
    EXPECT_EQ(openDocuments("Idle"), c.shuttingDown ? 1 : 0);
    EXPECT_EQ(cachedFiles(), c.shuttingDown ? files : std::vector<std::string>{});
    EXPECT_EQ(openDocuments("Local"), 1);
    EXPECT_TRUE(std::filesystem::exists(templates / "Local"));
    takeLog();
    dtpCachedDoc::dumpDocInfo(L"after");
    if (c.shuttingDown) {
      EXPECT_THAT(takeLog(), HasSubstr("after Document Cache fCacheSize=0 fCache.size()=0"));
    }

    // A handle still out releases nothing and the cache starts afresh.
    inUse.reset();
    auto local = handle(dtpCachedDoc::openByName(0, templates.wstring(), L"Local", false));
    EXPECT_EQ(entries(), (Entries{"Local 1"}));
    // The emptied cache no longer knows the Local that is still open, so it opens the file a
    // second time: one document from before and one with the new entry.
    EXPECT_EQ(openDocuments("Local"), 2);
    local.reset();
    dtpCachedDoc::shutdown();
    // What a shut-down leaves open or on disk must go before the next case, which expects two
    // files and one open Local at the start of its own checks.
    for (IDataBase* db : zhost::Documents::all())
      if (zhost::Documents::isOpen(db)) zhost::Documents::close(db);
    for (const std::string& name : cachedFiles()) std::filesystem::remove(cacheFolder() / name);
  }
}

TEST_F(DocumentCacheTest, StartUpEmptiesTheFoldersOfDownloadsAndTemporaryFiles) {
  dtpAssetDetail download;
  download.name = L"Old.indd";
  std::string bytes = documentBytes("Old");
  download.content.assign(bytes.begin(), bytes.end());
  std::filesystem::path written = inZOLTAssetUtils::writeDocumentIncID(download, L"D-7");
  ASSERT_TRUE(std::filesystem::exists(written));
  // Compares the folders as places on disk, so two spellings of the same path still match.
  EXPECT_TRUE(std::filesystem::equivalent(written.parent_path(), cacheFolder()));
  std::filesystem::create_directories(cacheFolder() / "package");
  // The stream is a temporary and closes at the end of the statement, so the file is complete and
  // no longer open when the folders are cleaned. It lies in a subfolder to show that the cleaning
  // reaches below the top level.
  std::ofstream(cacheFolder() / "package" / "left.tmp") << "x";

  indtpZOLTUtils::cleanTemporaryFolders();
  EXPECT_FALSE(std::filesystem::exists(written));
  EXPECT_FALSE(std::filesystem::exists(cacheFolder() / "package" / "left.tmp"));
}
