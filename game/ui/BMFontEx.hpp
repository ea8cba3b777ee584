// BMFontEx: a bitmap-font label showing an amount as money text that rolls up to a new value
// instead of jumping (a drop jumps at once). Created autoreleased; owned by its parent. Main thread.
#pragma once

#include <cstdint>
#include <string>

#include "engine/render/BitmapFontLabel.hpp"

namespace velmora {

class BMFontEx : public stage::BitmapFontLabel {
 public:
  // A label of formatMoney2(value, dollar) in the font file, automatic width, left aligned.
  static BMFontEx* create(int64_t value, const std::string& fntFile, bool dollar = false);
  using stage::BitmapFontLabel::init;
  bool init(int64_t value, const std::string& fntFile, bool dollar);

  // Shows a new value: rolling up by a step per frame when animate is set and the value grows,
  // else at once.
  void update2Value(int64_t value, bool animate = true);

  [[nodiscard]] int64_t getValue() const { return value_; }
  [[nodiscard]] int64_t getTarget() const { return target_; }
  [[nodiscard]] int64_t getStep() const { return step_; }

 protected:
  BMFontEx() = default;

 private:
  void _roll(float dt);
  void _stop(float dt);
  void _show();

  int64_t value_ = 0;
  int64_t target_ = 0;
  int64_t step_ = 1;
  bool dollar_ = false;
};

}  // namespace velmora
