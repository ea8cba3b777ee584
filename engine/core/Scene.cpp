/*
 * Creates autoreleased scenes whose size is taken from the Director once, when init() runs.
 */
#include "engine/core/Scene.hpp"

#include "engine/core/Director.hpp"

namespace stage {

Scene* Scene::create() { return initAndAutorelease(new Scene); }

bool Scene::init() {
  setIgnoreAnchorPointForPosition(true);
  setAnchorPoint({0.5f, 0.5f});
  setContentSize(Director::shared().getWinSize());
  return true;
}

}  // namespace stage
