// The screen half of Util: sound wrappers, layout offsets, sprite and button makers, stock animations.
#include <ctime>
#include <mutex>

#include "engine/audio/Audio.hpp"
#include "engine/core/Actions.hpp"
#include "engine/core/Director.hpp"
#include "engine/core/MenuItem.hpp"
#include "engine/render/Sprite.hpp"
#include "game/util/Util.hpp"

namespace velmora {
namespace {

constexpr float kAreaWidth = 960;
constexpr float kAreaHeight = 640;

// Holds the one replaceable clock that setTimeSource writes and getREALTIME reads. As a
// function-local static it is built on first use, so a call during static initialisation finds it
// ready. It starts empty, which means the wall clock.
std::function<int64_t()>& timeSource() {
  static std::function<int64_t()> source;
  return source;
}

}  // namespace

Util* Util::sharedInstance() {
  static Util instance;
  return &instance;
}

// ---- Sound ----

void Util::playBackMusic(const std::string& name, bool loop) { stage::Audio::shared().playBackgroundMusic(name, loop); }
// These wrappers keep no state: names, flags and ids pass unchanged to the shared Audio object, so
// stopEffect takes the id that playEffect returned.
void Util::stopBackMusic() { stage::Audio::shared().stopBackgroundMusic(); }
void Util::pauseBackMusic() { stage::Audio::shared().pauseBackgroundMusic(); }
void Util::resumeBackMusic() { stage::Audio::shared().resumeBackgroundMusic(); }
void Util::preloadBackMusic(const std::string& name) { stage::Audio::shared().preloadBackgroundMusic(name); }
unsigned Util::playEffect(const std::string& name, bool loop) { return stage::Audio::shared().playEffect(name, loop); }
void Util::stopEffect(unsigned id) { stage::Audio::shared().stopEffect(id); }
void Util::preloadEffect(const std::string& name) { stage::Audio::shared().preloadEffect(name); }
void Util::unloadEffect(const std::string& name) { stage::Audio::shared().unloadEffect(name); }

// ---- Layout and time ----

float Util::offsetX() { return (stage::Director::shared().getWinSize().width - kAreaWidth) / 2; }
// With a design area of 1136 x 640, offsetX is (1136 - 960) / 2 = 88 and offsetY is 0. A design
// area smaller than 960 x 640 gives negative offsets.
float Util::offsetY() { return (stage::Director::shared().getWinSize().height - kAreaHeight) / 2; }

float Util::scale() {
  stage::Size design = stage::Director::shared().getWinSize();
  float sx = design.width / kAreaWidth;
  float sy = design.height / kAreaHeight;
  // The larger ratio covers both axes. For 1136 x 640 the ratios are 1.183 and 1, so a background
  // grows to about 1136 x 757 and overhangs vertically; the smaller ratio would leave bars at the
  // sides.
  return sx > sy ? sx : sy;
}

int64_t Util::getREALTIME() {
  if (timeSource()) return timeSource()();
  return static_cast<int64_t>(std::time(nullptr));
}

void Util::setTimeSource(std::function<int64_t()> source) { timeSource() = std::move(source); }

void Util::useDirectorClock() {
  const auto wallAtStart = static_cast<int64_t>(std::time(nullptr));
  const double gameAtStart = stage::Director::shared().getTotalTime();
  // Both start values are captured by copy, since the function outlives this call. Subtracting
  // gameAtStart leaves out game time from before the call, and the cast drops fractions: 2.9 s of
  // game time adds 2.
  setTimeSource([wallAtStart, gameAtStart] {
    return wallAtStart + static_cast<int64_t>(stage::Director::shared().getTotalTime() - gameAtStart);
  });
}

// ---- Nodes ----

stage::Sprite* Util::create(const std::string& name, bool frame) {
  return frame ? stage::Sprite::createWithSpriteFrameName(name) : stage::Sprite::create(name);
}

stage::MenuItemSprite* Util::cretaeMenuItem(std::function<void(stage::Ref*)> handler, const std::string& name,
                                            bool frame) {
  // Each state needs its own sprite, because the tint below is set on the sprite and would
  // otherwise show in the normal state too.
  stage::Sprite* normal = create(name, frame);
  stage::Sprite* selected = create(name, frame);
  stage::Sprite* disabled = create(name, frame);
  // One missing picture makes the whole button null, so a caller has to check the result before
  // using it.
  if (normal == nullptr || selected == nullptr || disabled == nullptr) return nullptr;
  selected->setColor({90, 90, 90});
  disabled->setColor({90, 90, 90});
  return stage::MenuItemSprite::create(normal, selected, disabled, std::move(handler));
}

// ---- Stock animations ----

// Where two scale-to actions run together, the second one listed sets the scale (each sets both
// axes), so the node goes to (1, 1 + b) and then to (1 + a, 1).
stage::ActionInterval* Util::wave(float a, float b, float d) {
  using namespace stage;
  // d covers both steps. The scales are absolute targets, and the last one is not (1, 1), so the
  // node does not end at its plain size.
  float half = d / 2;
  return Sequence::create(Spawn::create(ScaleTo::create(half, 1 - a, 1), ScaleTo::create(half, 1, 1 + b)),
                          Spawn::create(ScaleTo::create(half, 1, 1 - b), ScaleTo::create(half, 1 + a, 1)));
}

stage::Action* Util::waveForEver(float delay, float a, float b, float d) {
  using namespace stage;
  // The pause is inside the repeated sequence, so one round lasts d + delay: d = 1 and delay = 2
  // start a wave every 3 seconds.
  return RepeatForever::create(Sequence::create(wave(a, b, d), DelayTime::create(delay)));
}

stage::Action* Util::tipsForEver(float dx, float dy, float d) {
  using namespace stage;
  // The two relative moves cancel out, so the node does not drift however many rounds of 2 * d it
  // runs.
  return RepeatForever::create(
      Sequence::create(MoveBy::create(d, Vec2{dx, dy}), MoveBy::create(d, Vec2{-dx, -dy})));
}

stage::ActionInterval* Util::pressEffect(float d) {
  using namespace stage;
  // The second tint goes to plain white, not to the colour the node had before, so a node with a
  // colour of its own loses it.
  return Sequence::create(TintTo::create(d, 120, 120, 120), TintTo::create(d, 255, 255, 255));
}

}  // namespace velmora
