// The single screen of the engine demo (see DemoApp). Laid out in the 960 x 640 area centred in
// the design resolution. Created by DemoApp; owned by the Director while it runs.
#pragma once

#include <string>

#include "engine/core/Layer.hpp"
#include "engine/core/Scene.hpp"

namespace stage {
class SystemFontLabel;
}

namespace velmora::app {

class DemoApp;

class DemoScene : public stage::Scene {
 public:
  // A new demo scene talking to app (which outlives it). Autoreleased.
  static DemoScene* create(DemoApp* app);
  bool initWithApp(DemoApp* app);

  // Shows a line of status text under the title.
  void setStatus(const std::string& text);

  void onEnter() override;
  void onExit() override;

 private:
  DemoScene() = default;
  void buildContent(stage::Node* area);

  DemoApp* app_ = nullptr;
  stage::SystemFontLabel* status_ = nullptr;
};

}  // namespace velmora::app
