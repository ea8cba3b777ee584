// A downloaded pack archive, extracted into a fresh temporary storage folder (removed afterwards)
// with the pack folder "ass-wm-3" and small limits.
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <string>
#include <system_error>

#include "engine/formats/FileBytes.hpp"
#include "fuzz/FuzzInput.hpp"
#include "game/lobby/PackArchive.hpp"

namespace fs = std::filesystem;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  velmora::fuzz::quietLog();
  // In memory when the system has a memory file system: every run writes and removes files.
  static const fs::path root = (fs::is_directory("/dev/shm") ? fs::path("/dev/shm") : fs::temp_directory_path()) /
                               ("velmora-fuzz-pack-" + std::to_string(::getpid()));
  std::error_code ec;
  fs::remove_all(root, ec);
  fs::create_directories(root / "storage", ec);
  const std::string zip = (root / "package.zip").string();
  if (!stage::writeFileBytes(zip, data, size).ok()) return 0;
  velmora::PackLimits limits;
  limits.maxEntryBytes = 1 << 20;
  limits.maxTotalBytes = 4 << 20;
  limits.maxEntries = 64;
  (void)velmora::extractPackage(zip, (root / "storage").string() + "/", "ass-wm-3", limits);
  fs::remove_all(root, ec);
  return 0;
}
