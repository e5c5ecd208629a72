#pragma once
// The host rows, columns and cells of a table handled as a page item. The
// table item owns its table helper and deletes it through this interface.

class dtpPageItemTableHelper {
 public:
  virtual ~dtpPageItemTableHelper() = default;
};
