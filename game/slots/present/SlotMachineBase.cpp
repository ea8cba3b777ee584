#include "game/slots/present/SlotMachineBase.hpp"

#include <algorithm>
#include <string>

#include "engine/base/Log.hpp"
#include "engine/core/Actions.hpp"
#include "engine/core/Animation.hpp"
#include "engine/render/Sprite.hpp"
#include "engine/render/SpriteBatchNode.hpp"
#include "engine/render/SpriteFrameCache.hpp"
#include "game/account/DataCenter.hpp"
#include "game/slots/economy/EconomyRules.hpp"
#include "game/slots/registry/MachineRegistry.hpp"
#include "game/slots/present/BusterSprite.hpp"
#include "game/slots/rules/SpinChainRules.hpp"

namespace velmora::present {

using stage::Vec2;

namespace {

constexpr float kStep = 0.1f;
constexpr const char* kStopKey = "_stopCircle";
constexpr const char* kResultKey = "_showCircleSpinResult";

DataCenter& account() { return *DataCenter::sharedCenter(); }

// The ring animation: cicle0..4, 0.06 s a frame.
stage::Animation* ringAnimation(unsigned loops) {
  std::vector<stage::DisplayFrame*> frames;
  for (int i = 0; i < 5; ++i) {
    const std::string name = "cicle" + std::to_string(i) + ".png";
    if (stage::SpriteFrame* f = stage::SpriteFrameCache::shared().spriteFrameByName(name)) frames.push_back(f);
  }
  return frames.empty() ? nullptr : stage::Animation::create(frames, 0.06f, loops);
}

}  // namespace

SlotMachineBase::~SlotMachineBase() = default;

bool SlotMachineBase::initWith(const Presentation& p) {
  presentation_ = &p;
  logic = slotmath::createMachine(p.name);
  spinning = false;
  if (!logic || !stage::Layer::init()) return false;

  stage::SpriteFrameCache::shared().addSpriteFramesWithFile("gfx/cicle.plist");
  stage::SpriteFrameCache::shared().addSpriteFramesWithFile(p.symbolSheet);

  stage::Sprite* frame = stage::Sprite::create(p.framePicture);
  frame->setPosition(p.framePosition);
  addChild(frame);

  for (int i = 0; i < slotmath::kReels; ++i) {
    SlotReel* reel = SlotReel::create(p);
    if (!reel) return false;
    reel->reel = logic->reels[static_cast<std::size_t>(i)];
    reel->setAnchorPoint({0, 0});
    reel->setPosition(p.reelX0 + p.reelStep * static_cast<float>(i), p.reelY);
    reel->fill();
    addChild(reel);
    reel->column = i;
    reels.push_back(reel);
  }
  animateLayer = stage::Layer::create();
  addChild(animateLayer);
  return true;
}

// ---- Spin requests ----

SpinCode SlotMachineBase::spinClassic(int64_t lineBet, bool free) {
  if (spinning) {
    stage::log(">>>in spinning");
    return SpinCode::RefusedSpinning;
  }
  DataCenter& dc = account();
  if (!free && !dc.subChips(rules::spinStake(lineBet))) return SpinCode::RefusedChips;
  dc.addXp(rules::spinStartExperience(lineBet));
  const SpinCode code = chargeBooster(dc);
  takeSpinTerms(dc.boosterMultiple);
  freeSpin = free;
  bet = lineBet;
  spinning = true;
  result.accumulatedWin = 0;
  result.accumulatedSpins = 0;
  for (SlotReel* reel : reels) reel->setAllItemVisible(true);
  animateLayer->removeAllChildren();
  if (presentation_->spinningReel()) stopAllActions();
  _doSpin(kStep);
  return code;
}

SpinCode SlotMachineBase::spinExtended(int64_t lineBet, SpinType type) {
  if (spinning) {
    stage::log(">>>in spinning");
    return SpinCode::RefusedSpinning;
  }
  if (type == SpinType::Fire) {
    // A fire spin charges nothing; it pays at the multiple in use when it starts.
    takeSpinTerms(account().boosterMultiple);
    spinType = type;
    bet = lineBet;
    spinning = true;
    result.accumulatedWin = 0;
    result.accumulatedSpins = 0;
    animateLayer->removeAllChildren();
    removeFireOverlays();
    stopAllActions();
    _doSpinFire();
    return SpinCode::Started;
  }
  DataCenter& dc = account();
  if (type != SpinType::Free && !dc.subChips(rules::spinStake(lineBet))) return SpinCode::RefusedChips;
  const SpinCode code = chargeBooster(dc);
  dc.addXp(rules::spinStartExperience(lineBet));
  takeSpinTerms(dc.boosterMultiple);
  spinType = type;
  bet = lineBet;
  spinning = true;
  result.accumulatedWin = 0;
  result.accumulatedSpins = 0;
  animateLayer->removeAllChildren();
  removeFireOverlays();
  stopAllActions();
  _doSpin(kStep);
  return code;
}

SpinCode SlotMachineBase::chargeBooster(DataCenter& dc) {
  const rules::BoosterUse use = rules::useBooster(dc.boosterMultiple, dc.getBoosters());
  // The account pays what the rule charges; a multiple of 1 costs nothing and pays nothing.
  if (dc.boosterMultiple != 1 && (use.fellBack || !dc.subBoosters(use.spent))) {
    dc.boosterMultiple = 1;
    return SpinCode::StartedBoosterReset;
  }
  return SpinCode::Started;
}

void SlotMachineBase::takeSpinTerms(int64_t multiple) {
  spinMultiple = multiple;
  spinExpBonus = account().getExpBonus();
  winOwed_ = false;
}

int64_t SlotMachineBase::owedWin() const {
  if (!winOwed_) return 0;
  int64_t win = result.totalWin;
  if (!presentation_->spinningReel()) {
    win *= rules::cascadeMultiple(result.accumulatedSpins + 1, presentation_->cascadeMultiplier, freeSpin);
  }
  return win * spinMultiple;
}

void SlotMachineBase::settleUnderway() {
  const int64_t win = owedWin();
  winOwed_ = false;
  if (win == 0) return;
  account().addChips(win);
  stage::log(">> settled the spin under way, win:%lld", static_cast<long long>(win));
}

void SlotMachineBase::cleanup() {
  settleUnderway();
  stage::Layer::cleanup();
}

void SlotMachineBase::removeFireOverlays() {
  for (SlotReel* reel : reels) reel->batchNode->removeChildByTag(SlotReel::kFireTag);
}

// ---- Evaluation ----

bool SlotMachineBase::evaluate(bool spinNow) {
  const int lineBet = static_cast<int>(bet);
  bool forced = false;
  if (spinNow && forcedWindow_) {
    for (int c = 0; c < slotmath::kReels; ++c) {
      auto& cells = logic->symbolReels[static_cast<std::size_t>(c)];
      for (int r = 0; r < slotmath::kRows; ++r) {
        const int id = (*forcedWindow_)[static_cast<std::size_t>(r)][static_cast<std::size_t>(c)];
        cells.symbols[static_cast<std::size_t>(r)] = slotmath::Symbol{id, logic->catalogue().kindOf(id)};
      }
    }
    forcedWindow_.reset();
    logic->calcSpinResult(lineBet, logic->linePointers(), logic->getLineCount(), &result, &scratchLine,
                          &scratchValue, isFree());
    forced = true;
  } else if (spinNow) {
    logic->spin(lineBet, logic->linePointers(), logic->getLineCount(), &result, &scratchLine, &scratchValue, isFree());
  } else {
    logic->calcSpinResult(lineBet, logic->linePointers(), logic->getLineCount(), &result, &scratchLine,
                          &scratchValue, isFree());
  }
  if (evaluationHook_) evaluationHook_(result);
  winOwed_ = true;
  return forced;
}

void SlotMachineBase::logCounters() const {
  stage::log("exp:%d", result.exp);
  stage::log("bonus:%d", result.bonus);
  stage::log("scatter:%d", result.scatter);
  stage::log("puzzle:%d", result.puzzle);
  stage::log("diamond:%d", result.diamond);
  stage::log("chest:%d", result.chest);
  if (!presentation_->classic()) stage::log("fst:%d", result.fst);
}

void SlotMachineBase::forceRefill(int column, std::vector<int> symbols) {
  if (column < 0 || column >= slotmath::kReels) return;
  auto& queue = forcedRefill_[static_cast<std::size_t>(column)];
  queue.insert(queue.end(), symbols.begin(), symbols.end());
}

void SlotMachineBase::runAfter(float delay, std::function<void()> fn) {
  runAction(stage::Sequence::create(stage::DelayTime::create(delay), stage::CallFunc::create(std::move(fn))));
}

// ---- Spinning reels ----

void SlotMachineBase::_doSpin(float step) {
  if (presentation_->spinningReel()) {
    _doSpinReels(step);
  } else {
    _doSpinFalling(step);
  }
}

void SlotMachineBase::_doSpinReels(float step) {
  evaluate(true);
  result.window.print();
  logCounters();
  const Presentation& p = *presentation_;
  for (std::size_t i = 0; i < reels.size(); ++i) {
    SlotReel* reel = reels[i];
    reel->window.window = result.window;
    reel->window.stops = result.stops;
    if (!p.classic()) reel->reel.doubleRows = logic->reels[i].doubleRows;
    const float wait = static_cast<float>(i) * step;
    auto* start = stage::CallFunc::create([reel] { reel->start(); });
    if (p.start == StartMotion::Dip80) {
      reel->runAction(stage::Sequence::create(stage::DelayTime::create(wait), stage::MoveBy::create(0.2f, Vec2{0, -80}),
                                              stage::MoveBy::create(0.1f, Vec2{0, 80}), start));
    } else {
      reel->runAction(stage::Sequence::create(stage::DelayTime::create(wait), stage::MoveBy::create(0.3f, Vec2{0, 30}),
                                              start));
    }
  }
  const float t = 5 * step;
  scheduleOnce([this](float dt) { _stopCircle(dt); }, kStopKey, t + 1.0f);
  scheduleOnce([this](float dt) { _showCircleSpinResult(dt); }, kResultKey, t + 3.3f);
}

void SlotMachineBase::_stopCircle(float) {
  for (std::size_t i = 0; i < reels.size(); ++i) reels[i]->test(0.4f * static_cast<float>(i));
}

void SlotMachineBase::_showCircleSpinResult(float) {
  if (presentation_->classic()) {
    _showClassicResult();
  } else {
    _showExtendedResult();
  }
}

float SlotMachineBase::collectExperience() {
  if (result.exp == 0 || observer == nullptr) return 0;
  const Presentation& p = *presentation_;
  const std::vector<Vec2> points = _getSpecialSlotItem(p.expSymbol);
  account().addXp(rules::symbolExperience(spinExpBonus, static_cast<int64_t>(points.size())));
  for (Vec2 at : points) {
    SlotItem* item = SlotItem::create(p, slotmath::Symbol{p.expSymbol, slotmath::SYMBOL_NORMAL});
    item->setPosition(at);
    animateLayer->addChild(item);
    item->runAction(stage::Sequence::create(stage::ScaleTo::create(0.3f, 1.2f), stage::ScaleTo::create(0.3f, 1.0f),
                                            stage::RemoveSelf::create()));
    observer->onGetXP(at, p.xpTarget);
  }
  return 1.0f;
}

std::vector<slotmath::SlotCell> SlotMachineBase::bonusCells() const {
  std::vector<slotmath::SlotCell> cells;
  for (int r = 0; r < slotmath::kRows; ++r) {
    for (int c = 0; c < slotmath::kReels; ++c) {
      if (result.at(r, c) == presentation_->bonusSymbol) cells.push_back({r, c});
    }
  }
  return cells;
}

void SlotMachineBase::_showClassicResult() {
  const Presentation& p = *presentation_;
  float delay = 0;
  spinning = false;
  if (result.scatter != 0 && observer) observer->onFreeSpin(rules::freeSpinsAwarded(true, result.scatter));
  if (p.fireCheck && _isFireSpin()) {
    if (observer) observer->onFireSpin();
    delay = 3.5f;
  }
  if (result.chest != 0 && observer) observer->onGetChest();
  if (p.puzzleStep == PuzzleStep::AfterChest && result.puzzle != 0 && observer) {
    const std::vector<Vec2> at = _getSpecialSlotItem(p.puzzleSymbol);
    if (!at.empty()) observer->onGetPuzzle(at.front(), p.puzzleTarget);
  }
  delay += collectExperience();
  if (result.bonus != 0 && observer) {
    if (p.bonusStep == BonusStep::Cells) observer->onBonus(bonusCells());
    if (p.bonusStep == BonusStep::Plain) observer->onBonus();
  }

  const int64_t m = spinMultiple;
  result.accumulatedWin += result.totalWin;
  if (!freeSpin) result.accumulatedSpins += 1;
  if (winOwed_) {
    winOwed_ = false;
    account().addChips(result.totalWin * m);
    stage::log("win:%lld", static_cast<long long>(result.totalWin * m));
  }
  if (observer) observer->onWin(result.accumulatedWin * m, delay);
  if (!freeSpin && observer) observer->onUpdatMultiple(result.accumulatedSpins);

  runAfter(1.0f, [this] { _onSpinOver(); });
  if (result.accumulatedWin != 0) _circleWinAnim();
}

void SlotMachineBase::_showExtendedResult() {
  const Presentation& p = *presentation_;
  float delay = 0;
  spinning = false;
  if (result.scatter != 0 && observer) {
    observer->onFreeSpin(rules::freeSpinsAwarded(false, result.scatter));
    delay = 2.0f;
  }
  if (result.fst != 0 && observer) observer->onFireSpin();
  if (p.puzzleStep == PuzzleStep::AfterFire && result.puzzle != 0 && observer) {
    const std::vector<Vec2> at = _getSpecialSlotItem(p.puzzleSymbol);
    if (!at.empty()) observer->onGetPuzzle(at.front(), p.puzzleTarget);
    delay += p.puzzleDelay;
  }
  if (result.chest != 0 && observer) observer->onGetChest();
  if (result.bonus != 0 && observer && p.bonusStep != BonusStep::None) {
    observer->onBonus(p.bonusStep == BonusStep::Cells ? bonusCells() : std::vector<slotmath::SlotCell>{});
    delay += p.bonusDelay;
  }
  delay += collectExperience();

  const bool free = spinType == SpinType::Free;
  result.accumulatedWin += result.totalWin * spinMultiple;
  if (!free) result.accumulatedSpins += 1;
  if (winOwed_) {
    winOwed_ = false;
    account().addChips(result.accumulatedWin);
  }
  if (observer) observer->onWin(result.accumulatedWin, delay);
  if (!free && observer) observer->onUpdatMultiple(result.accumulatedSpins);
  if (result.accumulatedWin != 0) delay += 1.5f;
  runAfter(delay + 0.5f, [this] { _onSpinOver(); });
  if (result.accumulatedWin != 0) _circleWinAnim();
}

bool SlotMachineBase::_isFireSpin() const {
  std::array<std::array<int32_t, 5>, 4> window{};
  for (int r = 0; r < slotmath::kRows; ++r) {
    for (int c = 0; c < slotmath::kReels; ++c) window[static_cast<std::size_t>(r)][static_cast<std::size_t>(c)] = result.at(r, c);
  }
  return rules::classicFireWindow(window);
}

// ---- Fire spin ----

void SlotMachineBase::_doSpinFire() {
  if (!presentation_->fireSpin) return;
  for (auto& cells : logic->symbolReels) {
    for (auto& s : cells.symbols) s = slotmath::Symbol{rules::kFireSymbol, slotmath::SYMBOL_NORMAL};
  }
  for (std::size_t i = 0; i < reels.size(); ++i) {
    SlotReel* reel = reels[i];
    reel->runAction(stage::Sequence::create(
        stage::DelayTime::create(0.3f * static_cast<float>(i)), stage::CallFunc::create([reel] { reel->fillWithFire(); }),
        stage::DelayTime::create(6.0f), stage::CallFunc::create([this] { _clearAnimateLayer(); }),
        stage::CallFunc::create([reel] { reel->unfillWithFire(); })));
  }
  logic->calcSpinResult(static_cast<int>(bet), logic->linePointers(), logic->getLineCount(), &result, &scratchLine,
                        &scratchValue, false);
  if (evaluationHook_) evaluationHook_(result);
  winOwed_ = true;
  result.window.print();
  scheduleOnce([this](float dt) { _showCircleSpinResult(dt); }, kResultKey, 3.0f);
}

// ---- Line display ----

stage::SpriteBatchNode* SlotMachineBase::makeRingBatch() { return stage::SpriteBatchNode::create("gfx/cicle.png"); }

stage::Sprite* SlotMachineBase::makeRing(stage::SpriteBatchNode* batch, Vec2 at) {
  stage::Sprite* ring = stage::Sprite::createWithSpriteFrameName("cicle0.png");
  ring->setPosition(at);
  batch->addChild(ring);
  return ring;
}

void SlotMachineBase::_circleWinAnim() {
  animLineIndex = 0;
  if (!presentation_->classic()) {
    for (std::size_t k = 0; k < result.outcomes.size(); ++k) runAfter(0.1f, [this] { _animLine(); });
    return;
  }
  float t = 0.1f;
  for (std::size_t k = 0; k < result.outcomes.size(); ++k) {
    runAfter(t, [this] { _animLine(); });
    if (result.outcomes[k].won) {
      stage::log("line:%d win", static_cast<int>(k));
      t += 2.1f;
    } else {
      stage::log("line:%d not win", static_cast<int>(k));
    }
  }
}

void SlotMachineBase::_animLine() {
  if (animLineIndex < 0 || static_cast<std::size_t>(animLineIndex) >= result.outcomes.size()) return;
  const slotmath::Outcome& outcome = result.outcomes[static_cast<std::size_t>(animLineIndex)];
  ++animLineIndex;
  if (!outcome.won) return;
  animateLayer->removeAllChildren();
  GameLine* line = GameLine::create(*presentation_, logic->lines);
  animateLayer->addChild(line, 2);
  stage::SpriteBatchNode* rings = makeRingBatch();
  animateLayer->addChild(rings, 3);
  const int lineId = logic->getLineId(outcome);
  if (lineId == -1) {
    stage::log("lid:-1, win:%d", outcome.won ? 1 : 0);
    return;
  }
  line->addShowLine(lineId);
  for (int i = 0; i < slotmath::kReels; ++i) {
    if (outcome.looks.lit[static_cast<std::size_t>(i)] != 1) continue;
    SlotReel* reel = reels[static_cast<std::size_t>(i)];
    const int index = 3 - outcome.line.rows[static_cast<std::size_t>(i)];
    if (index < 0 || static_cast<std::size_t>(index) >= reel->inQueue.size()) continue;
    stage::Sprite* ring = makeRing(rings, reel->getItemPosition(static_cast<std::size_t>(index)));
    if (!presentation_->classic()) ring->setScaleY(0.8f);
    if (stage::Animation* anim = ringAnimation(1)) {
      ring->runAction(stage::RepeatForever::create(stage::Animate::create(anim)));
    }
  }
}

// ---- Falling symbols ----

void SlotMachineBase::_doSpinFalling(float step) {
  evaluate(true);
  logCounters();
  for (std::size_t i = 0; i < reels.size(); ++i) reels[i]->updateQueue(logic->symbolReels[i]);
  for (std::size_t i = 0; i < reels.size(); ++i) {
    SlotReel* reel = reels[i];
    reel->runAction(stage::Sequence::create(stage::DelayTime::create(static_cast<float>(i + 1) * step),
                                            stage::CallFunc::create([reel] { reel->drop(); })));
  }
  runAfter(6 * step + 0.6f + 0.5f, [this] { _showSpinResult(); });
}

void SlotMachineBase::_showSpinResult() {
  stage::log(">> time to do animations and show spin result");
  DataCenter& dc = account();
  if (result.totalWin == 0) {
    stage::log("total payout:%lld, spin win counter:%d", static_cast<long long>(result.accumulatedWin),
               result.accumulatedSpins);
    spinning = false;
    winOwed_ = false;
    if (result.scatter != 0 && observer) observer->onFreeSpin(rules::freeSpinsAwarded(true, result.scatter));
    if (result.chest != 0 && observer) observer->onGetChest();
    collectExperience();
    if (result.bonus != 0 && observer) observer->onBonus();
    if (observer) observer->onWin(result.accumulatedWin * spinMultiple);
    runAfter(1.0f, [this] { _onSpinOver(); });
    return;
  }

  int64_t k = 1;
  if (!freeSpin) {
    result.accumulatedSpins += 1;
    k = rules::cascadeMultiple(result.accumulatedSpins, presentation_->cascadeMultiplier, false);
    stage::log(">> org win:%lld, muliple:%d, new win;%lld", static_cast<long long>(result.totalWin),
               static_cast<int>(k), static_cast<long long>(result.totalWin * k));
    result.totalWin *= k;
  }
  result.accumulatedWin += result.totalWin;
  if (winOwed_) {
    winOwed_ = false;
    dc.addChips(result.totalWin * spinMultiple);
  }
  _explodeStep();
  _doDrop(1.0f);
}

void SlotMachineBase::_explodeStep() {
  const Presentation& p = *presentation_;
  const int64_t m = spinMultiple;
  GameLine* line = GameLine::create(p, logic->lines);
  animateLayer->addChild(line, 2);
  stage::SpriteBatchNode* rings = makeRingBatch();
  animateLayer->addChild(rings, 3);
  stage::log("win:%lld", static_cast<long long>(result.totalWin * m));
  if (observer) observer->onEachWin(result.totalWin * m);
  if (!freeSpin && observer) observer->onUpdatMultiple(result.accumulatedSpins);

  for (const slotmath::Outcome& outcome : result.outcomes) {
    if (!outcome.won) continue;
    line->addShowLine(logic->getLineId(outcome));
    for (int i = 0; i < slotmath::kReels; ++i) {
      if (outcome.looks.lit[static_cast<std::size_t>(i)] != 1) continue;
      reels[static_cast<std::size_t>(i)]->setItemVisible(
          static_cast<std::size_t>(3 - outcome.line.rows[static_cast<std::size_t>(i)]), false);
    }
  }

  bool first = true;
  for (int i = 0; i < slotmath::kReels; ++i) {
    SlotReel* reel = reels[static_cast<std::size_t>(i)];
    for (int r = 0; r < slotmath::kRows; ++r) {
      SlotItem* item = reel->getItem(static_cast<std::size_t>(3 - r));
      if (!item || item->isVisible()) continue;
      const Vec2 at = reel->getItemPosition(static_cast<std::size_t>(3 - r));
      const int n = result.at(r, i);
      reel->removeItemFromInQueue(item);
      item->removeFromParent();

      BusterSprite* burst = BusterSprite::create();
      addChild(burst);
      burst->setPosition(at);
      burst->setVisible(false);
      if (first) burst->withSound = true;
      first = false;

      stage::Sprite* picture = stage::Sprite::createWithSpriteFrameName(p.frameFor(n));
      picture->setPosition(at);
      animateLayer->addChild(picture, 1);

      stage::Sprite* ring = makeRing(rings, at);
      std::vector<stage::FiniteTimeAction*> steps;
      if (stage::Animation* anim = ringAnimation(2)) steps.push_back(stage::Animate::create(anim));
      else steps.push_back(stage::DelayTime::create(0.6f));
      steps.push_back(stage::Spawn::create(
          stage::Hide::create(), stage::CallFunc::create([line] { line->setVisible(false); }),
          stage::CallFunc::create([burst] { burst->setVisible(true); }),
          stage::CallFunc::create([picture] {
            picture->runAction(stage::Sequence::create(stage::ScaleTo::create(0.1f, 0), stage::Hide::create()));
          })));
      steps.push_back(stage::CallFunc::create([burst] { burst->start(); }));
      steps.push_back(stage::DelayTime::create(2.0f));
      steps.push_back(stage::CallFunc::create([this] { animateLayer->removeAllChildren(); }));
      ring->runAction(stage::Sequence::create(steps));
    }
  }
}

void SlotMachineBase::_doDrop(float start) {
  const Presentation& p = *presentation_;
  // The cells of the step's paying lines were exploded; the rule refills them, one draw per cell,
  // and every new symbol joins its reel as an item above the ones left.
  std::array<std::array<slotmath::Symbol, 4>, slotmath::kReels> columns{};
  for (std::size_t i = 0; i < reels.size(); ++i) columns[i] = logic->symbolReels[i].symbols;
  rules::refillCascade(columns, rules::clearedBy(result.outcomes), [&](int column) {
    const auto i = static_cast<std::size_t>(column);
    auto& forced = forcedRefill_[i];
    slotmath::Symbol s;
    if (!forced.empty()) {
      s = slotmath::Symbol{forced.front(), logic->catalogue().kindOf(forced.front())};
      forced.pop_front();
    } else {
      s = logic->reels[i].genOneSymbol(refillRandom_ != nullptr ? *refillRandom_ : Random::process());
    }
    reels[i]->pushItemToInQueue(SlotItem::create(p, s));
    return s;
  });
  for (std::size_t i = 0; i < reels.size(); ++i) logic->symbolReels[i].symbols = columns[i];
  evaluate(false);
  logCounters();
  for (std::size_t i = 0; i < reels.size(); ++i) {
    SlotReel* reel = reels[i];
    reel->runAction(stage::Sequence::create(stage::DelayTime::create(start + 0.02f * static_cast<float>(i)),
                                            stage::CallFunc::create([reel] { reel->drop2(); })));
  }
  runAfter(start + 5 * 0.02f + 0.3f + 0.5f, [this] { _showSpinResult(); });
}

// ---- Over ----

void SlotMachineBase::_onSpinOver() {
  if (observer == nullptr) return;
  if (presentation_->classic()) {
    observer->onSpinOver();
    return;
  }
  switch (spinType) {
    case SpinType::Ordinary: observer->onSpinOver(); break;
    case SpinType::Auto: observer->onAutoSpinOver(); break;
    case SpinType::Free: observer->onFreeSpinOver(); break;
    case SpinType::Fire: observer->onFireSpinOver(); break;
  }
}

// ---- Queries ----

void SlotMachineBase::updatePayouts() {
  if (presentation_->spinningReel()) logic->loadSymbol();
}

void SlotMachineBase::updateExp() {
  const int64_t bonus = account().getExpBonus();
  for (SlotItem* item : _getSpecialSlotItemEx(presentation_->expSymbol)) item->updateExp(bonus);
}

std::vector<Vec2> SlotMachineBase::_getSpecialSlotItem(int symbol) const {
  std::vector<Vec2> out;
  for (SlotReel* reel : reels) {
    for (std::size_t j = 0; j < 4; ++j) {
      SlotItem* item = reel->getItem(j);
      if (item && item->symbol.id == symbol) out.push_back(reel->getItemPosition(j));
    }
  }
  return out;
}

std::vector<SlotItem*> SlotMachineBase::_getSpecialSlotItemEx(int symbol) const {
  std::vector<SlotItem*> out;
  for (SlotReel* reel : reels) {
    for (std::size_t j = 0; j < 4; ++j) {
      SlotItem* item = reel->getItem(j);
      if (item && item->symbol.id == symbol) out.push_back(item);
    }
  }
  return out;
}

void SlotMachineBase::_clearAnimateLayer() { animateLayer->removeAllChildren(); }

}  // namespace velmora::present
