/*
 * Holds property list values as a type tag plus a variant, reads them from XML and writes them
 * back. parsePlist lets pugixml build the node tree, then a Reader walks it recursively and turns
 * elements into PlistValues that remember their line. writePlist makes the opposite walk, escaping
 * text and encoding bytes as base64. The typed getters answer a wrong kind with a fallback or an
 * empty container instead of failing, so a caller that cares about the difference must check the
 * type first. Dict entries keep their order and are searched one by one.
 */
#include "engine/formats/Plist.hpp"

#include <pugixml.hpp>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>

#include "engine/formats/FileBytes.hpp"

namespace stage {

// The tag and the stored alternative must agree in these factories: the getters test type_ and
// then call std::get, which throws on a mismatch. String and Date both store a std::string, so
// only the tag tells them apart.
PlistValue PlistValue::string(std::string s) { return {Type::String, std::move(s)}; }
PlistValue PlistValue::integer(std::int64_t v) { return {Type::Integer, v}; }
PlistValue PlistValue::real(double v) { return {Type::Real, v}; }
PlistValue PlistValue::boolean(bool v) { return {Type::Boolean, v}; }
PlistValue PlistValue::data(Bytes bytes) { return {Type::Data, std::move(bytes)}; }
PlistValue PlistValue::date(std::string iso8601) { return {Type::Date, std::move(iso8601)}; }
PlistValue PlistValue::array(Array items) { return {Type::Array, std::move(items)}; }
PlistValue PlistValue::dict(Dict entries) { return {Type::Dict, std::move(entries)}; }

const char* PlistValue::typeName(Type t) {
  switch (t) {
    case Type::String: return "string";
    case Type::Integer: return "integer";
    case Type::Real: return "real";
    case Type::Boolean: return "boolean";
    case Type::Data: return "data";
    case Type::Date: return "date";
    case Type::Array: return "array";
    case Type::Dict: return "dict";
  }
  // Reached only for a value outside the enum. With no default case above, a compiler can warn
  // when a new Type is not handled.
  return "?";
}

// A date answers with its text as well; writeValue relies on that.
std::string PlistValue::asString(const std::string& fallback) const {
  if (type_ == Type::String || type_ == Type::Date) return std::get<std::string>(value_);
  return fallback;
}

std::int64_t PlistValue::asInteger(std::int64_t fallback) const {
  if (type_ == Type::Integer) return std::get<std::int64_t>(value_);
  if (type_ == Type::Real) {
    const double d = std::get<double>(value_);
    // Casting a double that does not fit is undefined, so the limits sit just inside the 64-bit
    // range of about 9.22e18. The cast drops the fraction: -2.7 becomes -2.
    if (std::isfinite(d) && d > -9.2e18 && d < 9.2e18) return static_cast<std::int64_t>(d);
  }
  return fallback;
}

double PlistValue::asReal(double fallback) const {
  if (type_ == Type::Real) return std::get<double>(value_);
  if (type_ == Type::Integer) return static_cast<double>(std::get<std::int64_t>(value_));
  return fallback;
}

// Numbers do not count as booleans here; an integer 1 gives the fallback.
bool PlistValue::asBool(bool fallback) const { return type_ == Type::Boolean ? std::get<bool>(value_) : fallback; }

const PlistValue::Bytes& PlistValue::asData() const {
  // Static, so the returned reference stays valid after the call.
  static const Bytes kEmpty;
  return type_ == Type::Data ? std::get<Bytes>(value_) : kEmpty;
}

const PlistValue::Array& PlistValue::items() const {
  static const Array kEmpty;
  return type_ == Type::Array ? std::get<Array>(value_) : kEmpty;
}

// Pushing onto a value of another kind discards its content and starts a new array.
void PlistValue::push(PlistValue v) {
  if (type_ != Type::Array) {
    type_ = Type::Array;
    value_ = Array{};
  }
  std::get<Array>(value_).push_back(std::move(v));
}

const PlistValue::Dict& PlistValue::entries() const {
  static const Dict kEmpty;
  return type_ == Type::Dict ? std::get<Dict>(value_) : kEmpty;
}

// The pointer aims into this dict, so use it before the dict is changed or destroyed. Null means
// either no such key or not a dict.
const PlistValue* PlistValue::find(std::string_view key) const {
  if (type_ != Type::Dict) return nullptr;
  for (const auto& [k, v] : std::get<Dict>(value_)) {
    if (k == key) return &v;
  }
  return nullptr;
}

// A value of another kind loses its content and becomes a dict. An existing key keeps its position
// and gets the new value, so set adds no duplicates.
void PlistValue::set(std::string key, PlistValue v) {
  if (type_ != Type::Dict) {
    type_ = Type::Dict;
    value_ = Dict{};
  }
  auto& d = std::get<Dict>(value_);
  for (auto& [k, existing] : d) {
    if (k == key) {
      existing = std::move(v);
      return;
    }
  }
  d.emplace_back(std::move(key), std::move(v));
}

// ---------------------------------------------------------------------------------------------
// Base64

namespace {
constexpr char kAlphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
}

std::string encodeBase64(const std::uint8_t* data, std::size_t size) {
  std::string out;
  // Three bytes, or a rest of one or two, become four characters: 4 bytes need 2 groups and so 8
  // characters.
  out.reserve((size + 2) / 3 * 4);
  for (std::size_t i = 0; i < size; i += 3) {
    // Packs up to three bytes into 24 bits, with zeros for missing ones, and cuts them into four
    // 6-bit indexes. The single byte 0x4D gives the indexes 19 and 16, then two '=': "TQ==".
    const std::uint32_t n = (std::uint32_t{data[i]} << 16) | (i + 1 < size ? std::uint32_t{data[i + 1]} << 8 : 0) |
                            (i + 2 < size ? data[i + 2] : 0);
    out += kAlphabet[(n >> 18) & 63];
    out += kAlphabet[(n >> 12) & 63];
    out += i + 1 < size ? kAlphabet[(n >> 6) & 63] : '=';
    out += i + 2 < size ? kAlphabet[n & 63] : '=';
  }
  return out;
}

// Clears out first and skips white space, so text broken over several lines decodes. On false, out
// may hold the bytes decoded up to the bad character.
bool decodeBase64(std::string_view text, std::vector<std::uint8_t>& out) {
  out.clear();
  std::uint32_t acc = 0;
  int bits = 0;
  bool padding = false;
  for (char c : text) {
    if (c == ' ' || c == '\n' || c == '\r' || c == '\t') continue;
    if (c == '=') {
      padding = true;
      continue;
    }
    if (padding) return false;  // data after padding
    const char* p = std::find(kAlphabet, kAlphabet + 64, c);
    if (p == kAlphabet + 64) return false;
    // Old bits drift out at the top of acc and do no harm, as only the lowest ones are read. For
    // "TQ" acc is 19 * 64 + 16 = 1232 with 12 bits; shifting right by 4 gives 77, the byte 0x4D.
    acc = (acc << 6) | static_cast<std::uint32_t>(p - kAlphabet);
    bits += 6;
    if (bits >= 8) {
      bits -= 8;
      out.push_back(static_cast<std::uint8_t>((acc >> bits) & 0xff));
    }
  }
  // Leftover bits are dropped and the number of '=' is not checked, so "TQ" decodes like "TQ==".
  return true;
}

// ---------------------------------------------------------------------------------------------
// Reading

namespace {

// Converts pugixml nodes to PlistValues and maps byte offsets to lines. The text is needed only in
// the constructor, but name is kept by reference and must outlive the reader.
class Reader {
 public:
  Reader(std::string_view text, const std::string& name) : name_(name) {
    for (std::size_t i = 0; i < text.size(); ++i) {
      if (text[i] == '\n') newlines_.push_back(static_cast<std::ptrdiff_t>(i));
    }
  }

  int lineOf(std::ptrdiff_t offset) const {
    return static_cast<int>(std::lower_bound(newlines_.begin(), newlines_.end(), offset) - newlines_.begin()) + 1;
  }
  int lineOf(const pugi::xml_node& node) const { return lineOf(node.offset_debug()); }

  std::string at(const pugi::xml_node& node, const std::string& what) const {
    return name_ + ":" + std::to_string(lineOf(node)) + ": " + what;
  }

  // Converts one value element; on failure fills error_ and returns false.
  bool convert(const pugi::xml_node& node, PlistValue& out, int depth) {
    // The top value has depth 0, so depth 64 still converts and 65 fails. The limit bounds the
    // recursion and with it the stack use.
    if (depth > 64) {
      error_ = at(node, "nesting deeper than 64 levels");
      return false;
    }
    const std::string tag = node.name();
    const std::string text = node.child_value();
    if (tag == "dict") {
      PlistValue::Dict entries;
      pugi::xml_node child = firstElement(node);
      while (child) {
        if (std::string(child.name()) != "key") {
          error_ = at(child, std::string("expected <key> in <dict>, found <") + child.name() + ">");
          return false;
        }
        std::string key = child.child_value();
        // The element after a key is taken as its value whatever its name. Two keys in a row
        // therefore fail in convert as unknown element <key>.
        pugi::xml_node valueNode = nextElement(child);
        if (!valueNode) {
          error_ = at(child, "key \"" + key + "\" has no value");
          return false;
        }
        PlistValue v;
        if (!convert(valueNode, v, depth + 1)) return false;
        // On a repeated key the last value wins, in the position of the first. This keeps keys
        // unique, as set does.
        auto existing = std::find_if(entries.begin(), entries.end(), [&key](const auto& e) { return e.first == key; });
        if (existing != entries.end()) {
          existing->second = std::move(v);
        } else {
          entries.emplace_back(std::move(key), std::move(v));
        }
        child = nextElement(valueNode);
      }
      out = PlistValue::dict(std::move(entries));
    } else if (tag == "array") {
      PlistValue::Array items;
      for (pugi::xml_node child = firstElement(node); child; child = nextElement(child)) {
        PlistValue v;
        if (!convert(child, v, depth + 1)) return false;
        items.push_back(std::move(v));
      }
      out = PlistValue::array(std::move(items));
    } else if (tag == "string") {
      // Not trimmed, unlike numbers and dates, because outer spaces may be part of the string.
      out = PlistValue::string(text);
    } else if (tag == "integer") {
      const std::string t = trim(text);
      errno = 0;
      char* end = nullptr;
      const long long v = std::strtoll(t.c_str(), &end, 10);
      // A number beyond 64 bits is an error here; strtoll alone would clamp it to the nearest
      // limit.
      if (t.empty() || *end != '\0' || errno == ERANGE) {
        error_ = at(node, "\"" + t + "\" is not an integer");
        return false;
      }
      out = PlistValue::integer(v);
    } else if (tag == "real") {
      const std::string t = trim(text);
      char* end = nullptr;
      // strtod also takes inf and nan, so a real may be non-finite; Fields::number tests for that
      // itself.
      const double v = std::strtod(t.c_str(), &end);
      if (t.empty() || *end != '\0') {
        error_ = at(node, "\"" + t + "\" is not a real number");
        return false;
      }
      out = PlistValue::real(v);
    } else if (tag == "true" || tag == "false") {
      out = PlistValue::boolean(tag == "true");
    } else if (tag == "data") {
      std::vector<std::uint8_t> bytes;
      if (!decodeBase64(text, bytes)) {
        error_ = at(node, "<data> is not valid base64");
        return false;
      }
      out = PlistValue::data(std::move(bytes));
    } else if (tag == "date") {
      out = PlistValue::date(trim(text));
    } else {
      error_ = at(node, "unknown element <" + tag + ">");
      return false;
    }
    // Must come after the assignments above, since they replace the whole of out, its line
    // included.
    out.setLine(lineOf(node));
    return true;
  }

  // Passes over text and comments between elements. At the end pugixml gives a null node, which
  // tests false and stops the callers' loops.
  static pugi::xml_node firstElement(const pugi::xml_node& parent) {
    pugi::xml_node n = parent.first_child();
    while (n && n.type() != pugi::node_element) n = n.next_sibling();
    return n;
  }
  static pugi::xml_node nextElement(const pugi::xml_node& node) {
    pugi::xml_node n = node.next_sibling();
    while (n && n.type() != pugi::node_element) n = n.next_sibling();
    return n;
  }
  static std::string trim(const std::string& s) {
    const auto b = s.find_first_not_of(" \t\r\n");
    // All-blank text becomes empty, which the number branches then reject.
    if (b == std::string::npos) return {};
    const auto e = s.find_last_not_of(" \t\r\n");
    return s.substr(b, e - b + 1);
  }

  const std::string& error() const { return error_; }

 private:
  const std::string& name_;
  std::vector<std::ptrdiff_t> newlines_;
  std::string error_;
};

}  // namespace

Parsed<PlistValue> parsePlist(std::string_view text, const std::string& name) {
  pugi::xml_document doc;
  // Naming UTF-8 keeps pugixml from guessing another encoding and converting the text, so the
  // offsets it reports can be looked up by lineOf.
  const pugi::xml_parse_result result =
      doc.load_buffer(text.data(), text.size(), pugi::parse_default | pugi::parse_doctype, pugi::encoding_utf8);
  // Built before the result is tested, because the message for malformed XML already needs lineOf.
  Reader reader(text, name);
  if (!result) {
    return Parsed<PlistValue>::failure(name + ":" + std::to_string(reader.lineOf(result.offset)) +
                                       ": malformed XML (" + result.description() + ")");
  }
  pugi::xml_node root = doc.document_element();
  if (!root) {
    return Parsed<PlistValue>::failure(name + ": empty document");
  }
  if (std::string(root.name()) != "plist") {
    return Parsed<PlistValue>::failure(reader.at(root, std::string("root element is <") + root.name() +
                                                           ">, expected <plist>"));
  }
  pugi::xml_node top = Reader::firstElement(root);
  if (!top) {
    return Parsed<PlistValue>::failure(reader.at(root, "<plist> holds no value"));
  }
  if (Reader::nextElement(top)) {
    return Parsed<PlistValue>::failure(reader.at(Reader::nextElement(top), "<plist> holds more than one value"));
  }
  PlistValue value;
  // Names and text are copied into strings during the walk, so the value does not depend on doc,
  // which dies with this function.
  if (!reader.convert(top, value, 0)) {
    return Parsed<PlistValue>::failure(reader.error());
  }
  return value;
}

Parsed<PlistValue> readPlistFile(const std::string& path) {
  auto bytes = readFileBytes(path);
  if (!bytes) {
    return Parsed<PlistValue>::failure(bytes.error());
  }
  return parsePlist(std::string_view(reinterpret_cast<const char*>(bytes->data()), bytes->size()), path);
}

// ---------------------------------------------------------------------------------------------
// Writing

namespace {

// Used for text between tags only, not for attributes, so quotes can stay as they are.
void escape(std::string& out, const std::string& s) {
  for (char c : s) {
    switch (c) {
      case '<': out += "&lt;"; break;
      case '>': out += "&gt;"; break;
      case '&': out += "&amp;"; break;
      default: out += c;
    }
  }
}

// Appends one value and its newline, indented four spaces per depth. Containers call it again with
// depth + 1.
void writeValue(std::string& out, const PlistValue& v, int depth) {
  const std::string indent(static_cast<std::size_t>(depth) * 4, ' ');
  out += indent;
  switch (v.type()) {
    case PlistValue::Type::String:
      out += "<string>";
      escape(out, v.asString());
      out += "</string>\n";
      break;
    case PlistValue::Type::Date:
      out += "<date>" + v.asString() + "</date>\n";
      break;
    case PlistValue::Type::Integer:
      out += "<integer>" + std::to_string(v.asInteger()) + "</integer>\n";
      break;
    case PlistValue::Type::Real: {
      char buffer[40];
      // Nine significant digits bring back a float exactly but may round a double: 1/3 is written
      // as 0.333333333. A whole real such as 2.0 is written as 2 and stays a real through its tag.
      std::snprintf(buffer, sizeof buffer, "%.9g", v.asReal());
      out += std::string("<real>") + buffer + "</real>\n";
      break;
    }
    case PlistValue::Type::Boolean:
      out += v.asBool() ? "<true/>\n" : "<false/>\n";
      break;
    case PlistValue::Type::Data:
      out += "<data>" + encodeBase64(v.asData().data(), v.asData().size()) + "</data>\n";
      break;
    case PlistValue::Type::Array:
      if (v.items().empty()) {
        out += "<array/>\n";
        break;
      }
      out += "<array>\n";
      for (const auto& item : v.items()) writeValue(out, item, depth + 1);
      out += indent + "</array>\n";
      break;
    case PlistValue::Type::Dict:
      if (v.entries().empty()) {
        out += "<dict/>\n";
        break;
      }
      out += "<dict>\n";
      for (const auto& [key, item] : v.entries()) {
        // The four extra spaces put the key at the indent its value gets from depth + 1.
        out += indent + "    <key>";
        escape(out, key);
        out += "</key>\n";
        writeValue(out, item, depth + 1);
      }
      out += indent + "</dict>\n";
      break;
  }
}

}  // namespace

std::string writePlist(const PlistValue& root) {
  std::string out =
      "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
      "<plist version=\"1.0\">\n";
  // The root starts at depth 0, level with the plist tag. It is the single value that parsePlist
  // expects there.
  writeValue(out, root, 0);
  out += "</plist>\n";
  return out;
}

}  // namespace stage
