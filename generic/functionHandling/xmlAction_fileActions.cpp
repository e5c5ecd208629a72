/*
 * Serves the actions that move files between the process folders, the host and the server, and the
 * one that logs in to the database. The functions parse their own request where they take one, and
 * the transfers start from a failure reply that is replaced only after the decisive step. Packages
 * pass through here in stages: single files are downloaded into the package folder, the folder is
 * packed and uploaded as one archive, and a separate action clears it. Files to be sent are read
 * whole into memory first.
 */
#include "xmlAction_fileActions.h"

#include <cstdio>
#include <memory>
#include <vector>

#include "dtpDBInterface.h"
#include "dtpDocument.h"
#include "dtpLogFunctions.h"
#include "dtpObjectRetrievalInterface.h"
#include "dtpObjectWriteDetail.h"
#include "dtpObjectWriteInterface.h"
#include "dtpProcessFolder.h"
#include "dtpSaveDocToDBHandler.h"
#include "dtpXMLElement.h"
#include "dtpZOLTStringUtils.h"
#include "dtpZipPackage.h"
#include "inZOLTAssetUtils.h"
#include "inZOLTPageFactory.h"
#include "indtpZOLTUtils.h"

namespace {

constexpr const char* kCategory = "dtpXMLActionHandler";

std::string utf8(const std::wstring& text) { return dtpZOLTStringUtils::toUTF8(text); }

// The whole file in blocks of 1024 bytes; empty when it cannot be opened,
// false (and empty) on a read error after bytes were counted into read.
bool readBlocks(const std::string& path, std::vector<unsigned char>& bytes, std::size_t& read) {
  bytes.clear();
  read = 0;
  std::FILE* file = std::fopen(path.c_str(), "rb");
  if (!file) return true;
  // The size serves only to reserve memory. The loop below decides how much is read, so a file
  // whose size cannot be told is still read whole.
  if (std::fseek(file, 0, SEEK_END) == 0) {
    const long size = std::ftell(file);
    if (size > 0) bytes.reserve(static_cast<std::size_t>(size));
    std::fseek(file, 0, SEEK_SET);
  }
  unsigned char block[1024];
  std::size_t count = 0;
  // A block that is not full ends the loop: 2500 bytes arrive as 1024, 1024 and 452, while 2048
  // bytes need a third read that yields 0. An error also gives a short block, so ferror has to
  // tell the two apart afterwards.
  do {
    count = std::fread(block, 1, sizeof block, file);
    bytes.insert(bytes.end(), block, block + count);
  } while (count == sizeof block);
  // Counted before a failed read clears the bytes, so the caller can log how far the reading got.
  read = bytes.size();
  const bool ok = !std::ferror(file);
  std::fclose(file);
  if (!ok) bytes.clear();
  return ok;
}

std::size_t lastSeparator(const std::string& path) { return path.find_last_of("/\\"); }

}  // namespace

std::wstring xmlAction_fetchAndUploadDocument(const std::wstring& request) {
  dtpXMLElement element;
  element.parseElement(request);
  const std::wstring& documentID = element.getAttributeRef(L"documentID");
  const std::wstring& documentName = element.getAttributeRef(L"documentName");
  dtpContextID context;
  element.getContextIDAttribute(L"contextID", context);
  std::string path = utf8(element.getAttributeRef(L"requestURL") + L"?workspace=" +
                          element.getAttributeRef(L"workspaceID") + L"&context=" + context.getID());
  // Replaces the spaces and no other character. The search resumes three places on, behind the
  // inserted text: in "a b c" the first space is at 1, the next search starts at 4, and the result
  // is "a%20b%20c".
  for (std::size_t at = path.find(' '); at != std::string::npos; at = path.find(' ', at + 3)) path.replace(at, 1, "%20");
  dtpLogCategoryMessage(DTP_SRC, kLogDebug, kCategory, "Calling rest API with URL: >%s<\n", path.c_str());

  // Stands as the answer until a document with a helper has been opened, so a refused name, a
  // failed download and a failed opening all share it.
  std::wstring reply = L"Failed to open downloaded document for document with id >" + documentID + L"<";
  // The folder path refuses names that are no plain file names.
  const std::wstring local = inZOLTAssetUtils::getDocumentFolderPath(documentName);
  std::unique_ptr<dtpDocument> document;
  if (!local.empty()) {
    std::vector<unsigned char> bytes;
    // Without the document, an earlier file of that name is not to be opened and saved in its place.
    if (dtpObjectRetrievalInterface::getInstance().executeRestAPIGet(path, 0, bytes)) {
      inZOLTAssetUtils::writeFile(local, bytes, false);
      document = inZOLTPageFactory::openDocument(local, indtpZOLTUtils::isServerMode());
    }
  }
  if (document && document->getDocumentHelper()) {
    dtpZOLTDocDataHolder data = document->getZOLTDocData();
    // A different ID in the document is only worth a warning, because the requested ID replaces it
    // just below.
    if (data.O.objectID != documentID && !data.O.isEmpty())
      dtpLogMessage(DTP_SRC, kLogWarning, "document has an id but doesn't match doc %ls, provided %ls\n",
                    data.O.objectID.c_str(), documentID.c_str());
    // The new reference is set and the document saved before the handler starts, so the upload
    // works on a document that already carries the requested ID.
    data.O = dtpZOLTObjectRef::createAssetObjectRef(documentID, 1);
    document->setZOLTDocData(data);
    document->getDocumentHelper()->saveDocument();

    const dtpZOLTObjectRef section = dtpZOLTObjectRef::createPublicationSectionObjectRef(L"");
    std::wstring error;
    bool saved = false;
    {
      // The handler uses the bare document pointer, so its block has to end before the document's
      // wrapper is released.
      dtpSaveDocToDBHandler handler(document.get(), 3, &section, &context, false, 0, false);
      saved = handler.performSave(L"", {}, &error);
    }
    // Success wins here even if the handler left a text; the text is used only for a failed save,
    // with a general sentence when it is empty.
    reply = saved ? L"OK" : error.empty() ? L"Failed to save document to ZOLT" : error;
  }
  // The document stays open in the host; only its wrapper goes.
  document.reset();
  dtpLogCategoryMessage(DTP_SRC, kLogDebug, kCategory, "Result of restAPI call: >%ls<\n", reply.c_str());
  return reply;
}

bool writeFileToServerPath(const std::string& localPath, const std::wstring& serverPath) {
  std::vector<unsigned char> bytes;
  std::size_t read = 0;
  if (!readBlocks(localPath, bytes, read))
    dtpLogCategoryMessage(DTP_SRC, kLogError, kCategory, "error reading file(%d)\n", static_cast<int>(read));
  return dtpObjectWriteInterface::writeFileToPath(serverPath, bytes);
}

std::wstring xmlAction_uploadPackage(const std::wstring& request) {
  // Remains the answer both when the packing fails and when there was no document to pack.
  std::wstring reply = L"Failed to zip package";
  dtpXMLElement element;
  element.parseElement(request);
  std::string archive;
  if (!zipPackage(archive)) {
    // Reported by the packing.
  } else if (archive.empty()) {
    // No document in the package folder: there is no archive. Sending the
    // empty file would overwrite the server path and answer "OK" for nothing.
  } else if (!writeFileToServerPath(archive, element.getAttributeRef(L"path"))) {
    reply = L"OK";
    std::remove(archive.c_str());
  }
  dtpLogCategoryMessage(DTP_SRC, kLogDebug, kCategory, "Result of restAPI call: >%ls<\n", reply.c_str());
  return reply;
}

std::wstring xmlAction_downloadFile(const std::wstring& request) {
  std::wstring reply = L"Failed to download file";
  dtpXMLElement element;
  element.parseElement(request);
  const std::wstring& filePath = element.getAttributeRef(L"filePath");
  dtpLogCategoryMessage(DTP_SRC, kLogDebug, kCategory, "file to download(%ls)", filePath.c_str());
  // The conversion would end the path at a NUL, leaving another name than the one asked for.
  if (filePath.find(L'\0') != std::wstring::npos) {
    dtpLogCategoryMessage(DTP_SRC, kLogError, kCategory, "file to download refused: its path holds a NUL (%ls)",
                          filePath.c_str());
    return reply;
  }
  const std::string path = utf8(filePath);

  // The text between the first two separators is the process ID, and the text after the last one
  // is the file name. In "12/345/a.indd" the separators are at 2 and 6, which gives "345" and
  // "a.indd".
  const std::size_t first = path.find_first_of("/\\");
  const std::size_t second = first == std::string::npos ? first : path.find_first_of("/\\", first + 1);
  // Ends the action when there are fewer than two separators, or when two stand side by side and
  // the ID would be empty.
  if (second == std::string::npos || second == first + 1) return reply;
  const std::string processID = path.substr(first + 1, second - first - 1);
  // Only a plain name is stored, inside the package folder.
  const std::string name = path.substr(lastSeparator(path) + 1);
  // A path ending in a separator has no name, and the two dot names stand for folders, so none of
  // them can name a file to write.
  if (name.empty() || name == "." || name == "..") {
    dtpLogCategoryMessage(DTP_SRC, kLogError, kCategory, "file to download has no file name (%ls)", filePath.c_str());
    return reply;
  }

  const std::vector<unsigned char> bytes = dtpObjectRetrievalInterface::getInstance().downloadFile(processID);
  // Nothing came: no connection, or the server refused.
  if (bytes.empty()) return reply;
  const std::wstring target = getProcessSubFolder(kPackageFolder) + dtpZOLTStringUtils::utf8ToWide(name);
  dtpLogCategoryMessage(DTP_SRC, kLogDebug, kCategory, "file downloaded(%ls)", target.c_str());
  inZOLTAssetUtils::writeFile(target, bytes, true);
  // Success is answered with the path of the stored file, not with OK.
  return target;
}

std::wstring xmlAction_clearPackageDirectory() {
  indtpZOLTUtils::deleteFilesInDirectory(getProcessSubFolder(kPackageFolder));
  return L"OK";
}

// The outcome is told through reply: it is overwritten with the server path when the upload
// succeeds and otherwise left alone, so the caller has to put its failure text there first.
bool transmitFile(const std::string& localPath, std::wstring& reply) {
  dtpObjectWriteDetail record;
  std::size_t read = 0;
  if (!readBlocks(localPath, record.documentData, read))
    dtpLogErrorAlert(DTP_SRC, "xmlAction_uploadPackage: error reading file(%d)\n", static_cast<int>(read));
  const std::size_t separator = lastSeparator(localPath);
  // The server gets the bare file name; without a separator the whole path is that name.
  record.name = dtpZOLTStringUtils::utf8ToWide(separator == std::string::npos ? localPath
                                                                               : localPath.substr(separator + 1));
  std::string serverPath;
  if (dtpObjectWriteInterface::uploadDocument(record, serverPath)) reply = dtpZOLTStringUtils::utf8ToWide(serverPath);
  return true;
}

std::wstring xmlAction_uploadFolio() {
  std::wstring reply = L"Failed to upload folio";
  const std::string path = utf8(getProcessSubFolder(kFolioFolder)) + "/article.folio";
  transmitFile(path, reply);
  // The local folio is removed whether or not the upload succeeded, so another attempt needs a new
  // one.
  std::remove(path.c_str());
  dtpLogCategoryMessage(DTP_SRC, kLogDebug, kCategory, "Result of restAPI call: >%ls<\n", reply.c_str());
  return reply;
}

std::wstring xmlAction_connectToDatabase(const std::wstring& request) {
  dtpXMLElement element;
  element.parseElement(request);
  std::int32_t proxyPort = 0;
  element.getIntAttribute(L"prPN", proxyPort);
  // The passwords are handed on as they came; nothing here logs them.
  const bool connected = dtpDBInterface::getInstance().authenticate(
      element.getAttributeRef(L"dbIP"), element.getAttributeRef(L"user"), utf8(element.getAttributeRef(L"encPass")),
      element.getAttributeRef(L"prIP"), proxyPort, element.getAttributeRef(L"prUS"),
      utf8(element.getAttributeRef(L"encPrPW")));
  // A failed login is answered with an empty text, not with a sentence as in the transfer actions.
  return connected ? L"OK" : L"";
}
