/*
 * Builds the game's machines for simulated accounts, copies a built machine into the simulator's
 * plain model, and plays spins through the machine's own evaluation. An account comes first, then
 * a machine that reads it, then a model or a player made from that machine. Both forms of recordOf
 * fill the same record, so a spin of either evaluation can be set side by side. A FullPlayer with
 * a builder has no machine until startChunk is given a chunk number, so that call must precede
 * play.
 */
#include "tools/sim/Machines.hpp"

#include <algorithm>
#include <cstdlib>

#include "engine/store/KeyValueStore.hpp"
#include "game/slots/registry/MachineRegistry.hpp"
#include "tools/assetgen/SymbolNames.hpp"

namespace velmora::sim {

extern const char* const kManifestText;

namespace {

// Parsed on the first call and kept until the program ends, so naming the symbols of many models
// costs one parse. Initialisation of a local static is thread-safe.
const assetgen::Manifest& builtManifest() {
  static const assetgen::Manifest manifest = assetgen::parseManifest(kManifestText, "assets/manifest").manifest;
  return manifest;
}

// Matches by name instead of casting the number, so the two enums need not give their values the
// same order.
Counter counterFrom(slotmath::Counter c) {
  switch (c) {
    case slotmath::Counter::Bonus: return Counter::Bonus;
    case slotmath::Counter::Scatter: return Counter::Scatter;
    case slotmath::Counter::Exp: return Counter::Exp;
    case slotmath::Counter::Puzzle: return Counter::Puzzle;
    case slotmath::Counter::Fst: return Counter::Fst;
    case slotmath::Counter::None: break;
  }
  return Counter::None;
}

// Puts each count in the slot its Counter value names, the layout addSpin receives in play. None
// has no slot.
std::array<int32_t, kCounterCount> countersOf(const slotmath::SpinResult& r) {
  std::array<int32_t, kCounterCount> c{};
  c[static_cast<int>(Counter::Bonus)] = r.bonus;
  c[static_cast<int>(Counter::Scatter)] = r.scatter;
  c[static_cast<int>(Counter::Exp)] = r.exp;
  c[static_cast<int>(Counter::Puzzle)] = r.puzzle;
  c[static_cast<int>(Counter::Fst)] = r.fst;
  return c;
}

}  // namespace

// The store is created first because the DataCenter is built over a reference to it. Level 1 or
// lower starts at 0 experience; level 5 starts at levelThreshold(4). Without a fresh install both
// scripted lists are emptied.
SimAccount::SimAccount(int level, bool freshInstall) : store_(stage::KeyValueStore::inMemory()) {
  center_ = std::make_unique<DataCenter>(*store_);
  // The experience at which the level starts; set on the record in memory, never saved anywhere.
  center_->info.xp = level <= 1 ? 0 : center_->levelThreshold(level - 1);
  if (!freshInstall) {
    center_->newInstallerSymbols.clear();
    center_->newInstallerBonusTypes.clear();
  }
}

// Defined here because the header only forward-declares KeyValueStore, and unique_ptr needs the
// complete type to delete it.
SimAccount::~SimAccount() = default;

// Keeps the order of the machine table, so position i is also the index into slotmath::machines(),
// and matches entry i of machineEntries.
std::vector<std::string> machineNames() {
  std::vector<std::string> names;
  for (const slotmath::MachineRecord& m : slotmath::machines()) names.emplace_back(m.space);
  return names;
}

std::vector<MachineEntry> machineEntries() {
  std::vector<MachineEntry> out;
  for (const slotmath::MachineRecord& m : slotmath::machines()) {
    MachineEntry e;
    e.space = std::string(m.space);
    e.title = std::string(m.title);
    e.shortName = slotmath::shortName(m);
    e.generation = slotmath::generationName(m.generation);
    e.number = m.number;
    e.unlockLevel = m.unlockLevel;
    out.push_back(e);
  }
  return out;
}

// An unknown name gives an empty string, which callers must test for before they build.
std::string resolveMachine(const std::string& name) {
  const slotmath::MachineRecord* m = slotmath::findMachine(name);
  return m ? std::string(m->space) : std::string();
}

std::map<int, std::string> symbolNamesOf(const std::string& space) { return assetgen::symbolNames(builtManifest(), space); }

std::unique_ptr<slotmath::SlotLogic> buildMachine(const std::string& name, slotmath::SpinAccount& account, Random& rng) {
  return slotmath::createMachine(name, &account, rng);
}

// Copies everything by value, so the model stays usable after the machine is gone. It shows the
// strips of this one build; another arrangement needs another model.
MachineModel modelOf(const slotmath::SlotLogic& logic) {
  const slotmath::MachineCatalogue& cat = logic.catalogue();
  MachineModel m;
  m.name = cat.name;
  m.extended = cat.extended;
  if (const slotmath::MachineRecord* info = slotmath::machineBySpace(cat.name)) m.title = std::string(info->title);
  for (const auto& [id, text] : symbolNamesOf(cat.name)) {
    // The model's arrays have 16 slots, so numbers outside 0..15 are dropped here and for the
    // counters below.
    if (id >= 0 && id <= MachineModel::kMaxSymbol) m.symbolNames[static_cast<size_t>(id)] = text;
  }
  for (int c = 0; c < MachineModel::kReels; ++c) {
    for (const slotmath::Symbol& s : logic.reels[static_cast<size_t>(c)].strip) m.strips[static_cast<size_t>(c)].push_back(Cell{s.id, s.type});
  }
  for (const slotmath::LineData& line : logic.lines) {
    std::array<int32_t, MachineModel::kReels> rows{};
    for (int c = 0; c < MachineModel::kReels; ++c) rows[static_cast<size_t>(c)] = line.rows[static_cast<size_t>(c)];
    m.lines.push_back(rows);
  }
  // The order must be kept: a winning line is reported as an index into this list, and FullPlayer
  // counts its hits by the same index in the machine's own list.
  for (const slotmath::Combination& c : logic.lineCombinations) m.lineCombos.push_back({c.symbol.id, c.symbol.type, c.count, c.pay});
  for (const slotmath::WindowCombination& w : logic.windowCombinations) m.windowCombos.push_back({w.symbol.id, w.symbol.type, w.count, w.pay});
  for (const auto& [id, counter] : cat.counters) {
    if (id >= 0 && id <= MachineModel::kMaxSymbol) m.counterOf[static_cast<size_t>(id)] = counterFrom(counter);
  }
  m.windowAtLeast = cat.windowAtLeast;
  for (const auto& [id, kind] : cat.doubleNodes) m.doubleNodes.push_back(Cell{id, kind});
  switch (cat.injection) {
    // A scripted window never comes up in a simulation (the simulated account has none).
    case slotmath::InjectionGate::NotFreeNotScripted:
    case slotmath::InjectionGate::NotFree: m.gate = InjectionGate::Always; break;
    case slotmath::InjectionGate::NotFreeNoLineWin: m.gate = InjectionGate::NoLineWin; break;
    case slotmath::InjectionGate::NotFreeOneInThree: m.gate = InjectionGate::OneDrawInThree; break;
    case slotmath::InjectionGate::NotFreeEven: m.gate = InjectionGate::EvenDraw; break;
  }
  for (const slotmath::SymbolGate& g : cat.symbolGates) {
    SymbolGate sg;
    sg.symbol = g.symbol;
    sg.minCount = g.minCount;
    switch (g.kind) {
      // The account's check: one draw, placed when it is 1 modulo 10.
      case slotmath::SymbolGate::Kind::ScatterCheck: sg.modulus = 10; sg.acceptLow = 1; sg.acceptHigh = 1; break;
      case slotmath::SymbolGate::Kind::OneInThree: sg.modulus = 3; sg.acceptLow = 1; sg.acceptHigh = 1; break;
      // Both ends are included, so remainders 0 to 59 pass: 60 of 100.
      case slotmath::SymbolGate::Kind::SixtyPercent: sg.modulus = 100; sg.acceptLow = 0; sg.acceptHigh = 59; break;
    }
    m.symbolGates.push_back(sg);
  }
  // Zero means the machine has no such symbol. The limit is inclusive: a remainder of 20 sets the
  // cell and 21 does not, so 21 of 100 remainders pass.
  if (cat.chancePlacedSymbol != 0) m.placementGates.push_back({cat.chancePlacedSymbol, 100, 20});
  return m;
}

SpinRecord recordOf(const slotmath::SpinResult& result, int64_t spin) {
  SpinRecord r;
  r.spin = spin;
  for (int row = 0; row < 4; ++row) {
    for (int c = 0; c < 5; ++c) r.window[static_cast<size_t>(row)][static_cast<size_t>(c)] = result.at(row, c);
  }
  for (int c = 0; c < 5; ++c) r.stops[static_cast<size_t>(c)] = result.stops[static_cast<size_t>(c)];
  r.totalWin = result.totalWin;
  r.bonus = result.bonus;
  r.scatter = result.scatter;
  r.exp = result.exp;
  r.puzzle = result.puzzle;
  r.fst = result.fst;
  for (const slotmath::Outcome& o : result.outcomes) {
    if (!o.won) continue;
    LineWin w;
    w.line = o.lineId;
    w.win = o.win;
    for (int c = 0; c < 5; ++c) w.lit[static_cast<size_t>(c)] = o.looks.lit[static_cast<size_t>(c)];
    r.wins.push_back(w);
  }
  // Outcomes are not in line order, while the FastMachine form below walks the lines upwards.
  // Sorting gives both records the same order.
  std::sort(r.wins.begin(), r.wins.end(), [](const LineWin& a, const LineWin& b) { return a.line < b.line; });
  return r;
}

// Reads the window, stops and line results from the machine's last spin, so call it before the
// machine spins again, with the FastSpin of that same spin.
SpinRecord recordOf(const FastMachine& machine, const FastSpin& spin, int64_t bet, int64_t index) {
  SpinDetail d;
  machine.detail(d);
  SpinRecord r;
  r.spin = index;
  r.window = d.window;
  r.stops = d.stops;
  // FastMachine counts wins in line bets; the record holds amounts. A win of 25 units at a bet of
  // 200 becomes 5000.
  r.totalWin = spin.winUnits * bet;
  r.bonus = spin.counters[static_cast<int>(Counter::Bonus)];
  r.scatter = spin.counters[static_cast<int>(Counter::Scatter)];
  r.exp = spin.counters[static_cast<int>(Counter::Exp)];
  r.puzzle = spin.counters[static_cast<int>(Counter::Puzzle)];
  r.fst = spin.counters[static_cast<int>(Counter::Fst)];
  for (int line = 0; line < MachineModel::kLines; ++line) {
    const int combo = d.lineCombo[static_cast<size_t>(line)];
    // A negative index marks a line that won nothing.
    if (combo < 0) continue;
    const LineCombo& lc = machine.model().lineCombos[static_cast<size_t>(combo)];
    LineWin w;
    w.line = line;
    w.win = static_cast<int64_t>(lc.pay) * bet;
    // Line wins run from reel 0, so a count of 3 lights 1, 1, 1, 0, 0.
    for (int c = 0; c < 5; ++c) w.lit[static_cast<size_t>(c)] = c < lc.count ? 1 : 0;
    r.wins.push_back(w);
  }
  return r;
}

// The generator depends only on the plan, the seed and the arrangement number, so the same three
// give the same strips again, whatever has been spun before.
std::unique_ptr<slotmath::SlotLogic> buildArrangement(const std::string& name, slotmath::SpinAccount& account, long seed,
                                                      const ArrangementPlan& plan, uint64_t arrangement) {
  Random rng(plan.generator(seed, arrangement));
  return buildMachine(name, account, rng);
}

// Plays one ready machine throughout: builder_ stays empty, so startChunk never replaces it. The
// bet must not be zero, because play divides wins by it.
FullPlayer::FullPlayer(std::unique_ptr<slotmath::SlotLogic> logic, bool freeSpin, int64_t bet, std::unique_ptr<SimAccount> account)
    : account_(std::move(account)), logic_(std::move(logic)), free_(freeSpin), bet_(static_cast<int>(bet)) {
  logic_->setLogging(false);
}

// The account must not be null here, since startChunk dereferences it for the builder.
FullPlayer::FullPlayer(Builder builder, ArrangementPlan arrangements, bool freeSpin, int64_t bet, std::unique_ptr<SimAccount> account)
    : account_(std::move(account)), builder_(std::move(builder)), arrangements_(arrangements), free_(freeSpin),
      bet_(static_cast<int>(bet)) {}

void FullPlayer::startChunk(uint64_t chunk, const Lrand48& g) {
  rng_ = Random(g);
  chunk_ = chunk;
  if (!builder_) return;
  const uint64_t a = arrangements_.arrangementOf(chunk);
  // The machine is kept while chunks stay in one arrangement. The null test is needed because
  // arrangement_ starts at 0, so arrangement 0 would otherwise pass for already built.
  if (!logic_ || a != arrangement_) {
    // Ends the old machine before the new one is built, so two machines never read the account at
    // once.
    logic_.reset();
    logic_ = builder_(a, *account_);
    // A new machine logs its spins, so this has to be repeated after every build.
    logic_->setLogging(false);
    arrangement_ = a;
  }
}

void FullPlayer::play(uint64_t spins, ParAccumulator& acc) {
  const auto& combos = logic_->lineCombinations;
  // The accumulator may already hold earlier chunks. The sums are noted here so that addChunk gets
  // this call's share: 1000 before and 1450 after give 450.
  const uint64_t before = acc.winSum;
  const Uint128 squaresBefore = acc.winSquares;
  for (uint64_t i = 0; i < spins; ++i) {
    logic_->spin(bet_, slotmath::kLines, free_, result_, rng_);
    // Wins are recorded in line bets, which makes results at different bets comparable.
    acc.addSpin(result_.totalWin / bet_, countersOf(result_));
    acc.addStops(result_.stops);
    for (const slotmath::Outcome& o : result_.outcomes) {
      if (!o.won) break;  // winners come first
      // The paying combination: the last of the highest pay that matches, as the evaluation keeps it.
      const int64_t pay = o.win / bet_;
      // The loop has no early exit on purpose: when several combinations fit, the last index
      // overwrites the others. If none fits, found stays -1 and no hit is counted, though the win
      // is already in the sums.
      int found = -1;
      for (size_t k = 0; k < combos.size(); ++k) {
        if (combos[k].pay == pay && combos[k].count == o.litCount() && combos[k].matches(o.symbols)) found = static_cast<int>(k);
      }
      if (found >= 0) acc.addComboHits(found, 1);
    }
  }
  acc.addChunk(chunk_, spins, acc.winSum - before, acc.winSquares - squaresBefore);
}

}  // namespace velmora::sim
