// The sample section of a hundred products paginated against the stand-in
// server with its last page's columns balanced: run after run, each going on
// where the reply of the one before says, the parts kept as files, the
// pagination events answered by a script; a run in place whose mount fails
// half-way, undone by its caller; and what runs ask the server about their
// template, with and without a process name.

#include <fstream>

#include "LogicEventObserver.h"
#include "PaginateFixture.h"
#include "dtpProcessFolderChange.h"
#include "dtpZOLTCommandSequence.h"

using ::testing::Each;
using ::testing::HasSubstr;

namespace {

// Keeps what event scripts report through the value "seen".
class SeenByScripts : public dtpZOLTLogicEvent::ValueHandler {
 public:
  std::pair<bool, std::wstring> getValue(const std::wstring&) override { return {false, L""}; }
  int32_t setValue(const std::wstring& name, const std::wstring& value) override {
    if (name != L"seen") return 0;
    seen.push_back(dtpZOLTStringUtils::toUTF8(value));
    return 1;
  }
  std::vector<std::string> seen;
};

// Reports the mounts with the section they are told, and the ends of runs
// and balancing; the first product starts 40 points lower.
const char* const kHandlerScript =
    "var ev = app.zoltLogicEvent;\n"
    "var name = ev.getValue('event');\n"
    "if (name == 'beforeMount') {\n"
    "  ev.setValue('seen', name + '|' + ev.getValue('objectID') + '|' + ev.getValue('parentSectionObjectID'));\n"
    "  if (ev.getValue('objectID') == 'AP-001') ev.setValue('mountY', String(Number(ev.getValue('mountY')) + 40));\n"
    "} else if (name == 'afterAutopage' || name == 'afterColumnBalancing') {\n"
    "  ev.setValue('seen', name);\n"
    "}\n";

std::wstring productID(int n) {
  wchar_t id[8];
  std::swprintf(id, 8, L"AP-%03d", n);
  return id;
}

}  // namespace

class PaginateSectionTest : public PaginateTest {
 protected:
  // Runs the section from the first page, then again from where each reply
  // says, until every item is mounted; the number of runs.
  int paginateSection() {
    std::wstring firstPage = L"1", mountNth;
    for (int runs = 1; runs <= 50; ++runs) {
      std::wstring request = L"<autopage2 V=\"VER-STD\" firstPage=\"" + firstPage +
                             L"\"><mount sectionID=\"SEC-AUTOPAGE\" balanceAfterPlace=\"1\"";
      if (!mountNth.empty()) request += L" mountNth=\"" + mountNth + L"\"";
      request += L"/></autopage2>";
      const std::wstring reply = run(request);
      const std::wstring next = replyValue(reply, L"mountNth");
      if (next == L"100") return runs;
      if (next.empty() || next == mountNth) {
        ADD_FAILURE() << "the run mounted nothing: " << dtpZOLTStringUtils::toUTF8(reply);
        return runs;
      }
      firstPage = replyValue(reply, L"firstPage");
      mountNth = next;
    }
    ADD_FAILURE() << "the section did not come to its end";
    return 0;
  }
};

TEST_F(PaginateSectionTest, EveryProductOnceInOrderWithTheLastPageBalancedAndTheEventsAnsweredByAScript) {
  std::filesystem::create_directories(processFolder() / "scripts");
  std::ofstream(processFolder() / "scripts" / "defaultHandler.jsx") << kHandlerScript;
  dtpProcessFolderChange::announce();
  SeenByScripts scripts;
  dtpZOLTLogicEvent::getInstance().addValueHandler(&scripts);
  server->clearRequests();
  const int runs = paginateSection();
  dtpZOLTLogicEvent::getInstance().removeValueHandler(&scripts);
  EXPECT_GT(runs, 1) << "a part ends after the section's two pages";

  int32_t pages = 0;
  const std::map<std::wstring, Placed> placed = placedInParts(savedParts("Autopage section"), &pages);
  ASSERT_EQ(placed.size(), 100u) << logText();
  std::vector<std::pair<const Placed*, std::wstring>> order;
  for (const auto& [id, p] : placed) {
    order.emplace_back(&p, id);
    EXPECT_EQ(p.nths.size(), 1u) << dtpZOLTStringUtils::toUTF8(id) << " placed once";
    EXPECT_EQ(p.frames, 2) << dtpZOLTStringUtils::toUTF8(id) << ": its picture and its text";
    EXPECT_EQ(p.overset, 0) << dtpZOLTStringUtils::toUTF8(id);
  }
  // Reading order: part, page, column, top.
  std::sort(order.begin(), order.end(), [](const auto& a, const auto& b) {
    return std::make_tuple(a.first->part, a.first->page, a.first->left, a.first->top) <
           std::make_tuple(b.first->part, b.first->page, b.first->left, b.first->top);
  });
  for (std::size_t i = 0; i < order.size(); ++i) EXPECT_EQ(order[i].second, productID(int(i + 1))) << i;
  // Every page's products stand in its two columns, also where a product moved
  // on to a page added beside its own.
  std::map<std::pair<std::size_t, int32_t>, std::set<double>> lefts;
  for (const auto& [p, id] : order) lefts[{p->part, p->page}].insert(p->left);
  for (const auto& [page, at] : lefts)
    EXPECT_LE(at.size(), 2u) << "part " << page.first << ", page " << page.second << ": " << testing::PrintToString(at);

  // The script moved the first product 40 points below the top its column
  // has on the page: where the second column's first product stands.
  const Placed& first = *order.front().first;
  const Placed* secondColumn = nullptr;
  for (const auto& [p, id] : order)
    if (!secondColumn && p->part == 0 && p->page == 0 && p->left > first.left) secondColumn = p;
  ASSERT_NE(secondColumn, nullptr);
  EXPECT_NEAR(first.top - secondColumn->top, 40, 0.001);

  // The last page's products are shared out over its two columns.
  const Placed& last = *order.back().first;
  std::map<double, int> perColumn;
  for (const auto& [p, id] : order)
    if (p->part == last.part && p->page == last.page) ++perColumn[p->left];
  int fullest = 0, total = 0;
  for (const auto& [left, n] : perColumn) fullest = std::max(fullest, n), total += n;
  EXPECT_LE(fullest, (total + 1) / 2) << "products on the last page: " << total;

  // beforeMount for every product in section order, told its section; a
  // product whose part had ended is mounted again in the next run. Balancing
  // the last page takes its products off and mounts them again from its top
  // one, which may come before the product mounted last.
  std::string lastPageTop;
  for (const auto& [p, id] : order)
    if (lastPageTop.empty() && p->part == last.part && p->page == last.page)
      lastPageTop = "beforeMount|" + dtpZOLTStringUtils::toUTF8(id) + "|SEC-AUTOPAGE";
  std::vector<std::string> mounts;
  for (const std::string& s : scripts.seen)
    if (s.rfind("beforeMount|", 0) == 0) mounts.push_back(s);
  std::vector<std::string> firstSeen;
  for (std::size_t i = 0; i < mounts.size(); ++i) {
    EXPECT_THAT(mounts[i], testing::EndsWith("|SEC-AUTOPAGE"));
    if (firstSeen.empty() || mounts[i] > firstSeen.back()) firstSeen.push_back(mounts[i]);
    else if (mounts[i] != firstSeen.back()) {
      EXPECT_EQ(mounts[i], lastPageTop) << "mounted out of order at " << i;
    }
  }
  ASSERT_EQ(firstSeen.size(), 100u);
  EXPECT_EQ(firstSeen.front(), "beforeMount|AP-001|SEC-AUTOPAGE");
  EXPECT_EQ(firstSeen.back(), "beforeMount|AP-100|SEC-AUTOPAGE");
  EXPECT_EQ(std::count(scripts.seen.begin(), scripts.seen.end(), "afterColumnBalancing"), 1);
  ASSERT_FALSE(scripts.seen.empty());
  EXPECT_EQ(scripts.seen.back(), "afterAutopage") << "every run ends with it";

  // Object lists asked: each mount its product's detail and value batch, and
  // at both of its template's opens whether the cached copy is current (runs
  // without a process name reuse nothing unasked); each run its publication's
  // master document and its section, and the section again where balancing
  // restarts it.
  std::size_t objectLists = 0;
  for (const ZoltTestServer::Request& request : server->requestsTo("/IntegrationAPI/ObjectRetrievalWS"))
    if (request.body.find("getObjectList") != std::string::npos) ++objectLists;
  EXPECT_EQ(objectLists, 4 * mounts.size() + 2 * std::size_t(runs) + 1);
}

TEST_F(PaginateSectionTest, AFaultInTheMiddleOfAMountIsUndoneWithTheCallersSequence) {
  PageItemDocument host("in-place");
  std::unique_ptr<dtpDocument> document = std::make_unique<dtpDocument>(new inZOLTDocumentHelper(host.doc));
  twoColumns(*document->getDocumentHelper(), 0);
  auto frames = [&] {
    int n = 0;
    const dtpPageItemIteratorFilter all(true, true, true, false, false, false, true, false, false, false);
    auto iterator = inZOLTPageFactory::createPageItemIterator(all, document.get());
    while (iterator && iterator->next()) ++n;
    return n;
  };
  // The server goes away once the third product's template is copied, before
  // its values come.
  int mounts = 0;
  LogicEventObserver fault([&](dtpZOLTLogicEvent& event) {
    if (event.getType() == dtpZOLTLogicEvent::kAfterCopyTemplateToDestination && ++mounts == 3)
      server->failWithFault("/IntegrationAPI/ObjectRetrievalWS", "SOAP-ENV:Server", "catalogue offline", 50);
  });
  std::unique_ptr<dtpZOLTCommandSequence> sequence = inZOLTPageFactory::createCommandSequence("paginate", true);
  run(L"<autopage2 V=\"VER-STD\"><mount sectionID=\"SEC-AUTOPAGE\" untilNth=\"5\" specifyPlacePosition=\"1\" "
      L"startNodeXCoord=\"-270\" startNodeYCoord=\"-360\"/></autopage2>",
      document.get());
  server->resetFailures();
  EXPECT_EQ(mounts, 3) << "the run goes on no further";
  EXPECT_GE(frames(), 3) << "two products and the copied template were there";
  sequence.reset();  // not ended: aborted
  EXPECT_EQ(frames(), 0);
  EXPECT_EQ(document->getDocumentHelper()->getNumPages(), 1);
}

TEST_F(PaginateSectionTest, OnlyANamedRunReusesItsTemplateUnaskedAndAnIdleTemplateGoesAtTheCacheSize) {
  struct Case {
    const char* name;
    const wchar_t* processAttribute;
    std::int32_t cacheSize;
    bool asksAtEveryOpen;  // each open asks the server whether its copy is current
    bool downloadedOnce;   // else once per product
  };
  const Case cases[] = {
      // A run without a process name suppresses nothing.
      {"without a process name", L"", 10, true, true},
      {"named", L" processInternalID=\"P-1\"", 10, false, true},
      // The named run's template, idle between products, is not kept at size 0.
      {"named, cache size 0", L" processInternalID=\"P-2\"", 0, false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    setPreference(&dtpZOLTAppDataHolder::CS, c.cacheSize);
    dtpCachedDoc::releaseAll();
    answerPublicationTemplate();
    server->clearRequests();
    const std::wstring reply = run(std::wstring(L"<autopage2 V=\"VER-STD\" firstPage=\"1\"") + c.processAttribute +
                                   L"><mount sectionID=\"SEC-AUTOPAGE\"/></autopage2>");
    const int mounted = std::stoi(L"0" + replyValue(reply, L"mountNth"));
    ASSERT_GT(mounted, 2) << dtpZOLTStringUtils::toUTF8(reply);

    // Per product: what the server was asked about it, by kind.
    struct Asked {
      int detail = 0, mountSettings = 0, values = 0;
    };
    std::map<std::string, Asked> perProduct;
    int templateOpens = 0, templateDownloads = 0;
    for (const ZoltTestServer::Request& request : server->requestsTo("/IntegrationAPI/ObjectRetrievalWS")) {
      const std::string& body = request.body;
      const std::size_t at = body.find("<objectID>AP-");
      const std::string product = at == std::string::npos ? std::string() : body.substr(at + 10, 6);
      if (body.find("<objectID>TPL-AUTOPAGE</objectID>") != std::string::npos) {
        if (body.find("getPathsToObject") != std::string::npos)
          ++templateDownloads;  // a downloaded template learns where it stands
        else
          ++templateOpens;
      } else if (product.empty()) {
        continue;
      } else if (body.find("getMountSettings") != std::string::npos) {
        ++perProduct[product].mountSettings;
      } else if (body.find("<attribSelectors") != std::string::npos) {
        ++perProduct[product].values;
      } else {
        ++perProduct[product].detail;
      }
    }
    if (c.asksAtEveryOpen) {
      EXPECT_GE(templateOpens, mounted);
    } else {
      // The mount settings hand out the template; the run's own opens reuse it.
      EXPECT_EQ(templateOpens, 0);
    }
    if (c.downloadedOnce) {
      EXPECT_EQ(templateDownloads, 1);
    } else {
      EXPECT_GE(templateDownloads, mounted);
    }
    EXPECT_GE(perProduct.size(), std::size_t(mounted));
    for (const auto& [product, asked] : perProduct) {
      SCOPED_TRACE(product);
      EXPECT_EQ(asked.detail, 1);
      EXPECT_EQ(asked.values, 1);
      // A second time only when the product moved on to another column or page.
      EXPECT_GE(asked.mountSettings, 1);
      EXPECT_LE(asked.mountSettings, 2);
    }
  }
}
