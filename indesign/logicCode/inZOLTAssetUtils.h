#pragma once
// Files of server assets and documents on the local disk. So far the plain
// byte-file reading and writing that recorded downloads use.

#include <string>
#include <vector>

namespace inZOLTAssetUtils {
// Replaces the file's content with the bytes, creating it when missing.
// direct: through POSIX calls (mode 0666); otherwise through a file stream.
// True when the file could be opened.
bool writeFile(const std::wstring& path, const std::vector<unsigned char>& bytes, bool direct);
// direct: appends the whole file to the bytes; otherwise the bytes become the
// file's content. False, bytes unchanged, when the file cannot be opened.
bool readFile(const std::wstring& path, std::vector<unsigned char>& bytes, bool direct);
}  // namespace inZOLTAssetUtils
