// The outcome of reading one document or picture: either the value or an error message that names
// the file and the place ("sheet.plist:12: ..."). A plain value type; parsers never throw and never
// log, so the caller decides how loudly a damaged file is reported.
#pragma once

#include <optional>
#include <string>
#include <utility>

namespace stage {

template <class T>
class Parsed {
 public:
  // A successful result holding value.
  Parsed(T value) : value_(std::move(value)) {}  // NOLINT(google-explicit-constructor)

  // A failed result with the given message.
  [[nodiscard]] static Parsed failure(std::string message) {
    Parsed p;
    p.error_ = std::move(message);
    return p;
  }

  // True when a value is present.
  [[nodiscard]] bool ok() const { return value_.has_value(); }
  explicit operator bool() const { return ok(); }

  // The message of a failed result ("" on success).
  [[nodiscard]] const std::string& error() const { return error_; }

  // The value; only valid when ok().
  [[nodiscard]] T& value() & { return *value_; }
  [[nodiscard]] const T& value() const& { return *value_; }
  [[nodiscard]] T&& value() && { return std::move(*value_); }
  T& operator*() & { return *value_; }
  const T& operator*() const& { return *value_; }
  T* operator->() { return &*value_; }
  const T* operator->() const { return &*value_; }

 private:
  Parsed() = default;
  std::optional<T> value_;
  std::string error_;
};

}  // namespace stage
