/*
 * Declares the pairing of a host document reference with the file it was opened from, which the
 * methods share.
 */
#pragma once
// The document cache's helper over one host document opened from a local file.

#include "FileUtils.h"
#include "UIDRef.h"
#include "dtpCachedDocHelper.h"

class inZOLTCachedDocHelper : public dtpCachedDocHelper {
 public:
  inZOLTCachedDocHelper() = default;
  inZOLTCachedDocHelper(const UIDRef& document, const IDFile& file) : document(document), file(file) {}

  bool open(const std::wstring& path) override;
  void close(bool deleteLocalFile) override;
  dtpDocumentHelper* getDocumentHelper() override;
  dtpDocumentHelper* openCopy() override;
  dtpAssetDetail getBasicData() override;
  bool isOpen() override;
  dtpCachedDocHelper* clone() override;
  std::wstring makeFilePath(const std::wstring& folder, const std::wstring& name) override;
  void ensureSaved(const std::wstring& path) override;

  const UIDRef& getDocumentRef() const { return document; }
  const IDFile& getFile() const { return file; }

 private:
  bool openFile(const IDFile& source);

  // A null database means that no document has been set; a set reference may still name a document
  // the host has closed.
  UIDRef document;
  // Needed when openCopy has to open the document again from disk.
  IDFile file;
};
