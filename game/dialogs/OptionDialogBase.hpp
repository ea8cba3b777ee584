// OptionDialogBase: what the two settings dialogs share. Three toggles (sound effects, music,
// notifications) that flip their key in the key-value store ("sound_on", "music_on", "notify_on",
// true when never set), flush at once and apply the volume at once; the player's user id ("uuid");
// a feedback button (bridge message "feedback") and a rating button. Building the dialog applies the
// stored volumes again. Only the dialog's menu takes touches while it is shown.
//
// The looks (OptionLayer, OptionDialogEx) give the pictures, places and sound, what the rating button
// does and how the dialog comes and goes. Created autoreleased by the looks; the caller adds it; it
// removes itself when closed. Main thread only.
#pragma once

#include <string>

#include "engine/core/Layer.hpp"

namespace stage {
class MenuItemToggle;
class MenuItemSprite;
class Sprite;
class SystemFontLabel;
}  // namespace stage

namespace velmora {

class OptionDialogBase : public stage::Layer {
 public:
  // The store keys of the three toggles.
  static constexpr const char* kSoundKey = "sound_on";
  static constexpr const char* kMusicKey = "music_on";
  static constexpr const char* kNotifyKey = "notify_on";

  // Pictures, places and the sound of one look (960 x 640 coordinates).
  struct Look {
    const char* background;
    stage::Vec2 backgroundAt;
    const char* title;  // null: none
    stage::Vec2 titleAt;
    const char* labels;
    stage::Vec2 labelsAt;
    const char* toggleOn;
    const char* toggleOff;
    stage::Vec2 soundAt;
    stage::Vec2 musicAt;
    stage::Vec2 notifyAt;
    const char* rate;
    stage::Vec2 rateAt;
    const char* feedback;
    stage::Vec2 feedbackAt;
    const char* close;
    stage::Vec2 closeAt;
    const char* sound;
    const char* uidPrefix;
    float uidAboveBottom;
  };

  // Applies the stored effects and music volumes (1 when on, 0 when off); a settings dialog on
  // screen shows the stored settings again (a shortcut may have changed them under it).
  static void applyVolumes();

  // Toggles: button sound, flip the key, flush, apply.
  void menuSound(stage::Ref* sender);
  void menuMusic(stage::Ref* sender);
  void menuNotify(stage::Ref* sender);
  // Sends "feedback" without parameters.
  void menuFeedback(stage::Ref* sender);
  // The look's rating action (after the button sound).
  void menuRate(stage::Ref* sender);
  // Button sound, then dismiss().
  void menuClose(stage::Ref* sender);
  // Takes the dialog away (its look's motion), then it removes itself.
  virtual void dismiss() = 0;

  [[nodiscard]] stage::MenuItemToggle* soundToggle() const { return sound_; }
  [[nodiscard]] stage::MenuItemToggle* musicToggle() const { return music_; }
  [[nodiscard]] stage::MenuItemToggle* notifyToggle() const { return notify_; }
  [[nodiscard]] stage::MenuItemSprite* rateButton() const { return rate_; }
  [[nodiscard]] stage::MenuItemSprite* feedbackButton() const { return feedback_; }
  [[nodiscard]] stage::MenuItemSprite* closeButton() const { return close_; }
  [[nodiscard]] stage::SystemFontLabel* uidLabel() const { return uid_; }
  [[nodiscard]] stage::Sprite* background() const { return background_; }
  [[nodiscard]] bool isClosing() const { return closing_; }

  void onEnter() override;
  void onExit() override;

 protected:
  OptionDialogBase() = default;
  // Builds the dialog into content (this layer or an inner one).
  bool build(const Look& look, stage::Node* content);
  // What the rating button does in this look.
  virtual void _rate() = 0;
  [[nodiscard]] const char* buttonSound() const { return buttonSound_; }
  bool closing_ = false;

 private:
  stage::MenuItemToggle* makeToggle(const Look& look, const char* key, void (OptionDialogBase::*handler)(stage::Ref*),
                                    stage::Vec2 at);
  static void flip(const char* key);
  // Sets the three toggles to what the store holds.
  void showStoredSettings();

  const char* buttonSound_ = "";
  stage::Sprite* background_ = nullptr;
  stage::SystemFontLabel* uid_ = nullptr;
  stage::MenuItemToggle* sound_ = nullptr;
  stage::MenuItemToggle* music_ = nullptr;
  stage::MenuItemToggle* notify_ = nullptr;
  stage::MenuItemSprite* rate_ = nullptr;
  stage::MenuItemSprite* feedback_ = nullptr;
  stage::MenuItemSprite* close_ = nullptr;
};

}  // namespace velmora
