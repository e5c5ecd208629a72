#pragma once
// The document cache over real host documents: saved document files made by
// the host, a logged-on connection to the stand-in server, the cache's log
// categories at debug level, and an emptied cache after each test.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "../dbInterface/dtpLogonTestFixture.h"
#include "CmdUtils.h"
#include "IDocument.h"
#include "IinZOLTLogicDocPersistData.h"
#include "InterfacePtr.h"
#include "dtpCachedDoc.h"
#include "dtpCachedDocHelper.h"
#include "dtpDocumentHelper.h"
#include "dtpProcessFolder.h"
#include "dtpZOLTAppDataHolder.h"
#include "dtpZOLTDocDataHolder.h"
#include "dtpZOLTStringUtils.h"
#include "inZOLTAssetUtils.h"
#include "inZOLTCachedDocHelper.h"
#include "inZOLTDocumentHelper.h"

class DocumentCacheTest : public dtpLogonTestFixture {
 protected:
  void SetUp() override {
    dtpLogonTestFixture::SetUp();
    startLog({{"dtpCachedDoc", "debug"}, {"CachedDocument", "debug"}, {"dumpDocInfo", "debug"}});
    templates = root / "templates";
    std::filesystem::create_directories(templates);
    std::filesystem::create_directories(formerHome / "Documents");
    dtpZOLTAppDataHolder preferences = indtpZOLTUtils::getZOLTAppDataHolder();
    preferences.MSR = 0;
    preferences.CS = 10;
    preferences.SD = dtpZOLTAppDataHolder::USE_LOCAL;
    preferences.TP = templates.wstring();
    indtpZOLTUtils::setZOLTAppDataHolder(preferences);
    inZOLTAssetUtils::resetForTesting();
    ASSERT_TRUE(logon());
    server->clearRequests();
    zhost::testing::clearAlerts();
  }
  void TearDown() override {
    // The host drops its documents next; the entries must not outlive them.
    dtpCachedDoc::shutdown();
    dtpLogonTestFixture::TearDown();
  }

  static void setPreference(std::int32_t dtpZOLTAppDataHolder::*field, std::int32_t value) {
    dtpZOLTAppDataHolder preferences = indtpZOLTUtils::getZOLTAppDataHolder();
    preferences.*field = value;
    indtpZOLTUtils::setZOLTAppDataHolder(preferences);
  }

  static dtpZOLTDocDataHolder linkData(const std::wstring& objectID, const std::wstring& version,
                                       std::int32_t saveKind = 0) {
    dtpZOLTDocDataHolder data;
    if (!objectID.empty()) data.O = dtpZOLTObjectRef(objectID, L"Asset");
    data.V = version;
    data.DL = saveKind;
    return data;
  }

  // A closed document file at the path; the document's name is the file's.
  static std::wstring saveDocument(const std::filesystem::path& path,
                                   const dtpZOLTDocDataHolder& data = dtpZOLTDocDataHolder()) {
    UIDRef doc = zhost::Documents::newDocument(path.filename().string());
    InterfacePtr<IinZOLTLogicDocPersistData>(doc)->setDataHolder(data);
    EXPECT_EQ(zhost::Documents::save(doc.GetDataBase(), path.string()), kSuccess);
    zhost::Documents::close(doc.GetDataBase());
    return path.wstring();
  }
  // A document file entered into the cache as a template that keeps its file.
  static dtpCachedDocHelper* addTemplate(const std::filesystem::path& path, const dtpZOLTDocDataHolder& data = {},
                                         int mode = 0) {
    return dtpCachedDoc::addDocument(mode, saveDocument(path, data), false, false);
  }
  // The bytes of such a file, as the server sends a document.
  std::string documentBytes(const std::string& name, const dtpZOLTDocDataHolder& data = dtpZOLTDocDataHolder()) {
    std::filesystem::path scratch = root / "scratch";
    std::filesystem::create_directories(scratch);
    std::string bytes = readFile(saveDocument(scratch / name, data));
    std::filesystem::remove(scratch / name);
    return bytes;
  }

  // The open documents of that name.
  static int openDocuments(const std::string& name) {
    int count = 0;
    for (IDataBase* db : zhost::Documents::all()) {
      InterfacePtr<IDocument> doc(db, db->GetRootUID(), PMIID(IDocument::kDefaultIID));
      if (doc && zhost::Documents::isOpen(db) && doc->GetName().GetPlatformString() == name) ++count;
    }
    return count;
  }
  static IDataBase* databaseOf(const dtpCachedDocHelper* helper) {
    auto* host = dynamic_cast<const inZOLTCachedDocHelper*>(helper);
    return host ? host->getDocumentRef().GetDataBase() : nullptr;
  }
  static dtpZOLTDocDataHolder linkDataOf(const dtpDocument& document) {
    return document.getDocumentHelper() ? document.getDocumentHelper()->getZOLTDocData() : dtpZOLTDocDataHolder();
  }

  // The folder of downloaded documents and its file names.
  static std::filesystem::path cacheFolder() { return getProcessSubFolder(kTmpFolder); }
  static std::vector<std::string> cachedFiles() {
    std::vector<std::string> names;
    std::error_code ignored;
    for (const auto& entry : std::filesystem::directory_iterator(cacheFolder(), ignored))
      if (entry.is_regular_file()) names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
  }

  // The cache's lines logged since the last call.
  std::string takeLog() {
    std::string all = logText();
    std::string fresh = all.substr(std::min(logSeen, all.size()));
    logSeen = all.size();
    return fresh;
  }
  // The entries that a dump lists, "name refCount" each, most recently used first.
  std::vector<std::string> entries() {
    takeLog();
    dtpCachedDoc::dumpDocInfo(L"check");
    std::vector<std::string> found;
    std::istringstream lines(takeLog());
    const std::string prefix = "check Document Cache contains \"";
    for (std::string line; std::getline(lines, line);) {
      std::size_t at = line.find(prefix);
      if (at == std::string::npos) continue;
      std::string rest = line.substr(at + prefix.size());
      std::size_t quote = rest.find("\" refCount: ");
      found.push_back(rest.substr(0, quote) + " " + rest.substr(quote + 12));
    }
    return found;
  }

  std::filesystem::path templates;

 private:
  std::size_t logSeen = 0;
};

// One handle per call, released when it goes out of scope.
inline std::unique_ptr<dtpCachedDoc> handle(dtpCachedDocHelper* entryHelper) {
  return entryHelper ? std::make_unique<dtpCachedDoc>(entryHelper) : nullptr;
}
