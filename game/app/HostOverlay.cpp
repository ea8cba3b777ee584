/*
 * Draws two independent things on one layer: a timed notice banner at the top and a modal message
 * box. A notice replaces the previous banner, while messages go through the waiting_ queue and
 * appear one at a time. box_ is the state both sides share: it decides whether a new message opens
 * at once and whether a touch is claimed. A touch that ends on the layer closes the box, which
 * brings up the next waiting message.
 */
#include "game/app/HostOverlay.hpp"

#include <algorithm>

#include "engine/core/Actions.hpp"
#include "engine/core/Director.hpp"
#include "engine/render/SystemFontLabel.hpp"

namespace velmora::app {

namespace {
constexpr int kNoticeTag = 1;
}

HostOverlay* HostOverlay::create() { return stage::initAndAutorelease(new HostOverlay); }

bool HostOverlay::init() {
  if (!Layer::init()) return false;
  setTouchPriority(kTouchPriority);
  // Swallowing applies to touches that onTouchBegan claims, so with no box open they still reach
  // the game.
  setSwallowsTouches(true);
  setTouchEnabled(true);
  return true;
}

void HostOverlay::showNotice(const std::string& text, double seconds) {
  if (notice_ != nullptr) {
    notice_->removeFromParent();
    notice_ = nullptr;
  }
  const stage::Size win = stage::Director::shared().getWinSize();
  auto* label = stage::SystemFontLabel::create(text, "Arial", 22);
  // The text gets 30 points of margin on either side, with a floor of 320: a 400 point label gives
  // 460, a missing label gives 320.
  const float width = std::max(320.0f, (label != nullptr ? label->getContentSize().width : 0) + 60);
  auto* banner = stage::LayerColor::create(stage::Color4B{0, 0, 0, 190}, width, 48);
  banner->setPosition((win.width - width) / 2, win.height - 64);
  if (label != nullptr) {
    label->setPosition(width / 2, 24);
    banner->addChild(label);
  }
  addChild(banner, 1, kNoticeTag);
  notice_ = banner;
  // The banner is hidden at the end, not removed, so notice_ stays valid until the next notice
  // takes it out.
  banner->runAction(stage::Sequence::create(stage::DelayTime::create(static_cast<float>(seconds)),
                                            stage::FadeOut::create(0.3f), stage::Hide::create()));
}

void HostOverlay::showMessage(const std::string& title, const std::string& text) {
  waiting_.emplace_back(title, text);
  if (box_ == nullptr) openNextMessage();
}

void HostOverlay::openNextMessage() {
  if (waiting_.empty()) return;
  // This copies the pair; a reference would dangle after pop_front.
  auto [title, text] = waiting_.front();
  waiting_.pop_front();
  const stage::Size win = stage::Director::shared().getWinSize();

  auto* dim = stage::LayerColor::create(stage::Color4B{0, 0, 0, 150}, win.width, win.height);
  const float w = 560;
  const float h = 300;
  auto* panel = stage::LayerColor::create(stage::Color4B{238, 236, 228, 255}, w, h);
  panel->setPosition((win.width - w) / 2, (win.height - h) / 2);
  dim->addChild(panel);
  if (auto* t = stage::SystemFontLabel::create(title, "Arial Bold", 28)) {
    t->setColor(stage::Color3B{30, 30, 40});
    t->setPosition(w / 2, h - 40);
    panel->addChild(t);
  }
  if (auto* body = stage::SystemFontLabel::create(text, "Arial", 22, stage::Size{w - 60, 0},
                                                  stage::TextAlignment::Center)) {
    body->setColor(stage::Color3B{40, 40, 50});
    body->setPosition(w / 2, h / 2);
    panel->addChild(body);
  }
  if (auto* hint = stage::SystemFontLabel::create("OK (click to close)", "Arial Bold", 20)) {
    hint->setColor(stage::Color3B{40, 90, 170});
    hint->setPosition(w / 2, 30);
    panel->addChild(hint);
  }
  addChild(dim, 2);
  box_ = dim;
}

void HostOverlay::closeMessage() {
  if (box_ == nullptr) return;
  box_->removeFromParent();
  // Cleared before the next message opens, so with an empty queue it stays null and touches pass
  // through again.
  box_ = nullptr;
  openNextMessage();
}

bool HostOverlay::onTouchBegan(stage::Touch*) { return box_ != nullptr; }

void HostOverlay::onTouchEnded(stage::Touch*) { closeMessage(); }

}  // namespace velmora::app
