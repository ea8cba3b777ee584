/*
 * Builds small fixed scenes and lists each with the number of 1/60 s frames to run before its
 * picture is taken. Those frame counts are tied to the durations and delays inside the scenes, so
 * changing one means checking the other. Most builders are plain functions; the parallax and fade
 * examples are Scene subclasses, since one needs a data source that stays with the scene and the
 * other reacts to having entered. examples() holds the table and findExample() searches it.
 */
#include "engine/examples/Examples.hpp"

#include <cmath>

#include "engine/core/Actions.hpp"
#include "engine/core/ClippingRectangleNode.hpp"
#include "engine/core/Director.hpp"
#include "engine/core/DrawNode.hpp"
#include "engine/core/Ease.hpp"
#include "engine/core/Layer.hpp"
#include "engine/core/Menu.hpp"
#include "engine/core/ParallaxNode.hpp"
#include "engine/core/Scene.hpp"
#include "engine/core/TableView.hpp"
#include "engine/core/Texture.hpp"
#include "engine/core/Transition.hpp"
#include "engine/render/Sprite.hpp"

namespace stage {

namespace {

// A plain square sprite of a colour.
Sprite* block(Color4B color, int w, int h) { return Sprite::createWithTexture(Texture::createFilled(w, h, color)); }

Scene* withBackground(Color4B color) {
  Scene* s = Scene::create();
  // The low order puts the background behind children added later with the default order.
  s->addChild(LayerColor::create(color), -100);
  return s;
}

// Eight squares, each running one kind of action.
Scene* actionsExample() {
  Scene* s = withBackground({30, 30, 40, 255});
  // Adds a square at height 320 and starts its action at once, so all eight actions share the same
  // starting time.
  auto add = [s](float x, Color4B c, Action* a) {
    Sprite* sp = block(c, 60, 60);
    sp->setPosition(x, 320);
    s->addChild(sp);
    sp->runAction(a);
  };
  add(80, {255, 80, 80, 255}, EaseBounceOut::create(MoveBy::create(0.5f, {0, -200})));
  // The movement is zero, so the square comes down where it started after one jump of 150.
  add(190, {80, 255, 80, 255}, JumpBy::create(1.0f, {0, 0}, 150, 1));
  add(300, {80, 80, 255, 255}, RotateBy::create(1.0f, 90));
  add(410, {255, 255, 80, 255}, ScaleTo::create(1.0f, 2.0f, 0.5f));
  add(520, {255, 80, 255, 255}, FadeTo::create(1.0f, 100));
  add(630, {255, 255, 255, 255}, TintTo::create(1.0f, 0, 200, 200));
  add(740, {255, 160, 60, 255}, OrbitCamera::create(1.0f, 1, 0, 0, 60, 0, 0));
  // The path and the wait take 0.5 + 0.1 = 0.6 s, so this square is already hidden when the
  // picture is taken.
  add(850, {160, 160, 255, 255}, act::seq(BezierBy::create(0.5f, {{0, 200}, {100, 200}, {100, 0}}), act::wait(0.1f),
                                           Hide::create()));
  return s;
}

// A row of buttons: normal, disabled, a toggle, and one held down.
Scene* menuExample() {
  Scene* s = withBackground({20, 60, 20, 255});
  auto button = [](Color4B c) {
    // Halves each colour channel for the pressed look: {230, 180, 40} becomes {115, 90, 20}. Alpha
    // is not halved, so the button stays opaque.
    auto half = [](std::uint8_t v) { return static_cast<std::uint8_t>(v / 2); };
    Color4B dark{half(c.r), half(c.g), half(c.b), 255};
    return MenuItemSprite::create(LayerColor::create(c, 160, 80), LayerColor::create(dark, 160, 80),
                                  LayerColor::create({90, 90, 90, 255}, 160, 80), nullptr);
  };
  MenuItemSprite* play = button({230, 180, 40, 255});
  play->setPosition(200, 320);
  MenuItemSprite* off = button({40, 180, 230, 255});
  off->setPosition(400, 320);
  off->setEnabled(false);
  MenuItemToggle* sound = MenuItemToggle::create(nullptr, {button({40, 230, 40, 255}), button({230, 40, 40, 255})});
  sound->setPosition(600, 320);
  sound->setSelectedIndex(1);
  MenuItemSprite* held = button({230, 230, 230, 255});
  held->setPosition(800, 320);
  // Set by hand, since no touch arrives to press the button.
  held->selected();
  s->addChild(Menu::create(play, off, sound, held));
  return s;
}

// Five reels: columns of blocks scrolling down inside 131 x 512 windows.
Scene* clippingExample() {
  Scene* s = withBackground({10, 10, 10, 255});
  const Color4B colours[] = {{220, 60, 60, 255}, {60, 220, 60, 255}, {60, 60, 220, 255}, {220, 220, 60, 255},
                             {220, 60, 220, 255}};
  for (int i = 0; i < 5; ++i) {
    ClippingRectangleNode* reel = ClippingRectangleNode::create(Rect(0, 0, 131, 512));
    // Reels start at x = 133, 272, 411, 550 and 689; a step of 139 for windows 131 wide leaves
    // gaps of 8.
    reel->setPosition(133.0f + 139.0f * static_cast<float>(i), 68);
    Node* strip = Node::create();
    // Four blocks at a spacing of 128 fill the 512 window. The fifth, centred at 576, slides in
    // from above as the strip moves down, and the sixth stays out of sight.
    for (int k = 0; k < 6; ++k) {
      // Adding the reel number shifts the colours, so neighbouring reels differ in every row.
      Sprite* item = block(colours[(i + k) % 5], 120, 120);
      item->setPosition(65.5f, 64.0f + 128.0f * static_cast<float>(k));
      strip->addChild(item);
    }
    reel->addChild(strip);
    // Each round moves the strip down by one block and then puts it back at the start, so it never
    // drifts away.
    strip->runAction(act::forever(act::seq(MoveBy::create(0.5f, {0, -128}), Place::create({0, 0}))));
    s->addChild(reel);
  }
  return s;
}

// Pay-line style polylines, dots and a bordered polygon.
Scene* drawExample() {
  Scene* s = withBackground({0, 0, 60, 255});
  DrawNode* dn = DrawNode::create();
  Vec2 line1[5] = {{100, 500}, {300, 300}, {480, 500}, {660, 300}, {860, 500}};
  Vec2 line2[5] = {{100, 150}, {300, 150}, {480, 250}, {660, 150}, {860, 150}};
  dn->drawPolyline(line1, 10, {1, 0.2f, 0.2f, 1});
  dn->drawPolyline(line2, 10, {0.2f, 1, 0.2f, 1});
  dn->drawDot({480, 400}, 30, {1, 1, 0, 1});
  Vec2 poly[4] = {{700, 550}, {900, 550}, {900, 620}, {700, 620}};
  dn->drawPolygon(poly, {0.5f, 0.5f, 1, 1}, 4, {1, 1, 1, 1});
  s->addChild(dn);
  return s;
}

// Additive light: a red and a green disc overlap to yellow; the same pair with alpha blending.
Scene* blendExample() {
  Scene* s = withBackground({0, 0, 0, 255});
  DrawNode* add = DrawNode::create();
  // Set on the whole node, which is why the alpha-blended pair needs a DrawNode of its own.
  add->setBlendFunc(BlendFunc::additive());
  add->drawDot({300, 320}, 120, {1, 0, 0, 1});
  add->drawDot({420, 320}, 120, {0, 1, 0, 1});
  s->addChild(add);
  DrawNode* mix = DrawNode::create();
  mix->drawDot({620, 320}, 120, {1, 0, 0, 1});
  // Half transparent, so where it covers the red disc the result is half red and half green,
  // darker than the full yellow of the additive pair.
  mix->drawDot({740, 320}, 120, {0, 1, 0, 0.5f});
  s->addChild(mix);
  return s;
}

// A wide landscape in a table view: stripes far away (half speed) and posts close by.
class LandscapeSource : public TableViewDataSource {
 public:
  // Three design widths of 960, so the table can scroll by 2880 - 960 = 1920.
  Size cellSizeForTable(TableView*) override { return {2880, 640}; }
  std::size_t numberOfCellsInTableView(TableView*) override { return 1; }
  TableViewCell* tableCellAtIndex(TableView*, std::size_t) override {
    TableViewCell* cell = TableViewCell::create();
    ParallaxNode* para = ParallaxNode::create();
    Node* far = Node::create();
    // Twenty stripes make 2000 points. At half speed the far layer moves 960 over the full scroll,
    // so 960 + 960 = 1920 points are enough to keep the view filled.
    for (int i = 0; i < 20; ++i) {
      Sprite* stripe = block(i % 2 ? Color4B{40, 40, 120, 255} : Color4B{60, 60, 160, 255}, 100, 640);
      stripe->setAnchorPoint({0, 0});
      stripe->setPosition(100.0f * static_cast<float>(i), 0);
      far->addChild(stripe);
    }
    para->addChild(far, 0, {0.5f, 1}, {0, 0});
    Node* near = Node::create();
    // The posts move at full speed, so they must span the whole cell: 12 * 240 = 2880.
    for (int i = 0; i < 12; ++i) {
      Sprite* post = block({230, 200, 90, 255}, 40, 300);
      post->setAnchorPoint({0, 0});
      post->setPosition(240.0f * static_cast<float>(i), 0);
      near->addChild(post);
    }
    para->addChild(near, 1, {1, 1}, {0, 0});
    cell->addChild(para);
    return cell;
  }
};

class ParallaxScene : public Scene {
 public:
  static ParallaxScene* create() { return initAndAutorelease(new ParallaxScene); }
  bool init() override {
    if (!Scene::init()) return false;
    // The table gets the address of the source, so the source is a member of the scene and not a
    // local of init().
    TableView* table = TableView::create(&source_, {960, 640});
    // Scrolled by 480, the posts shift by 480 and the stripes by 240, which makes the difference
    // in speed visible in a still picture.
    table->setContentOffset({-480, 0});
    addChild(table);
    return true;
  }

 private:
  LandscapeSource source_;
};

// A fade through white from a red scene to a blue one, pictured while the white peaks.
class FadeScene : public Scene {
 public:
  static FadeScene* create() { return initAndAutorelease(new FadeScene); }
  bool init() override {
    if (!Scene::init()) return false;
    addChild(LayerColor::create({200, 40, 40, 255}));
    return true;
  }
  void onEnterTransitionDidFinish() override {
    // The fade starts 0.1 s after entering. The example runs 38 frames, about 0.63 s, which leaves
    // about 0.53 s of the 1 s fade: just past its middle, where the white is strongest.
    scheduleOnce([](float) {
      Scene* next = Scene::create();
      next->addChild(LayerColor::create({40, 40, 200, 255}));
      Director::shared().replaceScene(TransitionFade::create(1.0f, next, {255, 255, 255}));
    }, "go", 0.1f);
  }
};

}  // namespace

const std::vector<Example>& examples() {
  // Built on the first call and constant afterwards, so pointers from findExample() stay valid
  // until the program ends. The first entry runs 62 frames, about 1.03 s, to get just past its 1 s
  // actions.
  static const std::vector<Example> list = {
      {"actions", "moves, jumps, turns, scales, fades, tints, an orbit flip and a Bezier path", actionsExample, 62},
      {"menu", "sprite buttons: normal, disabled, a toggle and a held one", menuExample, 1},
      {"clipping", "five clipped reels scrolling", clippingExample, 20},
      {"draw", "thick polylines, a dot and a bordered polygon", drawExample, 1},
      {"blend", "additive against alpha blending", blendExample, 1},
      {"parallax", "a table view over a parallax landscape", [] { return static_cast<Scene*>(ParallaxScene::create()); }, 1},
      {"fade", "a fade through white between two scenes, halfway", [] { return static_cast<Scene*>(FadeScene::create()); },
       38},
  };
  return list;
}

const Example* findExample(const std::string& name) {
  for (const Example& e : examples()) {
    if (e.name == name) return &e;
  }
  return nullptr;
}

}  // namespace stage
