/*
 * Steps a real game scene through the Director one frame at a time and books each change of the
 * chip balance under the place the game was in when it came. play() makes a Run, whose go() sets
 * up the process-wide state, plays the spins, closes the books and tears down again. Inside,
 * playAll() alternates pressSpin() and settle(), and both advance time through frame(), the one
 * place that steps the Director. The evaluation hook runs during such a step and picks the paid
 * spin's line win out of the total. Failures along the way are thrown and end up in the result's
 * error text.
 */
#include "tests/e2e/agreement/AgreementDriver.hpp"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <functional>
#include <memory>
#include <sstream>

#include "engine/audio/Audio.hpp"
#include "engine/audio/SilentSoundBackend.hpp"
#include "engine/base/FileUtils.hpp"
#include "engine/base/Log.hpp"
#include "engine/core/Director.hpp"
#include "engine/core/MenuItem.hpp"
#include "engine/core/RenderBackend.hpp"
#include "engine/core/Scene.hpp"
#include "engine/core/Transition.hpp"
#include "engine/platform/NativeBridge.hpp"
#include "engine/store/KeyValueStore.hpp"
#include "game/account/DataCenter.hpp"
#include "game/bonus/Bonus0.hpp"
#include "game/bonus/Bonus2.hpp"
#include "game/bonus/Bonus3.hpp"
#include "game/bonus/BonusScene.hpp"
#include "game/bonus/PuzzleCompDialog.hpp"
#include "game/dialogs/BigWinDialog.hpp"
#include "game/dialogs/BigWinDialogEx.hpp"
#include "game/dialogs/LevelupDialog.hpp"
#include "game/dialogs/RateDialogEx.hpp"
#include "game/dialogs/StoreDialogEx.hpp"
#include "game/dialogs/StoreLayer.hpp"
#include "game/scenes/Game.hpp"
#include "game/scenes/GameScenes.hpp"
#include "game/scenes/ex/ExtendedGames.hpp"
#include "game/scenes/ex/GameEx.hpp"
#include "game/slots/present/SlotMachineBase.hpp"
#include "game/ui/LayerDialog.hpp"
#include "game/ui/MenuItemEx.hpp"
#include "game/slots/registry/MachineRegistry.hpp"
#include "game/util/Random.hpp"

namespace velmora::agreement {

namespace {

using stage::Director;
using stage::Node;
using stage::Scene;

constexpr float kFrame = 1.0f / 60.0f;
// A player's pace in the rounds that wait for a tap.
constexpr double kTapPause = 0.6;
// Frames the scene must stay ready before the next spin is pressed.
constexpr int kSettleFrames = 6;

// Searches depth first and tests a node before its children. The dynamic_cast also accepts derived
// classes, so asking for a base such as LayerDialog finds every dialog built on it. A null root
// gives null.
template <class T>
T* findFirst(Node* root) {
  if (root == nullptr) return nullptr;
  if (auto* t = dynamic_cast<T*>(root)) return t;
  for (Node* child : root->getChildren()) {
    if (T* t = findFirst<T>(child)) return t;
  }
  return nullptr;
}

// Unlike findFirst() it goes on below a match, so nested ones count too. frame() compares the
// counts before and after a step to notice a new dialog.
template <class T>
int countAll(Node* root) {
  if (root == nullptr) return 0;
  int n = dynamic_cast<T*>(root) != nullptr ? 1 : 0;
  for (Node* child : root->getChildren()) n += countAll<T>(child);
  return n;
}

// The null test must stay first, as callers pass on whatever a getter returned.
bool usable(const stage::MenuItem* item) {
  return item != nullptr && item->isRunning() && item->isVisibleInTree() && item->isEnabled();
}

// Good for one run: the totals and scene pointers start fresh with the object and are not reset by
// go(). The scene pointers are only borrowed and are looked up again for each session.
class Run {
 public:
  explicit Run(const Options& options) : o_(options) {}

  // Exceptions from settle(), pressSpin() and answer() land here as the error text, so the books
  // are closed and tearDown() runs after a failure too.
  Result go() {
    const auto t0 = std::chrono::steady_clock::now();
    try {
      if (setUp()) playAll();
    } catch (const std::exception& e) {
      r_.error = e.what();
    }
    // Must be read before tearDown(), which resets the Director and drops the account.
    r_.endChips = center().getChips();
    r_.virtualSeconds = Director::shared().getTotalTime();
    r_.wallSeconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
    // frame() booked the line wins under PaidExtra with the rest of the spin, while onEvaluation()
    // added them to Lines as well. With 700 chips credited and 500 of them line wins, PaidExtra
    // goes from 700 to 200 and Lines holds 500, so the sum is 700 again.
    r_.byWhere[static_cast<int>(Where::PaidExtra)] -= r_.byWhere[static_cast<int>(Where::Lines)];
    r_.returned = 0;
    for (int w = 0; w < kWheres; ++w) {
      if (w != static_cast<int>(Where::Level)) r_.returned += r_.byWhere[static_cast<std::size_t>(w)];
    }
    tearDown();
    return r_;
  }

 private:
  static DataCenter& center() { return *DataCenter::sharedCenter(); }

  // The machine is looked up first, so an unknown name fails before any process-wide state is
  // touched. On false the error text is already set.
  bool setUp() {
    info_ = slotmath::findMachine(o_.machine);
    if (info_ == nullptr) {
      r_.error = "no machine is called '" + o_.machine + "'";
      return false;
    }
    r_.space = std::string(info_->space);
    r_.level = o_.level > 0 ? o_.level : info_->unlockLevel;

    Director& director = Director::shared();
    director.reset();
    director.setFrameSize({960, 640});
    director.setDesignResolutionSize({960, 640});
    // The Director gets a pointer to a member of this Run, so tearDown() has to detach it before
    // the Run goes away.
    director.setBackend(o_.draw ? &backend_ : nullptr);
    stage::FileUtils::shared().setResourceRoot(o_.resourceRoot);
    for (const std::string& path : o_.searchPaths) stage::FileUtils::shared().addSearchPath(path);
    stage::Audio::shared().setBackend(std::make_unique<stage::SilentSoundBackend>());
    stage::NativeBridge::shared().setHostHandler([](const stage::BridgeMessage&) {});
    // The new account is built on the shared store, so the store has to be swapped first.
    stage::KeyValueStore::setShared(stage::KeyValueStore::inMemory());
    DataCenter::replaceShared(std::make_unique<DataCenter>(stage::KeyValueStore::shared()));
    DataCenter& c = center();
    c.newInstallerBonusTypes.clear();
    c.newInstallerSymbols.clear();
    c.info.chips = o_.chips;
    c.info.boosters = 0;
    // onEvaluation() books totalWin unscaled, which holds only while the multiple is 1.
    c.boosterMultiple = 1;
    // A level starts at the threshold of the one below it: level 60 starts at levelThreshold(59),
    // level 1 at 0. The check below reads the level back, since the whole run relies on it.
    levelStart_ = r_.level <= 1 ? 0 : c.levelThreshold(r_.level - 1);
    c.info.xp = levelStart_;
    if (c.getLevel() != r_.level) {
      r_.error = "the account cannot be set to level " + std::to_string(r_.level);
      return false;
    }
    r_.startChips = c.getChips();
    // Seeded before the first scene is built, because building the strips already draws numbers.
    // Later sessions are not seeded again and carry on the same sequence.
    Random::seedProcess(o_.seed);
    return openSession(true);
  }

  void tearDown() {
    Director& director = Director::shared();
    director.reset();
    director.setBackend(nullptr);
    stage::NativeBridge::shared().setHostHandler({});
    DataCenter::replaceShared(nullptr);
    // Search paths are cleared only when this run added some.
    if (!o_.searchPaths.empty()) stage::FileUtils::shared().setSearchPaths({});
  }

  Scene* makeScene() const {
    return info_->generation == slotmath::Generation::Classic ? scenes::classicGameScene(info_->number)
                                                               : scenesex::extendedGameScene(info_->number);
  }

  // A new game scene (the machine and its strips built again); the first one starts the Director.
  bool openSession(bool first) {
    Scene* scene = makeScene();
    if (scene == nullptr) {
      r_.error = "the game scene of " + r_.space + " could not be built";
      return false;
    }
    Director& director = Director::shared();
    if (first) {
      director.runWithScene(scene);
    } else {
      director.replaceScene(scene);
    }
    scene_ = scene;
    // Cleared before the frames below, so that frame() finds no machine, books nothing by place
    // and does not read pointers into the scene being replaced.
    classic_ = nullptr;
    ex_ = nullptr;
    machine_ = nullptr;
    // Gives the Director up to 30 frames, half a virtual second, to make the new scene the running
    // one. Running out is not an error by itself; the search below decides.
    for (int i = 0; i < 30 && director.getRunningScene() != scene_; ++i) frame();
    frame();
    classic_ = findFirst<Game>(scene_);
    ex_ = findFirst<GameEx>(scene_);
    machine_ = findFirst<present::SlotMachineBase>(scene_);
    if ((classic_ == nullptr && ex_ == nullptr) || machine_ == nullptr) {
      r_.error = "the scene of " + r_.space + " holds no game layer or no machine";
      return false;
    }
    r_.lineBet = classic_ != nullptr ? classic_->lineBet() : ex_->lineBet();
    // Set again for each session because the machine is new. The hook captures this, so the
    // machine must not evaluate after the Run is gone.
    machine_->setEvaluationHook([this](slotmath::SpinResult& result) { onEvaluation(result); });
    r_.sessions += 1;
    return true;
  }

  // Sees each evaluation as it is (nothing is changed): the first one after a paid press is the
  // paid spin's line win.
  void onEvaluation(const slotmath::SpinResult& result) {
    const bool free = classic_ != nullptr ? machine_->freeSpin : machine_->spinType == present::SpinType::Free;
    if (free) r_.freeEvaluations += 1;
    if (!awaitingFirst_) return;
    // Disarmed by the first evaluation whatever it is. If a paid press evaluates to 300 and a
    // cascade step then adds 100, Lines gets 300 and the 100 stays in PaidExtra.
    awaitingFirst_ = false;
    if (free) return;
    r_.byWhere[static_cast<int>(Where::Lines)] += result.totalWin;  // no boosters: every spin pays at 1
  }

  // A transition counts as away too, since it is the running scene while it lasts.
  bool away() const { return Director::shared().getRunningScene() != scene_; }
  bool puzzleShowing() const { return findFirst<PuzzleCompShow>(scene_) != nullptr; }
  int levelDialogs() const { return countAll<LevelupDialog>(scene_); }

  Where where() const {
    // The order decides: a bonus round opened from a free spin counts as Bonus, although the game
    // scene beneath may still be in its free state. Lines and Level are not returned here;
    // onEvaluation() and frame() assign those.
    if (away()) return Where::Bonus;
    if (puzzleShowing()) return Where::Puzzle;
    if (ex_ != nullptr) {
      if (ex_->spinStatus == present::SpinType::Fire) return Where::FireSpin;
      if (ex_->spinStatus == present::SpinType::Free) return Where::FreeSpins;
    } else if (machine_->freeSpin) {
      return Where::FreeSpins;
    }
    return Where::PaidExtra;
  }

  // What the bonus round up now has credited so far, as the round itself tells it.
  int64_t paidByRound() const {
    // The risk round and the bags count only once their prize is taken or credited, the other two
    // report a running total. With no known round in the running scene, as may happen in a
    // transition, the answer is 0.
    Node* running = Director::shared().getRunningScene();
    if (running == nullptr) return 0;
    if (auto* risk = findFirst<Bonus0>(running)) return risk->isTaken() ? risk->getPrize() : 0;
    if (auto* bags = findFirst<Bonus2>(running)) return bags->isCredited() ? bags->getTotal() : 0;
    if (auto* ladder = findFirst<Bonus3>(running)) return ladder->getTotal();
    if (auto* board = findFirst<BonusScene>(running)) return board->getPaid();
    return 0;
  }

  // A round is over: what it credited while the game scene still ran (the ladder credits its rungs
  // when it is built, before it is shown) moves from the paid spin to the round.
  void settleRound() {
    // Example: the round reports 900 and Bonus has grown by 600 since it opened, so 300 came
    // earlier and moves over from PaidExtra. The sum of all places stays the same.
    const int64_t inRound = r_.byWhere[static_cast<int>(Where::Bonus)] - roundInBonus_;
    const int64_t before = roundPaid_ - inRound;
    r_.byWhere[static_cast<int>(Where::Bonus)] += before;
    r_.byWhere[static_cast<int>(Where::PaidExtra)] -= before;
  }

  bool freeState() const {
    // A classic game also counts as free while spins are left, so a pause between two of them does
    // not look like a new chain.
    return ex_ != nullptr ? ex_->spinStatus == present::SpinType::Free : (machine_->freeSpin || classic_->freeSpins > 0);
  }

  // One frame, with the credits it made put where the game was before it.
  void frame() {
    // All the state is read before the step, because the step may change scene, status and balance
    // at once.
    DataCenter& c = center();
    const bool ready = scene_ != nullptr && machine_ != nullptr;
    const int64_t before = c.getChips();
    const Where at = ready ? where() : Where::PaidExtra;
    const int levels = ready ? levelDialogs() : 0;
    const bool wasAway = ready && away();
    const bool wasPuzzle = ready && puzzleShowing();
    const bool wasFree = ready && freeState();
    const bool wasFire = ready && ex_ != nullptr && ex_->spinStatus == present::SpinType::Fire;
    Director::shared().step(kFrame);
    r_.frames += 1;
    // The stake is added back so that only credits remain: a press that charges 5000 and wins
    // nothing yet gives -5000 + 5000 = 0. It is cleared at once, as it belongs to one frame only.
    const int64_t delta = c.getChips() - before + stakeThisFrame_;
    stakeThisFrame_ = 0;
    if (ready) {
      const bool levelUp = levelDialogs() > levels;
      r_.byWhere[static_cast<int>(levelUp ? Where::Level : at)] += delta;
      if (levelUp) r_.levelUps += 1;
      // Runs after the booking above, so the credits of the opening frame are not taken for
      // credits made inside the round.
      if (!wasAway && away()) {
        r_.bonusRounds += 1;
        roundPaid_ = 0;
        roundInBonus_ = r_.byWhere[static_cast<int>(Where::Bonus)];
      }
      // The highest value seen is kept, since paidByRound() falls back to 0 once the round can no
      // longer be found.
      if (away()) roundPaid_ = std::max(roundPaid_, paidByRound());
      if (wasAway && !away()) settleRound();
      if (!wasPuzzle && puzzleShowing()) r_.puzzles += 1;
      if (!wasFree && freeState()) r_.freeSpinChains += 1;
      if (!wasFire && ex_ != nullptr && ex_->spinStatus == present::SpinType::Fire) {
        r_.fireSpins += 1;
        if (wasFree) r_.fireSpinsFromFreeSpins += 1;
      }
    }
    if (c.info.xp != levelStart_) {
      r_.experience += c.info.xp - levelStart_;
      c.info.xp = levelStart_;
    }
  }

  void tap(Node* node) {
    // Aims at the middle of the node. Both touches are only queued, so a frame() has to follow.
    const stage::Vec2 at =
        node->convertToWorldSpace({node->getContentSize().width / 2, node->getContentSize().height / 2});
    Director::shared().queueTouch(stage::TouchPhase::Began, 1, at);
    Director::shared().queueTouch(stage::TouchPhase::Ended, 1, at);
  }

  // Answers what is open now as the simulator's player does; true when it tapped.
  bool answer() {
    const double now = Director::shared().getTotalTime();
    // Holds taps 0.6 virtual seconds apart, about 36 frames.
    if (now - lastAnswer_ < kTapPause) return false;
    Node* running = Director::shared().getRunningScene();
    Node* target = nullptr;
    if (away()) {
      if (running == nullptr || dynamic_cast<stage::TransitionScene*>(running) != nullptr) return false;
      if (auto* risk = findFirst<Bonus0>(running)) {
        // The first prize is taken: one risk (before it the prize is 0), then take.
        if (risk->getTries() == rules::RiskBonus::kTries) {
          if (usable(risk->getRiskButton())) target = risk->getRiskButton();
        } else if (!risk->isTaken() && usable(risk->getTakeButton())) {
          target = risk->getTakeButton();
        }
      } else if (auto* bags = findFirst<Bonus2>(running)) {
        if (bags->getTapsLeft() > 0) {
          for (stage::MenuItem* bag : bags->getBags()) {
            if (usable(bag)) {
              target = bag;
              break;
            }
          }
        }
      } else if (auto* ladder = findFirst<Bonus3>(running)) {
        if (!ladder->isOver()) {
          // The guess goes to the wider side: 5 says higher, 6 says lower.
          stage::MenuItemSprite* guess = ladder->getNumber() <= 5 ? ladder->getHigherButton() : ladder->getLowerButton();
          if (usable(guess)) target = guess;
        }
      } else if (auto* board = findFirst<BonusScene>(running)) {
        if (!board->isEnded()) {
          for (stage::MenuItem* tile : board->getTiles()) {
            if (usable(tile)) {
              target = tile;
              break;
            }
          }
        }
      }
    } else if (auto* rate = findFirst<RateDialogEx>(scene_)) {
      // Declined by calling the handler directly, without a touch, but it counts for the tapping
      // pace all the same.
      lastAnswer_ = now;
      rate->menuNoThanks(nullptr);
      return true;
    } else if (findFirst<StoreLayer>(scene_) != nullptr || findFirst<StoreDialogEx>(scene_) != nullptr) {
      throw std::runtime_error("the store opened (out of chips?)");
    }
    if (target == nullptr) return false;
    lastAnswer_ = now;
    tap(target);
    return true;
  }

  // True when the scene takes the next spin: nothing under way, nothing covering it.
  bool idle() const {
    // Every barrier on the scene (the spin locks, the banners, the egg and piece shows, the dialogs)
    // is a LayerDialog: none may be up.
    if (away() || machine_->spinning != 0 || puzzleShowing() || levelDialogs() > 0) return false;
    if (findFirst<LayerDialog>(scene_) != nullptr) return false;
    // Both branches also want no free spins left, because the next press has to start a paid spin.
    if (classic_ != nullptr) {
      return !classic_->isInputBlocked() && usable(classic_->spinButton) && classic_->freeSpins == 0 &&
             findFirst<BigWinDialog>(scene_) == nullptr;
    }
    return !ex_->isInputLocked() && !ex_->isSpinLocked() && ex_->spinStatus == present::SpinType::Ordinary && ex_->freeSpinsLeft == 0 &&
           usable(ex_->spinButton) && findFirst<BigWinDialogEx>(scene_) == nullptr &&
           findFirst<RateDialogEx>(scene_) == nullptr;
  }

  // Frames (answering what opens) until the scene is ready for the next spin.
  void settle(double sinceStart) {
    // One busy frame sets the count back to 0, so only six idle frames in a row end the wait. With
    // sinceStart at 8, a spin that is over after 5 seconds still waits until 8 have passed since
    // its press.
    int still = 0;
    const double limit = Director::shared().getTotalTime() + o_.maxSecondsPerSpin;
    while (still < kSettleFrames || Director::shared().getTotalTime() - pressedAt_ < sinceStart) {
      answer();
      frame();
      still = idle() ? still + 1 : 0;
      if (Director::shared().getTotalTime() > limit) {
        throw std::runtime_error("spin " + std::to_string(r_.spins) + " did not end within " +
                                 std::to_string(static_cast<int>(o_.maxSecondsPerSpin)) + " s");
      }
    }
  }

  void playAll() {
    settle(0);
    for (int64_t k = 0; k < o_.spins; ++k) {
      // With 14 spins and sessions of 10, a new scene opens at k = 10, which makes two sessions. k
      // = 0 is left out because setUp() already opened the first.
      if (o_.sessionSpins > 0 && k > 0 && k % o_.sessionSpins == 0) {
        if (!openSession(false)) return;
        settle(0);
      }
      pressSpin();
      settle(o_.spinSeconds);
    }
  }

  void pressSpin() {
    Node* button = classic_ != nullptr ? static_cast<Node*>(classic_->spinButton) : static_cast<Node*>(ex_->spinButton);
    const int64_t stake = 50 * r_.lineBet;
    for (int attempt = 0; attempt < 20; ++attempt) {
      const int64_t before = center().getChips();
      // Armed before the frame that delivers the tap, as the evaluation may come within that same
      // step.
      awaitingFirst_ = true;
      stakeThisFrame_ = stake;
      tap(button);
      const double at = Director::shared().getTotalTime();
      frame();
      const int64_t charged = before - center().getChips();
      // The exact stake leaving the account is the proof that a paid spin started.
      if (charged == stake) {
        pressedAt_ = at;
        r_.spins += 1;
        r_.staked += stake;
        return;
      }
      // Nothing started: take back what frame() counted and wait for the scene.
      awaitingFirst_ = false;
      // With nothing charged, adding the stake back made frame() book a credit that never
      // happened, so it is removed here.
      r_.byWhere[static_cast<int>(Where::PaidExtra)] -= stake;
      if (charged != 0) {
        throw std::runtime_error("spin " + std::to_string(r_.spins) + " charged " + std::to_string(charged) +
                                 " chips, not the stake " + std::to_string(stake));
      }
      settle(0);
    }
    throw std::runtime_error("the spin button did not start spin " + std::to_string(r_.spins));
  }

  Options o_;
  Result r_;
  const slotmath::MachineRecord* info_ = nullptr;
  stage::NullBackend backend_;
  Scene* scene_ = nullptr;
  Game* classic_ = nullptr;
  GameEx* ex_ = nullptr;
  present::SlotMachineBase* machine_ = nullptr;
  int64_t levelStart_ = 0;
  // The stake frame() must add back to the balance change; 0 except for the frame of a press.
  int64_t stakeThisFrame_ = 0;
  bool awaitingFirst_ = false;
  // Far in the past, so the first answer is not held back.
  double lastAnswer_ = -1e9;
  double pressedAt_ = 0;
  // The most the current round has reported as paid, and the Bonus total when it opened;
  // settleRound() compares the two.
  int64_t roundPaid_ = 0;
  int64_t roundInBonus_ = 0;
};

}  // namespace

const char* whereName(int where) {
  // The names must stay in the order of the Where enum, which indexes them.
  static const char* const names[kWheres] = {"lines", "paid_extra", "free_spins", "fire_spin", "bonus", "puzzle", "level"};
  return where >= 0 && where < kWheres ? names[where] : "";
}

std::string Result::json() const {
  std::ostringstream out;
  out << "{\"machine\":\"" << space << "\",\"level\":" << level << ",\"line_bet\":" << lineBet << ",\"spins\":" << spins
      << ",\"staked\":" << staked << ",\"returned\":" << returned;
  char rtpText[32];
  std::snprintf(rtpText, sizeof rtpText, "%.6f", rtp());
  out << ",\"rtp\":" << rtpText << ",\"by_feature\":{";
  for (int w = 0; w < kWheres; ++w) out << (w ? "," : "") << '"' << whereName(w) << "\":" << byWhere[static_cast<std::size_t>(w)];
  out << "},\"free_spin_chains\":" << freeSpinChains << ",\"free_evaluations\":" << freeEvaluations << ",\"fire_spins\":" << fireSpins << ",\"fire_spins_from_free_spins\":" << fireSpinsFromFreeSpins
      << ",\"bonus_rounds\":" << bonusRounds << ",\"puzzles\":" << puzzles << ",\"level_ups\":" << levelUps
      << ",\"sessions\":" << sessions << ",\"experience\":" << experience << ",\"start_chips\":" << startChips
      << ",\"end_chips\":" << endChips << ",\"frames\":" << frames;
  char times[96];
  // The wall time differs between equal runs, and the test for equal seeds compares the text
  // before it. Values that a seed fixes therefore belong ahead of it.
  std::snprintf(times, sizeof times, ",\"virtual_seconds\":%.1f,\"wall_seconds\":%.3f", virtualSeconds, wallSeconds);
  out << times << ",\"error\":\"";
  for (char ch : error) {
    // Quotes and backslashes get a backslash in front, so a machine name quoted in an error cannot
    // end the string early.
    if (ch == '"' || ch == '\\') out << '\\';
    out << ch;
  }
  out << "\"}";
  return out.str();
}

Result play(const Options& options) { return Run(options).go(); }

}  // namespace velmora::agreement
