/*
 * Turns a list of in-memory entries into a zip file on disk through minizip. withFolders completes
 * and orders a list, and writeZip stores whatever list it gets as it stands, so a caller that
 * wants folder entries passes the result of the first to the second. The two share no state.
 */
#include "tools/assetgen/ZipWriter.hpp"

#include <zip.h>

#include <algorithm>
#include <set>
#include <stdexcept>

namespace velmora::assetgen {

std::vector<ZipEntry> withFolders(std::vector<ZipEntry> files) {
  std::set<std::string> folders;
  for (const auto& f : files) {
    // Each slash ends one parent: "a/b/c.png" yields "a/" and "a/b/". A folder entry "a/b/" also
    // yields itself, which the presence test below keeps from being added twice.
    for (std::size_t slash = f.name.find('/'); slash != std::string::npos; slash = f.name.find('/', slash + 1)) {
      folders.insert(f.name.substr(0, slash + 1));
    }
  }
  for (const auto& d : folders) {
    bool present = std::any_of(files.begin(), files.end(), [&](const ZipEntry& e) { return e.name == d; });
    if (!present) files.push_back({d, {}});
  }
  // A folder's name is a prefix of the names inside it, so plain string order puts it first.
  std::sort(files.begin(), files.end(), [](const ZipEntry& a, const ZipEntry& b) { return a.name < b.name; });
  return files;
}

void writeZip(const std::string& path, const std::vector<ZipEntry>& entries) {
  zipFile zf = zipOpen64(path.c_str(), APPEND_STATUS_CREATE);
  if (!zf) throw std::runtime_error("cannot create " + path);
  for (const auto& e : entries) {
    zip_fileinfo info{};
    // Months count from 0, so this is 1 January; a zero dosDate makes minizip use these fields.
    info.tmz_date.tm_year = 2020;
    info.tmz_date.tm_mon = 0;
    info.tmz_date.tm_mday = 1;
    info.dosDate = 0;
    info.external_fa = e.name.ends_with('/') ? 0x10u : 0u;  // the DOS folder attribute
    const bool folder = e.name.ends_with('/');
    // Negative window bits select raw deflate without a zlib header, as zip entries need.
    if (zipOpenNewFileInZip3_64(zf, e.name.c_str(), &info, nullptr, 0, nullptr, 0, nullptr,
                                folder ? 0 : Z_DEFLATED, folder ? 0 : 6, 0, -MAX_WBITS, DEF_MEM_LEVEL,
                                Z_DEFAULT_STRATEGY, nullptr, 0, 0) != ZIP_OK) {
      zipClose(zf, nullptr);
      throw std::runtime_error("cannot add " + e.name + " to " + path);
    }
    if (!e.bytes.empty() &&
        zipWriteInFileInZip(zf, e.bytes.data(), static_cast<unsigned>(e.bytes.size())) != ZIP_OK) {
      zipClose(zf, nullptr);
      throw std::runtime_error("cannot write " + e.name + " to " + path);
    }
    zipCloseFileInZip(zf);
  }
  if (zipClose(zf, nullptr) != ZIP_OK) throw std::runtime_error("cannot finish " + path);
}

}  // namespace velmora::assetgen
