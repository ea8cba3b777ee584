// The key of the enciphered texture archives: 128 bits handed over as four 32-bit words. The game
// sets it once at start from its own settings; the texture loader reads it. The key is held in
// memory only and never written to the log. Process-wide; safe from any thread.
#pragma once

#include <array>
#include <cstdint>
#include <optional>

namespace stage {

class TextureArchiveKey {
 public:
  using Words = std::array<std::uint32_t, 4>;

  TextureArchiveKey() = delete;

  // Sets the key from its four words (first word first).
  static void set(std::uint32_t w0, std::uint32_t w1, std::uint32_t w2, std::uint32_t w3);
  // The key, or nothing when it has not been set.
  [[nodiscard]] static std::optional<Words> get();
  // Forgets the key (for tests).
  static void clear();
};

}  // namespace stage
