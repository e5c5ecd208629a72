#pragma once
// A logged-on host with both plug-ins, the UI plug-in's resource files as
// built, a front document with a layout view and ZOLT document data, and the
// structure tree holding the catalogue's product P-SPADE with its values.
// Drags start from a tree-independent test source that fills the drag from
// paths of the structure tree.

#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "IAdornments.h"
#include "IDocument.h"
#include "IinZOLTLogicDocCmd.h"
#include "PageItemDocument.h"
#include "UiBridgeFixture.h"
#include "dtpIntPath.h"
#include "dtpZOLTAppDataHolder.h"
#include "dtpZOLTDocDataHolder.h"
#include "ui/DragDrop.h"

class UiDndTest : public UiBridgeFixture<ZoltTestServerSuite> {
 protected:
  void SetUp() override;
  void TearDown() override;

  // Drags the nodes from the test source and drops them at the view point.
  std::string drag(const std::vector<dtpIntPath>& paths, double x, double y, bool shift = false);
  // The path of P-SPADE's value of that attribute below the product (at {0}).
  dtpIntPath valuePath(const std::wstring& attribute);
  // The objects shown by the document's linked frames, as "ID/attribute".
  std::vector<std::wstring> linkedFrames();
  // The page items of the document (the fixture's by default) as the logic
  // plug-in describes them, one text each.
  std::vector<std::string> pageItemDumps(IinZOLTLogicDocCmd* documentCmd = nullptr);
  // The expressions of the assertions logged since the last call.
  std::vector<std::string> takeAssertions();
  static void setPreference(const std::function<void(dtpZOLTAppDataHolder&)>& change);
  InterfacePtr<IinZOLTLogicDocCmd> docCmd() const;

  std::filesystem::path templates;
  std::unique_ptr<PageItemDocument> doc;
  InterfacePtr<IPMUnknown> source;
};

// The test source reports no asset options while this is false.
extern bool gUiDndWithAssetOptions;
