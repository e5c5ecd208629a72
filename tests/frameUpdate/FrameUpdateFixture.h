#pragma once
// A destination document with two captions whose tags were filled from the
// stand-in server: the border shears P-SHEARS with name and price, then the
// rake P-RAKE with its name; and a second server whose catalogue changed since.

#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <sstream>
#include <string>

#include "../support/PlaceFixture.h"
#include "../support/StoryText.h"
#include "dtpUpdateOptions.h"
#include "dtpDBInterface.h"
#include "dtpFrameUpdateDataManipulator.h"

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
  void TearDown() override {
    PlaceFixture::TearDown();
    changed.reset();
  }

  static std::string tag(const std::string& product, const std::string& attribute) {
    return "<ZOLTREF A=\"" + attribute + "\" C=\"EN\" O=\"" + product + "\" OT=\"Product\" W=\"Main\" />";
  }

  // Logs on to a server whose catalogue is the sample one with the product
  // file rewritten by edit.
  void serverChanges(const std::function<void(std::string&)>& edit) {
    const std::filesystem::path data = root / "changed-data";
    std::filesystem::remove_all(data);
    std::filesystem::copy(std::filesystem::path(ZOLT_SOURCE_DIR) / "server" / "data", data,
                          std::filesystem::copy_options::recursive);
    const std::filesystem::path products = data / "objects" / "products.xml";
    std::stringstream text;
    text << std::ifstream(products).rdbuf();
    std::string content = text.str();
    edit(content);
    std::ofstream(products, std::ios::trunc) << content;
    changed = std::make_unique<ZoltTestServer>(data.string());
    ASSERT_TRUE(changed->start()) << changed->startError();
    ASSERT_TRUE(dtpDBInterface::getInstance().authenticate(dtpZOLTStringUtils::fromUTF8(changed->baseUrl()), L"admin",
                                                           "admin", L"", 0, L"", ""));
  }
  static void replace(std::string& text, const std::string& from, const std::string& to) {
    const std::size_t at = text.find(from);
    ASSERT_NE(at, std::string::npos) << from;
    text.replace(at, from.size(), to);
  }

  std::wstring check(const std::wstring& request = L"<checkDBUpdate/>") {
    return dtpFrameUpdateDataManipulator::getInstance().perform(destDoc.get(), request);
  }

  UIDRef caption, rake;
  std::wstring captionID, rakeID;
  std::unique_ptr<ZoltTestServer> changed;
};
