#include "game/account/Base64.hpp"

#include <gtest/gtest.h>

#include <string>

namespace velmora {
namespace {

TEST(Base64, DecodesTheStandardVectorsAndStopsAtPaddingOrForeignCharacters) {
  struct Row {
    const char* text;
    std::string bytes;
  };
  const Row rows[] = {
      // RFC 4648, section 10
      {"", ""},
      {"Zg==", "f"},
      {"Zm8=", "fo"},
      {"Zm9v", "foo"},
      {"Zm9vYg==", "foob"},
      {"Zm9vYmE=", "fooba"},
      {"Zm9vYmFy", "foobar"},
      // unpadded tails, a lone sextet, the end of the data
      {"Zm9vYg", "foob"},
      {"Zm9vYmE", "fooba"},
      {"Zm9vY", "foo"},
      {"Zm9v\nYmFy", "foo"},
      {"Zm9v YmFy", "foo"},
      {"Zg==Zm9v", "f"},
      {"Zm9v-_", "foo"},
      // the whole alphabet, including "+" and "/", and bytes that are zero or high
      {"AP8+/w==", std::string("\x00\xff\x3e\xff", 4)},
      {"+/+/", "\xfb\xff\xbf"},
  };
  for (const Row& r : rows) EXPECT_EQ(Base64::himiParseData(r.text), r.bytes) << '"' << r.text << '"';
}

}  // namespace
}  // namespace velmora
