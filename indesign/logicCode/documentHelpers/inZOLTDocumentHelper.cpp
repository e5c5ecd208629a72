// The document helper's own slots: cloning, validity and the hooks of the
// placement engines.

#include "inZOLTDocumentHelper.h"

dtpDocumentHelper* inZOLTDocumentHelper::clone() const { return new inZOLTDocumentHelper(document); }

bool inZOLTDocumentHelper::isValid() const {
  const UIDRef null;
  return document.GetUID() != null.GetUID() || document.GetDataBase() != null.GetDataBase();
}

void inZOLTDocumentHelper::close(bool deleteLocalFile) { closeDocument(1, deleteLocalFile); }
