#pragma once
// Frames of template sections on a stand-in host document, with the
// stand-in server logged on for the sections' objects.

#include <array>
#include <memory>
#include <string>

#include "../dbInterface/dtpLogonTestFixture.h"
#include "../support/PageItemDocument.h"
#include "dtpPageItem.h"
#include "dtpZOLTPageItemDataHolder.h"
#include "inZOLTPageItemHelper.h"

using Box = std::array<double, 4>;

class SectionFixture : public dtpLogonTestFixture {
 protected:
  void SetUp() override {
    dtpLogonTestFixture::SetUp();
    startServiceLog("info");
    ASSERT_TRUE(logon());
    doc = std::make_unique<PageItemDocument>("sections");
  }
  void TearDown() override {
    doc.reset();
    dtpLogonTestFixture::TearDown();
  }

  static const inline dtpContextID kContext{L"EN"};
  static const inline dtpWorkspaceID kWorkspace{L"Main"};
  // Its "Versions" references are VER-STD and VER-DE.
  static dtpZOLTObjectRef publication() { return dtpZOLTObjectRef(L"PUB-SPRING", L"Publication"); }
  static dtpZOLTObjectRef version(const std::wstring& id) { return dtpZOLTObjectRef(id, L"Version"); }

  // Link data of a section frame showing the object.
  static dtpZOLTPageItemDataHolder sectionData(int64_t sid, const dtpZOLTObjectRef& parent,
                                               const dtpZOLTObjectRef& object = {}) {
    dtpZOLTPageItemDataHolder data;
    data.C = kContext;
    data.W = kWorkspace;
    // Copies come from the host page factory as asset frames, which need an
    // attribute to keep their object.
    data.A = dtpAttribID(L"Image");
    data.A.setSourceRefID(L"Versions", L"");
    data.SID = sid;
    data.PO = parent;
    data.O = object;
    return data;
  }

  UIDRef frame(const Box& b, int32 layer = 0) const { return doc->frame(PMRect(b[0], b[1], b[2], b[3]), 0, layer); }
  // A base page item, so that no kind adds work of its own.
  static std::unique_ptr<dtpPageItem> item(const UIDRef& ref) {
    return std::make_unique<dtpPageItem>(new inZOLTPageItemHelper(ref));
  }
  static void link(const UIDRef& ref, const dtpZOLTPageItemDataHolder& data) {
    dtpPageItem(new inZOLTPageItemHelper(ref)).setZOLTPageItemData(data);
  }
  static dtpZOLTPageItemDataHolder linkOf(const UIDRef& ref) {
    return dtpPageItem(new inZOLTPageItemHelper(ref)).getZOLTPageItemData();
  }
  static Box boxOf(const dtpPageItem& item) {
    Box b{};
    item.getBounds(b[0], b[1], b[2], b[3], false, false);
    return b;
  }

  std::unique_ptr<PageItemDocument> doc;
};
