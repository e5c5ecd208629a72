#pragma once
// A text frame, or the text of a table cell, as a page item. Each pass over
// its story records in the state word what the pass changes in the story's
// references and what kind of pass it is.

#include <cstdint>
#include <string>

#include "dtpContextID.h"
#include "dtpPageItem.h"
#include "dtpWorkspaceID.h"
#include "dtpZOLTObjectRef.h"

class dtpUpdateOptions;

class dtpPageItemText : public dtpPageItem {
 public:
  dtpPageItemText();
  // Takes over both helpers, either of which may be null; the options are
  // the caller's and only read while a pass runs.
  dtpPageItemText(dtpPageItemHelper* helper, dtpPageItemTextHelper* textHelper, const dtpUpdateOptions* options);
  ~dtpPageItemText() override;

  dtpPageItemTextHelper* getTextHelper() const override;
  std::string getTypeName() const override;

 protected:
  uint32_t fState = 0;
  dtpContextID fContext;
  dtpWorkspaceID fWorkspace;
  dtpZOLTObjectRef fNewObject;
  std::wstring fVersion;
  const dtpUpdateOptions* fUpdateOptions = nullptr;
  // Where the next placing pass resumes in the story.
  int64_t fProcessToIndex = 0;
  bool fPassFlag = false;
  bool fInAdjust = false;
  dtpPageItemTextHelper* textHelper = nullptr;
};
