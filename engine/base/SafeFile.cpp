/*
 * Performs bounded reads and all-or-nothing replacements with plain POSIX calls. Reading opens the
 * path first and then checks the open descriptor, so the type and size checks apply to the very
 * file that is read, and the caller's text is filled only on success. Writing fills a temporary
 * file and moves it over the target, and each failure after its creation removes it again. Both
 * clear error on entry and report through the return value.
 */
#include "engine/base/SafeFile.hpp"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

namespace stage {
namespace {

std::string errnoText(const char* step, int err) { return std::string(step) + ": " + std::strerror(err); }

// Gives the folder whose entry a rename changes: "save.txt" gives ".", "/save.txt" gives "/" and
// "/a/save.txt" gives "/a".
std::string folderOf(const std::string& path) {
  const auto slash = path.rfind('/');
  if (slash == std::string::npos) return ".";
  if (slash == 0) return "/";
  return path.substr(0, slash);
}

}  // namespace

FileRead readRegularFile(const std::string& path, std::size_t maxBytes, std::string& text, std::string& error) {
  text.clear();
  error.clear();
  // O_NONBLOCK: opening a FIFO for reading would otherwise wait for a writer.
  const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
  if (fd < 0) {
    const int err = errno;
    // An absent file leaves error empty; the result alone tells it from a failure.
    if (err == ENOENT) return FileRead::Missing;
    error = errnoText("open", err);
    return FileRead::Failed;
  }
  struct stat st {};
  if (::fstat(fd, &st) != 0) {
    // errno is turned into text before close(), which may overwrite it.
    error = errnoText("stat", errno);
    ::close(fd);
    return FileRead::Failed;
  }
  if (!S_ISREG(st.st_mode)) {
    error = S_ISFIFO(st.st_mode)  ? "it is a FIFO, not a regular file"
            : S_ISDIR(st.st_mode) ? "it is a folder, not a regular file"
                                  : "it is a device or socket, not a regular file";
    ::close(fd);
    return FileRead::NotRegular;
  }
  // A file of exactly maxBytes passes; only a larger one is refused.
  if (static_cast<unsigned long long>(st.st_size) > maxBytes) {
    error = "it holds " + std::to_string(static_cast<long long>(st.st_size)) + " bytes, more than the " +
            std::to_string(maxBytes) + " allowed";
    ::close(fd);
    return FileRead::TooLarge;
  }
  // The size may change while reading: never take more than maxBytes + 1.
  std::string buffer(maxBytes + 1, '\0');
  std::size_t got = 0;
  // read() may return less than asked for, so the loop goes on until end of file (0) or a full
  // buffer. A signal (EINTR) only repeats the call.
  while (got < buffer.size()) {
    const ssize_t n = ::read(fd, buffer.data() + got, buffer.size() - got);
    if (n < 0) {
      if (errno == EINTR) continue;
      error = errnoText("read", errno);
      ::close(fd);
      return FileRead::Failed;
    }
    if (n == 0) break;
    got += static_cast<std::size_t>(n);
  }
  ::close(fd);
  // The spare byte reveals growth after fstat(): with a cap of 100 the buffer holds 101, and a
  // count of 101 means too much.
  if (got > maxBytes) {
    error = "it grew beyond the " + std::to_string(maxBytes) + " bytes allowed while it was read";
    return FileRead::TooLarge;
  }
  buffer.resize(got);
  text = std::move(buffer);
  return FileRead::Ok;
}

bool writeFileAtomically(const std::string& path, std::string_view bytes, std::string& error) {
  error.clear();
  // The temporary file sits beside the target because rename() cannot cross file systems; the
  // process id keeps two processes from sharing one.
  const std::string temp = path + ".tmp-" + std::to_string(static_cast<long>(::getpid()));
  const int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC | O_NOFOLLOW, 0644);
  if (fd < 0) {
    error = errnoText("create", errno);
    return false;
  }
  // err is passed by value, since close() and unlink() may change errno.
  auto fail = [&](const char* step, int err) {
    error = errnoText(step, err);
    ::close(fd);
    ::unlink(temp.c_str());
    return false;
  };
  std::size_t done = 0;
  while (done < bytes.size()) {
    const ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
    if (n < 0) {
      if (errno == EINTR) continue;
      return fail("write", errno);
    }
    done += static_cast<std::size_t>(n);
  }
  // The data must reach the disk before the rename; otherwise a power cut could leave the new name
  // on incomplete content.
  if (::fsync(fd) != 0) return fail("sync", errno);
  // This failure does not go through fail(), which would close the descriptor a second time.
  if (::close(fd) != 0) {
    error = errnoText("close", errno);
    ::unlink(temp.c_str());
    return false;
  }
  if (::rename(temp.c_str(), path.c_str()) != 0) {
    error = errnoText("rename", errno);
    ::unlink(temp.c_str());
    return false;
  }
  // The rename itself survives a power cut only once the folder is synced.
  const int dir = ::open(folderOf(path).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  // A folder that cannot be opened or synced does not change the result: the new file is already
  // in place.
  if (dir >= 0) {
    ::fsync(dir);
    ::close(dir);
  }
  return true;
}

// The cut is made before escaping, so the result can be longer than maxBytes: a newline takes one
// byte of the limit but becomes the four characters \x0a. Bytes from 0x80 up pass unchanged.
std::string quotedForLog(std::string_view value, std::size_t maxBytes) {
  const std::string_view shown = value.substr(0, maxBytes);
  std::string out;
  out.reserve(shown.size() + 2);
  for (unsigned char c : shown) {
    if (c < 0x20 || c == 0x7f) {
      char buf[8];
      std::snprintf(buf, sizeof buf, "\\x%02x", c);
      out += buf;
    } else {
      out.push_back(static_cast<char>(c));
    }
  }
  if (shown.size() < value.size()) out += "... (" + std::to_string(value.size()) + " bytes)";
  return out;
}

}  // namespace stage
