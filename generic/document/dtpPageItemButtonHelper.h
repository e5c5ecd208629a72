#pragma once
// The host side of a generic button: its URL behaviour, its show-state
// behaviour and its creation from an area item.

#include <string>

class dtpPageItem;
class dtpPageItemIDData;
class dtpZOLTPlaceDataHolder;

class dtpPageItemButtonHelper {
 public:
  virtual ~dtpPageItemButtonHelper() = default;
  virtual void setPageItemIDData(const dtpPageItemIDData& id) = 0;
  virtual std::wstring getButtonURLText() const = 0;
  // True when the URL changed.
  virtual bool setButtonURLText(const std::wstring& url) = 0;
  // Mode 1: the state whose detail frame shows the button's object; mode 0: the overview state.
  virtual void setShowState(int mode, dtpPageItem* multiState) = 0;
  virtual void markPlaced(const dtpZOLTPlaceDataHolder& record) = 0;
  virtual dtpPageItemIDData create(dtpPageItem* area) = 0;
};
