// One tiny scene per feature of the engine core, each runnable on its own (the stage-examples
// program renders them to PNG files) and each checked pixel by pixel by a screenshot test.
// Every example lays out in a 960 x 640 design area.
#pragma once

#include <functional>
#include <string>
#include <vector>

namespace stage {

class Scene;

struct Example {
  std::string name;                // file-name friendly
  std::string summary;             // one line on what it shows
  std::function<Scene*()> build;   // a new autoreleased scene
  int frames;                      // frames of 1/60 s to run before the picture is taken
};

// All examples, in a fixed order.
const std::vector<Example>& examples();
// The example of a name, or null.
const Example* findExample(const std::string& name);

}  // namespace stage
