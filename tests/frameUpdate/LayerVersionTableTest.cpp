// Building the layer/version table from a document's layers and the server's
// version paths, through an implementation that answers from tables.

#include <gtest/gtest.h>

#include <map>
#include <set>
#include <string>
#include <vector>

#include "dtpLayerVersionInit.h"
#include "dtpLayerVersionTable.h"

namespace {
dtpObjectDetail objectNamed(const std::wstring& id, const std::wstring& type, const std::wstring& name = L"") {
  dtpObjectDetail detail;
  detail.objectRef = dtpZOLTObjectRef(id, type);
  detail.name = name;
  return detail;
}

// A layer entry as if read from the document. The defaults EN and Main equal what
// getVersionDetail() answers, so a row applies only when a test passes another context. ownContext
// ends up as the row's context override.
dtpLayerVersion mounted(const std::wstring& version, const wchar_t* context = L"EN", bool ownContext = false) {
  dtpLayerVersion entry;
  entry.versionID = version;
  entry.versionContextID = dtpContextID(context);
  entry.workspaceID = dtpWorkspaceID(L"Main");
  entry.contextGiven = ownContext;
  return entry;
}

// Supplies the four answers that buildLayerVersionTable() asks for from plain members, which a
// test fills before building. A version missing from owners has no path, and pathQueries records
// how often each one was asked for.
class TableSource : public dtpLayerVersionInit {
 public:
  bool canUpdateLayer(const std::wstring& layerName) override { return !locked.count(layerName); }
  dtpLayerVersionMap getLayerMap() override { return layers; }
  std::vector<std::vector<dtpObjectDetail>> getPathsToObject(const dtpContextID&,
                                                             const dtpZOLTObjectRef& object) override {
    // Counted before the lookup, so that a query for a version without an owner shows up as well.
    ++pathQueries[object.objectID];
    auto owner = owners.find(object.objectID);
    if (owner == owners.end()) return {};
    // A single path from the outermost object inwards: group, publication, then the version
    // itself. The publication's name is its ID plus " name", as in "PUB name".
    return {{objectNamed(L"PG", L"PublicationGroup"), objectNamed(owner->second, L"Publication", owner->second + L" name"),
             objectNamed(object.objectID, object.objectTypeID)}};
  }
  dtpVersionDetail getVersionDetail(const std::wstring& versionID) override {
    dtpVersionDetail detail;
    detail.versionObjectID = versionID;
    detail.contextID = dtpContextID(L"EN");
    detail.workspaceID = dtpWorkspaceID(L"Main");
    return detail;
  }

  dtpLayerVersionMap layers;
  std::set<std::wstring> locked;
  std::map<std::wstring, std::wstring> owners;  // version -> publication
  std::map<std::wstring, int> pathQueries;
};

// One table row as plain values. The defaulted comparison lets a whole table be checked with a
// single EXPECT_EQ.
struct Row {
  std::wstring name;
  std::wstring version;
  std::wstring context;
  bool locked;
  bool contextOverride;
  bool applies;
  bool operator==(const Row&) const = default;
};
// Found by GoogleTest through the argument's namespace, so a failed comparison prints readable
// fields instead of raw bytes. The text is narrowed character by character, which is enough for
// the ASCII names used here.
void PrintTo(const Row& r, std::ostream* os) {
  *os << std::string(r.name.begin(), r.name.end()) << " " << std::string(r.version.begin(), r.version.end()) << " "
      << std::string(r.context.begin(), r.context.end()) << " locked=" << r.locked << " override=" << r.contextOverride
      << " applies=" << r.applies;
}
// Reads the shared table instance, so it shows whatever the last buildLayerVersionTable() or
// direct change left there.
std::vector<Row> rows() {
  const dtpLayerVersionTable& table = dtpLayerVersionTable::getInstance();
  std::vector<Row> found;
  for (std::size_t i = 0; i < table.getNumLayers(); ++i)
    found.push_back({table.getLayerName(i), table.getVersionID(i), table.getContextID(i).getID(), table.isLocked(i),
                     table.hasContextOverride(i), table.isApplied(i)});
  return found;
}
}  // namespace

TEST(LayerVersionTableTest, LayersOfOnePublicationNameItAndShareTheirVersionQueries) {
  TableSource source;
  // V1 sits on two layers to show that its path is asked for once. V9 has no owner: its row gets
  // an empty version and does not apply, but it does not keep the other layers from naming their
  // publication.
  source.layers = {{L"Products", mounted(L"V1", L"EN", true)}, {L"Extra", mounted(L"V1", L"DE")},
                   {L"Locked", mounted(L"V2")}, {L"Unknown", mounted(L"V9")}};
  source.locked = {L"Locked"};
  source.owners = {{L"V1", L"PUB"}, {L"V2", L"PUB"}};
  EXPECT_EQ(source.buildLayerVersionTable().objectRef, dtpZOLTObjectRef(L"PUB", L"Publication"));
  EXPECT_EQ(dtpLayerVersionTable::getInstance().getPublicationName(), L"PUB name");
  // In layer-name order; a mounted context other than the version's applies,
  // a locked layer never does, a version without a path has no detail.
  const std::vector<Row> expected = {{L"Extra", L"V1", L"DE", false, false, true},
                                     {L"Locked", L"V2", L"EN", true, false, false},
                                     {L"Products", L"V1", L"EN", false, true, false},
                                     {L"Unknown", L"", L"EN", false, false, false}};
  EXPECT_EQ(rows(), expected);
  // The miss for V9 is queried once, too.
  EXPECT_EQ(source.pathQueries, (std::map<std::wstring, int>{{L"V1", 1}, {L"V2", 1}, {L"V9", 1}}));
}

TEST(LayerVersionTableTest, VersionsOfDifferentOwnersOrNoneGiveNoPublication) {
  struct Case {
    const char* what;
    std::map<std::wstring, std::wstring> owners;
    dtpLayerVersionMap layers;
    std::size_t rows;
  };
  // A missing publication does not cost any rows: two owners still give two rows, and a version
  // without a path gives one. The row counts fall from 2 to 1 to 0, which also shows that each
  // build starts the shared table anew.
  const Case cases[] = {
      {"two owners", {{L"V1", L"PUB"}, {L"V2", L"OTHER"}}, {{L"A", mounted(L"V1")}, {L"B", mounted(L"V2")}}, 2},
      {"no path", {}, {{L"A", mounted(L"V1")}}, 1},
      {"no versioned layer", {{L"V1", L"PUB"}}, {}, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TableSource source;
    source.owners = c.owners;
    source.layers = c.layers;
    EXPECT_TRUE(source.buildLayerVersionTable().objectRef.isEmpty());
    EXPECT_EQ(dtpLayerVersionTable::getInstance().getPublicationName(), L"");
    EXPECT_EQ(dtpLayerVersionTable::getInstance().getNumLayers(), c.rows);
  }
}

TEST(LayerVersionTableTest, ARowAppliesWhenItsVersionWouldChangeTheLayer) {
  dtpLayerVersionTable& table = dtpLayerVersionTable::getInstance();
  // The table is a single instance, and earlier tests leave their rows in it.
  table.clear();
  const std::size_t row = table.addLayer();
  // A new row counts as locked until it is declared updatable, so a row that was only half filled
  // can never apply.
  EXPECT_TRUE(table.isLocked(row));
  table.setUpdatable(row, true);
  table.setCurrentContext(row, dtpContextID(L"EN"));
  table.setCurrentWorkspace(row, dtpWorkspaceID(L"Main"));
  table.setVersionContext(row, dtpContextID(L"EN"));
  table.setVersionWorkspace(row, dtpWorkspaceID(L"Main"));
  // Context and workspace are now equal on both sides. From here on each check alters one thing,
  // so the result can be put down to that alone.
  table.setCurrentDetail(row, objectNamed(L"V1", L"Version"));
  EXPECT_FALSE(table.isApplied(row)) << "no version to apply";
  table.setVersionDetail(row, objectNamed(L"V1", L"Version"));
  EXPECT_FALSE(table.isApplied(row)) << "the same version";
  table.setVersionWorkspace(row, dtpWorkspaceID(L"Draft"));
  EXPECT_TRUE(table.isApplied(row)) << "another workspace";
  // Back to the current workspace, so that the next check rests on V1 against V2 only.
  table.setVersionWorkspace(row, dtpWorkspaceID(L"Main"));
  table.setVersionDetail(row, objectNamed(L"V2", L"Version"));
  EXPECT_TRUE(table.isApplied(row)) << "another version";
  // The differing version V2 is still set, hence the lock outweighs a pending change.
  table.setUpdatable(row, false);
  EXPECT_FALSE(table.isApplied(row)) << "locked";
  table.clear();
  EXPECT_EQ(table.getNumLayers(), 0u);
}
