#pragma once
// A logged-on host with both plug-ins, the UI plug-in's resource files as
// built, a front document with a layout view and ZOLT document data, and the
// image search panel shown.

#include <memory>
#include <string>
#include <vector>

#include "IinZOLTImageSearchWidgetData.h"
#include "IAdornments.h"
#include "PageItemDocument.h"
#include "ui/Widgets.h"
#include "UiBridgeFixture.h"
#include "dtpZOLTAppDataHolder.h"
#include "inZOLTImageSearchIDs.h"
#include "ui/Driver.h"
#include "ui/Snapshot.h"

class UiSearchTest : public UiBridgeFixture<ZoltTestServerSuite> {
 protected:
  using Step = zhost::ui::Step;
  using Target = zhost::ui::Target;
  using Driver = zhost::ui::Driver;

  void SetUp() override;
  void TearDown() override;

  static IControlView* widget(uint32 id);
  static InterfacePtr<IinZOLTImageSearchWidgetData> data();
  static std::string text(uint32 id);
  // Types the text and presses the search button.
  static std::string search(const std::string& text);
  // Draws the panel (which lays the results out) and answers the texts drawn.
  std::vector<std::string> drawPanel(const std::string& name = "panel.png");
  // The names of the objects shown, in order.
  static std::vector<std::wstring> shownNames();
  // A click (or double click) on the result widget at a point of its own.
  static void clickResult(double x, double y, bool doubleClick);
  // The top-left corner of item i's picture in the last drawing.
  static PMPoint pictureCorner(int32 index);
  static void setPreference(const std::function<void(dtpZOLTAppDataHolder&)>& change);
  // The expressions of the assertions logged since the last call.
  std::vector<std::string> takeAssertions();
  static std::vector<std::string> alertTexts();
  // The attribute list's lines.
  static std::vector<std::string> attributeLines();

  std::unique_ptr<PageItemDocument> doc;
};
