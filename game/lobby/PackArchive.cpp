/*
 * Unpacks a downloaded zip into a temporary folder inside the storage folder and moves the result
 * into place only after every entry has been checked and written. extractPackage drives the steps:
 * extractEntries walks the archive, refuses entries by name, type or size and hands files to
 * copyEntry, and moveIntoPlace then swaps the top-level items in. A failure or a set cancel flag
 * ends the run with false and a log line.
 */
#include "game/lobby/PackArchive.hpp"

#include <sys/stat.h>
#include <unzip.h>

#include <cstdio>
#include <filesystem>
#include <system_error>
#include <utility>
#include <vector>

#include "engine/base/Log.hpp"

namespace velmora {
namespace {

namespace fs = std::filesystem;

// The bytes read per turn, and so the most that is unpacked between two looks at the cancel flag.
constexpr std::size_t kPiece = 8192;
// A name's length comes from the archive itself, so it is limited before a buffer of that size is
// made.
constexpr uLong kMaxNameBytes = 4096;
// The hosts whose zip tools keep Unix file modes in the upper half of the external attributes.
constexpr int kHostUnix = 3;
constexpr int kHostDarwin = 19;

// The parts of a name with empty and "." parts left out.
std::vector<std::string> partsOf(const std::string& name) {
  std::vector<std::string> parts;
  std::size_t start = 0;
  // The last part sets start one past the length, which ends the loop. "a//./b/" yields a and b. A
  // ".." is kept, so a name must pass refusalOfEntryName before its parts form a path.
  while (start <= name.size()) {
    std::size_t end = name.find('/', start);
    if (end == std::string::npos) end = name.size();
    std::string part = name.substr(start, end - start);
    if (!part.empty() && part != ".") parts.push_back(std::move(part));
    start = end + 1;
  }
  return parts;
}

std::string joined(const std::vector<std::string>& parts) {
  std::string path;
  for (const std::string& p : parts) path += (path.empty() ? "" : "/") + p;
  return path;
}

// Without a flag the run cannot be cancelled.
bool cancelled(const std::atomic<bool>* cancel) { return cancel != nullptr && cancel->load(); }

void refuse(const std::string& name, const std::string& why) {
  stage::log(">> refused zip entry %s: %s", name.c_str(), why.c_str());
}

// Writes the open entry to target; false (logged) when it cannot be read or written whole.
bool copyEntry(unzFile zip, const std::string& name, const fs::path& target, std::uint64_t declared,
               const PackLimits& limits, const std::atomic<bool>* cancel) {
  std::FILE* out = std::fopen(target.c_str(), "wb");
  if (out == nullptr) {
    stage::log("can not open destination file %s", target.c_str());
    return false;
  }
  std::vector<char> piece(kPiece);
  std::uint64_t written = 0;
  bool ok = true;
  for (;;) {
    if (cancelled(cancel)) {
      stage::log(">> uncompressing cancelled");
      ok = false;
      break;
    }
    const int n = unzReadCurrentFile(zip, piece.data(), static_cast<unsigned>(piece.size()));
    if (n < 0) {
      stage::log("can not read zip file %s, error code is %d", name.c_str(), n);
      ok = false;
      break;
    }
    if (n == 0) break;
    written += static_cast<std::uint64_t>(n);
    // The declared size is only a claim, so the bytes really unpacked are counted and compared
    // before they are written. Reaching exactly the declared size is allowed.
    if (written > declared || written > limits.maxEntryBytes) {
      refuse(name, "it holds more than its header declares or than an entry may hold");
      ok = false;
      break;
    }
    if (std::fwrite(piece.data(), 1, static_cast<std::size_t>(n), out) != static_cast<std::size_t>(n)) {
      stage::log("can not write destination file %s", target.c_str());
      ok = false;
      break;
    }
  }
  // Closing flushes buffered data, so a full disk may show only here. fclose comes first in the
  // condition so that the file is closed after an earlier failure too, without a second log line.
  if (std::fclose(out) != 0 && ok) {
    stage::log("can not write destination file %s", target.c_str());
    ok = false;
  }
  if (ok && written != declared) {
    // The compressed data ended early: the archive is damaged (its checksum is not even reached).
    stage::log("can not read zip file %s, error code is %d", name.c_str(), UNZ_BADZIPFILE);
    ok = false;
  }
  return ok;
}

// Extracts every entry of the open archive into temp; false (logged) at the first failure.
bool extractEntries(unzFile zip, const std::string& zipFile, const fs::path& temp, const std::string& packFolder,
                    const PackLimits& limits, const std::atomic<bool>* cancel) {
  unz_global_info64 global{};
  if (unzGetGlobalInfo64(zip, &global) != UNZ_OK) {
    stage::log("can not read file global info of %s", zipFile.c_str());
    return false;
  }
  if (global.number_entry > limits.maxEntries) {
    refuse(zipFile, "the archive holds " + std::to_string(global.number_entry) + " entries, more than " +
                        std::to_string(limits.maxEntries));
    return false;
  }
  std::uint64_t total = 0;
  for (ZPOS64_T i = 0; i < global.number_entry; ++i) {
    if (cancelled(cancel)) {
      stage::log(">> uncompressing cancelled");
      return false;
    }
    unz_file_info64 info{};
    // The first call asks only for the header, to learn the length of the name; the second fills a
    // buffer of that size.
    if (unzGetCurrentFileInfo64(zip, &info, nullptr, 0, nullptr, 0, nullptr, 0) != UNZ_OK ||
        info.size_filename == 0 || info.size_filename > kMaxNameBytes) {
      stage::log("can not read file info");
      return false;
    }
    std::string name(info.size_filename, '\0');
    if (unzGetCurrentFileInfo64(zip, &info, name.data(), static_cast<uLong>(name.size()), nullptr, 0, nullptr, 0) !=
        UNZ_OK) {
      stage::log("can not read file info");
      return false;
    }
    // C file functions stop at a zero byte, so the name that was checked and the path that is
    // opened could differ.
    if (name.find('\0') != std::string::npos) {
      refuse(name.c_str(), "its name holds a zero byte");
      return false;
    }
    if (std::string why = refusalOfEntryName(name, packFolder); !why.empty()) {
      refuse(name, why);
      return false;
    }
    // The upper byte of the version field names the system that made the entry: 0x0314 >> 8 is 3,
    // Unix.
    const int host = static_cast<int>(info.version >> 8);
    // For other hosts the mode becomes 0, meaning no type is known: the entry passes the next test
    // and counts as a folder only by its trailing slash.
    const unsigned mode = (host == kHostUnix || host == kHostDarwin) ? static_cast<unsigned>(info.external_fa >> 16) : 0;
    const unsigned type = mode & S_IFMT;
    // A link unpacked here could lead a later entry's write out of the temporary folder.
    if (type != 0 && type != S_IFREG && type != S_IFDIR) {
      refuse(name, "it is a link or a special file");
      return false;
    }
    const bool folder = name.back() == '/' || type == S_IFDIR;
    if (!folder) {
      if (info.uncompressed_size > limits.maxEntryBytes) {
        refuse(name, "it holds " + std::to_string(info.uncompressed_size) + " bytes, more than an entry may hold");
        return false;
      }
      // Added before the entry is unpacked, so the entry that crosses the limit is never written.
      // As copyEntry holds each file to its declared size, this sum also bounds the bytes on disk.
      total += info.uncompressed_size;
      if (total > limits.maxTotalBytes) {
        refuse(name, "the entries hold more than a pack may hold");
        return false;
      }
    }
    // A folder entry such as "./" has no parts left, so its target is temp itself.
    const fs::path target = temp / joined(partsOf(name));
    std::error_code ec;
    // An archive may hold a file without an entry for its folder, so the parent is created for
    // files as well.
    const fs::path folderToMake = folder ? target : target.parent_path();
    fs::create_directories(folderToMake, ec);
    if (ec || !fs::is_directory(folderToMake)) {
      stage::log("can not create directory %s", folderToMake.c_str());
      return false;
    }
    if (!folder) {
      if (unzOpenCurrentFile(zip) != UNZ_OK) {
        stage::log("can not open file %s", name.c_str());
        return false;
      }
      bool ok = copyEntry(zip, name, target, info.uncompressed_size, limits, cancel);
      // Closing an entry that was read to its end is where minizip reports a checksum mismatch, so
      // the result counts even after a good copy. The entry is closed after a failed copy too.
      const int closed = unzCloseCurrentFile(zip);
      if (ok && closed != UNZ_OK) {
        stage::log("can not read zip file %s, error code is %d", name.c_str(), closed);
        ok = false;
      }
      if (!ok) return false;
    }
    if (i + 1 < global.number_entry && unzGoToNextFile(zip) != UNZ_OK) {
      stage::log("can not read next file");
      return false;
    }
  }
  return true;
}

// Moves every top-level item of temp into storage, each replacing the installed item of its name.
// When one cannot be moved, the items moved so far are taken back and the installed ones restored.
bool moveIntoPlace(const fs::path& temp, const fs::path& storage) {
  struct Moved {
    fs::path target;
    fs::path previous;  // the installed item moved aside, empty when there was none
  };
  std::vector<Moved> moved;
  std::error_code ec;
  std::vector<fs::path> items;
  // The items are collected first, because the renames below change the folder being listed.
  for (const fs::directory_entry& e : fs::directory_iterator(temp, ec)) items.push_back(e.path());
  if (ec) {
    stage::log("can not read directory %s", temp.c_str());
    return false;
  }
  bool ok = true;
  for (const fs::path& item : items) {
    Moved m{storage / item.filename(), {}};
    // symlink_status looks at the item itself, so even a link that leads nowhere counts as
    // installed and is moved aside.
    if (fs::exists(fs::symlink_status(m.target, ec))) {
      // An installed "abc" waits as ".abc.replaced". A leftover of that name is removed first,
      // since a rename cannot replace a folder that has contents.
      m.previous = storage / ("." + item.filename().string() + ".replaced");
      fs::remove_all(m.previous, ec);
      fs::rename(m.target, m.previous, ec);
      if (ec) {
        stage::log("can not replace %s", m.target.c_str());
        ok = false;
        break;
      }
    }
    fs::rename(item, m.target, ec);
    if (ec) {
      stage::log("can not replace %s", m.target.c_str());
      // This item is not in moved yet, so the loop below would miss it and its predecessor is put
      // back here.
      if (!m.previous.empty()) fs::rename(m.previous, m.target, ec);
      ok = false;
      break;
    }
    moved.push_back(std::move(m));
  }
  // Runs in both cases: success deletes the items set aside, failure undoes the finished moves,
  // latest first.
  for (auto it = moved.rbegin(); it != moved.rend(); ++it) {
    if (ok) {
      if (!it->previous.empty()) fs::remove_all(it->previous, ec);
    } else {
      fs::remove_all(it->target, ec);
      if (!it->previous.empty()) fs::rename(it->previous, it->target, ec);
    }
  }
  return ok;
}

}  // namespace

// The answer is the reason for refusing the name, and an empty string means it is accepted.
std::string refusalOfEntryName(const std::string& name, const std::string& packFolder) {
  if (name.empty()) return "it has no name";
  if (name.front() == '/') return "it has an absolute name";
  const std::vector<std::string> all = [&] {
    std::vector<std::string> raw;
    std::size_t start = 0;
    while (start <= name.size()) {
      std::size_t end = name.find('/', start);
      if (end == std::string::npos) end = name.size();
      raw.push_back(name.substr(start, end - start));
      start = end + 1;
    }
    return raw;
  }();
  // Any ".." is refused, even in "a/../b", which would stay inside the folder.
  for (const std::string& part : all) {
    if (part == "..") return "it leads outside the storage folder";
  }
  const std::vector<std::string> parts = partsOf(name);
  const bool folder = name.back() == '/';
  // Only slashes and dots were given: "./" is accepted as the folder itself, while "." would be a
  // file without a name.
  if (parts.empty()) return folder ? "" : "it has no name";
  if (packFolder.empty()) {
    // The downloader keeps its own working files under hidden names at the top of the folder.
    if (parts.front().front() == '.') return "it has a hidden name at the top of the storage folder";
    return "";
  }
  // With the pack folder "abc", "abc/" and "abc/x.png" pass. "abd/x.png" is refused, and so is a
  // plain "abc", which would put a file where the folder belongs.
  if (parts.front() != packFolder || (!folder && parts.size() < 2)) {
    return "it lies outside the pack's folder " + packFolder + "/";
  }
  return "";
}

bool extractPackage(const std::string& zipFile, const std::string& storage, const std::string& packFolder,
                    const PackLimits& limits, const std::atomic<bool>* cancel) {
  stage::log("start uncompressing");
  const fs::path root(storage);
  const std::string label = packFolder.empty() ? fs::path(zipFile).filename().string() : packFolder;
  // Lying inside the storage folder, it normally shares its file system, so the final moves are
  // plain renames. Without a pack folder the zip's own name tells the temporary folders apart.
  const fs::path temp = root / (".unpack-" + label);
  std::error_code ec;
  fs::remove_all(temp, ec);  // left by a run that was interrupted

  unzFile zip = unzOpen64(zipFile.c_str());
  if (zip == nullptr) {
    stage::log("can not open downloaded zip file %s", zipFile.c_str());
    return false;
  }
  fs::create_directories(temp, ec);
  bool ok = !ec && fs::is_directory(temp);
  if (!ok) stage::log("can not create directory %s", temp.c_str());
  if (ok) ok = extractEntries(zip, zipFile, temp, packFolder, limits, cancel);
  unzClose(zip);
  // The last look at the flag: moveIntoPlace does not take it, so a swap that has begun runs to
  // its end.
  if (ok && cancelled(cancel)) {
    stage::log(">> uncompressing cancelled");
    ok = false;
  }
  if (ok) ok = moveIntoPlace(temp, root);
  // Clears a partial extraction after a failure and the emptied folder after a success.
  fs::remove_all(temp, ec);
  if (ok) stage::log("end uncompressing");
  return ok;
}

}  // namespace velmora
