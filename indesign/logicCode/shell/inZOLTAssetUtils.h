#pragma once
// Files of server assets and documents on the local disk: where they lie,
// writing what object retrieval downloaded unless an identical file is there,
// and plain byte files.
//
// A name or ID from the server with a ".." level ("/" or ":" separated) gives
// an empty path, and nothing is written.

#include <cstdint>
#include <string>
#include <vector>

#include "FileUtils.h"

class dtpAssetDetail;
class dtpContextID;
class dtpWorkspaceID;

namespace inZOLTAssetUtils {
// With a relative path: the asset in the shared asset location, as a
// ":"-separated path, nothing downloaded. Otherwise the asset's file in the
// temporary folder (["LowRes"/]context/workspace/name[objectID].ext), written
// when missing or changed.
std::wstring getAssetDetailIncID(const dtpContextID& context, const dtpWorkspaceID& workspace,
                                 const dtpAssetDetail& asset, bool lowResolution);
// A server document in the temporary folder under a name made unique by the
// ID and a counter of this process: Catalog.indd, "D/7" -> Catalog[D_7]-0.indd.
std::wstring writeDocumentIncID(const dtpAssetDetail& document, const std::wstring& id);
// The same with "[text]" and no counter.
std::wstring writeDocumentWithSuffix(const dtpAssetDetail& document, const std::wstring& text);
// The document under its own name in the document folder / the template folder (TP).
std::wstring writeToDocumentFolder(const dtpAssetDetail& document);
std::wstring writeToPreferenceFolder(const dtpAssetDetail& document);
// The path of the name in the document folder / the template folder (TP);
// nothing is written.
std::wstring getDocumentFolderPath(const std::wstring& fileName);
std::wstring getPreferenceFolderPath(const std::wstring& fileName);
// The file exists in the document folder; isOpen (when given) tells whether a
// document open in the host has that file.
bool documentFileExists(const std::wstring& fileName, bool* isOpen = nullptr);
// Writes the record's content to the file unless it already has the record's
// edit date and size; the file then gets the edit date. The file's path,
// also when writing failed.
std::wstring writeData(const IDFile& file, const dtpAssetDetail& record);

// Replaces the file with one of the bytes, creating it when missing; a link
// lying at its name is replaced, not followed (as by writeData).
// direct: through POSIX calls (mode 0666); otherwise through a host file.
// False when the file cannot be opened or not all bytes were written.
bool writeFile(const std::wstring& path, const std::vector<unsigned char>& bytes, bool direct);
// direct: appends the whole file to the bytes; otherwise the bytes become the
// file's content. False, with the bytes unchanged, for a missing file or one
// that is not a regular file.
bool readFile(const std::wstring& path, std::vector<unsigned char>& bytes, bool direct);

// The counter of unique document names starts again at 0 (defined by the tests).
void resetForTesting();

namespace detail {
// The number of the next unique document name.
std::uint64_t& documentCounter();
}  // namespace detail
}  // namespace inZOLTAssetUtils
