/*
 * Covers the property list reader, its writer and the base64 helpers. One document with all
 * supported kinds of value is parsed, queried through typed accessors, and written out and parsed
 * again to compare the trees. Accessors do not fail on a wrong kind but return a fallback, whereas
 * a malformed document fails as a whole with an error naming the file. Further tests bound the
 * nesting depth and check base64 on its own.
 */
#include "engine/formats/Plist.hpp"

#include <gtest/gtest.h>

namespace stage {
namespace {

constexpr const char* kDoc = R"(<?xml version="1.0" encoding="UTF-8"?>
<plist version="1.0">
<dict>
    <key>name</key>
    <string>coin &amp; star</string>
    <key>count</key>
    <integer>-42</integer>
    <key>scale</key>
    <real>0.5</real>
    <key>on</key>
    <true/>
    <key>off</key>
    <false/>
    <key>blob</key>
    <data>aGVs
    bG8=</data>
    <key>list</key>
    <array>
        <integer>1</integer>
        <string>two</string>
        <dict/>
    </array>
</dict>
</plist>
)";

TEST(Plist, ReadsEveryKindOfValueInFileOrder) {
  auto r = parsePlist(kDoc, "doc.plist");
  ASSERT_TRUE(r) << r.error();
  const PlistValue& root = *r;
  ASSERT_TRUE(root.isDict());
  ASSERT_EQ(root.entries().size(), 7u);
  // Entries keep the order of the file rather than being sorted, so both the first and the last
  // key are checked.
  EXPECT_EQ(root.entries()[0].first, "name");
  EXPECT_EQ(root.entries()[6].first, "list");
  EXPECT_EQ(root.find("name")->asString(), "coin & star");
  EXPECT_EQ(root.find("count")->asInteger(), -42);
  // An integer may be read as a real; the widening is part of the accessor's contract and not a
  // fallback.
  EXPECT_DOUBLE_EQ(root.find("count")->asReal(), -42.0);
  EXPECT_DOUBLE_EQ(root.find("scale")->asReal(), 0.5);
  EXPECT_TRUE(root.find("on")->asBool());
  // The fallback passed here is true, so a false result proves that the stored value was read.
  EXPECT_FALSE(root.find("off")->asBool(true));
  const auto& blob = root.find("blob")->asData();
  EXPECT_EQ(std::string(blob.begin(), blob.end()), "hello");
  const auto& list = root.find("list")->items();
  ASSERT_EQ(list.size(), 3u);
  EXPECT_EQ(list[1].asString(), "two");
  EXPECT_TRUE(list[2].isDict());
  EXPECT_EQ(root.find("missing"), nullptr);
  EXPECT_EQ(root.find("count")->line(), 7);
}

// The fallback is the argument for scalars, an empty list for items() and null for find(). Code
// can therefore walk a tree without checking kinds first, but must still check the pointer from
// find().
TEST(Plist, WrongKindAccessGivesTheFallback) {
  auto r = parsePlist(kDoc, "doc.plist");
  ASSERT_TRUE(r);
  EXPECT_EQ(r->find("name")->asInteger(7), 7);
  EXPECT_EQ(r->find("count")->asString("x"), "x");
  EXPECT_TRUE(r->find("count")->items().empty());
  EXPECT_EQ(r->find("count")->find("a"), nullptr);
}

TEST(Plist, WriterOutputParsesBackToTheSameTree) {
  auto r = parsePlist(kDoc, "doc.plist");
  ASSERT_TRUE(r);
  const std::string text = writePlist(*r);
  auto back = parsePlist(text, "written.plist");
  // The generated text is added to the message because a failure here concerns what the writer
  // produced, not kDoc.
  ASSERT_TRUE(back) << back.error() << "\n" << text;
  EXPECT_EQ(*back, *r);
}

TEST(Plist, DamagedDocumentsNameTheFileAndLine) {
  struct Case {
    const char* text;
    const char* expected;
  } cases[] = {
      {"", "doc.plist:1: malformed XML"},
      {"<plist><dict><key>a</key><integer>1</integer>", "doc.plist:1: malformed XML"},
      {"<plist>\n<dict>\n<key>a</key>\n<integer>12x</integer>\n</dict></plist>", "doc.plist:4: \"12x\" is not an integer"},
      {"<plist>\n<dict>\n<key>a</key>\n<real>abc</real>\n</dict></plist>", "doc.plist:4: \"abc\" is not a real number"},
      {"<plist><dict>\n<string>a</string></dict></plist>", "doc.plist:2: expected <key> in <dict>"},
      {"<plist><dict>\n<key>last</key></dict></plist>", "doc.plist:2: key \"last\" has no value"},
      {"<plist><dict><key>x</key>\n<color>red</color></dict></plist>", "doc.plist:2: unknown element <color>"},
      {"<plist><data>!!!</data></plist>", "not valid base64"},
      {"<dict/>", "root element is <dict>"},
      {"<plist></plist>", "<plist> holds no value"},
      {"<plist><dict/><dict/></plist>", "more than one value"},
  };
  for (const auto& c : cases) {
    auto r = parsePlist(c.text, "doc.plist");
    ASSERT_FALSE(r) << c.text;
    EXPECT_NE(r.error().find(c.expected), std::string::npos) << c.text << " -> " << r.error();
  }
}

// The document is well formed and closes all 200 arrays, so depth is the sole reason to refuse it.
// The limit must stay below 200 for this test to hold.
TEST(Plist, DeepNestingIsRefusedRatherThanOverflowingTheStack) {
  std::string text = "<plist>";
  for (int i = 0; i < 200; ++i) text += "<array>";
  for (int i = 0; i < 200; ++i) text += "</array>";
  text += "</plist>";
  auto r = parsePlist(text, "deep.plist");
  ASSERT_FALSE(r);
  EXPECT_NE(r.error().find("nesting deeper"), std::string::npos);
}

TEST(Plist, Base64RoundTripsEveryTailLength) {
  // Base64 works in groups of 3 bytes, so lengths 0 to 6 cover the empty input and each possible
  // remainder more than once.
  for (std::size_t n = 0; n < 7; ++n) {
    std::vector<std::uint8_t> data;
    // Values from 250 to 255 have their high bits set, which brings in the last two symbols of the
    // alphabet: the top six bits of 250 are 62, written as '+'.
    for (std::size_t i = 0; i < n; ++i) data.push_back(static_cast<std::uint8_t>(250 + i));
    std::vector<std::uint8_t> back;
    ASSERT_TRUE(decodeBase64(encodeBase64(data.data(), data.size()), back));
    EXPECT_EQ(back, data) << n;
  }
  std::vector<std::uint8_t> out;
  // Padding may not be followed by more data, and below, '*' is not in the alphabet.
  EXPECT_FALSE(decodeBase64("ab=c", out));
  EXPECT_FALSE(decodeBase64("a*b", out));
}

}  // namespace
}  // namespace stage
