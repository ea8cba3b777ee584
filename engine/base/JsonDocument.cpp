/*
 * Parses untrusted-length text into a Json::Value behind two cheap checks, first size and then
 * nesting, before the recursive reader sees it. Each failing path sets error and leaves root null,
 * so callers need only test the result.
 */
#include "engine/base/JsonDocument.hpp"

#include <json/json.h>

#include <exception>
#include <memory>

namespace stage {

// One pass that tracks strings and depth. {"a":[1,"]"]} gives 2, since the quoted bracket is
// skipped. Closing brackets without an opener do not take depth below 0. The result is exact up to
// limit; beyond that it is limit + 1.
int jsonNestingDepth(std::string_view text, int limit) {
  int depth = 0;
  int deepest = 0;
  bool inString = false;
  bool escaped = false;
  for (char c : text) {
    if (inString) {
      // The character after a backslash is skipped, so an escaped quote does not end the string.
      if (escaped) {
        escaped = false;
      } else if (c == '\\') {
        escaped = true;
      } else if (c == '"') {
        inString = false;
      }
      continue;
    }
    if (c == '"') {
      inString = true;
    } else if (c == '[' || c == '{') {
      if (++depth > deepest) deepest = depth;
      if (deepest > limit) return deepest;
    } else if ((c == ']' || c == '}') && depth > 0) {
      --depth;
    }
  }
  return deepest;
}

bool parseJsonDocument(std::string_view text, Json::Value& root, std::string& error, const JsonLimits& limits) {
  root = Json::Value();
  error.clear();
  if (text.size() > limits.maxBytes) {
    error = "longer than " + std::to_string(limits.maxBytes) + " bytes";
    return false;
  }
  if (jsonNestingDepth(text, limits.maxDepth) > limits.maxDepth) {
    error = "nested deeper than " + std::to_string(limits.maxDepth) + " levels";
    return false;
  }
  try {
    Json::CharReaderBuilder builder;
    Json::CharReaderBuilder::strictMode(&builder.settings_);
    // The reader's own bound, in case its idea of depth differs from the count above.
    builder.settings_["stackLimit"] = limits.maxDepth + 1;
    std::unique_ptr<Json::CharReader> reader(builder.newCharReader());
    std::string errors;
    if (!reader->parse(text.data(), text.data() + text.size(), &root, &errors)) {
      // The reader's message is "* Line L, Column C" and the finding on the next line.
      std::string oneLine;
      // Runs of blanks and line breaks become one space and leading ones are dropped, so the
      // message fits on one log line.
      for (char c : errors) {
        const bool space = c == '\n' || c == ' ';
        if (!space || (!oneLine.empty() && oneLine.back() != ' ')) oneLine.push_back(space ? ' ' : c);
      }
      while (!oneLine.empty() && oneLine.back() == ' ') oneLine.pop_back();
      error = oneLine.empty() ? "not JSON" : oneLine.substr(0, 200);
      // The reader may have filled part of root before it failed.
      root = Json::Value();
      return false;
    }
  } catch (const std::exception& e) {
    error = std::string("not readable: ") + e.what();
    root = Json::Value();
    return false;
  } catch (...) {
    error = "not readable";
    root = Json::Value();
    return false;
  }
  return true;
}

}  // namespace stage
