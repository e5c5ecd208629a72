#pragma once
// A host table handled as an item of its own; its page-item helper answers
// for the text frame that holds the table.

#include "dtpPageItem.h"

class dtpPageItemTableHelper;

class dtpPageItemTable : public dtpPageItem {
 public:
  // Takes over both helpers, either of which may be null.
  dtpPageItemTable(dtpPageItemHelper* helper, dtpPageItemTableHelper* tableHelper);
  ~dtpPageItemTable() override;

  dtpPageItemTableHelper* getPageItemTableHelper() const { return tableHelper; }

  std::string getTypeName() const override;
  void dump(dtpDumpDocumentHandler& dumper) override;

 protected:
  dtpPageItemTableHelper* tableHelper = nullptr;
};
