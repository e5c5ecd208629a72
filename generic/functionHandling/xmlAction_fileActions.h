#pragma once
// The file-transfer and logon XML actions of the global dispatcher: files move
// between the process folder's package and folio folders and the server.

#include <string>

// Fetches a server document by REST, stamps it with its ID and saves it to
// the server as a document.
std::wstring xmlAction_fetchAndUploadDocument(const std::wstring& request);
std::wstring xmlAction_uploadPackage(const std::wstring& request);
// True when the file was not written to the server path.
bool writeFileToServerPath(const std::string& localPath, const std::wstring& serverPath);
std::wstring xmlAction_downloadFile(const std::wstring& request);
std::wstring xmlAction_clearPackageDirectory();
std::wstring xmlAction_uploadFolio();
// Uploads the file as a document; the reply becomes the server's path when
// the upload was made.
bool transmitFile(const std::string& localPath, std::wstring& reply);
std::wstring xmlAction_connectToDatabase(const std::wstring& request);
