#pragma once
// The structure view panel's observer: the chosen template document goes to
// the preferences at once, and the search button opens the type-ahead search
// and reveals what was chosen there. The tree's and the asset options'
// observers listen while the panel is shown.

#include "ui/Observer.h"

class IControlView;

class inZOLTUITreeViewPanelObserver : public CObserver {
 public:
  explicit inZOLTUITreeViewPanelObserver(IPMUnknown* boss) : CObserver(boss) {}
  void AutoAttach() override;
  void AutoDetach() override;
  void Update(const ClassID& theChange, ISubject* theSubject, const PMIID& protocol, void* changedBy) override;

  // Opens the search dialog for objects on the whole server, then reveals
  // the chosen path or the selected match.
  static void search();

 private:
  void attachTo(IControlView* widget, uint32 protocol);
  void detachFrom(IControlView*& widget, uint32 protocol);

  // Bound while the panel is shown; the panel holds them, and the host's
  // observer base detaches from whatever is left when the observer goes.
  IControlView* templateDropDown = nil;
  IControlView* searchButton = nil;
  IControlView* tree = nil;
  IControlView* assetOptions = nil;
};
