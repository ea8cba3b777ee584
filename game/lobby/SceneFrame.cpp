/*
 * Wraps a screen's layer in a scene through one offset parent, so that the layer keeps plain 960 x
 * 640 coordinates whatever the offsets are.
 */
#include "game/lobby/SceneFrame.hpp"

#include "engine/core/Layer.hpp"
#include "engine/core/Scene.hpp"
#include "game/util/Util.hpp"

namespace velmora {

stage::Scene* sceneInArea(stage::Node* layer) {
  stage::Scene* scene = stage::Scene::create();
  stage::LayerColor* area = stage::LayerColor::create({0, 0, 0, 0}, 960, 640);
  area->setPosition(Util::offsetX(), Util::offsetY());
  scene->addChild(area);
  if (layer != nullptr) area->addChild(layer);
  return scene;
}

}  // namespace velmora
