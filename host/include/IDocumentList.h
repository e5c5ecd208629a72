#pragma once
// The application's list of open documents (see "Session, documents and files"
// in host/README.md).

#include "FileUtils.h"
#include "IPMUnknown.h"

class IActionManager;
class IDocument;

class IDocumentList : public IPMUnknown {
 public:
  static constexpr uint32 kDefaultIID = 0x7F0A1;
  // The open documents in the order they were opened.
  virtual int32 GetDocCount() const = 0;
  // One reference, nil outside the list.
  virtual IDocument* GetNthDoc(int32 index) const = 0;
  // The open document whose file is the file (one reference), nil when none.
  virtual IDocument* FindDoc(const IDFile& file) const = 0;
};

// On the session.
class IApplication : public IPMUnknown {
 public:
  static constexpr uint32 kDefaultIID = 0x7F0A0;
  virtual IDocumentList* QueryDocumentList() const = 0;
  // The action manager (one reference), see ui/Actions.h.
  ZHOST_API IActionManager* QueryActionManager() const;
};
