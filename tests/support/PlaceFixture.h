#pragma once
// Placing into a real host document from the stand-in server: the server with
// its sample catalogue and a logged-on connection (through the document-cache
// fixture), a destination document of one page, and a place request for the
// catalogue's product P-SPADE in its standard version.

#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "../documentCache/DocumentCacheFixture.h"
#include "ILayout.h"
#include "PageItemDocument.h"
#include "dtpDocument.h"
#include "dtpPlaceData.h"
#include "inZOLTDocumentHelper.h"

class PlaceFixture : public DocumentCacheTest {
 protected:
  void SetUp() override {
    DocumentCacheTest::SetUp();
    destination = std::make_unique<PageItemDocument>("destination.indd");
    destDoc = std::make_unique<dtpDocument>(new inZOLTDocumentHelper(destination->doc));
    dtpPageInfo page;
    ASSERT_TRUE(destDoc->getDocumentHelper()->getPageInfo(page, 0));
    pageLeft = page.bounds.left;
    pageTop = page.bounds.top;
    placeData = productPlaceData(L"P-SPADE");
  }
  void TearDown() override {
    destDoc.reset();
    DocumentCacheTest::TearDown();
  }

  // The catalogue's standard version: English, main workspace.
  static dtpVersionDetail standardVersion() {
    dtpVersionDetail version;
    version.versionObjectID = L"VER-STD";
    version.contextID = dtpContextID(L"EN");
    version.workspaceID = dtpWorkspaceID(L"Main");
    return version;
  }
  // Pasteboard coordinates of a point or rectangle given from the top-left
  // corner of the destination's page (612 by 792 points, margins of 36).
  double px(double x) const { return pageLeft + x; }
  double py(double y) const { return pageTop + y; }
  PMRect onPage(double left, double top, double right, double bottom) const {
    return PMRect(px(left), py(top), px(right), py(bottom));
  }

  // One object entry for the product, placed at the top-left of the page's
  // margins.
  dtpPlaceData productPlaceData(const std::wstring& productID) const {
    dtpPlaceData data;
    data.setVersionDetail(standardVersion());
    data.setContextID(dtpContextID(L"EN"));
    data.setWorkspaceID(dtpWorkspaceID(L"Main"));
    data.addObjectPlace(dtpZOLTObjectRef(productID, L"Product"));
    data.setLayer(L"Layer 1");
    data.setMountPosition(px(36), py(36));
    return data;
  }

  // The products as entries of the module template "local.indd" (mount type 1),
  // placed one entry per call at the top-left of the page's margins, without a
  // version: the stand-in server fills values only for such requests.
  dtpPlaceData moduleEntriesPlaceData(const std::vector<std::wstring>& products) const {
    dtpPlaceData data;
    data.setContextID(dtpContextID(L"EN"));
    data.setWorkspaceID(dtpWorkspaceID(L"Main"));
    for (const std::wstring& product : products) data.addObjectPlace(dtpZOLTObjectRef(product, L"Product"));
    data.setLayer(L"Layer 1");
    data.setMountPosition(px(36), py(36));
    data.setMountType(1);
    data.setMountSource(L"local.indd");
    data.setEntryLimit(1);
    return data;
  }

  // A template document saved into the template folder under that name, so
  // that a request with mount type 1 and that mount source opens it; build
  // fills it before it is saved.
  std::wstring saveTemplate(const std::string& name, const std::function<void(PageItemDocument&)>& build,
                            const dtpZOLTDocDataHolder& data = dtpZOLTDocDataHolder()) {
    PageItemDocument doc(name.c_str());
    if (build) build(doc);
    InterfacePtr<IinZOLTLogicDocPersistData>(doc.doc)->setDataHolder(data);
    const std::filesystem::path path = templates / name;
    EXPECT_EQ(zhost::Documents::save(doc.db(), path.string()), kSuccess);
    zhost::Documents::close(doc.db());
    return path.wstring();
  }

  // The page's columns as left and right edges from its margin origin.
  void setColumns(int32 pageIndex, const std::vector<PMReal>& positions) const {
    InterfacePtr<IPageList> pages(destination->doc, PMIID(IPageList::kDefaultIID));
    InterfacePtr<ICommand> cmd(CmdUtils::CreateCommand(ClassID(kSetPageColumnsCmdBoss)));
    cmd->SetItemList(UIDList(destination->db(), pages->GetNthPageUID(pageIndex)));
    InterfacePtr<IPageColumnsCmdData>(cmd, PMIID(IPageColumnsCmdData::kDefaultIID))->Set(positions, false);
    ASSERT_EQ(CmdUtils::ProcessCommand(cmd), kSuccess);
  }
  // The columns of a destination page as the document reads them.
  dtpPagePlaceData pageColumns(int32 pageIndex) const {
    dtpPagePlaceData page;
    EXPECT_TRUE(destDoc->getDocumentHelper()->getColumnData(page, pageIndex, false, {}));
    return page;
  }
  int32 pageCount() const { return destDoc->getDocumentHelper()->getNumPages(); }

  std::unique_ptr<PageItemDocument> destination;
  double pageLeft = 0;
  double pageTop = 0;
  std::unique_ptr<dtpDocument> destDoc;
  dtpPlaceData placeData;
};
