/*
 * Runs a window host on SDL's dummy video driver and checks what the game sees of a player's
 * input. ScriptedApp::launch builds a scene with one TouchLayer and queues SDL events; the layer
 * records the touches, and the app counts the moves to the background and back. The queued Escape
 * makes the layer end the Director, so that run returns and the test can read the records. The
 * Director is shared, so the test resets it both before and after.
 */
#include "game/app/WindowHost.hpp"

#include <SDL.h>
#include <gtest/gtest.h>

#include <cstdlib>

#include "engine/core/Director.hpp"
#include "engine/core/Layer.hpp"
#include "engine/core/Scene.hpp"
#include "game/app/DesignArea.hpp"

namespace velmora::app {
namespace {

class TouchLayer : public stage::Layer {
 public:
  static TouchLayer* create() {
    auto* l = new TouchLayer;
    l->init();
    l->setTouchEnabled(true);
    l->setKeypadEnabled(true);
    l->autorelease();
    return l;
  }
  bool onTouchBegan(stage::Touch* t) override {
    began.push_back(t->getLocation());
    return true;
  }
  void onTouchEnded(stage::Touch* t) override { ended.push_back(t->getLocation()); }
  // Ending the Director here is what stops the run. Escape is queued last, so the events before it
  // are handled first.
  void keyBackClicked() override {
    ++backs;
    stage::Director::shared().end();
  }
  std::vector<stage::Vec2> began, ended;
  int backs = 0;
};

// Starts a scene, then feeds the window the events a player would make.
class ScriptedApp : public Application {
 public:
  bool launch() override {
    auto& d = stage::Director::shared();
    const DesignArea area(static_cast<int>(d.getFrameSize().width), static_cast<int>(d.getFrameSize().height));
    d.setDesignResolutionSize({area.designWidth(), area.designHeight()});
    auto* scene = stage::Scene::create();
    layer = TouchLayer::create();  // kept alive for the checks after the game has ended
    scene->addChild(layer.get());
    d.runWithScene(scene);

    push(mouse(SDL_MOUSEBUTTONDOWN, 188, 590));
    push(mouse(SDL_MOUSEBUTTONUP, 190, 588));
    push(window(SDL_WINDOWEVENT_FOCUS_LOST));
    push(mouse(SDL_MOUSEBUTTONDOWN, 10, 10));  // ignored in the background
    push(window(SDL_WINDOWEVENT_FOCUS_GAINED));
    // The zeroed event leaves key.repeat at 0, which makes this a fresh press and not an
    // auto-repeat.
    SDL_Event esc{};
    esc.type = SDL_KEYDOWN;
    esc.key.keysym.sym = SDLK_ESCAPE;
    push(esc);
    return true;
  }
  void enterBackground() override { ++backgrounds; }
  void enterForeground() override { ++foregrounds; }

  static SDL_Event mouse(Uint32 type, int x, int y) {
    SDL_Event e{};
    e.type = type;
    e.button.button = SDL_BUTTON_LEFT;
    e.button.x = x;
    e.button.y = y;
    return e;
  }
  static SDL_Event window(Uint8 what) {
    SDL_Event e{};
    e.type = SDL_WINDOWEVENT;
    e.window.event = what;
    return e;
  }
  // SDL_PushEvent copies the event into its queue, so the address of this by-value parameter need
  // not outlive the call.
  static void push(SDL_Event e) { SDL_PushEvent(&e); }

  stage::RefPtr<TouchLayer> layer;
  int backgrounds = 0;
  int foregrounds = 0;
};

TEST(WindowHost, TurnsMouseKeysAndFocusIntoTouchesTheBackKeyAndBackground) {
  ::setenv("SDL_VIDEODRIVER", "dummy", 1);  // a window without a display
  stage::Director::shared().reset();
  Options options;
  options.quitAfter = 10;  // a safety net: the back key should end the run long before
  ScriptedApp app;
  PlatformHost platform(nullptr);
  WindowHost host(options, app, platform);
  ASSERT_EQ(host.run(), 0);

  ASSERT_TRUE(app.layer);
  EXPECT_EQ(app.layer->backs, 1);
  ASSERT_EQ(app.layer->began.size(), 1u) << "a click in the background reached the game";
  EXPECT_NEAR(app.layer->began[0].x, 188, 0.6);
  // The press at window y 590 becomes 50 because y points up in the game: 640 - 590 = 50 for a
  // view 640 high.
  EXPECT_NEAR(app.layer->began[0].y, 50, 0.6);  // window pixels count from the top
  ASSERT_EQ(app.layer->ended.size(), 1u);
  EXPECT_NEAR(app.layer->ended[0].x, 190, 0.6);
  EXPECT_EQ(app.backgrounds, 1);
  EXPECT_EQ(app.foregrounds, 1);
  EXPECT_TRUE(stage::Director::shared().isEnded());
  stage::Director::shared().reset();
}

}  // namespace
}  // namespace velmora::app
