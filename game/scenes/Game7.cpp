/*
 * Creates the scene of machine 7 and leaves its set-up to initAs.
 */
#include "game/scenes/Game7.hpp"

namespace velmora::slots7 {

Game7* Game7::create() { return stage::initAndAutorelease(new Game7); }

stage::Scene* Game7::scene() { return wrapInScene(create()); }

bool Game7::init() { return initAs(7); }

}  // namespace velmora::slots7
