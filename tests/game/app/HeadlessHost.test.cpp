/*
 * Runs small applications under the headless host and checks what a script does to them, on a
 * clock that advances 1/60 s a frame whatever the real time. The applications record what reaches
 * them and in which frame, and the tests read those records after run returns. Other tests cover
 * work done off the main thread: the host holds a frame back until such work ends or a limit
 * passes, so the frame an answer arrives in does not depend on the machine's speed. The Director,
 * the main queue and the HTTP client are shared by the whole process, so a test resets or drains
 * what it used.
 */
#include "game/app/HeadlessHost.hpp"

#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <thread>

#include <filesystem>

#include "engine/base/Log.hpp"
#include "engine/base/MainQueue.hpp"
#include "engine/core/Director.hpp"
#include "engine/core/Layer.hpp"
#include "engine/core/Scene.hpp"
#include "engine/formats/Png.hpp"
#include "engine/net/HttpClient.hpp"
#include "engine/render/TextureCache.hpp"
#include "game/app/BackgroundWork.hpp"

namespace velmora::app {
namespace {

// Records where touches land in the world and when, and ends on the back key.
class RecordingLayer : public stage::LayerColor {
 public:
  static RecordingLayer* create(stage::Size size) {
    auto* l = new RecordingLayer;
    l->init(stage::Color4B{0, 120, 255, 255}, size.width, size.height);
    l->setTouchEnabled(true);
    l->setKeypadEnabled(true);
    l->autorelease();
    return l;
  }
  bool onTouchBegan(stage::Touch* t) override {
    events.push_back({'b', t->getLocation(), stage::Director::shared().getTotalFrames()});
    return true;
  }
  void onTouchMoved(stage::Touch* t) override {
    events.push_back({'m', t->getLocation(), stage::Director::shared().getTotalFrames()});
  }
  void onTouchEnded(stage::Touch* t) override {
    events.push_back({'e', t->getLocation(), stage::Director::shared().getTotalFrames()});
  }
  // The script command "key back" ends a session through this handler.
  void keyBackClicked() override { stage::Director::shared().end(); }

  struct Event {
    char phase;
    stage::Vec2 at;
    std::uint64_t frame;
  };
  std::vector<Event> events;
};

// A one-screen application with the game's design resolution rule.
class RecordingApp : public Application {
 public:
  bool launch() override {
    auto& d = stage::Director::shared();
    // The design resolution has to be set before the layer is created below, because the layer
    // takes its size from getWinSize.
    const DesignArea area(static_cast<int>(d.getFrameSize().width), static_cast<int>(d.getFrameSize().height));
    d.setDesignResolutionSize({area.designWidth(), area.designHeight()});
    auto* scene = stage::Scene::create();
    layer = RecordingLayer::create(d.getWinSize());  // kept alive for the checks after the run
    scene->addChild(layer.get());
    d.runWithScene(scene);
    return true;
  }
  stage::RefPtr<RecordingLayer> layer;
};

class HeadlessHostTest : public testing::Test {
 protected:
  // The Director outlives a test, and the frame numbers expected below hold only if its counters
  // start from zero.
  void SetUp() override { stage::Director::shared().reset(); }
  void TearDown() override { stage::Director::shared().reset(); }

  // Headless mode and the window size are set after extra is copied, so they override whatever it
  // holds. The shots are copied out because the host is destroyed on return. The parse check is an
  // EXPECT, since a fatal ASSERT cannot be used in a function that returns a value.
  int run(const std::string& script, int w, int h, Options extra = {}) {
    options_ = extra;
    options_.headless = true;
    options_.windowWidth = w;
    options_.windowHeight = h;
    auto parsed = parseScript(script, "test");
    EXPECT_FALSE(parsed.error);
    HeadlessHost host(options_, app_, platform_);
    int code = host.run(parsed.commands);
    shots_ = host.shots();
    return code;
  }

  Options options_;
  RecordingApp app_;
  PlatformHost platform_{nullptr};
  std::vector<std::string> shots_;
};

TEST_F(HeadlessHostTest, TapsLandOnTheLayoutAreaCentredInTheDesignResolution) {
  struct Case {
    int w, h;
    float worldX, worldY;  // where the layout point (100, 50) lies in the world
  };
  // At 1136x640 the area starts 88 points in, so x is 100 + 88 = 188; at 1024x768 it sits 40
  // points up, so y is 50 + 40 = 90. 480x320 only changes the scale, which the world coordinates
  // do not show.
  const Case cases[] = {{1136, 640, 188, 50}, {960, 640, 100, 50}, {1024, 768, 100, 90}, {480, 320, 100, 50}};
  for (const auto& c : cases) {
    // SetUp runs once for the whole test, so the loop resets the Director between window sizes
    // itself.
    stage::Director::shared().reset();
    ASSERT_EQ(run("tap 100 50\n", c.w, c.h), 0);
    ASSERT_EQ(app_.layer->events.size(), 2u) << c.w << "x" << c.h;
    for (const auto& e : app_.layer->events) {
      EXPECT_NEAR(e.at.x, c.worldX, 0.6) << c.w << "x" << c.h;
      EXPECT_NEAR(e.at.y, c.worldY, 0.6) << c.w << "x" << c.h;
    }
  }
}

TEST_F(HeadlessHostTest, DeliversAScriptFrameByFrameOnTheVirtualClock) {
  // At 60 frames a second the drag of 0.05 s takes three steps, with x at 30, 60 and 90, and the
  // finger goes up three frames after it went down: 31 + 3 = 34.
  ASSERT_EQ(run("wait 0.5\ndrag 0 0 90 0 0.05\n", 960, 640), 0);
  const auto& ev = app_.layer->events;
  ASSERT_EQ(ev.size(), 5u);  // down, three moves, up
  EXPECT_EQ(ev[0].phase, 'b');
  // Frame zero (no time) and 30 frames of waiting come before the finger goes down.
  EXPECT_EQ(ev[0].frame, 31u);
  EXPECT_NEAR(ev[1].at.x, 30, 0.6);
  EXPECT_NEAR(ev[3].at.x, 90, 0.6);
  EXPECT_EQ(ev[4].phase, 'e');
  EXPECT_EQ(ev[4].frame, 34u);
  EXPECT_NEAR(stage::Director::shared().getTotalTime(), 34.0 / 60, 1e-6);
}

TEST_F(HeadlessHostTest, SavesShotsOfTheScreenAsItIsAndStopsWhenTheGameEnds) {
  namespace fs = std::filesystem;
  // The process id keeps test processes that run at the same time out of each other's folder.
  const fs::path dir = fs::path(testing::TempDir()) / ("headless-host-" + std::to_string(getpid()));
  fs::remove_all(dir);
  Options o;
  o.shotDir = dir.string();
  // The back key ends the game right after the first shot, so neither the wait, 300 frames long,
  // nor the second shot may run.
  ASSERT_EQ(run("shot first.png\nkey back\nwait 5\nshot never.png\n", 320, 200, o), 0);
  ASSERT_EQ(shots_.size(), 1u);
  EXPECT_EQ(shots_[0], (dir / "first.png").string());
  auto image = stage::readPngFile(shots_[0]);
  ASSERT_TRUE(image.ok()) << image.error();
  EXPECT_EQ(image->width, 320);
  EXPECT_EQ(image->height, 200);
  // This is the middle of the 320x200 picture; index 2 is the blue channel, which the layer fills
  // with 255.
  const std::uint8_t* px = image->at(160, 100);
  EXPECT_EQ(px[2], 255) << "the first frame shows the scene's blue layer";
  EXPECT_LT(stage::Director::shared().getTotalFrames(), 10u) << "the session went on after the game ended";
  fs::remove_all(dir);
}

TEST_F(HeadlessHostTest, FailsWhenAScreenshotCannotBeWritten) {
  Options o;
  // Folders cannot be created under /proc even by root, so the write fails whoever runs the test.
  o.shotDir = "/proc/no-such-place";
  EXPECT_EQ(run("shot x.png\n", 64, 64, o), 1);
}

// Starts a picture decode and a file request as its scene enters, and notes the frame each answer
// arrives in.
class BackgroundApp : public Application {
 public:
  explicit BackgroundApp(std::string file) : file_(std::move(file)) {}
  bool launch() override {
    auto* scene = stage::Scene::create();
    stage::Director::shared().runWithScene(scene);
    stage::TextureCache::shared().addImageAsync(file_, [this](stage::Texture*) {
      pictureFrame = static_cast<long>(stage::Director::shared().getTotalFrames());
    });
    stage::HttpClient::shared().get("file://" + file_, [this](const stage::HttpResponse& r) {
      httpOk = r.succeeded();
      httpFrame = static_cast<long>(stage::Director::shared().getTotalFrames());
    });
    return true;
  }
  // -1 means that no answer came, which keeps that case apart from an answer in frame 0.
  long pictureFrame = -1;
  long httpFrame = -1;
  bool httpOk = false;

 private:
  std::string file_;
};

TEST(HeadlessHostClock, DeliversBackgroundWorkInTheNextFrameHoweverLongItTakes) {
  namespace fs = std::filesystem;
  stage::Director::shared().reset();
  stage::TextureCache::resetShared();  // the picture must not be cached already
  const fs::path file = fs::path(testing::TempDir()) / ("headless-bg-" + std::to_string(getpid()) + ".png");
  stage::Image big(1500, 1500);  // large enough that decoding takes several fast frames
  // The product is shifted and then cut to a byte: i = 1 gives 7919 >> 3 = 989, stored as 221.
  // Such varied pixels compress less well than a flat colour and give the decoder more to do.
  for (std::size_t i = 0; i < big.pixels.size(); ++i) big.pixels[i] = static_cast<std::uint8_t>(i * 7919 >> 3);
  ASSERT_TRUE(stage::writePngFile(big, file.string()).ok());

  Options o;
  o.windowWidth = 64;
  o.windowHeight = 64;
  BackgroundApp app(file.string());
  PlatformHost platform(nullptr);
  HeadlessHost host(o, app, platform);
  // The wait is only six frames. If the host did not hold them back for the work, they could pass
  // before the decode ended and leave pictureFrame at -1.
  ASSERT_EQ(host.run(parseScript("wait 0.1\n", "t").commands), 0);
  // Started before frame zero: the picture arrives right after it, the answer in the next frame.
  EXPECT_EQ(app.pictureFrame, 1);
  EXPECT_EQ(app.httpFrame, 1);
  EXPECT_TRUE(app.httpOk);
  fs::remove(file);
  stage::Director::shared().reset();
}

// Starts a worker of its own, counted through BackgroundWork, that leaves its result on the main
// queue when it ends.
class WorkerApp : public Application {
 public:
  WorkerApp() { counter_ = BackgroundWork::add("test workers", [this] { return running_.load(); }); }
  // The thread uses this object, so it is joined before any member goes away; joinable covers an
  // application that was never launched. The counter is removed while running_, which its function
  // reads, still exists.
  ~WorkerApp() override {
    if (worker_.joinable()) worker_.join();
    BackgroundWork::remove(counter_);
  }
  bool launch() override {
    stage::Director::shared().runWithScene(stage::Scene::create());
    // Raised before the thread starts, so that the host cannot see a count of zero while the work
    // is about to begin.
    running_ = 1;
    worker_ = std::thread([this] {
      std::this_thread::sleep_for(std::chrono::milliseconds(150));
      // The result is posted before running_ drops to zero. In the other order the host could see
      // no work left and go on to the next frame without the result.
      stage::MainQueue::shared().post(
          [this] { resultFrame = static_cast<long>(stage::Director::shared().getTotalFrames()); });
      running_ = 0;
    });
    return true;
  }
  long resultFrame = -1;

 private:
  std::atomic<int> running_{0};
  std::thread worker_;
  int counter_ = 0;
};

TEST(HeadlessHostClock, WaitsForTheGamesOwnWorkersBetweenFrames) {
  stage::Director::shared().reset();
  Options o;
  o.windowWidth = 32;
  o.windowHeight = 32;
  {
    // The inner block destroys the application before the last check, which needs its destructor
    // to have removed the counter.
    WorkerApp app;
    PlatformHost platform(nullptr);
    HeadlessHost host(o, app, platform);
    ASSERT_EQ(host.run(parseScript("wait 0.1\n", "t").commands), 0);
    EXPECT_EQ(app.resultFrame, 1) << "the worker's result should be taken up in the frame after the one it began in";
    EXPECT_EQ(BackgroundWork::describeRunning(), "");
  }
  EXPECT_EQ(BackgroundWork::running(), 0) << "the counter outlived its application";
  stage::Director::shared().reset();
}

TEST(BackgroundWork, SumsTheCountersAboveZeroAndNamesThem) {
  int packs = 2;
  int sounds = -1;  // a counter gone wrong counts as none
  // The counters are functions that read the variables by reference, so a later change to sounds
  // shows up without adding it again.
  const int a = BackgroundWork::add("pack downloads", [&packs] { return packs; });
  const int b = BackgroundWork::add("sound loads", [&sounds] { return sounds; });
  EXPECT_EQ(BackgroundWork::running(), 2);
  EXPECT_EQ(BackgroundWork::describeRunning(), "pack downloads 2");
  sounds = 1;
  EXPECT_EQ(BackgroundWork::describeRunning(), "pack downloads 2, sound loads 1");
  BackgroundWork::remove(a);
  BackgroundWork::remove(a);  // twice is harmless
  EXPECT_EQ(BackgroundWork::running(), 1);
  BackgroundWork::remove(b);
  EXPECT_EQ(BackgroundWork::running(), 0);
}

// Asks a loopback server that never answers.
class SilentServerApp : public Application {
 public:
  explicit SilentServerApp(int port) : port_(port) {}
  bool launch() override {
    stage::Director::shared().runWithScene(stage::Scene::create());
    stage::HttpClient::shared().get("http://127.0.0.1:" + std::to_string(port_) + "/",
                                    [this](const stage::HttpResponse&) { answered = true; });
    return true;
  }
  bool answered = false;

 private:
  int port_;
};

// The server listens but never accepts. The system still completes the connection from the
// backlog, so the request neither fails nor gets an answer while the host runs.
TEST(HeadlessHostClock, GoesOnWithoutWorkThatOutlastsTheLimitAndStopsWaitingForIt) {
  const int server = ::socket(AF_INET, SOCK_STREAM, 0);
  ASSERT_GE(server, 0);
  sockaddr_in addr{};
  addr.sin_family = AF_INET;
  addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  // The port is still zero from the initialisation, so bind picks a free one, and getsockname
  // below reads back which.
  ASSERT_EQ(::bind(server, reinterpret_cast<sockaddr*>(&addr), sizeof addr), 0);
  ASSERT_EQ(::listen(server, 4), 0);
  socklen_t len = sizeof addr;
  ASSERT_EQ(::getsockname(server, reinterpret_cast<sockaddr*>(&addr), &len), 0);

  stage::Director::shared().reset();
  std::vector<std::string> lines;
  // The listener writes into lines, a local, and is therefore removed before the test ends. It
  // copies the text, as a string_view does not own it.
  const int listener = stage::addLogListener([&](std::string_view l) { lines.emplace_back(l); });
  Options o;
  o.windowWidth = 32;
  o.windowHeight = 32;
  SilentServerApp app(ntohs(addr.sin_port));
  PlatformHost platform(nullptr);
  HeadlessHost host(o, app, platform);
  host.setSettleLimit(0.05);
  const auto started = std::chrono::steady_clock::now();
  ASSERT_EQ(host.run(parseScript("wait 1\n", "t").commands), 0);
  const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
  stage::removeLogListener(listener);

  EXPECT_FALSE(app.answered);
  EXPECT_EQ(std::count_if(lines.begin(), lines.end(),
                          [](const std::string& l) { return l.find("background work still running") != std::string::npos; }),
            1);
  // The script runs 60 frames. Waiting out the limit in each would take 60 * 0.05 = 3 s, while
  // giving up once costs about 0.05 s.
  EXPECT_LT(seconds, 60 * 0.05) << "the host waited again in every frame";

  ::close(server);  // the request fails now; let its answer arrive before the next test
  // The deadline keeps a request that never ends from hanging the test.
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
  while (stage::HttpClient::shared().inFlight() > 0 && std::chrono::steady_clock::now() < deadline) {
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
  }
  // The request's callback points at app, a local, so an answer still in the queue has to run
  // here, while app exists.
  stage::MainQueue::shared().drain();
  stage::Director::shared().reset();
}

// An absolute path in the script wins over the folder, and with no folder the name stays as
// written, without a leading slash.
TEST(HeadlessHostPaths, PutsRelativeShotsUnderTheShotFolder) {
  EXPECT_EQ(HeadlessHost::shotPath("/tmp/s", "a.png"), "/tmp/s/a.png");
  EXPECT_EQ(HeadlessHost::shotPath("/tmp/s", "sub/a.png"), "/tmp/s/sub/a.png");
  EXPECT_EQ(HeadlessHost::shotPath("/tmp/s", "/abs/a.png"), "/abs/a.png");
  EXPECT_EQ(HeadlessHost::shotPath("", "a.png"), "a.png");
}

}  // namespace
}  // namespace velmora::app
