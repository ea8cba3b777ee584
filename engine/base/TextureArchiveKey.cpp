/*
 * Keeps one optional four-word key behind a mutex, so a reader gets all four words of a single
 * set() call, or nothing, even while another thread replaces or clears them.
 */
#include "engine/base/TextureArchiveKey.hpp"

#include <mutex>

namespace stage {
namespace {

struct KeyState {
  std::mutex mutex;
  std::optional<TextureArchiveKey::Words> words;
};

// Built on first use, so a call during static initialization works too.
KeyState& state() {
  static KeyState s;
  return s;
}

}  // namespace

void TextureArchiveKey::set(std::uint32_t w0, std::uint32_t w1, std::uint32_t w2, std::uint32_t w3) {
  KeyState& s = state();
  std::lock_guard<std::mutex> lock(s.mutex);
  s.words = Words{w0, w1, w2, w3};
}

std::optional<TextureArchiveKey::Words> TextureArchiveKey::get() {
  KeyState& s = state();
  std::lock_guard<std::mutex> lock(s.mutex);
  return s.words;
}

void TextureArchiveKey::clear() {
  KeyState& s = state();
  std::lock_guard<std::mutex> lock(s.mutex);
  s.words.reset();
}

}  // namespace stage
