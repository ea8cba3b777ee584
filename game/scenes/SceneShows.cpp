/*
 * Builds short animations as nodes whose actions go on running after the call returns.
 * flyExperience, flyEggCoins and flyPiece create their sprites, start them and end each sequence
 * with a removal. breakEggSteps and closeEggSteps start nothing: they return steps that the caller
 * joins, breaking first and closing last, into one sequence run by the egg sprite. Most times and
 * places come from kLayout; the variation comes from the process-wide generator, so adding,
 * dropping or reordering a draw changes what follows.
 */
#include "game/scenes/SceneShows.hpp"

#include <cmath>
#include <cstdlib>
#include <string>
#include <utility>

#include "engine/core/Actions.hpp"
#include "engine/core/Ease.hpp"
#include "engine/core/Layer.hpp"
#include "engine/render/Sprite.hpp"
#include "engine/render/SpriteBatchNode.hpp"
#include "game/ui/LayerDialog.hpp"
#include "game/util/Random.hpp"
#include "game/util/Util.hpp"

namespace velmora::scenes {
namespace {

// A fresh draw of the process-wide generator in [0, 1).
float unit() { return static_cast<float>(Random::process().draw()) / 2147483648.0f; }

// Where the shows shared by the game scenes go and how long their motions take.
struct SceneShowsLayout {
  float experienceFirstSeconds;   // the three legs of an experience particle's flight
  float experienceSecondSeconds;
  float experienceLastSeconds;
  float experienceEndScale;
  stage::Vec2 eggMiddle;          // the egg hops there before it breaks
  float eggHopSeconds[3];
  float eggHopHeights[3];
  float eggHalfSeconds;           // the halves tilt apart
  // In degrees: the left half turns to minus this and the right half to plus this, so 20 leaves
  // them 40 apart.
  float eggHalfAngle;
  float eggPauseSeconds;
  float eggCloseSeconds;          // the halves and the shade fade, one after the other
  stage::Vec2 pieceCentre;        // a piece flies to the centre, swells, waits and flies on
  float pieceScale;
  float pieceToCentreSeconds;
  float pieceSwellSeconds;
  float pieceSwellScale;
  float pieceSettleSeconds;
  float pieceHoldSeconds;
  float pieceFlySeconds;
  float pieceEndScale;
  float eggCoinStaggerSeconds;    // per coin
};

// Designated initialisers must follow the order of the members, and a member left out would
// silently become zero.
constexpr SceneShowsLayout kLayout{
    .experienceFirstSeconds = 0.6f,
    .experienceSecondSeconds = 0.2f,
    .experienceLastSeconds = 0.2f,
    .experienceEndScale = 0.1f,
    .eggMiddle = {470, 320},
    .eggHopSeconds = {0.3f, 0.15f, 0.075f},
    .eggHopHeights = {40, 20, 10},
    .eggHalfSeconds = 0.1f,
    .eggHalfAngle = 20,
    .eggPauseSeconds = 0.1f,
    .eggCloseSeconds = 0.3f,
    .pieceCentre = {480, 320},
    .pieceScale = 0.5f,
    .pieceToCentreSeconds = 0.1f,
    .pieceSwellSeconds = 0.15f,
    .pieceSwellScale = 1.1f,
    .pieceSettleSeconds = 0.1f,
    .pieceHoldSeconds = 0.5f,
    .pieceFlySeconds = 0.5f,
    .pieceEndScale = 0.3f,
    .eggCoinStaggerSeconds = 0.03f,
};

}  // namespace

// The batch is used unchecked and must not be null; a count of zero or less adds nothing. After
// its wait a spark flies for 0.6 + 0.2 + 0.2 = 1 second.
void flyExperience(stage::SpriteBatchNode* batch, stage::Vec2 from, stage::Vec2 target, int count) {
  for (int i = 0; i < count; ++i) {
    // Separate statements fix the order of the draws; as arguments of one call they could be
    // evaluated in any order.
    const float u = unit();
    const float u1 = unit();
    const float u2 = unit();
    const float sign = i % 2 == 0 ? -1.0f : 1.0f;
    // Even sparks bend to the left of target.x - 60 and odd ones to the right. With target (100,
    // 600), u = 0.5 and i = 0 the control point is (40 - 60, 480) = (-20, 480). Each leg begins
    // where the one before ended, so the path has no jump.
    stage::BezierConfig path1{from, {target.x - 60 + sign * 120 * u, target.y - 120}, {target.x - 60, target.y}};
    stage::BezierConfig path2{{target.x - 60, target.y}, {target.x - 60, target.y + 120}, {target.x, target.y + 60}};
    stage::BezierConfig path3{{target.x, target.y + 60}, {target.x + 60, target.y + 30}, target};
    stage::Sprite* particle = stage::Sprite::createWithTexture(batch->getTexture());
    particle->setScale(0.9f + 0.1f * u1);
    particle->setPosition(from);
    // Hidden until its wait is over, otherwise the waiting sparks would show as a pile at the
    // start point.
    particle->setVisible(false);
    batch->addChild(particle);
    // The wait grows with i but is scaled per spark: spark 10 waits between 0.5 and 1 second, so
    // it may leave before spark 9.
    particle->runAction(stage::act::seq(
        stage::act::wait(static_cast<float>(i) * (0.05f + 0.05f * u2)), stage::Show::create(),
        stage::BezierTo::create(kLayout.experienceFirstSeconds, path1),
        stage::BezierTo::create(kLayout.experienceSecondSeconds, path2),
        stage::act::spawn(stage::BezierTo::create(kLayout.experienceLastSeconds, path3),
                          stage::ScaleTo::create(kLayout.experienceLastSeconds, kLayout.experienceEndScale)),
        stage::RemoveSelf::create()));
  }
}

// The hops and the hiding act on whichever node runs the steps, so that must be the egg. Either
// half may be null and is then skipped, but a half that is given must outlive the sequence, which
// keeps plain pointers.
std::vector<stage::FiniteTimeAction*> breakEggSteps(stage::Sprite* left, stage::Sprite* right) {
  const stage::Vec2 middle = kLayout.eggMiddle;
  // The first hop carries the egg to the middle; the other two start and end there, each half as
  // long and half as high as the one before. Hiding the egg does not end its sequence.
  return {stage::JumpTo::create(kLayout.eggHopSeconds[0], middle, kLayout.eggHopHeights[0], 1),
          stage::JumpTo::create(kLayout.eggHopSeconds[1], middle, kLayout.eggHopHeights[1], 1),
          stage::JumpTo::create(kLayout.eggHopSeconds[2], middle, kLayout.eggHopHeights[2], 1), stage::Hide::create(), stage::act::call([left, right] {
            if (left != nullptr) left->setVisible(true);
            if (right != nullptr) right->setVisible(true);
          }),
          stage::act::call([left, right] {
            // The halves run these turns themselves and the egg's sequence does not wait for them.
            // The pause that follows, 0.1 second, matches the turn; a shorter one would start the
            // next step while they still move.
            if (left != nullptr) left->runAction(stage::RotateTo::create(kLayout.eggHalfSeconds, -kLayout.eggHalfAngle));
            if (right != nullptr) right->runAction(stage::RotateTo::create(kLayout.eggHalfSeconds, kLayout.eggHalfAngle));
          }),
          stage::act::wait(kLayout.eggPauseSeconds)};
}

// The halves may be null, the shade and the layer may not. Each fade runs on its own node, so an
// equal wait follows it, 0.6 second in all. Removing the layer has to stay last, because it takes
// the nodes of the show with it.
std::vector<stage::FiniteTimeAction*> closeEggSteps(stage::Sprite* left, stage::Sprite* right, stage::Layer* shade,
                                                    stage::Layer* layer) {
  return {stage::act::call([left, right] {
            if (left != nullptr) left->runAction(stage::FadeTo::create(kLayout.eggCloseSeconds, 0));
            if (right != nullptr) right->runAction(stage::FadeTo::create(kLayout.eggCloseSeconds, 0));
          }),
          stage::act::wait(kLayout.eggCloseSeconds),
          stage::act::call([shade] { shade->runAction(stage::FadeTo::create(kLayout.eggCloseSeconds, 0)); }),
          stage::act::wait(kLayout.eggCloseSeconds), stage::act::call([layer] { layer->removeFromParent(); })};
}

void flyPiece(stage::Node* scene, const std::string& picture, stage::Vec2 from, stage::Vec2 to,
              std::function<void()> arrived) {
  // The blocking layer goes up before the picture is loaded, so the failure branch has to take it
  // down again.
  stage::Layer* layer = stage::Layer::create();
  layer->addChild(LayerDialog::create());
  scene->addChild(layer, 20);
  stage::Sprite* piece = Util::create(picture.c_str());
  if (piece == nullptr) {
    layer->removeFromParent();
    // The caller still gets its arrival without a picture, but here it runs before flyPiece
    // returns.
    if (arrived) arrived();
    return;
  }
  piece->setPosition(from);
  piece->setScale(kLayout.pieceScale);
  layer->addChild(piece);
  // The steps last 0.1 + 0.15 + 0.1 + 0.5 + 0.5 = 1.35 seconds from start to landing.
  piece->runAction(stage::act::seq(
      stage::MoveTo::create(kLayout.pieceToCentreSeconds, kLayout.pieceCentre),
      stage::ScaleTo::create(kLayout.pieceSwellSeconds, kLayout.pieceSwellScale),
      stage::ScaleTo::create(kLayout.pieceSettleSeconds, 1), stage::act::wait(kLayout.pieceHoldSeconds),
      stage::act::spawn(stage::EaseBackInOut::create(stage::MoveTo::create(kLayout.pieceFlySeconds, to)),
                        stage::ScaleTo::create(kLayout.pieceFlySeconds, kLayout.pieceEndScale)),
      stage::act::call([arrived = std::move(arrived), layer] {
        // The callback runs while the layer still stands and must not destroy it, since the next
        // line uses the plain pointer.
        if (arrived) arrived();
        layer->removeFromParent();
      })));
}

void flyEggCoins(stage::SpriteBatchNode* batch) {
  if (batch == nullptr) return;
  const long n = 40 + Random::process().below(10);
  for (long k = 0; k < n; ++k) {
    const std::string frame = "fly_coin" + std::to_string(Random::process().below(3)) + ".png";
    const float rho = static_cast<float>(Random::process().below(50));
    const float a = static_cast<float>(Random::process().below(360)) / static_cast<float>(M_PI);
    const stage::Vec2 start{480 + rho * std::cos(a), 300 + rho * std::sin(a)};
    const float sigma = Random::process().below(2) == 1 ? 1.0f : -1.0f;
    const float d = static_cast<float>(Random::process().below(300));
    const float e = static_cast<float>(Random::process().below(10));
    // Control and end lie on the same side of the start, the end at most 9 further out. From (480,
    // 300) with sigma 1, d 100 and e 5 the control is at x 580, y 1100 to 1149, and the end at x
    // 585, y -700 to -749.
    const stage::Vec2 control{start.x + sigma * d, start.y + 800 + static_cast<float>(Random::process().below(50))};
    const stage::Vec2 end{start.x + sigma * (d + e), start.y - 1000 - static_cast<float>(Random::process().below(50))};
    const float t = 0.5f + 0.3f * static_cast<float>(Random::process().draw()) / 2147483648.0f;
    stage::Sprite* coin = stage::Sprite::createWithSpriteFrameName(frame);
    // The draws for this coin are already made, so a missing frame does not shift the values of
    // the coins after it.
    if (coin == nullptr) continue;
    coin->setBlendFunc(stage::BlendFunc::additive());
    coin->setPosition(start);
    batch->addChild(coin);
    // Coin k waits k * 0.03 second, so the last of 49 leaves after 1.44 seconds. The fade follows
    // the flight and takes another t.
    coin->runAction(stage::act::seq(stage::act::wait(kLayout.eggCoinStaggerSeconds * static_cast<float>(k)),
                                    stage::BezierTo::create(t, stage::BezierConfig{control, control, end}),
                                    stage::FadeTo::create(t, 0), stage::RemoveSelf::create()));
  }
}

}  // namespace velmora::scenes
