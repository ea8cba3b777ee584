// The classic game scenes by machine: the table this folder keeps of the scene of every classic
// machine, keyed by the namespace of its registry record, and the scene of a classic machine type 1
// to 7 (null, with a log line, for any other number), what the scene factory of the lobby hands out.
#pragma once

#include <string_view>
#include <vector>

namespace stage {
class Scene;
}

namespace velmora::scenes {

using SceneMaker = stage::Scene* (*)();

// The maker of the game scene of the classic machine of that namespace ("slotszeus"), or null.
[[nodiscard]] SceneMaker classicSceneMaker(std::string_view space);
// The namespaces of the table, in its order.
[[nodiscard]] std::vector<std::string_view> classicSceneSpaces();

[[nodiscard]] stage::Scene* classicGameScene(int type);

}  // namespace velmora::scenes
