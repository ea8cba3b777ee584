// Extraction of a downloaded pack (a zip archive) into the storage folder. The archive comes from
// the network, so it is not trusted: every entry must stay below the pack's own folder inside the
// storage folder (no "..", no absolute name, no link or device entry, no entry larger than the
// limits), and nothing is put in place until the whole archive has been read. The entries go into
// a fresh temporary folder first; only when every entry is complete and checked are the extracted
// top-level items moved into the storage folder, each replacing its installed copy at once. Any
// failure logs its reason, removes the temporary folder and leaves the installed copy as it was.
//
// Runs on any thread; it touches only the files of the storage folder and the log.
#pragma once

#include <atomic>
#include <cstdint>
#include <string>

namespace velmora {

struct PackLimits {
  // The largest entry, as stored and as actually read.
  std::uint64_t maxEntryBytes = 64ull << 20;
  // All entries together.
  std::uint64_t maxTotalBytes = 512ull << 20;
  // The number of entries.
  std::uint64_t maxEntries = 20000;
};

// Extracts zipFile into storage (a folder path ending in "/"). When packFolder is not empty, every
// entry must lie below storage + packFolder + "/" (the folder itself may be an entry). cancel, when
// given and set, stops the extraction as a failure. True when everything was extracted and moved
// into place.
bool extractPackage(const std::string& zipFile, const std::string& storage, const std::string& packFolder,
                    const PackLimits& limits = {}, const std::atomic<bool>* cancel = nullptr);

// Why an entry name is refused, or "" when it is acceptable: the name must be relative, hold no
// ".." part and, when packFolder is set, lead below that folder (a file strictly below it).
[[nodiscard]] std::string refusalOfEntryName(const std::string& name, const std::string& packFolder);

}  // namespace velmora
