// The plug-in's own task text widget: a static text that the host makes from
// the plug-in's boss definitions and whose background is the view colour.

#include "DiagPanelsFixture.h"
#include "ui/Colours.h"

TEST_F(DiagPanelsTest, TheTaskTextWidgetOfThePlugInFillsItsBoundsInTheViewColour) {
  InterfacePtr<IControlView> text(CreateObject2<IControlView>(ClassID(0xA7B9B)));
  ASSERT_TRUE(text) << "no boss of the plug-in makes the task text";
  text->SetFrame(PMRect(40, 10, 140, 30));
  zhost::ui::SnapshotPort port(200, 60);
  zhost::ui::drawView(port, text.get(), PMPoint(0, 0));
  ASSERT_EQ(port.fills().size(), 1u);
  EXPECT_EQ(port.fills()[0].rect, PMRect(40, 10, 140, 30));
  RealAGMColor view;
  InterfacePtr<IInterfaceColors>(GetExecutionContextSession(), PMIID(IInterfaceColors::kDefaultIID))
      ->GetRealRGBForUIColor(3, view);
  EXPECT_EQ(port.fills()[0].red, view.red);
  EXPECT_EQ(port.fills()[0].green, view.green);
  EXPECT_EQ(port.fills()[0].blue, view.blue);
}
