// A frame's link data with the version context and workspace of its version
// as the stand-in server describes the version.

#include <memory>
#include <string>

#include "../dbInterface/dtpLogonTestFixture.h"
#include "../support/PageItemDocument.h"
#include "dtpPageItem.h"
#include "dtpZOLTPageItemDataHolder.h"
#include "inZOLTPageItemHelper.h"
#include "CountingHelper.h"

namespace {
}  // namespace

class dtpPageItemVersionTest : public dtpLogonTestFixture {
 protected:
  void SetUp() override {
    dtpLogonTestFixture::SetUp();
    startServiceLog("info");
    ASSERT_TRUE(logon());
    doc = std::make_unique<PageItemDocument>("versions");
    frame = doc->frame(PMRect(0, 0, 50, 50));
  }
  void TearDown() override {
    // The document goes first, before the base fixture takes down the session it was made in: the
    // reverse of SetUp.
    doc.reset();
    dtpLogonTestFixture::TearDown();
  }
  std::unique_ptr<PageItemDocument> doc;
  UIDRef frame;
};

TEST_F(dtpPageItemVersionTest, VersionedLinkDataTakesContextAndWorkspaceOfAKnownVersion) {
  struct Case {
    const char* name;
    std::wstring master;
    std::set<std::wstring> versions;
    std::wstring context, workspace;
    // Expected writes through the counting helper: 1 when the version supplied new values, 0 when
    // the old ones stay.
    int stored;
    bool serverFails = false;
  };
  const Case cases[] = {
      {"master version", L"VER-DE", {}, L"DE", L"Main", 1},
      {"the only applied version", L"", {L"VER-DE"}, L"DE", L"Main", 1},
      {"several applied versions and no master", L"", {L"VER-DE", L"VER-STD"}, L"old", L"old-ws", 0},
      {"a version the server cannot describe", L"VER-STD", {}, L"old", L"old-ws", 0, true},
      {"no version", L"", {}, L"old", L"old-ws", 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    dtpZOLTPageItemDataHolder data;
    data.MO = c.master;
    data.versions = c.versions;
    data.MC = dtpContextID(L"old");
    data.W = dtpWorkspaceID(L"old-ws");
    // All cases share the frame, so this overwrites what the case before left. It uses a helper of
    // its own, which keeps this write out of helper->stored.
    dtpPageItem(new inZOLTPageItemHelper(frame)).setZOLTPageItemData(data);

    if (c.serverFails) server->failWithStatus("/IntegrationAPI/VersionWS", 500);
    auto* helper = new CountingHelper(frame);
    dtpPageItem item(helper);
    dtpZOLTPageItemDataHolder versioned = item.getVersionedZOLTPageItemData();
    EXPECT_EQ(versioned.MC.getID(), c.context);
    EXPECT_EQ(versioned.W.getID(), c.workspace);
    EXPECT_EQ(helper->stored, c.stored);
    // Reading the frame again must give what was returned, whether it was changed and stored or
    // left as it was.
    EXPECT_TRUE(item.getZOLTPageItemData() == versioned);
  }
}
