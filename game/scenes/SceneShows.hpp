// Shows that the classic and the extended game scenes play alike: the experience sparks flying to the
// title bar, the egg that bounces in and breaks open, and a collected piece flying to its panel. Each
// builds nodes and actions on the scene it is given and leaves nothing behind when it ends. Random
// draws come from the process-wide generator, in the order the scenes have always made them.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "engine/core/Geometry.hpp"

namespace stage {
class FiniteTimeAction;
class Layer;
class Node;
class Sprite;
class SpriteBatchNode;
}  // namespace stage

namespace velmora::scenes {

// count sparks from `from` along three Bézier legs to `target`, drawn from batch's texture; each
// spark makes three draws (its curve, its scale, its delay) before the next one.
void flyExperience(stage::SpriteBatchNode* batch, stage::Vec2 from, stage::Vec2 target, int count);

// The coins of a broken chip egg: 40–49 of the "fly_coin0..2.png" frames rise from the middle and fall
// away, additively blended, on batch (which holds the coin sheet). Draws in a fixed order per coin.
void flyEggCoins(stage::SpriteBatchNode* batch);

// The egg's three bounces into the middle, then it gives way to its halves, which open.
std::vector<stage::FiniteTimeAction*> breakEggSteps(stage::Sprite* left, stage::Sprite* right);

// The halves and then the shade fade out, and the layer goes.
std::vector<stage::FiniteTimeAction*> closeEggSteps(stage::Sprite* left, stage::Sprite* right, stage::Layer* shade,
                                                    stage::Layer* layer);

// A piece picture flies from `from` through the middle of the screen to `to` over a touch-proof
// layer on scene (z 20); arrived runs when it lands, just before the layer goes. A picture that cannot
// be loaded lands at once.
void flyPiece(stage::Node* scene, const std::string& picture, stage::Vec2 from, stage::Vec2 to,
              std::function<void()> arrived);

}  // namespace velmora::scenes
