#include "game/scenes/SceneShows.hpp"

#include <cstdlib>
#include <utility>

#include "engine/core/Actions.hpp"
#include "engine/core/Ease.hpp"
#include "engine/core/Layer.hpp"
#include "engine/render/Sprite.hpp"
#include "engine/render/SpriteBatchNode.hpp"
#include "game/ui/LayerDialog.hpp"
#include "game/util/Util.hpp"

namespace velmora::scenes {
namespace {

// A fresh draw of the process-wide generator in [0, 1).
float unit() { return static_cast<float>(::lrand48()) / 2147483648.0f; }

}  // namespace

void flyExperience(stage::SpriteBatchNode* batch, stage::Vec2 from, stage::Vec2 target, int count) {
  for (int i = 0; i < count; ++i) {
    const float u = unit();
    const float u1 = unit();
    const float u2 = unit();
    const float sign = i % 2 == 0 ? -1.0f : 1.0f;
    stage::BezierConfig path1{from, {target.x - 60 + sign * 120 * u, target.y - 120}, {target.x - 60, target.y}};
    stage::BezierConfig path2{{target.x - 60, target.y}, {target.x - 60, target.y + 120}, {target.x, target.y + 60}};
    stage::BezierConfig path3{{target.x, target.y + 60}, {target.x + 60, target.y + 30}, target};
    stage::Sprite* particle = stage::Sprite::createWithTexture(batch->getTexture());
    particle->setScale(0.9f + 0.1f * u1);
    particle->setPosition(from);
    particle->setVisible(false);
    batch->addChild(particle);
    particle->runAction(stage::act::seq(
        stage::act::wait(static_cast<float>(i) * (0.05f + 0.05f * u2)), stage::Show::create(),
        stage::BezierTo::create(0.6f, path1), stage::BezierTo::create(0.2f, path2),
        stage::act::spawn(stage::BezierTo::create(0.2f, path3), stage::ScaleTo::create(0.2f, 0.1f)),
        stage::RemoveSelf::create()));
  }
}

std::vector<stage::FiniteTimeAction*> breakEggSteps(stage::Sprite* left, stage::Sprite* right) {
  const stage::Vec2 middle{470, 320};
  return {stage::JumpTo::create(0.3f, middle, 40, 1), stage::JumpTo::create(0.15f, middle, 20, 1),
          stage::JumpTo::create(0.075f, middle, 10, 1), stage::Hide::create(), stage::act::call([left, right] {
            if (left != nullptr) left->setVisible(true);
            if (right != nullptr) right->setVisible(true);
          }),
          stage::act::call([left, right] {
            if (left != nullptr) left->runAction(stage::RotateTo::create(0.1f, -20));
            if (right != nullptr) right->runAction(stage::RotateTo::create(0.1f, 20));
          }),
          stage::act::wait(0.1f)};
}

std::vector<stage::FiniteTimeAction*> closeEggSteps(stage::Sprite* left, stage::Sprite* right, stage::Layer* shade,
                                                    stage::Layer* layer) {
  return {stage::act::call([left, right] {
            if (left != nullptr) left->runAction(stage::FadeTo::create(0.3f, 0));
            if (right != nullptr) right->runAction(stage::FadeTo::create(0.3f, 0));
          }),
          stage::act::wait(0.3f), stage::act::call([shade] { shade->runAction(stage::FadeTo::create(0.3f, 0)); }),
          stage::act::wait(0.3f), stage::act::call([layer] { layer->removeFromParent(); })};
}

void flyPiece(stage::Node* scene, const std::string& picture, stage::Vec2 from, stage::Vec2 to,
              std::function<void()> arrived) {
  stage::Layer* layer = stage::Layer::create();
  layer->addChild(LayerDialog::create());
  scene->addChild(layer, 20);
  stage::Sprite* piece = Util::create(picture.c_str());
  if (piece == nullptr) {
    layer->removeFromParent();
    if (arrived) arrived();
    return;
  }
  piece->setPosition(from);
  piece->setScale(0.5f);
  layer->addChild(piece);
  piece->runAction(stage::act::seq(
      stage::MoveTo::create(0.1f, stage::Vec2{480, 320}), stage::ScaleTo::create(0.15f, 1.1f),
      stage::ScaleTo::create(0.1f, 1), stage::act::wait(0.5f),
      stage::act::spawn(stage::EaseBackInOut::create(stage::MoveTo::create(0.5f, to)), stage::ScaleTo::create(0.5f, 0.3f)),
      stage::act::call([arrived = std::move(arrived), layer] {
        if (arrived) arrived();
        layer->removeFromParent();
      })));
}

}  // namespace velmora::scenes
