#pragma once
// Carries a drag's place request under the flavour ZOLT; the record itself is
// the logic plug-in's IinZOLTPlaceData on the same boss.

#include "ui/DragDrop.h"

constexpr PMFlavor kZOLTFlavor = FourCharFlavor('Z', 'O', 'L', 'T');
// The handler's boss and the layout flavour helper's boss.
constexpr uint32 kinZOLTTreeDDDataExHandlerBoss = 0xA7BFC;
constexpr uint32 kinZOLTTreeDDLayoutFlavHlprBoss = 0xA7BFD;

class inZOLTTreeDDDataExHandler : public CDataExchangeHandlerFor {
 public:
  using CDataExchangeHandlerFor::CDataExchangeHandlerFor;
  PMFlavor GetFlavor() const override { return kZOLTFlavor; }
};
