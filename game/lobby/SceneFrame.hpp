// The frame every shell screen is built in: a new scene holding a transparent 960 x 640 colour layer
// placed at (Util::offsetX(), Util::offsetY()), so that the screen's layer lays out in the 960 x 640
// area centred in the design resolution.
#pragma once

namespace stage {
class Node;
class Scene;
}  // namespace stage

namespace velmora {

// A new scene with the area layer holding `layer` (which may be null: an empty frame).
[[nodiscard]] stage::Scene* sceneInArea(stage::Node* layer);

}  // namespace velmora
