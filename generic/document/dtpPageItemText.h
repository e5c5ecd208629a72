#pragma once
// A text frame, or the text of a table cell, as a page item. Each pass over
// its story records in the state word what the pass changes in the story's
// references and what kind of pass it is.

#include <cstdint>
#include <string>

#include "dtpContextID.h"
#include "dtpDocumentHelper.h"
#include "dtpPageItem.h"
#include "dtpWorkspaceID.h"
#include "dtpZOLTObjectRef.h"

class dtpDocument;
class dtpPageItemTextNewHelper;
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

// A text frame still to be made: placed, given a layer and a document, then
// made once; afterwards it is an ordinary text item of the made frame.
class dtpPageItemTextNew : public dtpPageItemText {
 public:
  // Takes over the helper, which may be null.
  explicit dtpPageItemTextNew(dtpPageItemTextNewHelper* newHelper);
  ~dtpPageItemTextNew() override;

  // Pasteboard points; false without a helper.
  bool setLocation(const dtpDocPoint& topLeft, double right, double bottom);
  bool setLocationFromItem(const dtpPageItem* item);
  bool setLayer(const std::wstring& name, bool create);
  bool setDocument(const dtpDocument* document);
  // True once the frame exists.
  bool create();

 private:
  bool fCreated = false;
  dtpPageItemTextNewHelper* fNewHelper = nullptr;
};
