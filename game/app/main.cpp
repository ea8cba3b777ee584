// The game program: reads the command line, sets up files, log, random seed and the desktop
// platform host, then runs the application in a window or headless.
#include <SDL.h>

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>

#include "engine/audio/Audio.hpp"
#include "engine/audio/SilentSoundBackend.hpp"
#include "engine/base/FileUtils.hpp"
#include "engine/base/Log.hpp"
#include "engine/core/Director.hpp"
#include "engine/platform/NativeBridge.hpp"
#include "game/app/CommandLine.hpp"
#include "game/app/DemoApp.hpp"
#include "game/app/DemoSession.hpp"
#include "game/app/DesignArea.hpp"
#include "game/app/HeadlessHost.hpp"
#include "game/app/PlatformHost.hpp"
#include "game/app/Script.hpp"
#include "game/app/ServerSettings.hpp"
#include "game/app/Startup.hpp"
#include "game/app/WindowHost.hpp"
#include "game/app/start/GameApp.hpp"
#include "game/app/start/LoadingCFG.hpp"
#include "game/lobby/PackLoading.hpp"
#include "game/slots/present/MachineDemo.hpp"

namespace {

constexpr int kUsageError = 2;

int usageError(const std::string& message) {
  std::fprintf(stderr, "velmora: %s\n%s", message.c_str(), velmora::app::usageText("velmora").c_str());
  return kUsageError;
}

// --machine NS: one reel machine on a plain background with its spin button and the balance.
class MachineApp : public velmora::app::Application {
 public:
  explicit MachineApp(std::string name) : name_(std::move(name)) {}
  bool launch() override {
    stage::Director& director = stage::Director::shared();
    const stage::Size frame = director.getFrameSize();
    const velmora::app::DesignArea area(static_cast<int>(frame.width), static_cast<int>(frame.height));
    director.setDesignResolutionSize({area.designWidth(), area.designHeight()}, stage::ResolutionPolicy::ShowAll);
    stage::Scene* scene = velmora::present::MachineDemo::scene(name_);
    if (scene == nullptr) return false;
    director.runWithScene(scene);
    return true;
  }

 private:
  std::string name_;
};

// The session of --headless --machine NS without a script: one press of the spin button, a shot
// mid-scroll and one of the win display.
std::vector<velmora::app::ScriptCommand> machineSessionScript(const std::string& name) {
  using Command = velmora::app::ScriptCommand;
  const velmora::present::Presentation* p = velmora::present::findPresentation(name);
  const bool classic = p == nullptr || p->classic();
  auto wait = [](double s) { Command c; c.kind = Command::Kind::Wait; c.seconds = s; return c; };
  auto shot = [](std::string file) { Command c; c.kind = Command::Kind::Shot; c.text = std::move(file); return c; };
  Command tap;
  tap.kind = Command::Kind::Tap;
  tap.x1 = classic ? 869.0f : 867.5f;
  tap.y1 = classic ? 76.5f : 92.5f;
  Command quit;
  quit.kind = Command::Kind::Quit;
  return {wait(0.5), tap, wait(1.0), shot(name + "-spin.png"), wait(3.5), shot(name + "-result.png"), quit};
}

}  // namespace

int main(int argc, char** argv) {
  using namespace velmora::app;

  ParsedOptions parsed = parseCommandLine(argc, argv);
  if (!parsed.options) return usageError(parsed.error);
  Options options = *parsed.options;
  if (options.help) {
    std::fputs(usageText("velmora").c_str(), stdout);
    return 0;
  }
  if (!options.machine.empty() && velmora::present::findPresentation(options.machine) == nullptr) {
    return usageError("--machine: no machine named '" + options.machine + "'");
  }
  const bool machineSession = options.headless && options.scriptFile.empty() && !options.machine.empty();
  if (options.headless && options.scriptFile.empty() && !options.demoSession && !machineSession) {
    return usageError("--headless needs a session: --script FILE or --demo-session");
  }

  std::vector<ScriptCommand> script;
  if (machineSession) {
    if (options.shotDir.empty()) options.shotDir = defaultDemoShotDir();
    script = machineSessionScript(options.machine);
  } else if (options.demoSession) {
    if (options.shotDir.empty()) options.shotDir = defaultDemoShotDir();
    script = options.demo ? demoSessionScript() : gameSessionScript();
  } else if (!options.scriptFile.empty()) {
    ParsedScript loaded = loadScript(options.scriptFile);
    if (loaded.error) {
      std::fprintf(stderr, "velmora: %s\n", loaded.error->c_str());
      return kUsageError;
    }
    script = std::move(loaded.commands);
  }

  // The log's folder is made when missing, as the screenshot folder is; each run starts a new log.
  if (!options.logFile.empty() && !startLogFile(options.logFile)) {
    std::fprintf(stderr, "velmora: cannot write the log file %s\n", options.logFile.c_str());
    return kUsageError;
  }

  stage::FileUtils& files = stage::FileUtils::shared();
  files.setResourceRoot(resourceRoot(options));
  files.setWritablePath(writableFolder(options));
  stage::log("resources in %s, writable folder %s", files.resourceRoot().c_str(), files.writablePath().c_str());
  // Where the configuration document and the packs come from: the command line, else the settings
  // file in the writable folder, else the build's own folders.
  const ServerAddresses servers =
      chooseAddresses({options.configBase, options.packServer}, readSettingsFile(files.writablePath()));
  if (!servers.configBase.empty()) velmora::LoadingCFG::setConfigBase(servers.configBase);
  if (!servers.packServer.empty()) velmora::setDefaultPackServer(servers.packServer);
  stage::log("configuration from %s, default pack server %s", velmora::LoadingCFG::configAddress().c_str(),
             velmora::defaultPackServer().c_str());
  const long seed = chooseSeed(options);
  // The game seeds the generator with this seed as it starts (GameApp::launch); the engine demo and a
  // machine shown alone are seeded here. Either way the generator is seeded once.
  const bool gameSeedsItself = !options.demo && options.machine.empty();
  if (gameSeedsItself) {
    logSeed(seed);
  } else {
    seedRandom(seed);
  }

  // Headless runs make no sound (every sound is still logged) and keep no history of them.
  if (options.headless) stage::Audio::shared().setBackend(std::make_unique<stage::SilentSoundBackend>());

  // The desktop platform layer: answers what the game sends over the bridge, and hands the game
  // its messages as envelopes (as a phone's platform layer would).
  stage::NativeBridge& bridge = stage::NativeBridge::shared();
  PlatformHost platform([&bridge](const std::string& name, const MessageParams& params) {
    bridge.receive(stage::NativeBridge::envelope(stage::BridgeMessage{name, params}));
  });
  platform.setStoreDeclines(options.storeDeclines);
  bridge.setHostHandler([&platform](const stage::BridgeMessage& m) { platform.onOutgoing(m.name, m.params); });

  // The game, or the engine demo with --demo.
  std::unique_ptr<Application> application;
  if (options.demo) {
    application = std::make_unique<DemoApp>();
  } else if (!options.machine.empty()) {
    application = std::make_unique<MachineApp>(options.machine);
  } else {
    auto game = std::make_unique<velmora::GameApp>();
    game->setSeed(seed);
    game->setVirtualClock(options.headless);
    application = std::move(game);
  }
  Application& app = *application;
  platform.sendDeviceId(deviceUserId(files.writablePath()));

  int code = 0;
  if (options.headless) {
    HeadlessHost host(options, app, platform);
    code = host.run(std::move(script));
    if (options.demoSession || machineSession) {
      for (const auto& path : host.shots()) std::printf("screenshot: %s\n", path.c_str());
      if (host.shots().empty()) code = 1;
    }
  } else {
    WindowHost host(options, app, platform);
    code = host.run();
  }
  stage::Director::shared().reset();
  bridge.setHostHandler(nullptr);
  stage::setLogFile("");
  SDL_Quit();
  return code;
}
