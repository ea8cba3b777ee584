// The game scene of extended machine 1 to 4 (null, with a log line, for any other number): what the
// extended loading scene opens once its content is ready.
#pragma once

namespace stage {
class Scene;
}

namespace velmora::scenesex {

[[nodiscard]] stage::Scene* extendedGameScene(int machine);

}  // namespace velmora::scenesex
