#pragma once
// Whole pagination runs against the stand-in server: a publication template
// of two-column pages handed out for VER-STD, the parts kept as files in the
// document folder, and what the saved parts hold.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <tuple>
#include <vector>

#include "../documentCache/DocumentCacheFixture.h"
#include "../support/PageItemDocument.h"
#include "dtpAutoPlaceHandler2.h"
#include "dtpDocument.h"
#include "dtpPageItem.h"
#include "dtpPageItemHelper.h"
#include "dtpPageItemIterator.h"
#include "dtpZOLTLogicEvent.h"
#include "dtpZOLTPlaceDataHolder.h"
#include "indtpZOLTLogicEvent.h"
#include "indtpZOLTUtils.h"
#include "inZOLTDocumentHelper.h"
#include "inZOLTPageFactory.h"
#include "ScriptRunner.h"

class PaginateTest : public DocumentCacheTest {
 protected:
  void SetUp() override {
    DocumentCacheTest::SetUp();
    if (HasFatalFailure()) return;
    startRunLog();
  }
  void TearDown() override {
    dtpZOLTLogicEvent::resetForTesting();
    indtpZOLTLogicEvent::resetForTesting();
    zhost::testing::resetScripting();
    DocumentCacheTest::TearDown();
  }

  // The engine's categories; writeback keeps the parts as files, off the server.
  void startRunLog() {
    std::string text = "<dtpLogOptions>\n<dtpLogFile targetName=\"main\" file=\"" +
                       (processFolder() / "logs" / "main.log").string() +
                       "\" maxsize=\"50M\" skipHeader=\"1\" />\n";
    for (const char* category : {"dtpAutopage", "columnBalancing"})
      text += std::string("<dtpLogRule category=\"") + category + "\" level=\"debug\" target=\"main\" />\n";
    text += "<dtpDynamicConfig name=\"dtpAutopage:writeback\" value=\"1\" />\n";
    text += "</dtpLogOptions>\n";
    std::filesystem::create_directories(processFolder() / "logs");
    writeFile(optionsFile(), text);
    dtpLog::getInstance().loadOptions(true);
    dtpLog::getInstance().initialise();
  }

  // Gives the page two columns 12 points apart, as the products' template has.
  static void twoColumns(dtpDocumentHelper& helper, int32_t pageIndex) {
    dtpPagePlaceData page;
    EXPECT_TRUE(helper.getColumnData(page, pageIndex, false, {}));
    if (page.columns.empty()) {
      ADD_FAILURE() << "no columns on page " << pageIndex;
      return;
    }
    const dtpPagePlaceData::Column whole = page.columns.front();
    dtpPagePlaceData::Column left = whole, right = whole;
    left.right = whole.left + (whole.right - whole.left - 12) / 2;
    right.left = left.right + 12;
    page.columns = {left, right};
    EXPECT_TRUE(helper.setColumns(pageIndex, page));
  }
  // A publication template of one such page.
  std::string publicationTemplateBytes() {
    const std::filesystem::path path = root / "scratch" / "Paginate.indd";
    std::filesystem::create_directories(path.parent_path());
    PageItemDocument pub("Paginate");
    inZOLTDocumentHelper helper(pub.doc);
    twoColumns(helper, 0);
    EXPECT_EQ(zhost::Documents::save(pub.db(), path.string()), kSuccess);
    zhost::Documents::close(pub.db());
    std::string bytes = readFile(path);
    std::filesystem::remove(path);
    return bytes;
  }
  // The answers that lead the next engine from VER-STD to that template.
  void answerPublicationTemplate() {
    if (templateBytes.empty()) templateBytes = publicationTemplateBytes();
    server->answerPublicationTemplate(base64Encode(templateBytes.data(), templateBytes.size()), "Paginate.indd");
  }

  // One run of the request, in place on the document when one is given; its reply.
  std::wstring run(const std::wstring& request, dtpDocument* inPlace = nullptr) {
    answerPublicationTemplate();
    dtpAutoPlaceHandler2 engine{dtpAutoPlaceHandler2::Params(request), inPlace != nullptr, inPlace, 0};
    // An answer the cache made unnecessary must not answer a later call.
    server->resetFailures();
    return engine.perform();
  }

  // A page item of a saved part, by the product it shows.
  struct Placed {
    std::size_t part = 0;
    int32_t page = 0;
    double left = 0, top = 0;
    std::set<int64_t> nths;
    int frames = 0;
    int overset = 0;
  };
  // The parts in the document folder whose names end in the section's name,
  // ordered by their first page number.
  static std::vector<std::filesystem::path> savedParts(const std::string& sectionName) {
    std::vector<std::pair<int, std::filesystem::path>> found;
    const std::filesystem::path folder(indtpZOLTUtils::getDocumentFolder());
    std::error_code ignored;
    for (const auto& entry : std::filesystem::directory_iterator(folder, ignored)) {
      std::string name = entry.path().filename().string();
      if (name.size() > 5 && name.compare(name.size() - 5, 5, ".indd") == 0) name.resize(name.size() - 5);
      const std::string suffix = "-" + sectionName;
      if (name.size() > suffix.size() && name.compare(name.size() - suffix.size(), suffix.size(), suffix) == 0)
        found.emplace_back(std::atoi(name.c_str()), entry.path());
    }
    std::sort(found.begin(), found.end());
    std::vector<std::filesystem::path> parts;
    for (auto& [number, path] : found) parts.push_back(path);
    return parts;
  }
  // Every autopage product of the parts with its first frame's place, in part,
  // page and top-left order.
  static std::map<std::wstring, Placed> placedInParts(const std::vector<std::filesystem::path>& parts,
                                                     int32_t* pages = nullptr) {
    std::map<std::wstring, Placed> placed;
    if (pages) *pages = 0;
    for (std::size_t part = 0; part < parts.size(); ++part) {
      std::unique_ptr<dtpDocument> doc(inZOLTPageFactory::openDocument(parts[part].wstring(), true));
      if (!doc || !doc->getDocumentHelper()) {
        ADD_FAILURE() << "cannot open " << parts[part];
        continue;
      }
      if (pages) *pages += doc->getDocumentHelper()->getNumPages();
      const dtpPageItemIteratorFilter all(true, true, true, false, false, false, true, false, false, false);
      {
      auto iterator = inZOLTPageFactory::createPageItemIterator(all, doc.get());
      while (iterator && iterator->next()) {
        std::unique_ptr<dtpPageItem> item(iterator->getCurrentItem());
        if (!item || !item->getPageItemHelper()) continue;
        const dtpZOLTPlaceDataHolder place = item->getPlaceDataHolder();
        const std::wstring object = place.AMO.objectID.empty() ? place.O.objectID : place.AMO.objectID;
        if (object.rfind(L"AP-", 0) != 0) continue;
        double l = 0, t = 0, r = 0, b = 0;
        item->getBounds(l, t, r, b, false, false);
        const int32_t page = item->getPageItemHelper()->getPageIndex();
        Placed& p = placed[object];
        if (p.frames == 0 || std::make_tuple(part, page, l, t) < std::make_tuple(p.part, p.page, p.left, p.top)) {
          p.part = part, p.page = page, p.left = l, p.top = t;
        }
        p.nths.insert(place.NS);
        ++p.frames;
        if (item->getTextHelper() && item->getOversetState() == 1) ++p.overset;
      }
      }
      doc->close(false);
    }
    return placed;
  }

  // The value of an attribute of the reply's root or first mount element.
  static std::wstring replyValue(const std::wstring& reply, const std::wstring& name) {
    const std::wstring key = L" " + name + L"=\"";
    const std::size_t at = reply.find(key);
    if (at == std::wstring::npos) return {};
    const std::size_t start = at + key.size();
    return reply.substr(start, reply.find(L'"', start) - start);
  }

  std::string templateBytes;
};
