#pragma once
// The host story and frame operations of a generic text page item. The text
// item owns its text helper and deletes it through this interface.

class dtpPageItemTextHelper {
 public:
  virtual ~dtpPageItemTextHelper() = default;
};
