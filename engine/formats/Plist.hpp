// XML property lists as a value tree: dictionaries (keys kept in file order), arrays, strings,
// integers, reals, booleans, data (base64) and dates (kept as text). Each value remembers the line
// it came from so that a reader of the tree can name the place of a wrong value. Plain values.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <variant>
#include <vector>

#include "engine/formats/Parsed.hpp"

namespace stage {

class PlistValue {
 public:
  enum class Type { String, Integer, Real, Boolean, Data, Date, Array, Dict };
  using Array = std::vector<PlistValue>;
  using Dict = std::vector<std::pair<std::string, PlistValue>>;
  using Bytes = std::vector<std::uint8_t>;

  // An empty dictionary.
  PlistValue() : value_(Dict{}) {}

  // Builders for each kind of value.
  [[nodiscard]] static PlistValue string(std::string s);
  [[nodiscard]] static PlistValue integer(std::int64_t v);
  [[nodiscard]] static PlistValue real(double v);
  [[nodiscard]] static PlistValue boolean(bool v);
  [[nodiscard]] static PlistValue data(Bytes bytes);
  [[nodiscard]] static PlistValue date(std::string iso8601);
  [[nodiscard]] static PlistValue array(Array items = {});
  [[nodiscard]] static PlistValue dict(Dict entries = {});

  // The kind of value, and its name as used in the XML ("string", "dict", ...).
  [[nodiscard]] Type type() const { return type_; }
  [[nodiscard]] static const char* typeName(Type t);
  [[nodiscard]] bool isDict() const { return type_ == Type::Dict; }
  [[nodiscard]] bool isArray() const { return type_ == Type::Array; }
  [[nodiscard]] bool isString() const { return type_ == Type::String; }
  // True for integers and reals.
  [[nodiscard]] bool isNumber() const { return type_ == Type::Integer || type_ == Type::Real; }
  [[nodiscard]] bool isBoolean() const { return type_ == Type::Boolean; }

  // The line of the document the value came from (0 for values built in code).
  [[nodiscard]] int line() const { return line_; }
  void setLine(int line) { line_ = line; }

  // Typed access; each returns the fallback when the value is of another kind. asReal() and
  // asInteger() accept both numeric kinds; asString() also serves dates.
  [[nodiscard]] std::string asString(const std::string& fallback = {}) const;
  [[nodiscard]] std::int64_t asInteger(std::int64_t fallback = 0) const;
  [[nodiscard]] double asReal(double fallback = 0) const;
  [[nodiscard]] bool asBool(bool fallback = false) const;
  [[nodiscard]] const Bytes& asData() const;  // empty for other kinds

  // Arrays: the items (empty for other kinds) and appending.
  [[nodiscard]] const Array& items() const;
  void push(PlistValue v);

  // Dictionaries: the entries in file order (empty for other kinds), lookup and replacement.
  [[nodiscard]] const Dict& entries() const;
  [[nodiscard]] const PlistValue* find(std::string_view key) const;
  // Sets key to v, replacing an existing entry in place; turns a non-dictionary into one.
  void set(std::string key, PlistValue v);

  bool operator==(const PlistValue& o) const { return type_ == o.type_ && value_ == o.value_; }

 private:
  using Storage = std::variant<std::string, std::int64_t, double, bool, Bytes, Array, Dict>;
  PlistValue(Type t, Storage v) : type_(t), value_(std::move(v)) {}

  Type type_ = Type::Dict;
  Storage value_;
  int line_ = 0;
};

// Parses an XML property list; name labels error messages ("name:LINE: what").
[[nodiscard]] Parsed<PlistValue> parsePlist(std::string_view text, const std::string& name);
// Reads and parses the property list file at path.
[[nodiscard]] Parsed<PlistValue> readPlistFile(const std::string& path);
// Writes a value tree as an XML property list document.
[[nodiscard]] std::string writePlist(const PlistValue& root);

// Base64 (standard alphabet, '=' padding); decoding skips white space and fails on other characters.
[[nodiscard]] std::string encodeBase64(const std::uint8_t* data, std::size_t size);
[[nodiscard]] bool decodeBase64(std::string_view text, std::vector<std::uint8_t>& out);

}  // namespace stage
