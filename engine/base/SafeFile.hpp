// Reading and writing small files that come from outside the program (settings, ids) without
// trusting what sits at the path: only a regular file is opened (a FIFO, a device or a folder is
// refused without blocking), a size cap bounds what is read, and a file is replaced by writing a
// temporary file beside it, syncing it and renaming it into place, so that a full disk or a crash
// never leaves it empty or half written. Plain functions, safe on any thread.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace stage {

// The outcome of readRegularFile().
enum class FileRead {
  Ok,          // text holds the whole file
  Missing,     // nothing at the path
  NotRegular,  // a FIFO, device, socket or folder (a symbolic link is followed)
  TooLarge,    // more than maxBytes
  Failed,      // it could not be opened or read (error says why)
};

// Reads the whole file at path into text when it is a regular file of at most maxBytes. Never
// blocks on a FIFO and never reads more than maxBytes + 1 bytes. error describes any other outcome
// than Ok in words fit for a log line.
FileRead readRegularFile(const std::string& path, std::size_t maxBytes, std::string& text, std::string& error);

// Replaces the file at path by bytes: writes path + ".tmp-PID", syncs it, renames it over path and
// syncs the folder. On failure the old file (if any) is left as it was, the temporary file is
// removed and error says why.
bool writeFileAtomically(const std::string& path, std::string_view bytes, std::string& error);

// A value quoted for a log line: at most maxBytes of it (200 by default), control bytes written as
// \xNN, and "... (N bytes)" added when it was cut.
std::string quotedForLog(std::string_view value, std::size_t maxBytes = 200);

}  // namespace stage
