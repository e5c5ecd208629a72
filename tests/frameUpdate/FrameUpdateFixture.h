#pragma once
// A destination document with two captions whose tags were filled from the
// stand-in server: the border shears P-SHEARS with name and price, then the
// rake P-RAKE with its name; and a second server whose catalogue changed since.

#include <string>

#include "../support/PlaceFixture.h"
#include "../support/StoryText.h"
#include "ChangedCatalogue.h"
#include "dtpFrameUpdateDataManipulator.h"
#include "dtpUpdateOptions.h"

class FrameUpdateFixture : public PlaceFixture {
 protected:
  void SetUp() override {
    PlaceFixture::SetUp();
    caption = zhost::Text::createTextFrame(destination->spreadLayer(), onPage(36, 36, 300, 100), {});
    zhost::Text::insert(zhost::Text::story(caption), 0,
                        "Name: " + tag("P-SHEARS", "ProductName") + " Price: " + tag("P-SHEARS", "Price"));
    rake = zhost::Text::createTextFrame(destination->spreadLayer(), onPage(36, 120, 300, 200), {});
    zhost::Text::insert(zhost::Text::story(rake), 0, "Also: " + tag("P-RAKE", "ProductName"));
    dtpUpdateOptions options;
    options.allAttr = true;
    options.displayUpdateCount = false;
    ASSERT_TRUE(destDoc->update(options));
    ASSERT_EQ(shownStoryText(caption), "Name: |Border shears| Price: |34.50|");
    ASSERT_EQ(shownStoryText(rake), "Also: |Rake|");
    captionID = dtpPageItemIDData(caption).toString();
    rakeID = dtpPageItemIDData(rake).toString();
  }

  static std::string tag(const std::string& product, const std::string& attribute) {
    return "<ZOLTREF A=\"" + attribute + "\" C=\"EN\" O=\"" + product + "\" OT=\"Product\" W=\"Main\" />";
  }

  // Logs on to a server whose product file differs from the sample one.
  void serverChanges(const std::string& from, const std::string& to) {
    changed.start(root / "changed-data", {{"objects/products.xml", from, to}});
  }

  std::wstring check(const std::wstring& request = L"<checkDBUpdate/>") {
    return dtpFrameUpdateDataManipulator::getInstance().perform(destDoc.get(), request);
  }

  UIDRef caption, rake;
  std::wstring captionID, rakeID;
  ChangedCatalogue changed;
};
