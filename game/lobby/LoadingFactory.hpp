// LoadingFactory: turns a lobby number into its loading scene and a classic machine type into its
// game scene. A number outside the known ones is a caller's fault: it is logged and gives null.
#pragma once

namespace stage {
class Scene;
}

namespace velmora {

class LoadingFactory {
 public:
  LoadingFactory() = delete;
  // 1: the classic lobby's loading scene; 2: the extended lobby's, through the content check.
  [[nodiscard]] static stage::Scene* create(int lobby);
  // The game scene of classic machine type 1..7.
  [[nodiscard]] static stage::Scene* game(int type);
};

}  // namespace velmora
