// Whole-file reading and writing for the loaders and tools of this folder. No search paths here:
// paths are used as given (the resource search lives in FileUtils).
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "engine/formats/Parsed.hpp"

namespace stage {

// The whole file at path as bytes; a failure says "<path>: cannot open" or "<path>: read error".
[[nodiscard]] Parsed<std::vector<std::uint8_t>> readFileBytes(const std::string& path);
// Writes the bytes to path, replacing the file; the value is the number of bytes written.
[[nodiscard]] Parsed<std::size_t> writeFileBytes(const std::string& path, const std::uint8_t* data, std::size_t size);
[[nodiscard]] Parsed<std::size_t> writeFileBytes(const std::string& path, std::string_view text);

}  // namespace stage
