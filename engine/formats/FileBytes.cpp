/*
 * Moves whole files to and from memory through C stdio in binary mode, so no line ending is
 * translated, and reports a failure as a message that starts with the path.
 */
#include "engine/formats/FileBytes.hpp"

#include <cerrno>
#include <cstdio>
#include <cstring>

namespace stage {

Parsed<std::vector<std::uint8_t>> readFileBytes(const std::string& path) {
  std::FILE* f = std::fopen(path.c_str(), "rb");
  if (f == nullptr) {
    return Parsed<std::vector<std::uint8_t>>::failure(path + ": cannot open (" + std::strerror(errno) + ")");
  }
  std::vector<std::uint8_t> bytes;
  std::uint8_t buffer[65536];
  std::size_t n = 0;
  while ((n = std::fread(buffer, 1, sizeof buffer, f)) > 0) {
    bytes.insert(bytes.end(), buffer, buffer + n);
  }
  // fread gives 0 both at the end of the file and on an error; ferror tells them apart and must be
  // asked before fclose.
  const bool failed = std::ferror(f) != 0;
  std::fclose(f);
  if (failed) {
    return Parsed<std::vector<std::uint8_t>>::failure(path + ": read error");
  }
  return bytes;
}

Parsed<std::size_t> writeFileBytes(const std::string& path, const std::uint8_t* data, std::size_t size) {
  std::FILE* f = std::fopen(path.c_str(), "wb");
  if (f == nullptr) {
    return Parsed<std::size_t>::failure(path + ": cannot create (" + std::strerror(errno) + ")");
  }
  const std::size_t written = size == 0 ? 0 : std::fwrite(data, 1, size, f);
  // fclose writes out what stdio still buffers, so a full disk may show up only here.
  const bool closed = std::fclose(f) == 0;
  if (written != size || !closed) {
    return Parsed<std::size_t>::failure(path + ": write error");
  }
  return size;
}

Parsed<std::size_t> writeFileBytes(const std::string& path, std::string_view text) {
  return writeFileBytes(path, reinterpret_cast<const std::uint8_t*>(text.data()), text.size());
}

}  // namespace stage
