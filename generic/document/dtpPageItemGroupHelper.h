#pragma once
// The host side of a generic group page item; the group logic lies in the group item.

class dtpPageItemIDData;

class dtpPageItemGroupHelper {
 public:
  virtual ~dtpPageItemGroupHelper() = default;
  virtual void setPageItemIDData(const dtpPageItemIDData& id) = 0;
  // Owned by the caller; none when the host keeps no group object of its own.
  virtual void* getGroupObject() const = 0;
  virtual void setGroupFlag(bool flag) = 0;
  virtual bool getGroupFlag() const = 0;
};
