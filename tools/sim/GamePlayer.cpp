/*
 * Plays slot machine games spin by spin, books every chip under the feature that paid it, and
 * turns the accumulated counts into a Markdown or JSON sheet. A paid spin is evaluated first, then
 * its window and counters decide which free spins, bonus, puzzle, fire spin or double-up follow,
 * all adding to one shared result. One random generator is threaded through all of it, so the
 * order of the draws is part of the behaviour. GameSpinPlayer runs the spins in chunks and records
 * the sums per chunk, from which the writers derive rates and confidence intervals.
 */
#include "tools/sim/GamePlayer.hpp"

#include <algorithm>
#include <bit>
#include <optional>

#include "game/slots/rules/EggRules.hpp"
#include "game/slots/rules/ZeusBoardRules.hpp"
#include "game/slots/economy/EconomyRules.hpp"

namespace velmora::sim {

namespace {

const char* const kFeatureNames[kGameFeatures] = {"lines",     "cascades", "free spins", "fire spin",
                                                  "bonus",     "jackpot",  "puzzle",     "double-up"};

int idx(GameFeature f) { return static_cast<int>(f); }

}  // namespace

const char* gameFeatureName(int feature) {
  return feature >= 0 && feature < kGameFeatures ? kFeatureNames[feature] : "?";
}

GamePlayer::GamePlayer(const MachineModel& model, const std::string& space, int level, int64_t lineBet,
                       int64_t experiencePerSymbol, GamePolicy policy)
    : machine_(model),
      features_(rules::featuresOf(space.c_str())),
      level_(level),
      bet_(lineBet),
      expPerSymbol_(experiencePerSymbol),
      policy_(policy) {
  // Raised before the booster is built, because playFireSpin multiplies by the policy's own value:
  // a multiple of 0 there would wipe out the fire spin's win.
  if (policy_.boosterMultiple < 1) policy_.boosterMultiple = 1;
  // The booster balance never runs out here: every spin pays the multiple chosen, and it costs.
  booster_ = rules::useBooster(policy_.boosterMultiple, INT64_MAX);
  // Only the lowest symbol number of each counter is kept. An index left at -1 means the machine
  // has no such symbol; playSpin tests for that before it counts experience symbols.
  for (int id = 0; id <= MachineModel::kMaxSymbol; ++id) {
    const Counter c = model.counterOf[static_cast<size_t>(id)];
    if (c == Counter::Exp && expSymbol_ < 0) expSymbol_ = id;
    if (c == Counter::Bonus && bonusSymbol_ < 0) bonusSymbol_ = id;
  }
  for (int line = 0; line < MachineModel::kLines && line < static_cast<int>(model.lines.size()); ++line) {
    for (size_t c = 0; c < 5; ++c) {
      const int row = model.lines[static_cast<size_t>(line)][c];
      if (row >= 0 && row < 4) cellLines_[c][static_cast<size_t>(row)] |= uint64_t{1} << line;
    }
  }
  // Kept in the order of model.lineCombos, since a hit's combo number indexes this list. The clamp
  // to 0..5 keeps the value a valid index into the six entries of ofCount in playSpin.
  for (const LineCombo& lc : model.lineCombos) comboCount_.push_back(std::clamp(lc.count, 0, 5));
  // These pools depend on the level, which is fixed for the player's life, so they are worked out
  // once instead of at every egg.
  if (features_.bonus == rules::BonusRound::EggColumn) {
    coinKinds_ = rules::coinEggKinds(level_);
    for (int32_t kind = 0; kind < 3; ++kind) eggValues_.push_back(rules::eggValues(kind, level_));
    eggs_.reserve(8);
  }
  for (size_t r = 0; r < 5; ++r) {
    strip_[r] = machine_.model().strips[r].data();  // the machine's own copy, which lives as long as this player
    stripLength_[r] = static_cast<uint32_t>(model.strips[r].size());
    // This is 2^64 divided by the length, rounded up, for the remainder in playSpin. For length 1
    // the addition wraps to 0, which still gives position 0, the only one there is. The zero test
    // avoids a division by zero for an empty strip.
    stripMagic_[r] = stripLength_[r] == 0 ? 0 : UINT64_MAX / stripLength_[r] + 1;
  }
  kindOf_.fill(1);
  for (const auto& strip : model.strips) {
    for (const Cell& c : strip) {
      if (c.id >= 0 && c.id <= MachineModel::kMaxSymbol) kindOf_[static_cast<size_t>(c.id)] = c.type;
    }
  }
  for (const WindowCombo& w : model.windowCombos) {
    if (w.symbol >= 0 && w.symbol <= MachineModel::kMaxSymbol) kindOf_[static_cast<size_t>(w.symbol)] = w.type;
  }
  // A fire spin always shows a full window of the fire symbol, so its result is evaluated once
  // here and copied out. playFireSpin then needs neither reels nor an evaluation.
  if (features_.fireSpin) {
    std::array<std::array<Cell, 4>, 5> fire{};
    for (auto& column : fire) column.fill(Cell{rules::kFireSymbol, 1});
    const FastSpin& f = machine_.evaluateCells(fire);
    fireWinUnits_ = f.winUnits;
    fireCounters_ = f.counters;
  }
  reset();
}

// Clears only what is carried between paid spins. The current spin's result, counters and window
// are left alone, because playing a spin writes them again before they are used.
void GamePlayer::reset() {
  eggs_.clear();
  pieces_ = 0;
  jackpotMega_ = rules::kJackpotMegaStart;
  jackpotMidi_ = rules::kJackpotMidiStart;
  jackpotMini_ = rules::kJackpotMiniStart;
  clock_ = rules::JackpotClock{};
}

void GamePlayer::passTime() {
  // ZEUS' timers run while its scene does: the time between spins, spin by spin.
  if (features_.bonus != rules::BonusRound::ZeusBoard) return;
  // Seconds become whole milliseconds, and adding 0.5 before the cut rounds to the nearest: 1.2346
  // s gives 1235.1 and so 1235 ms.
  const rules::JackpotGrowth grown = clock_.advance(static_cast<int64_t>(policy_.secondsPerSpin * 1000.0 + 0.5));
  jackpotMega_ += grown.mega;
  jackpotMidi_ += grown.midi;
  jackpotMini_ += grown.mini;
}

// The feature's sum and the total move together, so byFeature always adds up to won. An amount of
// 0 leaves the touched bit clear, while a negative one, such as a lost double-up, sets it.
void GamePlayer::credit(GameFeature f, int64_t chips) {
  out_.byFeature[static_cast<size_t>(idx(f))] += chips;
  out_.won += chips;
  out_.touched |= static_cast<uint32_t>(chips != 0) << idx(f);
}

// Separate from credit because a feature can start and pay nothing. It still counts as a start and
// still sets its touched bit.
void GamePlayer::markStarted(size_t f) {
  out_.started[f] = true;
  out_.touched |= 1u << f;
}

// The spin's first evaluation is booked under first and the later cascade steps under further;
// free spins pass the same feature for both. On return counters_ holds the last evaluation, which
// afterSpin depends on.
void GamePlayer::playSpin(Lrand48& g, bool freeSpin, GameFeature first, GameFeature further) {
  const rules::BoosterUse& booster = booster_;
  const int64_t m = booster.multiple;
  passTime();
  out_.experience += rules::spinStartExperience(bet_);
  out_.boostersSpent += booster.spent;

  const FastSpin* s = &machine_.spin(g, freeSpin);
  // The window as a cascade's steps leave it: read from the machine once, then refilled in place
  // (the machine reads the last step's window here).
  std::array<std::array<Cell, 4>, 5> columns;
  // Win units are counted in line bets: 20 units at a line bet of 5 with booster multiple 2 pay
  // 200 chips.
  credit(first, s->winUnits * bet_ * m);
  if (s->winUnits != 0) markStarted(static_cast<size_t>(idx(first)));
  if (features_.falling) {
    // Every winning step explodes its paying lines' cells and refills them from the strips.
    if (s->winUnits != 0) machine_.cells(columns);
    int32_t step = 0;
    // Each pass clears the paying cells, refills them and evaluates again, so the loop ends at the
    // first window without a win. The counters taken below therefore belong to that last window
    // and not to the one first drawn.
    while (s->winUnits != 0) {
      ++step;
      // Step 1 was credited before the loop, so here it only clears and refills. From step 2 on
      // the win also takes the cascade multiple for that step.
      if (step > 1) {
        credit(further, s->winUnits * bet_ * m * rules::cascadeMultiple(step, features_.chainMultiplier, freeSpin));
        markStarted(static_cast<size_t>(idx(further)));
      }
      // The paying lines' first `count` cells, as rules::clearedBy takes them from the outcomes: a
      // cell goes when a line through it pays a combination reaching its reel.
      std::array<uint64_t, 6> ofCount{};  // lines paying a combination of that many cells
      for (int h = 0; h < s->hitCount; ++h) {
        const auto& hit = s->hits[static_cast<size_t>(h)];
        ofCount[static_cast<size_t>(comboCount_[static_cast<size_t>(hit.combo)])] |= hit.lines;
      }
      rules::ClearedCells cleared{};
      uint64_t reaching = 0;
      // Goes from the last reel to the first, so that reaching gathers the lines whose combination
      // is longer than c cells. A combination of 3 enters at c = 2 and stays for 1 and 0, clearing
      // reels 0 to 2 and leaving 3 and 4. A count of 0 is never looked up and clears nothing.
      for (int c = 4; c >= 0; --c) {
        reaching |= ofCount[static_cast<size_t>(c + 1)];
        const auto& lines = cellLines_[static_cast<size_t>(c)];
        uint32_t rows = 0;
        // Bit r of rows is set when a paying line that reaches this reel crosses row r. A cell
        // shared by several lines is still cleared once.
        for (size_t r = 0; r < 4; ++r) rows |= static_cast<uint32_t>((lines[r] & reaching) != 0) << r;
        cleared[static_cast<size_t>(c)] = static_cast<uint8_t>(rows);
      }
      // Each new cell takes one draw from g, in the order refillCascade asks for them; another
      // order would give different symbols from the same seed.
      rules::refillCascade(columns, cleared, [&](int c) {
        // The strip position: a draw modulo the strip's length (genOneSymbol), without a division.
        const auto r = static_cast<size_t>(c);
        const auto x = static_cast<uint32_t>(g.next());
        // The inner product is meant to wrap at 64 bits: what is left is the fractional part of x
        // / length, scaled by 2^64. Multiplying by the length and keeping the high half gives the
        // remainder. For length 10 and x = 37 the fraction is 0.7 and the position 7. Widening
        // before the inner product would break this.
        const auto at = static_cast<uint32_t>((static_cast<Uint128>(stripMagic_[r] * x) * stripLength_[r]) >> 64);
        return strip_[r][at];
      });
      uint32_t changed = 0;
      // One bit per reel that lost a cell, so evaluateChanged is told which reels differ from the
      // step before: cells cleared on reels 0 and 2 give 5.
      for (int c = 0; c < 5; ++c) changed |= cleared[static_cast<size_t>(c)] != 0 ? 1u << c : 0u;
      s = &machine_.evaluateChanged(columns, changed);
    }
  }
  counters_ = s->counters;
  // The window is read only where something looks at it: experience symbols, egg breaks, the fire check.
  const bool eggs = features_.bonus == rules::BonusRound::EggColumn && counters_[static_cast<size_t>(Counter::Bonus)] != 0;
  const bool exp = counters_[static_cast<size_t>(Counter::Exp)] != 0 && expSymbol_ >= 0;
  // When none of these holds, window_ keeps the symbols of an earlier spin. payEggs and the fire
  // check in afterSpin read it later, so a new reader needs its own condition here.
  if (exp || eggs || features_.fireShow) machine_.window(window_);
  // The counter only tells whether looking is worthwhile. The points come from the number of cells
  // in the window that show the experience symbol.
  if (exp) {
    int64_t n = 0;
    for (const auto& row : window_) {
      for (int32_t id : row) n += id == expSymbol_ ? 1 : 0;
    }
    out_.experience += rules::symbolExperience(expPerSymbol_, n);
  }
}

void GamePlayer::advanceEggs(Random& rng) {
  // The column's step as the egg bonus makes it: the eggs move down, perhaps a new one drops in.
  rules::moveEggsDown(eggs_);
  if (!rules::eggDrops(rng)) return;
  // ATHENA draws its pool of kinds afresh for every egg; DRAGON FIRE's pool and every kind's values
  // depend on the level alone (kept from the constructor).
  const int32_t kind = features_.classic ? rules::drawEggKind(rng, level_) : rules::drawFrom(rng, coinKinds_);
  const std::vector<int32_t>* values = nullptr;
  std::vector<int32_t> other;
  // The constructor prepared the values of kinds 0 to 2; any other kind is looked up on the spot.
  // The local list is declared outside the branch because values may point to it until the draw
  // below.
  if (kind >= 0 && kind < static_cast<int32_t>(eggValues_.size())) {
    values = &eggValues_[static_cast<size_t>(kind)];
  } else {
    other = rules::eggValues(kind, level_);
    values = &other;
  }
  // Nothing can be drawn from an empty list, so no egg is added, though the draws made so far stay
  // used.
  if (values->empty()) return;
  eggs_.push_back(Egg{kind, -1, 0, rules::drawFrom(rng, *values)});
}

void GamePlayer::payEggs(Random& rng) {
  rules::EggPrize prize;
  // Each bonus symbol breaks eggs in its own row, and two in one row make two calls. All calls
  // share one prize, credited once after the whole window is scanned.
  for (int r = 0; r < 4; ++r) {
    for (int c = 0; c < 5; ++c) {
      if (window_[static_cast<size_t>(r)][static_cast<size_t>(c)] != bonusSymbol_) continue;
      rules::breakEggsInRow(eggs_, r, rng, level_, prize, [](const Egg&) {});
    }
  }
  credit(GameFeature::Bonus, prize.coins);
  if (prize.coins != 0 || prize.spins != 0) markStarted(static_cast<size_t>(idx(GameFeature::Bonus)));
  // ATHENA's free-spin eggs start a run of their own (DRAGON FIRE's eggs hold chips only).
  if (prize.spins != 0 && features_.classic) eggSpins_ = prize.spins;
}

// Must follow playSpin directly, since it works from the counters and window left there. It books
// the puzzle and bonus chips itself, but only returns the free spins: the caller decides how to
// run them.
int32_t GamePlayer::afterSpin(Lrand48& g) {
  const auto counter = [this](Counter c) { return counters_[static_cast<size_t>(c)]; };
  const rules::SpinTriggers t = rules::triggersOf(features_, counter(Counter::Scatter), counter(Counter::Fst),
                                                  counter(Counter::Bonus), counter(Counter::Puzzle));
  // Only the start is recorded. The chips of such a window are already in the spin's line wins.
  if (features_.fireShow) {
    if (rules::classicFireWindow(window_)) markStarted(static_cast<size_t>(idx(GameFeature::FireSpin)));
  }
  if (!t.puzzlePiece && !t.bonus) return t.freeSpins;  // nothing to draw
  Random rng(g);
  int32_t spins = t.freeSpins;
  // The piece is counted only if the spin brought one. With 9 pieces needed, the ninth pays the
  // reward and sets the count back to 0, so no piece carries over.
  if (t.puzzlePiece && ++pieces_ >= features_.puzzlePieces) {
    pieces_ = 0;
    credit(GameFeature::Puzzle, rules::puzzleReward(rng, features_.puzzleBase, bet_));
    markStarted(static_cast<size_t>(idx(GameFeature::Puzzle)));
  }
  if (t.bonus) {
    const size_t b = static_cast<size_t>(idx(GameFeature::Bonus));
    switch (features_.bonus) {
      case rules::BonusRound::EggColumn:
        // Cleared first because payEggs sets it only when eggs award spins; otherwise an earlier
        // spin's award would be granted again.
        eggSpins_ = 0;
        payEggs(rng);
        // The eggs' award comes after the scatter's and replaces it.
        if (eggSpins_ != 0) spins = eggSpins_;
        break;
      case rules::BonusRound::ZeusBoard: {
        markStarted(b);
        // One code carries the whole prize: it either names a pool or is itself the number of line
        // bets won. A code of 30 classed as line bets pays 300 chips at a line bet of 10.
        const int32_t code = rules::playZeusBoard(rng);
        int64_t* pool = nullptr;
        int64_t start = 0;
        switch (rules::zeusPrizeOf(code)) {
          case rules::ZeusPrize::Mega: pool = &jackpotMega_; start = rules::kJackpotMegaStart; break;
          case rules::ZeusPrize::Midi: pool = &jackpotMidi_; start = rules::kJackpotMidiStart; break;
          case rules::ZeusPrize::Mini: pool = &jackpotMini_; start = rules::kJackpotMiniStart; break;
          case rules::ZeusPrize::LineBets: credit(GameFeature::Bonus, static_cast<int64_t>(code) * bet_); break;
        }
        // The payout is taken from the pool before the pool returns to its starting value.
        // Line-bet prizes leave the pointer null and skip this.
        if (pool != nullptr) {
          credit(GameFeature::Jackpot, rules::jackpotPayout(*pool));
          markStarted(static_cast<size_t>(idx(GameFeature::Jackpot)));
          *pool = start;
        }
        break;
      }
      case rules::BonusRound::RiskBonus:
        markStarted(b);
        credit(GameFeature::Bonus, rules::playRiskBonus(rng, bet_, policy_.risk));
        break;
      case rules::BonusRound::Bags:
        markStarted(b);
        credit(GameFeature::Bonus, rules::playBagRound(rng, bet_));
        break;
      // The first number has no effect on the prize, so its result is dropped, but it is still
      // taken before the climbs to keep the game's order of calls on rng.
      case rules::BonusRound::Ladder: {
        markStarted(b);
        (void)rules::ladderFirstNumber(rng);
        credit(GameFeature::Bonus, rules::ladderPrize(rules::ladderClimbs(rng), bet_));
        break;
      }
      case rules::BonusRound::None: break;
    }
  }
  // Hands the advanced generator back, so the next spin continues after the bonus draws. Every
  // block that makes a Random from g ends this way.
  g = rng.generator();
  return spins;
}

// The whole run counts as one start, however many spins it has. Awards won inside it are added to
// the same run, which ends when take finds no spin left.
void GamePlayer::runClassicFreeSpins(Lrand48& g, int32_t spins) {
  rules::FreeSpinRun run;
  run.award(spins);
  markStarted(static_cast<size_t>(idx(GameFeature::FreeSpins)));
  while (run.take()) {
    playSpin(g, true, GameFeature::FreeSpins, GameFeature::FreeSpins);
    const int32_t again = afterSpin(g);
    if (again != 0) run.award(again);
  }
}

// Pays the stored evaluation without drawing any symbols; only the egg column uses the generator.
// No experience or booster cost is added here.
void GamePlayer::playFireSpin(Lrand48& g) {
  markStarted(static_cast<size_t>(idx(GameFeature::FireSpin)));
  passTime();
  credit(GameFeature::FireSpin, fireWinUnits_ * bet_ * policy_.boosterMultiple);
  // Replaces the previous spin's counters, because runExtendedFlow checks the fire spin award on
  // counters_ right after this call.
  counters_ = fireCounters_;
  if (features_.bonus == rules::BonusRound::EggColumn) {
    Random rng(g);
    advanceEggs(rng);
    g = rng.generator();
  }
}

// Alternates between the awards still open and the spins they lead to. The status and the count
// are this function's own copies: each result updates them and extendedNextSpin reads them, until
// it returns nothing.
void GamePlayer::runExtendedFlow(Lrand48& g, rules::SpinType status, int32_t freeSpinsLeft) {
  rules::SpinType type = rules::SpinType::Ordinary;
  for (;;) {
    const std::optional<rules::SpinType> next = rules::extendedNextSpin(type, status, freeSpinsLeft);
    if (!next) return;
    type = *next;
    if (type == rules::SpinType::Fire) {
      playFireSpin(g);
    } else {
      markStarted(static_cast<size_t>(idx(GameFeature::FreeSpins)));
      playSpin(g, true, GameFeature::FreeSpins, GameFeature::FreeSpins);
      // The column moves before afterSpin, as it does for the paid spin, so bonus symbols break
      // eggs at their new places.
      if (features_.bonus == rules::BonusRound::EggColumn) {
        Random rng(g);
        advanceEggs(rng);
        g = rng.generator();
      }
    }
    // The result step's awards: free spins first, then the fire spin.
    const int32_t spins = type == rules::SpinType::Fire ? 0 : afterSpin(g);
    // Only the fact of an award is passed on, not its size. A fire spin never gets here, since its
    // spins are set to 0 above.
    if (spins != 0) rules::extendedFreeSpinsAwarded(status, freeSpinsLeft);
    if (features_.fireSpin && counters_[static_cast<size_t>(Counter::Fst)] != 0) rules::extendedFireSpinAwarded(status);
  }
}

// The returned reference is to the player's own result, which the next call overwrites; read or
// copy it before playing on.
const GameSpin& GamePlayer::playPaidSpin(Lrand48& g) {
  out_ = GameSpin{};
  out_.staked = rules::spinStake(bet_);
  playSpin(g, false, GameFeature::Lines, GameFeature::Cascades);
  // Saved now because free spins and fire spins overwrite counters_. The fire spin check further
  // down and the accumulator both need the paid spin's values.
  out_.counters = counters_;
  // The egg column moves after the spin's draws (ATHENA on paid spins, DRAGON FIRE on every spin).
  if (features_.bonus == rules::BonusRound::EggColumn) {
    Random rng(g);
    advanceEggs(rng);
    g = rng.generator();
  }
  // Taken before afterSpin, so it holds the line and cascade wins alone. Puzzle and bonus chips
  // are never staked in the double-up.
  const int64_t spinWin = out_.won;
  const int32_t spins = afterSpin(g);
  bool followed = false;
  if (features_.classic) {
    if (spins != 0) {
      followed = true;
      runClassicFreeSpins(g, spins);
    }
  } else {
    rules::SpinType status = rules::SpinType::Ordinary;
    int32_t left = 0;
    if (spins != 0) rules::extendedFreeSpinsAwarded(status, left);
    if (features_.fireSpin && out_.counters[static_cast<size_t>(Counter::Fst)] != 0) rules::extendedFireSpinAwarded(status);
    // Read before the flow runs, because the flow works on copies and leaves status unchanged
    // here.
    followed = status != rules::SpinType::Ordinary;
    runExtendedFlow(g, status, left);
  }
  // The double-up stakes the spin's own win once, when nothing followed it.
  if (policy_.doubleUpOnce && spinWin > 0 && !followed) {
    Random rng(g);
    bool right = false;
    if (features_.classic) {
      right = rules::doubleUpGuess(rng, spinWin, out_.staked, 0).right;
    } else {
      right = rules::doubleUpDeckCard(rng) == 0;  // the player always names the first colour
    }
    g = rng.generator();
    markStarted(static_cast<size_t>(idx(GameFeature::DoubleUp)));
    // The stake is already in won, so only the difference is booked. With a spin win of 200, a
    // right guess brings it to 400 and a wrong one to 0, while puzzle or bonus chips stay.
    credit(GameFeature::DoubleUp, right ? spinWin : -spinWin);
  }
  return out_;
}

}  // namespace velmora::sim

#include <cmath>
#include <cstdio>

namespace velmora::sim {

// A player is built only when the arrangement changes. The test for a missing player is needed
// because arrangement_ starts at 0, which is also a real arrangement. The reset at the end applies
// to reused players too, so a chunk's result does not depend on the chunks played before it.
void GameSpinPlayer::startChunk(uint64_t chunk, const Lrand48& g) {
  g_ = g;
  chunk_ = chunk;
  const uint64_t a = arrangements_.arrangementOf(chunk);
  if (!player_ || a != arrangement_) {
    player_ = make_(a);
    arrangement_ = a;
  }
  player_->reset();
}

// The accumulator may already hold other chunks, so its totals are noted first and the chunk is
// booked as the difference afterwards.
void GameSpinPlayer::play(uint64_t spins, ParAccumulator& acc) {
  const uint64_t before = acc.winSum;
  const Uint128 squaresBefore = acc.winSquares;
  std::array<int64_t, kGameFeatures> featuresBefore{};
  for (size_t f = 0; f < acc.features.size() && f < featuresBefore.size(); ++f) featuresBefore[f] = acc.features[f].win;
  for (uint64_t i = 0; i < spins; ++i) {
    const GameSpin& s = player_->playPaidSpin(g_);
    acc.addSpin(s.won, s.counters);
    acc.addFeatures(s.touched, s.byFeature, s.started);
    acc.experience += static_cast<uint64_t>(s.experience);
    acc.boostersSpent += static_cast<uint64_t>(s.boostersSpent);
  }
  acc.addChunk(chunk_, spins, acc.winSum - before, acc.winSquares - squaresBefore);
  // Comes after addChunk, which has to make this chunk's entry available first. The wins are added
  // and not assigned, so a chunk played in several calls keeps its earlier part.
  std::vector<int64_t>& wins = acc.chunkSums[chunk_].featureWins;
  wins.resize(acc.features.size(), 0);
  for (size_t f = 0; f < acc.features.size() && f < featuresBefore.size(); ++f) wins[f] += acc.features[f].win - featuresBefore[f];
}

ParAccumulator gameAccumulator(int64_t bet) {
  // Wins are counted in chips and divided by this figure, so it must be the total bet: a line bet
  // of 10 gives 500. The product has to fit an int.
  ParAccumulator acc(0, static_cast<int>(50 * bet));
  acc.features.assign(kGameFeatures, FeatureSums{});
  return acc;
}

namespace {

// The format must take exactly one double. Text beyond 63 characters is cut off.
std::string fmt(const char* format, double v) {
  char buf[64];
  std::snprintf(buf, sizeof buf, format, v);
  return buf;
}
std::string pct(double f) { return fmt("%.4f", f * 100) + " %"; }
std::string num(double v) {
  // JSON has no notation for infinity or not-a-number, so such a figure becomes null and the
  // output stays parseable.
  if (!std::isfinite(v)) return "null";
  return fmt("%.10g", v);
}

struct FeatureFigures {
  uint64_t started = 0;
  double oneIn = 0;       // paid spins per start (0: never)
  double award = 0;       // average award per start, in total bets
  double rtp = 0;         // its part of the return
  double ci95 = 0;
  double share = 0;       // of the whole return
};

// Everything but the start count stays 0 when no spins were played, and the per-start figures stay
// 0 for a feature that never started, so nothing divides by zero.
FeatureFigures featureFigures(const ParAccumulator& acc, size_t f, double totalRtp) {
  FeatureFigures out;
  const FeatureSums& s = acc.features[f];
  const double n = static_cast<double>(acc.spins);
  const double tb = acc.lines();
  out.started = s.triggers;
  if (acc.spins == 0) return out;
  out.oneIn = s.triggers ? n / static_cast<double>(s.triggers) : 0;
  // For example, 5000 chips over 4 starts at a total bet of 500 is 1250 chips a start, or 2.5
  // total bets.
  out.award = s.triggers ? static_cast<double>(s.win) / static_cast<double>(s.triggers) / tb : 0;
  out.rtp = static_cast<double>(s.win) / n / tb;
  const double meanSquare = static_cast<double>(s.squares) / n / (tb * tb);
  // Variance as the mean square less the squared mean, then 1.96 standard errors. Rounding can
  // push a tiny variance just below 0, which would make the root not a number; max prevents that.
  out.ci95 = 1.96 * std::sqrt(std::max(0.0, meanSquare - out.rtp * out.rtp) / n);
  out.share = totalRtp != 0 ? out.rtp / totalRtp : 0;
  return out;
}

// The 95 % half width of feature f's part of the RTP from the arrangements' batch means (0 with
// fewer than two arrangements), as the sheet computes it for the whole return.
double featureBatchCi(const ParAccumulator& acc, const ArrangementPlan& plan, size_t f) {
  std::vector<std::pair<double, double>> arrangements;  // spins, win in total bets
  const double tb = acc.lines();
  double n = 0, wins = 0;
  for (size_t c = 0; c < acc.chunkSums.size(); ++c) {
    const ChunkSums& s = acc.chunkSums[c];
    if (s.spins == 0) continue;
    const uint64_t a = plan.arrangementOf(c);
    // Arrangement numbers need not arrive in order. Growing the list can leave zero entries for
    // arrangements not played, which the loop below skips by their spin count.
    if (arrangements.size() <= a) arrangements.resize(a + 1, {0.0, 0.0});
    // A chunk without a recorded win for this feature counts as 0, but its spins still weigh in
    // the mean.
    const double w = f < s.featureWins.size() ? static_cast<double>(s.featureWins[f]) / tb : 0;
    arrangements[a].first += static_cast<double>(s.spins);
    arrangements[a].second += w;
    n += static_cast<double>(s.spins);
    wins += w;
  }
  if (n == 0) return 0;
  const double mean = wins / n;
  double spread = 0, r = 0;
  for (const auto& [an, aw] : arrangements) {
    if (an == 0) continue;
    r += 1;
    spread += an * (aw / an - mean) * (aw / an - mean);
  }
  if (r < 2) return 0;
  // The spread is weighted by spins, then corrected for the number of arrangements. Two
  // arrangements of 100 spins winning 90 and 100 total bets have means 0.9 and 1.0 around 0.95:
  // spread 0.5, divided by 200 and doubled is 0.005, and the half width is 1.96 times 0.05, or
  // 0.098.
  const double s2 = spread / n * r / (r - 1);
  return 1.96 * std::sqrt(s2 / r);
}

std::string policyText(const GamePolicy& p) {
  std::string t = p.risk == rules::RiskChoice::RiskToEnd ? "risk bonus risked to the end" : "risk bonus taken at once";
  t += p.doubleUpOnce ? ", double-up once" : ", double-up never";
  t += p.boosterMultiple > 1 ? ", booster " + std::to_string(p.boosterMultiple) + "x" : ", no booster";
  t += ", " + fmt("%g", p.secondsPerSpin) + " s between spins";
  return t;
}

}  // namespace

void writeGameMarkdown(std::ostream& out, const MachineModel& model, const GameRunInfo& info, const ParAccumulator& acc) {
  const ParFigures f = figuresOf(acc);
  // At least 1, so an empty run prints zeros in the per-spin rows instead of dividing by zero.
  const double n = static_cast<double>(std::max<uint64_t>(acc.spins, 1));
  const double tb = acc.lines();
  ArrangementPlan plan;
  // The plan must be set as it was for the run, because it maps each chunk back to its
  // arrangement.
  plan.many = info.run.manyArrangements;
  const ArrangementFigures a = arrangementFiguresOf(acc, plan);
  out << "## " << model.name << (model.title.empty() ? "" : " (" + model.title + ")") << ": full game\n\n";
  out << "| figure | value |\n|---|---|\n";
  out << "| paid spins | " << acc.spins << " |\n";
  out << "| policy | " << policyText(info.policy) << " |\n";
  out << "| RTP (whole game, per chip staked) | " << pct(f.rtp) << " |\n";
  out << "| 95 % confidence interval | " << pct(f.rtp) << " ± " << pct(f.ci95) << " |\n";
  if (a.count >= 2) {
    out << "| strip arrangements R | " << a.count << " (σ " << pct(a.sigma) << ", min " << pct(a.min) << ", max " << pct(a.max)
        << ") |\n";
    out << "| 95 % interval from the arrangements' batch means | " << pct(f.rtp) << " ± " << pct(a.ci95) << " |\n";
  } else {
    out << "| strip arrangements R | " << a.count << " |\n";
  }
  out << "| hit frequency | " << pct(f.hitFrequency) << " |\n";
  out << "| standard deviation σ (total bets per paid spin) | " << fmt("%.4f", f.sigma) << " |\n";
  out << "| volatility index | " << fmt("%.4f", f.volatility) << " |\n";
  out << "| largest win | " << acc.winMax << " chips (" << fmt("%.2f", static_cast<double>(acc.winMax) / tb) << " total bets) |\n";
  const double xp = static_cast<double>(acc.experience) / n;
  out << "| experience per paid spin (not in the RTP) | " << fmt("%.4f", xp) << " points |\n";
  // Spreads the level's reward over the experience it takes: 20 points a spin towards 1000 chips
  // per 5000 points is worth 4 chips a spin. Without a span the row is left out.
  if (info.levelSpan > 0) {
    const double reward = xp * static_cast<double>(info.levelReward) / static_cast<double>(info.levelSpan);
    out << "| level reward amortised per paid spin (not in the RTP) | " << fmt("%.4f", reward) << " chips ("
        << pct(reward / tb) << " of the stake; " << info.levelReward << " chips over " << info.levelSpan << " points) |\n";
  }
  out << "| boosters spent per paid spin | " << fmt("%.4f", static_cast<double>(acc.boostersSpent) / n) << " |\n\n";
  out << "| feature | started | frequency | average award (total bets) | RTP | 95 % CI | 95 % CI, arrangements | share of the RTP |\n";
  out << "|---|---|---|---|---|---|---|---|\n";
  // Rows follow the order of GameFeature, since the index picks both the sums and the name. The
  // arrangement interval needs at least two arrangements and is a dash otherwise.
  for (size_t i = 0; i < acc.features.size(); ++i) {
    const FeatureFigures g = featureFigures(acc, i, f.rtp);
    out << "| " << gameFeatureName(static_cast<int>(i)) << " | " << g.started << " | "
        << (g.started ? "1 in " + fmt("%.2f", g.oneIn) : std::string("-")) << " | " << fmt("%.4f", g.award) << " | "
        << pct(g.rtp) << " | ± " << pct(g.ci95) << " | "
        << (a.count >= 2 ? "± " + pct(featureBatchCi(acc, plan, i)) : std::string("-")) << " | " << fmt("%.2f", g.share * 100)
        << " % |\n";
  }
  out << "\n| win (total bets) | paid spins | share |\n|---|---|---|\n";
  for (int b = 0; b < kWinBuckets; ++b) {
    out << "| " << winBucketName(b) << " | " << acc.buckets[static_cast<size_t>(b)] << " | "
        << pct(static_cast<double>(acc.buckets[static_cast<size_t>(b)]) / n) << " |\n";
  }
  out << "\n";
}

// Gives the Markdown sheet's figures as one object, with no line break at the end. Rates are plain
// fractions here, so a return shown there as 95.0000 % is 0.95.
void writeGameJson(std::ostream& out, const MachineModel& model, const GameRunInfo& info, const ParAccumulator& acc) {
  const ParFigures f = figuresOf(acc);
  const double n = static_cast<double>(std::max<uint64_t>(acc.spins, 1));
  const double tb = acc.lines();
  ArrangementPlan plan;
  plan.many = info.run.manyArrangements;
  const ArrangementFigures a = arrangementFiguresOf(acc, plan);
  const double xp = static_cast<double>(acc.experience) / n;
  out << "{\"machine\":\"" << model.name << "\",\"scope\":\"game\",\"seed\":" << info.run.seed << ",\"level\":" << info.run.level
      << ",\"lineBet\":" << info.run.lineBet << ",\"policy\":{\"risk\":\""
      << (info.policy.risk == rules::RiskChoice::RiskToEnd ? "risk" : "take") << "\",\"doubleUp\":\""
      << (info.policy.doubleUpOnce ? "once" : "never") << "\",\"booster\":" << info.policy.boosterMultiple
      << ",\"spinSeconds\":" << num(info.policy.secondsPerSpin) << "},\"spins\":" << acc.spins << ",\"rtp\":" << num(f.rtp)
      << ",\"ci95\":" << num(f.ci95) << ",\"arrangements\":{\"count\":" << a.count << ",\"sigma\":" << num(a.sigma)
      << ",\"min\":" << num(a.min) << ",\"max\":" << num(a.max) << ",\"ci95\":" << num(a.ci95) << "},\"hitFrequency\":"
      << num(f.hitFrequency) << ",\"sigma\":" << num(f.sigma) << ",\"volatility\":" << num(f.volatility)
      << ",\"largestWin\":" << acc.winMax << ",\"experiencePerSpin\":" << num(xp) << ",\"levelRewardPerSpin\":"
      << num(info.levelSpan > 0 ? xp * static_cast<double>(info.levelReward) / static_cast<double>(info.levelSpan) : 0)
      << ",\"boostersPerSpin\":" << num(static_cast<double>(acc.boostersSpent) / n) << ",\"features\":[";
  for (size_t i = 0; i < acc.features.size(); ++i) {
    const FeatureFigures g = featureFigures(acc, i, f.rtp);
    out << (i ? "," : "") << "{\"name\":\"" << gameFeatureName(static_cast<int>(i)) << "\",\"started\":" << g.started
        << ",\"oneIn\":" << num(g.oneIn) << ",\"award\":" << num(g.award) << ",\"rtp\":" << num(g.rtp) << ",\"ci95\":"
        << num(g.ci95) << ",\"ci95Arrangements\":" << num(featureBatchCi(acc, plan, i)) << ",\"share\":" << num(g.share) << "}";
  }
  out << "],\"winDistribution\":{";
  // Raw spin counts per win range, without shares; a reader can divide them by spins.
  for (int b = 0; b < kWinBuckets; ++b) {
    out << (b ? "," : "") << "\"" << winBucketName(b) << "\":" << acc.buckets[static_cast<size_t>(b)];
  }
  out << "},\"totalBet\":" << num(tb) << "}";
}

}  // namespace velmora::sim
