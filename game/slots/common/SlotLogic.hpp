// A machine's slot mathematics: the five reel strips, the 50 pay lines and the two combination
// lists, and the turning of one spin request into a filled SpinResult. One mechanism for all eleven
// machines, driven by the machine's MachineCatalogue; each machine namespace exposes it as its own
// SlotLogic (velmora::slotszeus::SlotLogic::create()). Owned by the machine controller, created on
// the heap by create(), used on one thread.
//
// Every random draw comes from the Random passed to the operation (the process-wide lrand48 by
// default), in this order per spin: one stop per reel (reel 0 first), then, when the machine injects,
// the gate draw of the extended machines, a, b, the symbol-gate draw (the account's scatter check or
// the machine's own), and one draw per placement (two for a chance-placed symbol).
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <vector>

#include "game/slots/common/Combination.hpp"
#include "game/slots/common/MachineCatalogue.hpp"
#include "game/slots/common/Reel.hpp"
#include "game/slots/common/SlotTypes.hpp"
#include "game/slots/common/SpinAccount.hpp"
#include "game/util/Random.hpp"

namespace velmora::slotmath {

class SlotLogic {
 public:
  // A ready machine of the catalogue: combinations, strips (built with draws from rng), lines. The
  // catalogue must outlive it; a null account means SpinAccount::shared() at each use.
  static std::unique_ptr<SlotLogic> create(const MachineCatalogue& catalogue, SpinAccount* account = nullptr,
                                           Random& rng = Random::process());

  virtual ~SlotLogic() = default;
  SlotLogic(const SlotLogic&) = delete;
  SlotLogic& operator=(const SlotLogic&) = delete;

  // The number of pay lines (50).
  [[nodiscard]] int getLineCount() const { return static_cast<int>(lines.size()); }
  // The index of the first line whose rows equal the outcome's line; -1 when none does.
  [[nodiscard]] int getLineId(const Outcome& outcome) const;

  // Rebuilds the five strips from the catalogue at the account's current level (L draws per reel).
  void loadSymbol(Random& rng = Random::process());

  // Evaluates the current symbolReels into result over the first lineCount lines. No draws. The
  // LineData* and int* arguments belong to the caller and are not touched.
  void calcSpinResult(int bet, LineData* const* lineList, int lineCount, SpinResult* result,
                      LineData* unusedLine = nullptr, int* unusedValue = nullptr, bool unusedFlag = false);

  // One complete spin: draw the reels, (scripted window), evaluate, and inject where the machine's
  // gates open. freeSpin is true exactly for a free spin that costs nothing.
  void spin(int bet, LineData* const* lineList, int lineCount, SpinResult* result, LineData* unusedLine,
            int* unusedValue, bool freeSpin, Random& rng = Random::process());

  // The same over the first `lineCount` of this machine's own lines.
  void spin(int bet, int lineCount, bool freeSpin, SpinResult& result, Random& rng = Random::process());

  // The same evaluation over this machine's own first lineCount lines.
  void calcSpinResult(int bet, int lineCount, SpinResult& result);

  // The machine's data.
  [[nodiscard]] const MachineCatalogue& catalogue() const { return *catalogue_; }
  // The account the spins read (the shared one when none was given).
  [[nodiscard]] SpinAccount& account() const { return account_ ? *account_ : SpinAccount::shared(); }
  void setAccount(SpinAccount* account) { account_ = account; }

  // The log lines of the spin (replaced two-cell symbols, refused placements). On by default; tools
  // that run millions of spins turn them off.
  void setLogging(bool on) { logging_ = on; }
  [[nodiscard]] bool logging() const { return logging_; }

  // Pointers to the 50 own lines, in order (what the machine controller passes to spin()).
  [[nodiscard]] LineData* const* linePointers() const { return linePointers_.data(); }

  // Rebuilds the lookup that the line evaluation uses; call after changing lineCombinations.
  void indexLineCombinations();

  std::array<Reel, kReels> reels;
  std::vector<LineData> lines;
  std::vector<Combination> lineCombinations;  // by descending pay after create
  std::vector<WindowCombination> windowCombinations;
  std::array<SymbolReel, kReels> symbolReels{};

 protected:
  SlotLogic(const MachineCatalogue& catalogue, SpinAccount* account);
  // The steps of create() after construction: combinations, strips, sort, lines.
  void _build(Random& rng);

 private:
  // The best combination of one line's cells: the highest pay, on a tie the later in the list; -1 for
  // none.
  [[nodiscard]] int _bestCombination(const std::array<Symbol, kReels>& cells) const;
  void _evaluateLines(int bet, LineData* const* lineList, int lineCount, const std::array<SymbolReel, kReels>& cells,
                      SpinResult* result);
  void _evaluateWindow(SpinResult* result) const;
  void _normaliseDoubleNodes(std::array<SymbolReel, kReels>& cells);
  bool _applyScriptedWindow();
  // The total line win of the current cells, without filling a result (classic machines only).
  [[nodiscard]] int64_t _lineTotal(int bet, LineData* const* lineList, int lineCount) const;
  bool _symbolGateOpens(SymbolMark symbol, int k, Random& rng);

  const MachineCatalogue* catalogue_;
  SpinAccount* account_;
  bool logging_ = true;
  std::vector<LineData*> linePointers_;

  // Line evaluation lookup. A combination that accepts wilds can only match a line whose first cell
  // that is not a wild shows its number. For kind-1 combinations and kind-1 cells the answer depends
  // only on that number, the first real reel f and the run of leading cells that are wild or show the
  // number: bestRun_[number][f][run] is the best such combination (-1 for none). Combinations that
  // accept no wild (`noWildIndexes_`) are matched one by one; lines outside what the table covers
  // (other kinds, numbers beyond the table) go through every combination.
  static constexpr int kIndexedSymbols = 64;
  std::vector<std::array<std::array<int16_t, kReels + 1>, kReels>> bestRun_;
  std::vector<int> noWildIndexes_;
  bool tableCoversAll_ = true;  // every combination that accepts wilds has kind 1
  // Per evaluated line: the index of its best combination (-1 for none).
  std::vector<int16_t> lineBest_;
  std::array<int8_t, 64> counterOf_{};  // symbol number -> Counter, for the window evaluation
};

}  // namespace velmora::slotmath
