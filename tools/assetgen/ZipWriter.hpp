// Writes a zip archive with minizip: deflated entries in the given order, folder entries ("a/b/")
// before the files inside them, and one fixed time stamp so the bytes depend only on the content.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace velmora::assetgen {

struct ZipEntry {
  std::string name;                 // path inside the archive, '/' separated; a folder ends in '/'
  std::vector<std::uint8_t> bytes;  // empty for folders
};

// Writes the archive to path; throws on failure.
void writeZip(const std::string& path, const std::vector<ZipEntry>& entries);

// The entries with a folder entry added for every parent folder, sorted by name.
[[nodiscard]] std::vector<ZipEntry> withFolders(std::vector<ZipEntry> files);

}  // namespace velmora::assetgen
