// Finds the game's data files and owns the writable folder. Resource names ("gfx/bg.png") are looked
// up in an ordered list of search paths; a relative search path is taken relative to the resource
// root, which is also searched last. One process-wide instance (shared()); tests may replace it with
// a fresh one through resetShared(). Safe to use from any thread (the texture loader reads files on
// its worker).
#pragma once

#include <cstdint>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

namespace stage {

class FileUtils {
 public:
  FileUtils();
  FileUtils(const FileUtils&) = delete;
  FileUtils& operator=(const FileUtils&) = delete;

  // The process-wide instance, created on first use.
  static FileUtils& shared();
  // Replaces the process-wide instance by a fresh one (default settings). For tests: references
  // taken from shared() before the call are no longer valid.
  static void resetShared();

  // Sets the folder that relative search paths are resolved against and that is searched last.
  // Empty (the default) means the current working folder.
  void setResourceRoot(const std::string& folder);
  // The resource root as set (possibly empty).
  [[nodiscard]] std::string resourceRoot() const;

  // Replaces the whole search path list.
  void setSearchPaths(std::vector<std::string> paths);
  // Appends a search path (searched after those already present); duplicates are not added twice.
  void addSearchPath(const std::string& path);
  // Puts a search path first (searched before all others); an existing copy moves to the front.
  void prependSearchPath(const std::string& path);
  // The search paths in search order, as given.
  [[nodiscard]] std::vector<std::string> searchPaths() const;

  // The full path of the first regular file called name under the search paths, then the resource
  // root; an absolute name is returned as it is when the file exists. Empty when nothing is found.
  [[nodiscard]] std::string fullPathForFilename(const std::string& name) const;
  // True when fullPathForFilename(name) finds a file.
  [[nodiscard]] bool isFileExist(const std::string& name) const;
  // The whole file as bytes; nothing (and one log line) when it is missing or cannot be read.
  [[nodiscard]] std::optional<std::vector<std::uint8_t>> readFile(const std::string& name) const;
  // The whole file as text; the same rules as readFile().
  [[nodiscard]] std::optional<std::string> readText(const std::string& name) const;

  // Sets the writable folder (from --data-dir). Empty restores the default.
  void setWritablePath(const std::string& folder);
  // The writable folder with a trailing '/', created (with its parents) when missing. A folder that
  // cannot be created is logged and still returned.
  [[nodiscard]] std::string writablePath() const;
  // $XDG_DATA_HOME/velmora when XDG_DATA_HOME is an absolute path, else ~/.local/share/velmora.
  [[nodiscard]] static std::string defaultWritablePath();

 private:
  [[nodiscard]] std::string resolveFolder(const std::string& path) const;  // needs mutex_ held

  mutable std::mutex mutex_;
  std::string root_;
  std::vector<std::string> paths_;
  std::string writable_;
};

}  // namespace stage
