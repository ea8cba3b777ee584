/*
 * Keeps three on/off settings in the key-value store and mirrors them in the audio volumes and in
 * the toggles on screen. The store is the authority: a tap flips the stored value, and the volume
 * is then set from what the store holds, not from the toggle's index. A derived look calls build()
 * from its init() and supplies the rating and closing steps. Dialogs list themselves while they
 * are in the running scene, so the static applyVolumes() can refresh them after a change made
 * elsewhere.
 */
#include "game/dialogs/OptionDialogBase.hpp"

#include <algorithm>
#include <vector>

#include "engine/audio/Audio.hpp"
#include "engine/core/Menu.hpp"
#include "engine/platform/NativeBridge.hpp"
#include "engine/render/Sprite.hpp"
#include "engine/render/SystemFontLabel.hpp"
#include "engine/store/KeyValueStore.hpp"
#include "game/ui/LayerDialog.hpp"
#include "game/util/Util.hpp"

namespace velmora {
namespace {

// A key that was never set counts as on. flip() uses the same default; if the two differed, the
// first tap could store the value already shown.
bool isOn(const char* key) { return stage::KeyValueStore::shared().getBool(key, true); }

// The settings dialogs in the running scene.
std::vector<OptionDialogBase*>& shownDialogs() {
  // Plain pointers without ownership: onEnter() adds a dialog and onExit() must take it out again,
  // or applyVolumes() would call into a destroyed one.
  static std::vector<OptionDialogBase*> dialogs;
  return dialogs;
}

}  // namespace

void OptionDialogBase::applyVolumes() {
  stage::Audio& audio = stage::Audio::shared();
  audio.setEffectsVolume(isOn(kSoundKey) ? 1.0f : 0.0f);
  audio.setBackgroundMusicVolume(isOn(kMusicKey) ? 1.0f : 0.0f);
  for (OptionDialogBase* dialog : shownDialogs()) dialog->showStoredSettings();
}

void OptionDialogBase::onEnter() {
  stage::Layer::onEnter();
  shownDialogs().push_back(this);
}

void OptionDialogBase::onExit() {
  auto& dialogs = shownDialogs();
  dialogs.erase(std::remove(dialogs.begin(), dialogs.end(), this), dialogs.end());
  stage::Layer::onExit();
}

void OptionDialogBase::showStoredSettings() {
  // The toggles are null until build() has made them. Index 0 is "on", as laid down in
  // makeToggle().
  if (sound_ != nullptr) sound_->setSelectedIndex(isOn(kSoundKey) ? 0 : 1);
  if (music_ != nullptr) music_->setSelectedIndex(isOn(kMusicKey) ? 0 : 1);
  if (notify_ != nullptr) notify_->setSelectedIndex(isOn(kNotifyKey) ? 0 : 1);
}

bool OptionDialogBase::build(const Look& look, stage::Node* content) {
  using namespace stage;
  buttonSound_ = look.sound;

  LayerDialog* barrier = LayerDialog::create();
  content->addChild(barrier);

  background_ = Sprite::create(look.background);
  background_->setPosition(look.backgroundAt);
  content->addChild(background_);
  if (look.title != nullptr) {
    Sprite* title = Sprite::create(look.title);
    title->setPosition(look.titleAt);
    content->addChild(title);
  }
  Sprite* labels = Sprite::create(look.labels);
  labels->setPosition(look.labelsAt);
  content->addChild(labels);

  // The user id, centred on the background a little above its lower edge.
  const std::string uuid = KeyValueStore::shared().getString("uuid", "");
  uid_ = SystemFontLabel::create(std::string(look.uidPrefix) + uuid, "Arial", 20);
  uid_->setColor({255, 255, 255});
  // Measured from the background's lower left corner, since the label is its child.
  uid_->setPosition(background_->getContentSize().width / 2, look.uidAboveBottom);
  background_->addChild(uid_);

  Menu* menu = Menu::create();
  // With the menu at the origin, the look's button places can be used directly as places in
  // content.
  menu->setPosition(0, 0);
  content->addChild(menu);
  // Without this the barrier would hold back the touches meant for the dialog's own buttons.
  barrier->addAllow(menu);
  sound_ = makeToggle(look, kSoundKey, &OptionDialogBase::menuSound, look.soundAt);
  music_ = makeToggle(look, kMusicKey, &OptionDialogBase::menuMusic, look.musicAt);
  notify_ = makeToggle(look, kNotifyKey, &OptionDialogBase::menuNotify, look.notifyAt);
  menu->addChild(sound_);
  menu->addChild(music_);
  menu->addChild(notify_);
  rate_ = Util::cretaeMenuItem(this, look.rate, &OptionDialogBase::menuRate);
  rate_->setPosition(look.rateAt);
  menu->addChild(rate_);
  feedback_ = Util::cretaeMenuItem(this, look.feedback, &OptionDialogBase::menuFeedback);
  feedback_->setPosition(look.feedbackAt);
  menu->addChild(feedback_);
  close_ = Util::cretaeMenuItem(this, look.close, &OptionDialogBase::menuClose);
  close_->setPosition(look.closeAt);
  menu->addChild(close_);

  // This dialog has not entered the scene yet, so the refresh in here does not reach it; its
  // toggles got their state in makeToggle().
  applyVolumes();
  return true;
}

// The key merely picks the starting picture. The handler has to flip the same key itself, so the
// two arguments must belong together.
stage::MenuItemToggle* OptionDialogBase::makeToggle(const Look& look, const char* key,
                                                    void (OptionDialogBase::*handler)(stage::Ref*), stage::Vec2 at) {
  using namespace stage;
  // Sub-item 0 shows "on", 1 shows "off"; each tap moves to the other before the handler runs.
  MenuItemSprite* on = MenuItemSprite::create(Sprite::create(look.toggleOn), nullptr, nullptr, {});
  MenuItemSprite* off = MenuItemSprite::create(Sprite::create(look.toggleOff), nullptr, nullptr, {});
  MenuItemToggle* toggle = MenuItemToggle::create(menuCallback(this, handler), {on, off});
  toggle->setSelectedIndex(isOn(key) ? 0 : 1);
  toggle->setPosition(at);
  return toggle;
}

void OptionDialogBase::flip(const char* key) {
  stage::KeyValueStore& store = stage::KeyValueStore::shared();
  // On a fresh store the read gives true, so the first tap stores false. The flush keeps the
  // choice even if the app is ended right after.
  store.setBool(key, !store.getBool(key, true));
  store.flush();
}

void OptionDialogBase::menuSound(stage::Ref*) {
  // The click starts before the flip, at the old volume: switching effects off still begins with
  // an audible click, switching them on begins at volume 0.
  Util::playEffect(buttonSound_);
  flip(kSoundKey);
  stage::Audio::shared().setEffectsVolume(isOn(kSoundKey) ? 1.0f : 0.0f);
}

void OptionDialogBase::menuMusic(stage::Ref*) {
  Util::playEffect(buttonSound_);
  flip(kMusicKey);
  stage::Audio::shared().setBackgroundMusicVolume(isOn(kMusicKey) ? 1.0f : 0.0f);
}

void OptionDialogBase::menuNotify(stage::Ref*) {
  Util::playEffect(buttonSound_);
  // Just the stored value changes; there is no volume to apply.
  flip(kNotifyKey);
}

void OptionDialogBase::menuFeedback(stage::Ref*) {
  Util::playEffect(buttonSound_);
  stage::NativeBridge::shared().send("feedback");
}

void OptionDialogBase::menuRate(stage::Ref*) {
  Util::playEffect(buttonSound_);
  _rate();
}

void OptionDialogBase::menuClose(stage::Ref*) {
  Util::playEffect(buttonSound_);
  dismiss();
}

}  // namespace velmora
