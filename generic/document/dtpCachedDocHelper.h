#pragma once
// The host side of one entry of the document cache: opens a local document
// file, tells whether it is still open, closes and saves it, and hands out
// document helpers for it and for copies of it. The cache owns its helpers.

#include <string>

#include "dtpAssetDetail.h"

class dtpDocumentHelper;

class dtpCachedDocHelper {
 public:
  virtual ~dtpCachedDocHelper() = default;
  virtual bool open(const std::wstring& path) = 0;
  // A document a user has in a window stays open.
  virtual void close(bool deleteLocalFile) = 0;
  // Each a new helper the caller owns, or null.
  virtual dtpDocumentHelper* getDocumentHelper() = 0;
  virtual dtpDocumentHelper* openCopy() = 0;
  // The document's name, server object and version.
  virtual dtpAssetDetail getBasicData() = 0;
  virtual bool isOpen() = 0;
  // The same document without its file; the caller owns it.
  virtual dtpCachedDocHelper* clone() = 0;
  virtual std::wstring makeFilePath(const std::wstring& folder, const std::wstring& name) = 0;
  // Saves a document that was never saved as the file, replacing what is there.
  virtual void ensureSaved(const std::wstring& path) = 0;
};

// A new helper without document; the document cache owns it.
dtpCachedDocHelper* createCachedDocHelper();
