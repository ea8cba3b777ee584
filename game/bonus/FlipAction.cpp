/*
 * Runs one half-length turn on each face of the card, started from update() as progress passes
 * through the two halves. Two flags keep each turn from being started again on every frame.
 */
#include "game/bonus/FlipAction.hpp"

#include "engine/core/Actions.hpp"
#include "game/bonus/CardSprite.hpp"

namespace velmora {

FlipAction* FlipAction::create(float duration) { return stage::initAndAutorelease(new FlipAction, duration); }

bool FlipAction::init(float duration) { return initWithDuration(duration); }

void FlipAction::update(float t) {
  auto* card = dynamic_cast<CardSprite*>(getTarget());
  if (card == nullptr) return;
  const float half = getDuration() / 2;
  if (t < 0.5f) {
    if (!firstHalfStarted) {
      firstHalfStarted = true;
      stage::Action* turn = card->getFaced()->runAction(stage::OrbitCamera::create(half, 1, 0, 0, 90, 0, 1));
      turn->setTag(kFirstHalfTag);
    }
  } else if (t < 1.0f) {
    if (!secondHalfStarted) {
      secondHalfStarted = true;
      // Fetched before changeFaceStatus(), which swaps what getFaced() and getUnfaced() return.
      stage::Sprite* incoming = card->getUnfaced();
      incoming->setOrbitScaleX(0);  // edge-on until its turn draws it (cos 270 degrees)
      stage::Action* turn = incoming->runAction(stage::OrbitCamera::create(half, 1, 0, 270, 90, 0, 1));
      turn->setTag(kSecondHalfTag);
      card->changeFaceStatus();
    }
  } else {
    // A long frame can jump from the first half straight to 1; the swap is then made here.
    // Clearing the flags readies the action for another run.
    if (!secondHalfStarted) card->changeFaceStatus();
    firstHalfStarted = false;
    secondHalfStarted = false;
  }
}

}  // namespace velmora
