// The game's shared utility object, reached through Util::sharedInstance(), created on first use and
// never destroyed. It holds the conversions between numbers and text (the comma lists of the slot
// tables, the decimal texts of saved records, the money text on screen) and, for the screens, the
// sound wrappers, the layout offsets of the 960 x 640 area, sprite and button makers and the stock
// animations. Every operation is static, so it can be called as Util::int2Str(x) or through the
// instance.
//
// The conversions are declared in UtilConversions.hpp and live in velmora::util (Util.cpp), which the
// slot mathematics and the simulator link; what this header declares lives in velmora::util_stage
// (UtilStage.cpp), which also links the engine.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "game/util/UtilConversions.hpp"

namespace stage {
class Action;
class ActionInterval;
class MenuItemSprite;
class Ref;
class Sprite;
}  // namespace stage

namespace velmora {

class Util : public UtilConversions {
 public:
  // The one instance.
  static Util* sharedInstance();

  Util(const Util&) = delete;
  Util& operator=(const Util&) = delete;

  // ---- Sound (names without extension; ".mp3" is added) ----

  static void playBackMusic(const std::string& name, bool loop = true);
  // Stops the music; its data stays loaded.
  static void stopBackMusic();
  static void pauseBackMusic();
  static void resumeBackMusic();
  static void preloadBackMusic(const std::string& name);
  // Plays an effect (always: muting is done by the volumes); returns its id.
  static unsigned playEffect(const std::string& name, bool loop = false);
  static void stopEffect(unsigned id);
  static void preloadEffect(const std::string& name);
  static void unloadEffect(const std::string& name);

  // ---- Layout and time ----

  // Where the 960 x 640 area starts inside the design resolution: (design width - 960) / 2 and
  // (design height - 640) / 2.
  [[nodiscard]] static float offsetX();
  [[nodiscard]] static float offsetY();
  // The factor that makes a 960 x 640 background cover the whole design area.
  [[nodiscard]] static float scale();
  // Wall-clock seconds since 1970 (or what the installed time source says).
  [[nodiscard]] static int64_t getREALTIME();
  // Replaces the clock behind getREALTIME(); an empty function restores the wall clock.
  static void setTimeSource(std::function<int64_t()> source);
  // Makes getREALTIME() follow the Director's clock from now on: the wall clock at this call plus
  // the game time elapsed since (for headless runs on a virtual clock).
  static void useDirectorClock();

  // ---- Nodes ----

  // A sprite of the named sprite frame (frame set) or picture file.
  [[nodiscard]] static stage::Sprite* create(const std::string& name, bool frame = false);
  // A button of three images of one picture: normal as it is, selected and disabled tinted to
  // (90, 90, 90); the handler is called when it is tapped.
  [[nodiscard]] static stage::MenuItemSprite* cretaeMenuItem(std::function<void(stage::Ref*)> handler,
                                                             const std::string& name, bool frame = false);
  template <class T>
  [[nodiscard]] static stage::MenuItemSprite* cretaeMenuItem(T* target, const std::string& name,
                                                             void (T::*handler)(stage::Ref*), bool frame = false) {
    return cretaeMenuItem([target, handler](stage::Ref* sender) { (target->*handler)(sender); }, name, frame);
  }

  // ---- Stock animations (the caller runs them) ----

  // Two steps of d/2: squeeze to (1 - a, 1 + b), then to (1 + a, 1 - b) (see UtilStage.cpp).
  [[nodiscard]] static stage::ActionInterval* wave(float a, float b, float d);
  // wave(a, b, d) then a pause of delay, forever.
  [[nodiscard]] static stage::Action* waveForEver(float delay, float a, float b, float d);
  // Move by (dx, dy) in d, back in d, forever.
  [[nodiscard]] static stage::Action* tipsForEver(float dx, float dy, float d);
  // Tint to (120, 120, 120) in d, back to white in d.
  [[nodiscard]] static stage::ActionInterval* pressEffect(float d);

 private:
  Util() = default;
};

}  // namespace velmora
