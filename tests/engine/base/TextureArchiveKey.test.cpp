/*
 * Checks that the process-wide key of four words can be set, read back and cleared.
 */
#include "engine/base/TextureArchiveKey.hpp"

#include <gtest/gtest.h>

namespace {

TEST(TextureArchiveKey, KeepsTheFourWordsUntilCleared) {
  // The key is static state, so the test starts by clearing it.
  stage::TextureArchiveKey::clear();
  EXPECT_FALSE(stage::TextureArchiveKey::get().has_value());
  // Distinct words reveal a changed order.
  stage::TextureArchiveKey::set(0x11111111u, 0x22222222u, 0x33333333u, 0xfedcba98u);
  auto key = stage::TextureArchiveKey::get();
  ASSERT_TRUE(key.has_value());
  EXPECT_EQ(*key, (stage::TextureArchiveKey::Words{0x11111111u, 0x22222222u, 0x33333333u, 0xfedcba98u}));
  stage::TextureArchiveKey::clear();
  EXPECT_FALSE(stage::TextureArchiveKey::get().has_value());
}

}  // namespace
