/*
 * Holds two face pictures and builds the timed turn between them. flip() hands the caller one
 * sequence that starts an orbit on each face in succession, and _flipOver() at its end records the
 * new side. The flipping flag spans that whole time, so a second turn cannot be built before the
 * first has finished.
 */
#include "game/bonus/CardSpriteEx.hpp"

#include "engine/base/Log.hpp"
#include "engine/core/Actions.hpp"
#include "engine/render/Sprite.hpp"
#include "game/util/Util.hpp"

namespace velmora {

using namespace stage;

namespace {
std::string frontPicture(int32_t colour) { return "wm/gfx/img_pk" + std::to_string(colour) + ".png"; }
// Each half of a card's turn: the shown side turns edge-on, then the other side turns in.
constexpr float kHalfTurnSeconds = 0.3f;
}  // namespace

CardSpriteEx* CardSpriteEx::create(int32_t cardColour, bool up) {
  return initAndAutorelease(new CardSpriteEx, cardColour, up);
}

bool CardSpriteEx::init(int32_t cardColour, bool up) {
  if (!Node::init()) return false;
  colour = cardColour;
  faceUp = up;
  back = Util::create("wm/gfx/img_pkx.png");
  front = Util::create(frontPicture(colour));
  if (back == nullptr || front == nullptr) return false;
  const Size size = back->getContentSize();
  setContentSize(size);
  back->setPosition(size.width / 2, size.height / 2);
  front->setPosition(size.width / 2, size.height / 2);
  addChild(back);
  addChild(front);
  front->setVisible(faceUp);
  back->setVisible(!faceUp);
  return true;
}

void CardSpriteEx::setValue(int32_t cardColour) {
  colour = cardColour;
  Sprite* picture = Util::create(frontPicture(colour));
  // Swapping only the frame keeps the front node with its place and visibility.
  if (picture != nullptr) front->setSpriteFrame(picture->getSpriteFrame());
}

FiniteTimeAction* CardSpriteEx::flip() {
  if (flipping) {
    log("in flipping");
    return nullptr;
  }
  // Set when the turn is built, not when it runs: a caller that drops the action leaves the flag
  // set, and later calls return null.
  flipping = true;
  Sprite* shown = faceUp ? front : back;
  Sprite* hidden = faceUp ? back : front;
  // The orbits run on the faces, outside this sequence, so the waits hold it for each half: 0.3 s
  // twice, 0.6 s in all.
  return act::seq(
      act::call([shown] { shown->runAction(act::seq(OrbitCamera::create(kHalfTurnSeconds, 1, 0, 0, 90, 0, 1), Hide::create())); }),
      act::wait(kHalfTurnSeconds), act::call([hidden] {
        hidden->setOrbitScaleX(0);  // edge-on until its turn draws it (cos 270 degrees)
        hidden->runAction(act::seq(Show::create(), OrbitCamera::create(kHalfTurnSeconds, 1, 0, 270, 90, 0, 1)));
      }),
      act::wait(kHalfTurnSeconds), act::call([this] { _flipOver(); }));
}

void CardSpriteEx::_flipOver() {
  flipping = false;
  faceUp = !faceUp;
}

}  // namespace velmora
