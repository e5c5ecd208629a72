#pragma once
// The view that draws the icon of a server object type by the icon's name:
// GIF icons decoded by the icon utilities over a normal and a highlighted
// background, PNG icons through the host's PNG art; a name without data shows
// "MissingIcon.gif".

#include <cstdint>
#include <memory>
#include <string>

#include "indesign/uiCode/widgets/inZOLTWidget.h"
#include "ui/Colours.h"
#include "ui/ImagePreviews.h"

class inZOLTUIObjTypeIconCustomView : public DVControlView, public inZOLTUIIconView {
 public:
  using DVControlView::DVControlView;
  ~inZOLTUIObjTypeIconCustomView() override;
  bool IsOwnerDrawn() const override { return true; }
  // Called by the object icon widget after it set a new name; writes a PNG
  // icon to the process folder's tmp folder for the PNG art.
  void afterApplyToWidget() override;
  void Draw(IViewPort* viewPort, SysRgn updateRgn = nil) override;
  // True when the view's image is set up for the icon named iconName.
  bool getPreview(int32 width, int32 height, const RealAGMColor& normal, const RealAGMColor& highlight);
  // Highlighted when the state is 1; nothing is redrawn.
  void Hilite(int32 state) override { highlighted = state == 1; }

  const std::wstring& shownIconName() const { return iconName; }
  const PNGArt* pngArt() const { return art.get(); }

 private:
  std::wstring iconName;
  AGMImageRecord image;
  std::uint8_t* normalPixels = nullptr;
  std::uint8_t* highlightPixels = nullptr;
  bool highlighted = false;
  std::unique_ptr<PNGArt> art;
};
