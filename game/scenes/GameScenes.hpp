// The game scene of a classic machine type 1 to 7 (null, with a log line, for any other number):
// what the scene factory of the lobby hands out.
#pragma once

namespace stage {
class Scene;
}

namespace velmora::scenes {

[[nodiscard]] stage::Scene* classicGameScene(int type);

}  // namespace velmora::scenes
