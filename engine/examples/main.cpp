// stage-examples: renders each engine example off-screen and saves it as a PNG.
//   stage-examples --shot-dir DIR [--only NAME] [--window WxH]
#include <cstdio>
#include <cstdlib>
#include <string>

#include "engine/core/Director.hpp"
#include "engine/core/Scene.hpp"
#include "engine/examples/Examples.hpp"
#include "engine/render/OffscreenBackend.hpp"

// Returns 2 for bad arguments, 1 when the backend cannot be created or a picture cannot be saved,
// and 0 otherwise. A failed picture does not stop the remaining examples.
int main(int argc, char** argv) {
  std::string dir = ".";
  std::string only;
  int width = 960, height = 640;
  for (int i = 1; i < argc; ++i) {
    std::string a = argv[i];
    // An option given last, without its value, fails this test and ends in the usage text.
    if (a == "--shot-dir" && i + 1 < argc) {
      dir = argv[++i];
    } else if (a == "--only" && i + 1 < argc) {
      only = argv[++i];
    } else if (a == "--window" && i + 1 < argc) {
      if (std::sscanf(argv[++i], "%dx%d", &width, &height) != 2 || width <= 0 || height <= 0) {
        std::fprintf(stderr, "stage-examples: --window wants WIDTHxHEIGHT\n");
        return 2;
      }
    } else {
      std::fprintf(stderr, "usage: stage-examples --shot-dir DIR [--only NAME] [--window WxH]\n");
      for (const stage::Example& e : stage::examples()) std::fprintf(stderr, "  %-10s %s\n", e.name.c_str(), e.summary.c_str());
      return 2;
    }
  }
  auto backend = stage::OffscreenBackend::create(width, height);
  if (!backend) return 1;
  stage::Director& d = stage::Director::shared();
  int failures = 0;
  for (const stage::Example& e : stage::examples()) {
    if (!only.empty() && e.name != only) continue;
    // Every example starts from a reset Director, so sizes and backend are set again each time.
    d.reset();
    d.setFrameSize({static_cast<float>(width), static_cast<float>(height)});
    d.setDesignResolutionSize({960, 640});
    d.setBackend(backend.get());
    d.runWithScene(e.build());
    // Fixed steps make the picture independent of the machine's speed.
    for (int f = 0; f < e.frames; ++f) d.step(1.0f / 60.0f);
    std::string path = dir + "/" + e.name + ".png";
    if (backend->saveScreenshot(path)) {
      std::printf("%s\n", path.c_str());
    } else {
      ++failures;
    }
  }
  d.reset();
  // The backend is destroyed when main returns while the shared Director lives on, so its pointer
  // is cleared first.
  d.setBackend(nullptr);
  return failures == 0 ? 0 : 1;
}
