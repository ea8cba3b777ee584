/*
 * Checks that parsing JSON text ends in a value or in a short error with a null root, also for
 * very deep, broken or overlong text. A table drives the parser with the default limits; a second
 * test sets its own byte limit and calls the depth counter directly.
 */
#include "engine/base/JsonDocument.hpp"

#include <gtest/gtest.h>
#include <json/json.h>

#include <string>

namespace {

std::string nested(int depth) { return std::string(depth, '[') + std::string(depth, ']'); }

TEST(JsonDocument, EndsWithAValueOrAnErrorWhateverTheText) {
  struct Case {
    std::string text;
    bool ok;
    const char* why;  // part of the error
  };
  // The depth limit is inclusive: 32 passes and 33 fails.
  const Case cases[] = {
      {R"({"ver":3,"a":{"cp":"5"}})", true, ""},
      {nested(32), true, ""},
      {nested(33), false, "nested deeper than 32"},
      {nested(1001), false, "nested deeper than 32"},
      {"[" + nested(5000), false, "nested deeper"},
      {R"({"a":")" + std::string(3000, '[') + R"("})", true, ""},  // brackets in a string do not nest
      {"{\"a\":1,}", false, "Line 1"},
      {"{\"a\":1} trailing", false, ""},
      {"", false, ""},
      {"\"text\"", false, "must be either an array or an object"},
  };
  for (const Case& c : cases) {
    // Some texts are thousands of characters long, so the trace shows just their start.
    SCOPED_TRACE(c.text.substr(0, 60));
    Json::Value root;
    std::string error;
    EXPECT_EQ(stage::parseJsonDocument(c.text, root, error), c.ok) << error;
    if (!c.ok) {
      EXPECT_FALSE(error.empty());
      // An empty "why" is found in any string, so those rows ask only for some error.
      EXPECT_NE(error.find(c.why), std::string::npos) << error;
      EXPECT_TRUE(root.isNull());
      EXPECT_LE(error.size(), 200u);
    }
  }
}

TEST(JsonDocument, RefusesALongDocumentAndCountsDepthOutsideStrings) {
  stage::JsonLimits limits;
  limits.maxBytes = 10;
  Json::Value root;
  std::string error;
  // The text has 13 bytes, three over the limit.
  EXPECT_FALSE(stage::parseJsonDocument("[1,2,3,4,5,6]", root, error, limits));
  EXPECT_NE(error.find("longer than 10 bytes"), std::string::npos);
  // Object, array, object make 3; the escaped quote does not end the string, so the brackets after
  // it stay uncounted.
  EXPECT_EQ(stage::jsonNestingDepth(R"({"a":[{"b":"[[[\"]]"}]})", 100), 3);
  EXPECT_EQ(stage::jsonNestingDepth(nested(100), 10), 11);  // stops counting past the limit
}

}  // namespace
