/*
 * Creates the scene of machine 6 and leaves its set-up to initAs.
 */
#include "game/scenes/Game6.hpp"

namespace velmora::slots6 {

Game6* Game6::create() { return stage::initAndAutorelease(new Game6); }

stage::Scene* Game6::scene() { return wrapInScene(create()); }

bool Game6::init() { return initAs(6); }

}  // namespace velmora::slots6
