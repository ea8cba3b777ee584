// The extended game scenes by machine: the table this folder keeps of the scene of every extended
// machine, keyed by the namespace of its registry record, and the game scene of extended machine 1
// to 4 (null, with a log line, for any other number), what the extended loading scene opens once
// its content is ready.
#pragma once

#include <string_view>
#include <vector>

namespace stage {
class Scene;
}

namespace velmora::scenesex {

using SceneMaker = stage::Scene* (*)();

// The maker of the game scene of the extended machine of that namespace ("slots3"), or null.
[[nodiscard]] SceneMaker extendedSceneMaker(std::string_view space);
// The namespaces of the table, in its order.
[[nodiscard]] std::vector<std::string_view> extendedSceneSpaces();

[[nodiscard]] stage::Scene* extendedGameScene(int machine);

}  // namespace velmora::scenesex
