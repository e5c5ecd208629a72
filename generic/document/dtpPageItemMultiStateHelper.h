#pragma once
// The host side of a generic multi-state object: its detail state (the one
// holding a detail frame) and detail views copied in from another object.

class dtpPageItemIDData;

class dtpPageItemMultiStateHelper {
 public:
  virtual ~dtpPageItemMultiStateHelper() = default;
  virtual void setPageItemIDData(const dtpPageItemIDData& id) = 0;
  virtual bool hasDetailState() = 0;
  virtual void addDetailViewFrom(dtpPageItemMultiStateHelper* source) = 0;
};
