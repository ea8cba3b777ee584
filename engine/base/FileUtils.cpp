/*
 * Resolves resource names to files on disk, reads them whole and supplies the writable folder.
 * readText() builds on readFile(), which builds on fullPathForFilename(), so all three follow the
 * same search order. Each instance guards its settings with its own mutex_, while a separate mutex
 * guards the slot of the shared instance. Methods that need the disk copy the settings under the
 * lock and release it before touching files.
 */
#include "engine/base/FileUtils.hpp"

#include <cstdlib>
#include <fstream>
#include <filesystem>
#include <memory>
#include <system_error>

#include "engine/base/Log.hpp"

namespace stage {
namespace fs = std::filesystem;

namespace {

// A local static is built on first use, so shared() works even when called during the start-up of
// other static objects.
std::mutex& sharedMutex() {
  static std::mutex m;
  return m;
}

std::unique_ptr<FileUtils>& sharedSlot() {
  static std::unique_ptr<FileUtils> instance;
  return instance;
}

// The error_code overload turns a missing or unreachable path into false instead of an exception.
// Folders do not count as files.
bool isRegularFile(const fs::path& p) {
  std::error_code ec;
  return fs::is_regular_file(p, ec);
}

std::string withTrailingSlash(std::string folder) {
  if (folder.empty() || folder.back() != '/') folder.push_back('/');
  return folder;
}

}  // namespace

FileUtils::FileUtils() = default;

// The lock covers creating and finding the instance, not the use of the returned reference.
FileUtils& FileUtils::shared() {
  std::lock_guard<std::mutex> lock(sharedMutex());
  auto& slot = sharedSlot();
  if (!slot) slot = std::make_unique<FileUtils>();
  return *slot;
}

void FileUtils::resetShared() {
  std::lock_guard<std::mutex> lock(sharedMutex());
  sharedSlot() = std::make_unique<FileUtils>();
}

void FileUtils::setResourceRoot(const std::string& folder) {
  std::lock_guard<std::mutex> lock(mutex_);
  root_ = folder;
}

std::string FileUtils::resourceRoot() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return root_;
}

void FileUtils::setSearchPaths(std::vector<std::string> paths) {
  std::lock_guard<std::mutex> lock(mutex_);
  paths_.clear();
  for (auto& p : paths) {
    bool seen = false;
    // Keeps the first of equal entries: a, b, a becomes a, b. Paths are compared as text, so "gfx"
    // and "gfx/" count as different.
    for (const auto& q : paths_) seen = seen || q == p;
    if (!seen) paths_.push_back(std::move(p));
  }
}

void FileUtils::addSearchPath(const std::string& path) {
  std::lock_guard<std::mutex> lock(mutex_);
  for (const auto& p : paths_) {
    if (p == path) return;
  }
  paths_.push_back(path);
}

void FileUtils::prependSearchPath(const std::string& path) {
  std::lock_guard<std::mutex> lock(mutex_);
  std::vector<std::string> next;
  next.reserve(paths_.size() + 1);
  next.push_back(path);
  // The other entries keep their order: with a, b, c in the list, prepending c gives c, a, b.
  for (auto& p : paths_) {
    if (p != path) next.push_back(std::move(p));
  }
  paths_ = std::move(next);
}

std::vector<std::string> FileUtils::searchPaths() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return paths_;
}

// Takes no lock itself, because callers already hold mutex_ and locking a std::mutex twice from
// one thread is undefined.
std::string FileUtils::resolveFolder(const std::string& path) const {
  fs::path p(path);
  if (p.is_absolute() || root_.empty()) return p.string();
  return (fs::path(root_) / p).string();
}

std::string FileUtils::fullPathForFilename(const std::string& name) const {
  if (name.empty()) return {};
  fs::path n(name);
  // An absolute name is checked alone and never looked up in the search paths.
  if (n.is_absolute()) return isRegularFile(n) ? name : std::string();

  std::vector<std::string> folders;
  {
    std::lock_guard<std::mutex> lock(mutex_);
    for (const auto& p : paths_) folders.push_back(resolveFolder(p));
    // The root goes last, so a search path can override a file in it. An empty root adds an empty
    // folder, for which the loop below tries the name relative to the working folder.
    folders.push_back(root_);
  }
  for (const auto& folder : folders) {
    fs::path candidate = folder.empty() ? n : fs::path(folder) / n;
    if (isRegularFile(candidate)) return candidate.string();
  }
  return {};
}

bool FileUtils::isFileExist(const std::string& name) const { return !fullPathForFilename(name).empty(); }

std::optional<std::vector<std::uint8_t>> FileUtils::readFile(const std::string& name) const {
  std::string full = fullPathForFilename(name);
  if (full.empty()) {
    log("file: not found: %s", name.c_str());
    return std::nullopt;
  }
  std::ifstream in(full, std::ios::binary);
  if (!in) {
    log("file: cannot open %s", full.c_str());
    return std::nullopt;
  }
  std::vector<std::uint8_t> bytes;
  std::error_code ec;
  // The size only saves reallocations. When it cannot be had, the loop still reads up to the end
  // of the file.
  auto size = fs::file_size(full, ec);
  if (!ec) bytes.reserve(static_cast<size_t>(size));
  char buffer[65536];
  // The last read usually comes up short and ends the loop, yet its gcount() bytes still count. A
  // file of 150000 bytes arrives as 65536, 65536 and 18928.
  while (in) {
    in.read(buffer, sizeof buffer);
    auto got = in.gcount();
    bytes.insert(bytes.end(), buffer, buffer + got);
  }
  // Reaching the end sets eof and fail but not bad, so this catches real read errors only. The
  // bytes read so far are then discarded.
  if (in.bad()) {
    log("file: read error in %s", full.c_str());
    return std::nullopt;
  }
  return bytes;
}

std::optional<std::string> FileUtils::readText(const std::string& name) const {
  auto bytes = readFile(name);
  if (!bytes) return std::nullopt;
  return std::string(bytes->begin(), bytes->end());
}

void FileUtils::setWritablePath(const std::string& folder) {
  std::lock_guard<std::mutex> lock(mutex_);
  writable_ = folder;
}

std::string FileUtils::writablePath() const {
  std::string folder;
  {
    std::lock_guard<std::mutex> lock(mutex_);
    folder = writable_;
  }
  if (folder.empty()) folder = defaultWritablePath();
  std::error_code ec;
  // Checked on each call, so a folder deleted while the program runs is created again.
  // create_directories() sets ec anew, so an error left by the check is not reported as its own.
  if (!fs::is_directory(folder, ec)) {
    fs::create_directories(folder, ec);
    if (ec) log("file: cannot create the writable folder %s: %s", folder.c_str(), ec.message().c_str());
  }
  return withTrailingSlash(folder);
}

std::string FileUtils::defaultWritablePath() {
  const char* xdg = std::getenv("XDG_DATA_HOME");
  if (xdg && xdg[0] == '/') return (fs::path(xdg) / "velmora").string();
  const char* home = std::getenv("HOME");
  if (home && home[0] != '\0') return (fs::path(home) / ".local" / "share" / "velmora").string();
  // No home folder at all (a bare service account): stay inside the working folder.
  std::error_code ec;
  fs::path cwd = fs::current_path(ec);
  // When even the working folder cannot be determined, "." still gives a usable relative path.
  return ((ec ? fs::path(".") : cwd) / ".velmora").string();
}

}  // namespace stage
