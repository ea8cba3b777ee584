/*
 * Counts a money label up to a target with two timers: a roll on each frame that adds a fixed
 * step, and a single stop that ends the count when its time is up. Both change value_ and then
 * redraw the text from it.
 */
#include "game/ui/BMFontEx.hpp"

#include "engine/base/Log.hpp"
#include "game/util/Util.hpp"

namespace velmora {

BMFontEx* BMFontEx::create(int64_t value, const std::string& fntFile, bool dollar) {
  return stage::initAndAutorelease(new BMFontEx, value, fntFile, dollar);
}

bool BMFontEx::init(int64_t value, const std::string& fntFile, bool dollar) {
  value_ = value;
  target_ = value;
  dollar_ = dollar;
  return initWithString(Util::formatMoney2(value, dollar), fntFile, 0, stage::TextAlignment::Left);
}

void BMFontEx::update2Value(int64_t value, bool animate) {
  if (value == value_) return;
  target_ = value;
  if (target_ < value_ || !animate) {
    _stop(0);
    return;
  }
  // A count still running is dropped, and the new one starts from the amount now shown.
  unscheduleAllCallbacks();
  stopAllActions();
  const int64_t diff = target_ - value_;
  float seconds = 2.0f;
  if (diff <= 100) {
    step_ = 1;
    seconds = 0.5f;
  } else if (diff <= 1000) {
    step_ = 3;
    seconds = 1.0f;
  } else if (diff <= 10000) {
    step_ = 11;
    seconds = 1.5f;
  } else if (diff <= 100000) {
    step_ = 111;
  } else {
    step_ = 1111;
  }
  stage::log("var:%lld, step:%lld", static_cast<long long>(diff), static_cast<long long>(step_));
  schedule(&BMFontEx::_roll, 0);
  // Caps the time of the roll. A rise of 5000 takes 455 steps of 11, but at 60 frames a second
  // only about 90 fit into 1.5 s, so the stop jumps over the rest.
  scheduleOnce(&BMFontEx::_stop, seconds);
}

void BMFontEx::_roll(float) {
  value_ += step_;
  // The last step can pass the target, so it is cut back to it.
  if (value_ >= target_) {
    value_ = target_;
    unschedule(&BMFontEx::_roll);
  }
  _show();
}

void BMFontEx::_stop(float) {
  unschedule(&BMFontEx::_roll);
  unschedule(&BMFontEx::_stop);
  value_ = target_;
  _show();
}

void BMFontEx::_show() { setString(Util::formatMoney2(value_, dollar_)); }

}  // namespace velmora
