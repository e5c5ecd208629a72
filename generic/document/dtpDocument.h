#pragma once
// A platform-neutral document over the host document helper that it owns.

class dtpDocumentHelper;

class dtpDocument {
 public:
  explicit dtpDocument(dtpDocumentHelper* helper) : fHelper(helper) {}
  dtpDocument(const dtpDocument&) = delete;
  dtpDocument& operator=(const dtpDocument&) = delete;
  ~dtpDocument();

  // None for a document without host document.
  dtpDocumentHelper* getDocumentHelper() const { return fHelper; }

 private:
  dtpDocumentHelper* fHelper;
};
