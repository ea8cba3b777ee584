// The pack downloader against real servers and real archives: version checks, downloads with their
// progress, extraction, resumption and failures; then the loading scenes that use it, from the
// first download to the connection error dialog and an installed copy used without network.
#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <thread>

#include "engine/audio/Audio.hpp"
#include "engine/audio/RecordingSoundBackend.hpp"
#include "engine/base/FileUtils.hpp"
#include "engine/core/Director.hpp"
#include "engine/core/Scene.hpp"
#include "engine/core/Transition.hpp"
#include "engine/platform/NativeBridge.hpp"
#include "engine/render/BitmapFontLabel.hpp"
#include "engine/render/TextureCache.hpp"
#include "engine/store/KeyValueStore.hpp"
#include "game/account/DataCenter.hpp"
#include "game/dialogs/ConnErrorDialog.hpp"
#include "game/lobby/AssetsManager.hpp"
#include "game/lobby/LobbyDeath.hpp"
#include "game/lobby/LobbyLoading.hpp"
#include "game/lobby/LobbyTitan.hpp"
#include "game/lobby/PackLoading.hpp"
#include "game/lobby/PlaceholderGame.hpp"
#include "game/util/Util.hpp"
#include "tests/game/lobby/PackTestSupport.hpp"
#include "tests/support/SceneHarness.hpp"

namespace velmora {
namespace {

using namespace packtest;

// Simulated time given to the director for a step. It is unrelated to the real time the worker
// threads need.
constexpr float kFrame = 1.0f / 60.0f;

// What a delegate was told.
struct Reports : AssetsManagerDelegateProtocol {
  // The code is recorded before then runs, so the callback already sees done() as true.
  void onError(int code) override {
    errors.push_back(code);
    if (then) then();
  }
  void onProgress(int percent) override { progress.push_back(percent); }
  void onSuccess() override {
    ++successes;
    if (then) then();
  }
  // Progress does not count: a download is over with a success or with an error.
  [[nodiscard]] bool done() const { return successes > 0 || !errors.empty(); }
  std::vector<int> errors;
  std::vector<int> progress;
  int successes = 0;
  std::function<void()> then;  // after a success or an error
};

using testsupport::findInTree;
using testsupport::onScreen;

class PackTest : public testsupport::SceneHarness {
 protected:
  // The director, account, store and sounds are reset before the test's own folders are set up, so
  // nothing carries over from an earlier test. The content setup and the empty scene come last,
  // which gives the tests a running director to step.
  void SetUp() override {
    freshDirector();
    dropAccount();
    freshSharedStore();
    recordSounds();
    quietBridge();
    holdClock(now_);
    storage = temp.path() / "data";
    writeDataTo(storage);
    useBuiltContent();
    server = temp.path() / "server";
    fs::create_directories(server);
    runEmptyScene();
  }
  void TearDown() override {
    stopDirector();
    // The lobby scenes are set through static functions and would outlive the test, so both
    // dialogs are cleared once the director has stopped.
    ConnErrorDialog::setLobbyScene({});
    ConnErrorDialogEx::setLobbyScene({});
    SceneHarness::TearDown();
  }

  // The trailing slash matters: search paths and logged paths are compared with this exact text.
  [[nodiscard]] std::string storagePath() const { return storage.string() + "/"; }
  [[nodiscard]] std::string fileBase() const { return "file://" + server.string() + "/"; }

  // Puts machine pack 3 of a version on the server: its version file and its package.
  void publishMachinePack(const std::string& version, const std::string& picture = "picture v") {
    const fs::path src = temp.path() / "src";
    // The previous version's files go first, or zip would pack them along with the new ones.
    fs::remove_all(src);
    // The text carries the version, so a test can tell which pack is installed: version "1" gives
    // "picture v1", or "old 1" when the picture is "old ".
    writeFile(src / "ass-wm-3/wm/gfx/img_wm3_slots_bg.png", picture + version);
    writeFile(src / "ass-wm-3/wm/sfx/bg3.mp3", std::string(300000, 'm'));  // long enough for progress
    zipUp(src, server / "ass-wm-3.zip", "ass-wm-3");
    // The line break at the end is deliberate input: the version recorded after an installation is
    // "1" without it.
    writeFile(server / "ver-wm-3-srv", version + "\n");
  }
  std::unique_ptr<AssetsManager> manager(const std::string& base, Reports& reports,
                                         const std::string& package = "ass-wm-3.zip") {
    // The storage folder is passed without a trailing slash; the search path the manager registers
    // has one, as the tests check against storagePath().
    auto m = std::make_unique<AssetsManager>(base + package, base + "ver-wm-3-srv", storage.string());
    // The delegate is handed over by address, so the Reports object has to live for as long as the
    // manager may still report to it.
    m->setDelegate(&reports);
    m->setConnectionTimeout(2);
    // Two store keys drive the bookkeeping: the first holds the installed version, the second the
    // version of a package that is downloaded but not yet extracted.
    m->setKeyOfVersion("ver-wm-3-cur");
    m->setKeyOfDownloadedVersion("ver-wm-3-srv");
    m->setPackageFolder("ass-wm-3");
    return m;
  }
  // Steps frames, with real time between them for the worker threads, until done() holds. The limit
  // only catches a hang: a loaded machine may take many seconds over a transfer.
  static bool runUntil(const std::function<bool()>& done, double limitSeconds = 60) {
    // The limit counts real time on a steady clock, not frames, so a change of the system time can
    // not cut the wait short.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::duration<double>(limitSeconds);
    // The condition is tested first, so nothing is stepped when it already holds.
    while (!done()) {
      if (std::chrono::steady_clock::now() > deadline) return false;
      // The workers' answers reach the delegate and the check callback during a step, so a plain
      // sleep would wait forever for them. With about half a millisecond between steps of a
      // sixtieth of a second, scene time runs much faster than real time.
      stage::Director::shared().step(kFrame);
      std::this_thread::sleep_for(std::chrono::microseconds(500));
    }
    return true;
  }
  // Starts a check and steps frames until its answer has come: the outcome, or nullopt when no
  // check could be made or no answer came in time.
  static std::optional<bool> check(AssetsManager& m, double limitSeconds = 15) {
    std::optional<bool> outcome;
    // A false return means that no check was started and the callback will not be called, so there
    // is nothing to wait for.
    if (!m.checkUpdate([&outcome](bool newer) { outcome = newer; })) return std::nullopt;
    // The result can be ignored: after a timeout the outcome is still empty and is returned as
    // nullopt.
    runUntil([&] { return outcome.has_value(); }, limitSeconds);
    return outcome;
  }
  TempFolder temp;
  const int64_t now_ = 1'700'000'000;
  fs::path storage;
  fs::path server;
  LogLines log;
};

// ---- the downloader ----

TEST_F(PackTest, FirstDownloadFromALoopbackServerReportsProgressThenInstallsTheVersion) {
  publishMachinePack("1");
  LoopbackServer http(server);
  ASSERT_GT(http.port(), 0);
  Reports reports;
  auto m = manager(http.base(), reports);
  ASSERT_EQ(check(*m), std::optional<bool>(true)) << log.all();
  // The installed version reads as 0 because the fresh store has no value under the key.
  EXPECT_TRUE(log.has(">>compare version for key:ver-wm-3-cur, recode:0, server:1"));
  EXPECT_TRUE(log.has("there is a new version: 1"));
  // The check alone downloads nothing; this starts the transfer.
  m->update();
  ASSERT_TRUE(runUntil([&] { return reports.done(); })) << log.all();

  EXPECT_EQ(reports.successes, 1);
  EXPECT_TRUE(reports.errors.empty());
  ASSERT_FALSE(reports.progress.empty());
  // Equal neighbours are allowed, but a percentage may not fall back.
  EXPECT_TRUE(std::is_sorted(reports.progress.begin(), reports.progress.end()));
  EXPECT_EQ(reports.progress.back(), 100);
  EXPECT_TRUE(log.has("downloading... 100%"));
  EXPECT_LT(log.indexOf("succeed downloading package"), log.indexOf("start uncompressing"));
  EXPECT_LT(log.indexOf("start uncompressing"), log.indexOf("end uncompressing"));

  EXPECT_EQ(store().getString("ver-wm-3-cur"), "1");
  // The default "absent" tells an empty value from a missing key: the entry is still in the store,
  // emptied, once the version has moved to ver-wm-3-cur.
  EXPECT_EQ(store().getString("ver-wm-3-srv", "absent"), "");
  // The storage folder goes to the front of the search paths, so downloaded files win over the
  // ones shipped with the program.
  EXPECT_EQ(stage::FileUtils::shared().searchPaths().front(), storagePath());
  EXPECT_EQ(readFile(storage / "ass-wm-3/wm/gfx/img_wm3_slots_bg.png"), "picture v1");
  // The package file is deleted after its extraction, and the last worker has ended by the time
  // success is reported.
  EXPECT_FALSE(fs::exists(m->getPackagePath()));
  EXPECT_FALSE(m->isDownloading());
  EXPECT_EQ(AssetsManager::runningWorkers(), 0);
}

TEST_F(PackTest, VersionsCompareAsDecimalIntegers) {
  struct Case {
    const char* installed;  // nullptr: never installed
    const char* server;
    bool newer;
  };
  // "9" against "10" separates numbers from text, where "9" would sort higher. A missing key and
  // an empty value both count as 0, so version 1 is newer than either, while 0 against 0 is not.
  // An installed 10 is kept when the server offers 9.
  const Case cases[] = {{"3", "3", false}, {"9", "10", true}, {nullptr, "1", true},
                        {"", "1", true},   {"10", "9", false}, {"0", "0", false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.installed ? c.installed : "(none)") + " against " + c.server);
    // A new store and empty search paths for each case, or the version and folder left by the
    // previous case would decide this one.
    stage::KeyValueStore::setShared(stage::KeyValueStore::inMemory());
    stage::FileUtils::shared().setSearchPaths({});
    if (c.installed != nullptr) store().setString("ver-wm-3-cur", c.installed);
    writeFile(server / "ver-wm-3-srv", c.server);
    Reports reports;
    auto m = manager(fileBase(), reports);
    EXPECT_EQ(check(*m), std::optional<bool>(c.newer));
    EXPECT_EQ(m->getServerVersion(), c.server);
    // The delegate's message may come after the callback's answer, so a few more frames are
    // stepped before looking at it.
    frames(2);
    if (c.newer) {
      EXPECT_TRUE(reports.errors.empty());
      // With a newer version on offer, the old copy's folder is not registered by the check; that
      // is left to the update.
      EXPECT_TRUE(stage::FileUtils::shared().searchPaths().empty());
    } else {
      // Having nothing to fetch is told to the delegate as an error code, yet the storage folder
      // joins the search paths so that the installed copy can be used.
      EXPECT_EQ(reports.errors, std::vector<int>{AssetsManager::errorNoNewVersion});
      EXPECT_EQ(stage::FileUtils::shared().searchPaths(), std::vector<std::string>{storagePath()});
    }
  }
}

TEST_F(PackTest, VersionFileThatCannotBeFetchedReportsANetworkError) {
  LoopbackServer http(server);  // serves no version file: 404
  SilentPort silent;            // takes the connection and never answers
  SilentPort closed;
  // Creating the port first and closing it yields an address that refuses connections, unlike the
  // silent one, which accepts and then says nothing.
  closed.close();  // nothing listens
  writeFile(server / "ver-wm-3-srv", "<html>oops</html>");
  struct Case {
    std::string name;
    std::string versionUrl;
  };
  // One case for each way to fail: an HTTP error, a refused connection, a timeout, and a file that
  // arrives but holds no number. They end in the same error for the delegate.
  const std::vector<Case> cases = {{"missing", http.base() + "none/"},
                                   {"refused", closed.base()},
                                   {"silent", silent.base()},
                                   {"no number", fileBase()}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    log.clear();
    Reports reports;
    auto m = manager(c.versionUrl, reports);
    // Keeps the silent case short, which would otherwise last for the manager's default timeout.
    m->setVersionFileTimeout(1);
    // A failed check still answers, with false; nullopt would mean that the callback had not come
    // at all.
    EXPECT_EQ(check(*m), std::optional<bool>(false));
    frames(1);
    EXPECT_EQ(reports.errors, std::vector<int>{AssetsManager::errorNetwork});
    // The logged code is the HTTP status where the server gave one, here 404. The refused, silent
    // and unreadable answers log 0.
    EXPECT_TRUE(log.has("can not get version file content, error code is " +
                        std::string(c.name == "missing" ? "404" : "0")))
        << log.all();
    EXPECT_TRUE(m->getServerVersion().empty());
  }
}

TEST_F(PackTest, WithoutUsableAddressesNothingIsFetchedNorReported) {
  publishMachinePack("1");
  Reports reports;
  auto noVersionFile = std::make_unique<AssetsManager>(fileBase() + "ass-wm-3.zip", "", storage.string());
  noVersionFile->setDelegate(&reports);
  // The callback fails the test if it is called, because a check that returns false has to leave
  // it alone.
  EXPECT_FALSE(noVersionFile->checkUpdate([](bool) { ADD_FAILURE() << "no check to answer"; }));
  // The file really exists under the .tar name, so the refusal must come from the name and not
  // from a failed fetch.
  fs::copy_file(server / "ass-wm-3.zip", server / "ass-wm-3.tar");
  auto notZip = manager(fileBase(), reports, "ass-wm-3.tar");
  notZip->update();
  EXPECT_TRUE(log.has("no version file url, or no package url, or the package is not a zip file"));
  EXPECT_FALSE(notZip->isDownloading());
  // No report is queued either, so stepping frames afterwards can not deliver one late.
  EXPECT_EQ(notZip->pendingMessages(), 0u);
  frames(3);
  EXPECT_FALSE(reports.done());
  EXPECT_FALSE(fs::exists(storage / "ass-wm-3"));
}

TEST_F(PackTest, DownloadFinishedInAnEarlierRunIsExtractedWithoutFetchingItAgain) {
  publishMachinePack("2");
  // A version under this key, together with the package at its final path, marks a download that
  // was completed but not extracted.
  store().setString("ver-wm-3-srv", "2");  // recorded when the earlier download completed
  Reports reports;
  auto m = manager(fileBase(), reports);
  fs::create_directories(storage);
  // Moving the file away from the server makes a second fetch impossible: if the manager tried
  // one, it would end in an error instead of a success.
  fs::rename(server / "ass-wm-3.zip", m->getPackagePath());  // the server no longer has it
  m->update();
  ASSERT_TRUE(runUntil([&] { return reports.done(); })) << log.all();
  EXPECT_EQ(reports.successes, 1) << log.all();
  EXPECT_FALSE(log.has("succeed downloading package"));
  // No progress and no log line of a finished download: the manager went straight to the
  // extraction.
  EXPECT_TRUE(reports.progress.empty());
  // The installed version is taken from the recorded one, which is then emptied so that the
  // extraction does not run again.
  EXPECT_EQ(store().getString("ver-wm-3-cur"), "2");
  EXPECT_EQ(store().getString("ver-wm-3-srv"), "");
  EXPECT_EQ(readFile(storage / "ass-wm-3/wm/gfx/img_wm3_slots_bg.png"), "picture v2");
}

TEST_F(PackTest, DamagedPackageIsReportedDroppedAndFetchedAgainNextTime) {
  publishMachinePack("1", "old ");
  Reports first;
  auto m = manager(fileBase(), first);
  // No check comes before this call: update() gets the server's version for itself.
  m->update();
  ASSERT_TRUE(runUntil([&] { return first.done(); }));
  ASSERT_EQ(store().getString("ver-wm-3-cur"), "1");

  publishMachinePack("2");
  // The server delivers the shortened file without an error, so the download succeeds and the
  // damage, a missing end of the archive, is found when it is opened.
  fs::resize_file(server / "ass-wm-3.zip", fs::file_size(server / "ass-wm-3.zip") - 100);
  Reports damaged;
  m = manager(fileBase(), damaged);
  m->update();
  ASSERT_TRUE(runUntil([&] { return damaged.done(); }));
  EXPECT_EQ(damaged.errors, std::vector<int>{AssetsManager::errorUncompress});
  EXPECT_TRUE(log.has("can not open downloaded zip file"));
  EXPECT_EQ(store().getString("ver-wm-3-cur"), "1");
  EXPECT_EQ(store().getString("ver-wm-3-srv"), "");  // not kept for a later extraction
  // Package and recorded version go together. If either stayed, a later run could take the damaged
  // file for a finished download.
  EXPECT_FALSE(fs::exists(m->getPackagePath()));
  EXPECT_EQ(readFile(storage / "ass-wm-3/wm/gfx/img_wm3_slots_bg.png"), "old 1");  // untouched

  // The same version 2 is offered again. It still counts as newer because the failed attempt left
  // the installed version at 1.
  publishMachinePack("2");
  Reports repaired;
  m = manager(fileBase(), repaired);
  m->update();
  ASSERT_TRUE(runUntil([&] { return repaired.done(); }));
  EXPECT_EQ(repaired.successes, 1);
  EXPECT_EQ(readFile(storage / "ass-wm-3/wm/gfx/img_wm3_slots_bg.png"), "picture v2");
}

TEST_F(PackTest, PackageThatCannotBeFetchedOrSavedReportsItsError) {
  publishMachinePack("1");
  LoopbackServer http(server);
  // The version file stays, so the manager finds a new version and fails at the package itself.
  fs::remove(server / "ass-wm-3.zip");
  Reports network;
  auto m = manager(http.base(), network);
  m->update();
  ASSERT_TRUE(runUntil([&] { return network.done(); }));
  EXPECT_EQ(network.errors, std::vector<int>{AssetsManager::errorNetwork});
  // The worker writes its line just after it posts the report: the line may come a moment later.
  EXPECT_TRUE(runUntil([&] { return log.has("error when download package"); }));
  EXPECT_EQ(store().getString("ver-wm-3-srv"), "");
  EXPECT_EQ(store().getString("ver-wm-3-cur"), "");

  publishMachinePack("1");
  // A plain file stands where the storage folder should be, so no folder or package can be created
  // below it. The addresses are good, which leaves saving as the one step that can fail.
  writeFile(temp.path() / "not-a-folder", "a file where the storage folder should be");
  Reports create;
  auto blocked = std::make_unique<AssetsManager>(fileBase() + "ass-wm-3.zip", fileBase() + "ver-wm-3-srv",
                                                 (temp.path() / "not-a-folder").string());
  blocked->setDelegate(&create);
  blocked->update();
  ASSERT_TRUE(runUntil([&] { return create.done(); }));
  EXPECT_EQ(create.errors, std::vector<int>{AssetsManager::errorCreateFile});
  EXPECT_TRUE(runUntil([&] { return log.has("can not create file"); }));
}

TEST_F(PackTest, ManagerGoneDuringTheDownloadStopsItsWorker) {
  writeFile(server / "ver-wm-3-srv", "1");
  SilentPort silent;  // the package never arrives
  Reports reports;
  // Built by hand because the two addresses have different servers: the version is read from disk
  // at once, and the package request then hangs at the silent port.
  auto m = std::make_unique<AssetsManager>(silent.base() + "ass-wm-3.zip", fileBase() + "ver-wm-3-srv",
                                           storage.string());
  m->setDelegate(&reports);
  m->update();
  ASSERT_TRUE(runUntil([&] { return m->isDownloading(); })) << log.all();
  frames(3);
  m.reset();  // cancels the transfer and joins the worker
  EXPECT_EQ(AssetsManager::runningWorkers(), 0);
  // Frames after the destruction would deliver a message left in a queue; the delegate must hear
  // nothing from a manager that is gone.
  frames(3);
  EXPECT_FALSE(reports.done());
}

TEST_F(PackTest, PackageThatTricklesBelowTheSpeedFloorIsGivenUpAsANetworkError) {
  writeFile(server / "ver-wm-3-srv", "1");
  // At 4 bytes a second, 1048576 bytes would take 262144 seconds, about three days. The connection
  // stays alive the whole time, so a limit on connecting does not end it.
  TrickleServer trickle(0.25);  // 4 bytes a second of a promised megabyte
  ASSERT_GT(trickle.port(), 0);
  Reports reports;
  auto m = std::make_unique<AssetsManager>(trickle.base() + "ass-wm-3.zip", fileBase() + "ver-wm-3-srv",
                                           storage.string());
  m->setDelegate(&reports);
  m->setKeyOfVersion("ver-wm-3-cur");
  m->setKeyOfDownloadedVersion("ver-wm-3-srv");
  // The floor of 1024 lies far above the 4 bytes a second that arrive, so the transfer is given up
  // soon after the allowed slow spell.
  m->setLowSpeedLimit(1024, 2);
  const auto started = std::chrono::steady_clock::now();
  m->update();
  ASSERT_TRUE(runUntil([&] { return reports.done(); }, 20)) << log.all();
  const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
  // Generous compared with the limit set above, to allow for a busy machine, yet far below the
  // time the full transfer would take.
  EXPECT_LT(seconds, 10.0);
  EXPECT_EQ(reports.errors, std::vector<int>{AssetsManager::errorNetwork});
  EXPECT_TRUE(log.has("error when download package")) << log.all();
  EXPECT_TRUE(log.has("too slow")) << log.all();
  EXPECT_EQ(store().getString("ver-wm-3-cur"), "");
  EXPECT_EQ(store().getString("ver-wm-3-srv"), "");
  EXPECT_FALSE(fs::exists(m->getPackagePath()));
  // Neither the finished name nor the partial one may remain, or a broken package would lie in the
  // storage folder.
  EXPECT_FALSE(fs::exists(m->getPackagePath() + AssetsManager::kPartialSuffix));
  EXPECT_EQ(AssetsManager::runningWorkers(), 0);
}

TEST_F(PackTest, UnfinishedDownloadsGoAndFinishedPackagesStay) {
  Reports reports;
  auto m = manager(fileBase(), reports);
  const std::string package = m->getPackagePath();
  // A transfer writes under the package's name with this suffix, so a file without the suffix is a
  // complete package.
  const std::string partial = package + AssetsManager::kPartialSuffix;
  writeFile(partial, "half a package");
  // Belongs to another pack than the manager's: the cleanup is static and goes by file names, not
  // by one manager's package.
  writeFile(storage / ".download-ass-tql-2.zip.part", "another half");
  writeFile(storage / ".download-ass-wm-4.zip", "a finished package waiting for its extraction");
  writeFile(storage / "ass-wm-3/notes.part", "content of a pack");
  writeFile(storage / "keep.part", "not a download");
  // Two files have both the .download- beginning and the .part ending. The others lack one of them
  // and stay, which protects a pack's own content that happens to end in .part.
  EXPECT_EQ(AssetsManager::removeIncompleteDownloads(storagePath()), 2);
  EXPECT_FALSE(fs::exists(partial));
  EXPECT_FALSE(fs::exists(storage / ".download-ass-tql-2.zip.part"));
  EXPECT_TRUE(fs::exists(storage / ".download-ass-wm-4.zip"));
  EXPECT_TRUE(fs::exists(storage / "ass-wm-3/notes.part"));
  EXPECT_TRUE(fs::exists(storage / "keep.part"));
  EXPECT_TRUE(log.has(">> removed the unfinished download " + partial)) << log.all();
  // A storage folder that does not exist counts as nothing to remove.
  EXPECT_EQ(AssetsManager::removeIncompleteDownloads((temp.path() / "absent").string()), 0);
}

TEST_F(PackTest, AnUnansweredVersionRequestNeverHoldsUpAFrame) {
  SilentPort silent;  // accepts the connection and never answers
  struct Probe : PackLoading {
    // The using declaration makes startPackCheck callable from the test, and the overrides count
    // what the loading scene would do instead of doing it.
    Probe() : PackLoading("Probe") {}
    using PackLoading::startPackCheck;
    void startPreload() override { ++preloads; }
    void showConnError() override { ++dialogs; }
    int preloads = 0;
    int dialogs = 0;
  };
  auto probe = std::make_unique<Probe>();
  using Clock = std::chrono::steady_clock;
  auto t0 = Clock::now();
  probe->startPackCheck(PackNames::machine(3, silent.base()));
  // Starting the check is measured too, since a request made on the calling thread would block
  // here and not in a frame.
  double longest = std::chrono::duration<double>(Clock::now() - t0).count();
  ASSERT_NE(probe->getAssetsManager(), nullptr);
  EXPECT_TRUE(probe->getAssetsManager()->isChecking());
  // Two seconds of frames while the server keeps silent: each one is quick.
  int stepped = 0;
  const auto end = Clock::now() + std::chrono::seconds(2);
  while (Clock::now() < end) {
    t0 = Clock::now();
    stage::Director::shared().step(kFrame);
    // The slowest step is kept, not the average, because a single long frame is what a player
    // would notice.
    longest = std::max(longest, std::chrono::duration<double>(Clock::now() - t0).count());
    ++stepped;
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  EXPECT_LT(longest, 0.25);
  // Two seconds with pauses of 5 milliseconds allow up to about 400 steps; at least 100 shows that
  // frames really kept coming.
  EXPECT_GT(stepped, 100);
  // The request is still open after two seconds, so the quick frames were measured while it was
  // waiting and not after it had failed.
  EXPECT_TRUE(probe->getAssetsManager()->isChecking());
  EXPECT_EQ(probe->preloads + probe->dialogs, 0);
  EXPECT_FALSE(log.has(">>compare version"));
  // Leaving the scene meanwhile cancels the request.
  t0 = Clock::now();
  probe.reset();
  // Destroying the probe also waits for its worker to end, so this bounds how long a player
  // leaving the scene is held up.
  EXPECT_LT(std::chrono::duration<double>(Clock::now() - t0).count(), 3.0);
  EXPECT_EQ(AssetsManager::runningWorkers(), 0);
}

TEST_F(PackTest, ServerAddressComesFromTheStoreOnlyWhenItIsAnAcceptedOne) {
  setDefaultPackServer("http://default.invalid/packs/");
  struct Case {
    const char* stored;
    const char* used;
  };
  // An empty value, a scheme that is not accepted, and a scheme with no host after it all fall
  // back to the default. Accepted addresses are used exactly as stored.
  const Case cases[] = {{"", "http://default.invalid/packs/"},
                        {"https://packs.example.net/v2/", "https://packs.example.net/v2/"},
                        {"file:///srv/packs/", "file:///srv/packs/"},  // only a local document stores one
                        {"ftp://packs.example.net/", "http://default.invalid/packs/"},
                        {"http://", "http://default.invalid/packs/"}};
  for (const Case& c : cases) {
    store().setString("httpsrv", c.stored);
    EXPECT_EQ(packServerBase(), c.used) << c.stored;
  }
  // An empty address removes the one set above and brings back the built-in default. That one is
  // compared only when the environment variable is unset, since the variable can name another
  // server.
  setDefaultPackServer("");
  if (std::getenv("VELMORA_PACK_SERVER") == nullptr) {
    EXPECT_EQ(defaultPackServer(), "file://" VELMORA_BINARY_DIR "/packserver/");
  }
  const PackNames lobby = PackNames::lobby(2, "B/");
  EXPECT_EQ(lobby.keyOfVersion, "ver-tql-2-cur");
  EXPECT_EQ(lobby.keyOfDownloadedVersion, "ver-tql-2-srv");
  // The lobby's folder is not named after its package: ass-tql-2.zip unpacks to ass-bkq-2. For a
  // machine pack the two names agree, so neither may be derived from the other in general.
  EXPECT_EQ(lobby.folder, "ass-bkq-2");
  EXPECT_EQ(lobby.versionFileUrl, "B/ver-tql-2-srv");
  EXPECT_EQ(lobby.packageUrl, "B/ass-tql-2.zip");
  const PackNames machine = PackNames::machine(4, "B/");
  EXPECT_EQ(machine.keyOfVersion, "ver-wm-4-cur");
  EXPECT_EQ(machine.folder, "ass-wm-4");
  EXPECT_EQ(machine.packageUrl, "B/ass-wm-4.zip");
}

// ---- the loading scenes ----

// The loading scenes' side of the check, without a scene.
struct PackProbe : PackLoading {
  PackProbe() : PackLoading("PackProbe") {}
  using PackLoading::startPackCheck;
  void startPreload() override { ++preloads; }
  void showConnError() override { ++dialogs; }
  int preloads = 0;
  int dialogs = 0;
};

TEST_F(PackTest, CheckThatCanReportNothingStartsThePreloadAtOnce) {
  // Version 5 is newer than nothing installed, so the .tar case passes the check and goes on to
  // the update, which refuses the package without telling the delegate. The scene must notice this
  // itself, or it would wait forever.
  writeFile(server / "ver-wm-3-srv", "5");
  PackNames noVersionFile = PackNames::machine(3, fileBase());
  noVersionFile.versionFileUrl.clear();
  PackNames notZip = PackNames::machine(3, fileBase());
  notZip.packageUrl = fileBase() + "ass-wm-3.tar";
  for (const PackNames& names : {noVersionFile, notZip}) {
    PackProbe probe;
    probe.startPackCheck(names);
    // Without a version file nothing is fetched; a package the downloader refuses is known once the
    // version file has come.
    if (names.versionFileUrl.empty()) {
      // Known at once, inside startPackCheck(), before a single frame has been stepped.
      EXPECT_EQ(probe.preloads, 1);
    }
    EXPECT_TRUE(runUntil([&] { return probe.preloads > 0; })) << names.packageUrl;
    EXPECT_EQ(probe.preloads, 1) << names.packageUrl;
    // The manager is released once it has nothing left to do; the frames after this show that the
    // preload is not started a second time.
    EXPECT_EQ(probe.getAssetsManager(), nullptr);
    frames(2);
    EXPECT_EQ(probe.preloads, 1);
    EXPECT_EQ(probe.dialogs, 0);
  }
}

TEST_F(PackTest, ExtendedLobbyLoadingDownloadsTheLobbyPackThenOpensTheLobby) {
  // Uses the pack server folder from the build directory, so this test runs with the real lobby
  // pack and not with one made here.
  store().setString("httpsrv", "file://" VELMORA_BINARY_DIR "/packserver/");
  // A writable folder given as a relative path (--data-dir data) still gives absolute search paths.
  stage::FileUtils::shared().setWritablePath(fs::relative(storage, fs::current_path()).string());
  stage::Director::shared().replaceScene(LoadingDeathEx::scene());
  frames(2);
  LoadingDeathEx* loading = onScreen<LoadingDeathEx>();
  ASSERT_NE(loading, nullptr);
  ASSERT_NE(loading->getProgressLabel(), nullptr);
  EXPECT_EQ(loading->getProgressLabel()->getString(), "");
  EXPECT_FLOAT_EQ(loading->getProgressLabel()->getScale(), 0.4f);
  std::string shown;
  ASSERT_TRUE(runUntil([&] {
    // The label is read only while its scene is the one on screen. The last text seen is kept,
    // because by the time the lobby appears the label can no longer be asked.
    if (onScreen<LoadingDeathEx>() == loading) shown = loading->getProgressLabel()->getString();
    return onScreen<LobbyDeath>() != nullptr;
  })) << log.all();

  EXPECT_EQ(shown, "100%");
  EXPECT_TRUE(log.has("key of cur ver code:ver-tql-2-cur"));
  EXPECT_TRUE(log.has("key of srv ver code:ver-tql-2-srv"));
  EXPECT_TRUE(log.has("url of version file:file://" VELMORA_BINARY_DIR "/packserver/ver-tql-2-srv"));
  EXPECT_TRUE(log.has("url of assets file:file://" VELMORA_BINARY_DIR "/packserver/ass-tql-2.zip"));
  EXPECT_TRUE(log.has("path of assets saved:" + storagePath()));
  EXPECT_TRUE(log.has("LoadingDeathEx::onProgress, percent:100"));
  // The pack's own folder is added to the search paths after the success report, before the lobby
  // loads its pictures from it.
  EXPECT_LT(log.indexOf("LoadingDeathEx::onSuccess"), log.indexOf("search:" + storagePath() + "ass-bkq-2"));
  EXPECT_EQ(store().getString("ver-tql-2-cur"), "1");
  EXPECT_EQ(stage::FileUtils::shared().fullPathForFilename("wm/gfx/img_lobby2.png"),
            storagePath() + "ass-bkq-2/wm/gfx/img_lobby2.png");
  EXPECT_EQ(loading->getAssetsManager(), nullptr);
}

TEST_F(PackTest, ExtendedLobbyWithoutNetworkOrPackShowsTheDialogWhoseOkOpensTheClassicLobby) {
  SilentPort closed;
  closed.close();
  // Nothing listens at this address and the fresh store knows no installed version, so there is
  // neither a new pack nor an old one to use.
  store().setString("httpsrv", closed.base());
  stage::Director::shared().replaceScene(LoadingDeathEx::scene());
  ASSERT_TRUE(runUntil([] { return onScreen<ConnErrorDialog>() != nullptr; })) << log.all();
  // The extended dialog derives from the classic one and would satisfy the wait above as well; the
  // cast tells the two apart.
  EXPECT_EQ(dynamic_cast<ConnErrorDialogEx*>(onScreen<ConnErrorDialog>()), nullptr);  // the classic look
  EXPECT_TRUE(log.has("LoadingDeathEx::onError, code:1"));
  EXPECT_TRUE(log.has("anyway, fail for downloading assets"));
  EXPECT_NE(onScreen<LoadingDeathEx>(), nullptr);
  // Thirty frames are half a second of scene time. A tap before the panel has settled would miss
  // the button at this point.
  frames(30);  // the panel has dropped in
  tap({474.5f, 292.5f});
  ASSERT_TRUE(runUntil([] { return onScreen<LobbyTitan>() != nullptr; }, 2));
  // The dialog leads straight to the classic lobby, without its loading scene in between.
  EXPECT_EQ(onScreen<LoadingTitan>(), nullptr);
}

TEST_F(PackTest, MachinePackLoadingDownloadsOrUsesTheInstalledCopyUnlessAnExtractionIsPending) {
  struct Case {
    const char* name;
    const char* installed;
    const char* offered;
    const char* serverVersion;  // nullptr: the server is down
    int code;
    bool opensTheGame;
  };
  // Stands for a case without an error; the other rows hold the code that the delegate is expected
  // to get.
  constexpr int kSuccess = -1;
  // The fourth row differs from the third only by the recorded version 4. An installed copy is
  // used when the server is down, but not while a newer package waits for its extraction.
  const Case cases[] = {
      {"first download", "", "", "1", kSuccess, true},
      {"current copy", "3", "", "3", AssetsManager::errorNoNewVersion, true},
      {"server down, copy installed", "3", "", nullptr, AssetsManager::errorNetwork, true},
      {"server down, extraction pending", "3", "4", nullptr, AssetsManager::errorNetwork, false},
      {"server down, nothing installed", "", "", nullptr, AssetsManager::errorNetwork, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    log.clear();
    stage::KeyValueStore::setShared(stage::KeyValueStore::inMemory());
    store().setString("ver-wm-3-cur", c.installed);
    store().setString("ver-wm-3-srv", c.offered);
    // Made for each case, though only the rows without a server version use its address.
    SilentPort closed;
    closed.close();
    if (c.serverVersion != nullptr) writeFile(server / "ver-wm-3-srv", c.serverVersion);
    // Only the first case gets a package. A needless download in the "current copy" case would
    // therefore fail and be seen.
    fs::remove(server / "ass-wm-3.zip");
    if (c.code == kSuccess) fs::copy_file(VELMORA_BINARY_DIR "/packserver/ass-wm-3.zip", server / "ass-wm-3.zip");
    store().setString("httpsrv", c.serverVersion != nullptr ? fileBase() : closed.base());
    stage::Director::shared().replaceScene(LoadingGame::scene(3));
    frames(1);
    ASSERT_NE(onScreen<LoadingGameEx>(), nullptr);
    // Waits for either ending, so a case that goes the wrong way fails at the checks below and not
    // after a full minute.
    ASSERT_TRUE(runUntil([] {
      auto* game = onScreen<PlaceholderGame>();
      return (game != nullptr && game->getMachine() == 3) || onScreen<ConnErrorDialog>() != nullptr;
    })) << log.all();
    if (c.code == kSuccess) {
      EXPECT_TRUE(log.has("GameLoadingEx::onProgress, percent:100")) << log.all();
      EXPECT_TRUE(log.has("GameLoadingEx::onSuccess"));
      // The recorded version comes from the server's version file, here 1, and the picture
      // resolves to the downloaded copy.
      EXPECT_EQ(store().getString("ver-wm-3-cur"), "1");
      EXPECT_EQ(stage::FileUtils::shared().fullPathForFilename("wm/gfx/img_wm3_slots_bg.png"),
                storagePath() + "ass-wm-3/wm/gfx/img_wm3_slots_bg.png");
      continue;
    }
    EXPECT_TRUE(log.has("GameLoadingEx::onError, code:" + std::to_string(c.code))) << log.all();
    if (c.opensTheGame) {
      // The logged version is the installed one, 3, which shows that the copy on disk is used
      // although the delegate was given an error.
      EXPECT_TRUE(log.has(std::string("already download assets:") + storagePath() + "ass-wm-3, version:3"));
      EXPECT_EQ(onScreen<ConnErrorDialog>(), nullptr);
    } else {
      EXPECT_TRUE(log.has("anyway, fail for downloading assets"));
      // A machine's loading scene shows the extended dialog, whose button leads to LobbyDeath,
      // where the lobby's own loading scene shows the classic one.
      ASSERT_NE(dynamic_cast<ConnErrorDialogEx*>(onScreen<ConnErrorDialog>()), nullptr);
      frames(30);
      tap({474.5f, 292.5f});
      ASSERT_TRUE(runUntil([] { return onScreen<LobbyDeath>() != nullptr; }, 2));
    }
  }
}

}  // namespace
}  // namespace velmora
