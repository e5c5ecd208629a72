#pragma once
// Packs the process folder's package folder into one zip archive for upload:
// the first layout document names the archive and moves into it; the other
// top-level documents and the files of each first-level sub-folder are
// copied in. Entry names are relative to the package folder.

#include <memory>
#include <string>

#include "FileUtils.h"

// True when the archive was made (or there was nothing to pack) and every file
// went in; archivePath, empty on entry, is then the archive's path (UTF-8),
// still empty when the folder holds no document.
bool zipPackage(std::string& archivePath);
// Makes the archive from the folder's first document and deletes the document.
bool createZipArchive(std::string& archivePath);
// Adds the further documents and the sub-folders' files.
bool scanForFilesToAddToArchive(const std::string& archivePath);
// Adds the file as folderName/its name, or as its name alone for an empty folder name.
bool addFileToZipArchive(const std::string& archivePath, const std::wstring& folderName, const IDFile& file);
// Replaces the holder's traverser by a new one over the folder.
void createFolderTraverser(std::unique_ptr<zhost::FolderTraverser>& holder, const IDFile& folder);
