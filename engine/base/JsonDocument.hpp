// Parsing a JSON document from outside the program (the configuration document, the saved account
// record, bridge envelopes) so that it always ends with a value or an error, never an exception:
// strict JSON, a bounded nesting depth (deeper documents are refused before the reader's recursion
// grows), a bounded size, and any exception of the JSON library or of memory caught here.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace Json {
class Value;
}

namespace stage {

struct JsonLimits {
  // Arrays and objects nested deeper than this are refused (the documents of this program nest 2 or
  // 3 levels).
  int maxDepth = 32;
  // Documents longer than this are refused.
  std::size_t maxBytes = 256 * 1024;
};

// Parses text as one strict JSON document into root. False, with a one-line reason in error, when
// it is not JSON, is too deep or too long; root is then null.
bool parseJsonDocument(std::string_view text, Json::Value& root, std::string& error, const JsonLimits& limits = {});

// The nesting depth of the arrays and objects of a JSON text, counted without parsing (brackets
// inside strings do not count). Stops counting at limit + 1.
int jsonNestingDepth(std::string_view text, int limit);

}  // namespace stage
