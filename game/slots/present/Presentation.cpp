/*
 * Builds the table of the eleven machine records and answers every lookup into it. Two base
 * builders fill in what a generation of machines has in common, and a block per machine then
 * overrides what differs before the record is copied into the table. The table is made on the
 * first lookup and is constant from then on, so the pointers and references handed out stay valid.
 * Lookup by name is the one path to a record: creating a machine goes through it to the record's
 * factory pointer, and the machine's init then reads the same record again by its namespace name.
 */
#include "game/slots/present/Presentation.hpp"

#include <algorithm>

#include "engine/base/Log.hpp"
#include "engine/core/Director.hpp"
#include "game/slots/present/Machines.hpp"
#include "game/slots/registry/MachineRegistry.hpp"

namespace velmora::present {

namespace {

// Gives every machine class a factory of one signature. Each create() returns its own class's
// pointer, and a function pointer with that return type does not convert to makeMachine's type, so
// the upcast to SlotMachineBase happens here.
template <typename Machine>
SlotMachineBase* make() {
  return Machine::create();
}

// Frames 1..plain as prefix + number + ".png", then the named entries.
std::map<int, std::string> frames(const std::string& prefix, int plain,
                                  std::initializer_list<std::pair<const int, std::string>> named) {
  std::map<int, std::string> out(named);
  // The numbered frames are written after the named ones, so a named entry with a number of at
  // most plain would be overwritten; named numbers therefore start at plain + 1. With "hera" and
  // 10, symbol 1 becomes "hera1.png", 10 becomes "hera10.png", and 11 keeps "hera_exp.png".
  for (int i = 1; i <= plain; ++i) out[i] = prefix + std::to_string(i) + ".png";
  return out;
}

// The values here are defaults for both classic styles; a machine's block changes them afterwards,
// as slotsares does with its stop motion.
Presentation classicBase(const std::string& name, Style style) {
  Presentation p;
  p.name = name;
  p.style = style;
  p.framePosition = {481, 318.5f};
  p.expFont = "gfx/titan.fnt";
  p.reelX0 = 133;
  p.reelStep = 139;
  p.reelY = 68;
  p.cellHeight = 128;
  // Falling-symbol machines do not scroll, so their scroll speed is 0.
  p.speed = style == Style::SpinningReel ? 50 : 0;
  p.lineX0 = 133;
  p.lineGap = 8;
  p.lineTop = 580;
  p.start = StartMotion::Dip80;
  // Heights and durations are paired by index, so both lists need the same length. The last height
  // equals reelY (68 here), which leaves the reel at its resting place.
  p.stopHeights = {0, 68};
  p.stopDurations = {0.1f, 0.2f};
  p.stopSound = "sfx/reel_stop";
  p.scatterSound = "sfx/scatter";
  p.dropSound = "sfx/icon_drop";
  return p;
}

// The number n only selects the sheet, texture and frame picture: 2 gives "wm/gfx/wm2.plist".
// Everything else is the same for the four machines until their blocks override it.
Presentation extendedBase(const std::string& name, int n) {
  Presentation p;
  p.name = name;
  p.style = Style::Extended;
  const std::string wm = "wm" + std::to_string(n);
  p.symbolSheet = "wm/gfx/" + wm + ".plist";
  p.batchTexture = "wm/gfx/" + wm + ".pvr.ccz";
  p.framePicture = "wm/gfx/img_" + wm + "_slots_bg.png";
  p.expFont = "wm/fnt/fnt12.fnt";
  p.expItemScale = 0.9f;
  p.reelX0 = 142;
  p.reelStep = 136;
  p.reelY = 120;
  p.cellHeight = 112;
  p.speed = 40;
  p.lineX0 = 142;
  p.lineGap = 5;
  p.lineTop = 568;
  p.start = StartMotion::Rise30;
  // Three moves of 0.1 s climb to 120, which is this generation's reelY; a changed reelY needs a
  // changed last height.
  p.stopHeights = {80, 100, 120};
  p.stopDurations = {0.1f, 0.1f, 0.1f};
  p.stopSound = "wm/sfx/stop1";
  p.scatterSound = "wm/sfx/scatter";
  p.dropSound = "wm/sfx/icon_drop";
  p.fireFrame = "wm1-fire.png";
  return p;
}

// The first record must stay slotsaethra, because the fallback for an unknown name takes the front
// of this list. The order of the others affects only presentations().
std::vector<Presentation> buildAll() {
  std::vector<Presentation> all;

  {
    Presentation p = classicBase("slotsaethra", Style::SpinningReel);
    p.makeMachine = &make<slotsaethra::SlotMachine>;
    p.symbolSheet = "gfx/athera.plist";
    p.batchTexture = "gfx/athera.pvr.ccz";
    p.framePicture = "gfx/img_athera_bg.png";
    p.symbolFrames = frames("athera", 11, {{12, "athera_exp.png"}, {13, "athera_wild.png"},
                                           {14, "athera_scatter.png"}, {15, "athera_bonus.png"}});
    p.expSymbol = 12;
    // The special symbol numbers must be keys of symbolFrames above: here 12 is the experience
    // frame, 14 the scatter and 15 the bonus.
    p.scatterSymbol = 14;
    p.bonusSymbol = 15;
    p.bonusStep = BonusStep::Cells;
    p.fireCheck = true;
    all.push_back(p);
  }
  {
    Presentation p = classicBase("slotshera", Style::FallingSymbol);
    p.makeMachine = &make<slotshera::SlotMachine>;
    p.symbolSheet = "gfx/hera.plist";
    p.batchTexture = "gfx/hera.pvr.ccz";
    p.framePicture = "gfx/img_hera_bg.png";
    p.symbolFrames = frames("hera", 10, {{11, "hera_exp.png"}, {12, "hera_wild.png"}, {13, "hera_scatter.png"}});
    p.expSymbol = 11;
    p.bonusStep = BonusStep::Plain;
    p.cascadeMultiplier = true;
    all.push_back(p);
  }
  {
    Presentation p = classicBase("slotszeus", Style::FallingSymbol);
    p.makeMachine = &make<slotszeus::SlotMachine>;
    p.symbolSheet = "gfx/zeus.plist";
    p.batchTexture = "gfx/zeus.pvr.ccz";
    p.framePicture = "gfx/img_zeus_bg.png";
    p.symbolFrames = frames("zeus", 11, {{12, "zeus_exp.png"}, {13, "zeus_wild.png"}, {14, "zeus_scatter.png"},
                                         {15, "zeus_bonus.png"}});
    p.expSymbol = 12;
    p.bonusStep = BonusStep::Plain;
    all.push_back(p);
  }
  {
    Presentation p = classicBase("slotsares", Style::SpinningReel);
    p.makeMachine = &make<slotsares::SlotMachine>;
    p.symbolSheet = "gfx/ares.plist";
    p.batchTexture = "gfx/ares.pvr.ccz";
    p.framePicture = "gfx/img_ares_bg.png";
    p.symbolFrames = frames("ares", 8, {{9, "ares_exp.png"}, {10, "ares_wild.png"}, {11, "ares_scatter.png"},
                                        {12, "ares_puzzle.png"}});
    p.expSymbol = 9;
    p.scatterSymbol = 11;
    p.puzzleSymbol = 12;
    p.puzzleStep = PuzzleStep::AfterChest;
    p.fireCheck = true;
    // Replaces the two-step landing by three steps that still end at 68 and still take 0.3 s in
    // all.
    p.stopHeights = {28, 48, 68};
    p.stopDurations = {0.1f, 0.1f, 0.1f};
    p.logStartDiagnostics = true;
    all.push_back(p);
  }
  {
    Presentation p = classicBase("slots5", Style::FallingSymbol);
    p.makeMachine = &make<slots5::SlotMachine>;
    p.symbolSheet = "gfx/tq5.plist";
    p.batchTexture = "gfx/tq5.pvr.ccz";
    p.framePicture = "gfx/img_hera_bg.png";
    p.symbolFrames = frames("tq5-", 8, {{9, "tq5-exp.png"}, {10, "tq5-wild.png"}, {11, "tq5-scatter.png"},
                                        {12, "tq5-bonus.png"}});
    p.expSymbol = 9;
    p.bonusStep = BonusStep::Plain;
    all.push_back(p);
  }
  {
    Presentation p = classicBase("slots6", Style::SpinningReel);
    p.makeMachine = &make<slots6::SlotMachine>;
    p.symbolSheet = "gfx/tq-slots6.plist";
    p.batchTexture = "gfx/tq-slots6.pvr.ccz";
    p.framePicture = "gfx/img_game_bg6.png";
    p.symbolFrames = frames("tq6-", 8, {{9, "tq6-exp.png"}, {10, "tq6-wild.png"}, {11, "tq6-scattter.png"},
                                        {12, "tq6-bonus.png"}});
    p.expSymbol = 9;
    p.scatterSymbol = 11;
    p.bonusSymbol = 12;
    p.bonusStep = BonusStep::Plain;
    p.fireCheck = true;
    p.start = StartMotion::Rise30;
    p.stopSound = "sfx/reel_stop6";
    all.push_back(p);
  }
  {
    Presentation p = classicBase("slots7", Style::SpinningReel);
    p.makeMachine = &make<slots7::SlotMachine>;
    p.symbolSheet = "gfx/tq-slots7.plist";
    p.batchTexture = "gfx/tq-slots7.pvr.ccz";
    p.framePicture = "gfx/img_game_bg7.png";
    p.symbolFrames = frames("tq7-", 9, {{10, "tq7-exp.png"}, {11, "tq7-wild.png"}, {12, "tq7-scatter.png"},
                                        {13, "tq7-bonus.png"}});
    p.expSymbol = 10;
    p.scatterSymbol = 12;
    p.bonusSymbol = 13;
    p.bonusStep = BonusStep::Plain;
    p.fireCheck = true;
    p.start = StartMotion::Rise30;
    all.push_back(p);
  }
  {
    Presentation p = extendedBase("slots1", 1);
    p.makeMachine = &make<slots1::SlotMachine>;
    p.framePosition = {487.5f, 353};
    p.symbolFrames = frames("wm1-", 8, {{9, "wm1-fst.png"}, {10, "wm1-exp.png"}, {11, "wm1-wild.png"},
                                        {12, "wm1-scatter.png"}, {13, "wm1-egg.png"}});
    p.expSymbol = 10;
    p.scatterSymbol = 12;
    p.bonusSymbol = 13;
    p.bonusStep = BonusStep::Cells;
    p.bonusDelay = 1.5f;
    p.fireSpin = true;
    p.tallSymbols = {11};
    // An anchor a quarter of the way up suits a picture two cells high: at 224 it reaches 56 below
    // the slot centre and 168 above it, covering its own 112 slot and the one above. Symbols 3 and
    // 4 are only shifted sideways.
    p.anchorPoints = {{11, {0.5f, 0.25f}}, {3, {0.4f, 0.5f}}, {4, {0.4f, 0.5f}}};
    // In each extended record this list matches tallSymbols, so a new tall symbol has to be
    // entered in both.
    p.fillExclusions = {11};
    all.push_back(p);
  }
  {
    Presentation p = extendedBase("slots2", 2);
    p.makeMachine = &make<slots2::SlotMachine>;
    p.framePosition = {481, 353};
    p.symbolFrames = frames("wm2-", 8, {{9, "wm2-fst.png"}, {10, "wm2-exp.png"}, {11, "wm2-wild.png"},
                                        {12, "wm2-scatter.png"}, {13, "wm2-bonus.png"}});
    p.expSymbol = 10;
    p.scatterSymbol = 12;
    p.bonusSymbol = 13;
    p.bonusStep = BonusStep::EmptyCells;
    p.fireSpin = true;
    p.fireFrame = "wm2-fire.png";
    p.stopSound = "wm/sfx/stop2";
    p.tallSymbols = {8};
    p.anchorPoints = {{8, {0.5f, 0.25f}}, {11, {0.52f, 0.5f}}};
    p.fillExclusions = {8};
    all.push_back(p);
  }
  {
    Presentation p = extendedBase("slots3", 3);
    p.makeMachine = &make<slots3::SlotMachine>;
    p.framePosition = {483, 360};
    p.symbolFrames = frames("wm3-", 8, {{9, "wm3-exp.png"}, {10, "wm3-wild.png"}, {11, "wm3-scatter.png"},
                                        {12, "wm3-bonus.png"}, {13, "wm3-puzzle.png"}});
    p.expSymbol = 9;
    p.scatterSymbol = 11;
    p.bonusSymbol = 12;
    p.bonusStep = BonusStep::Cells;
    p.bonusDelay = 1.5f;
    p.puzzleSymbol = 13;
    p.puzzleStep = PuzzleStep::AfterFire;
    p.puzzleDelay = 1.5f;
    p.tallSymbols = {8, 10, 13};
    p.anchorPoints = {{8, {0.5f, 0.25f}}, {10, {0.5f, 0.25f}}, {13, {0.5f, 0.25f}}};
    p.fillExclusions = {8, 10, 13};
    all.push_back(p);
  }
  {
    Presentation p = extendedBase("slots4", 4);
    p.makeMachine = &make<slots4::SlotMachine>;
    p.framePosition = {483, 360};
    p.symbolFrames = frames("wm4-", 8, {{9, "wm4-exp.png"}, {10, "wm4-wild.png"}, {11, "wm4-scatter.png"},
                                        {12, "wm4-bonus.png"}});
    p.expSymbol = 9;
    p.scatterSymbol = 11;
    p.bonusSymbol = 12;
    p.bonusStep = BonusStep::Cells;
    p.bonusDelay = 1.5f;
    p.tallSymbols = {2, 7, 10};
    // Symbols 8 and 3 have an anchor of their own without being tall.
    p.anchorPoints = {{2, {0.5f, 0.25f}},  {7, {0.48f, 0.25f}}, {10, {0.5f, 0.25f}},
                      {8, {0.5f, 0.35f}},  {3, {0.46f, 0.5f}}};
    p.fillExclusions = {2, 7, 10};
    all.push_back(p);
  }
  return all;
}

const std::vector<Presentation>& all() {
  // The vector never grows after this initialisation, which is what allows findPresentation to
  // return addresses of its elements.
  static const std::vector<Presentation> records = buildAll();
  return records;
}

}  // namespace

const std::vector<Presentation>& presentations() { return all(); }

bool Presentation::isTall(int symbol) const {
  return std::find(tallSymbols.begin(), tallSymbols.end(), symbol) != tallSymbols.end();
}

bool Presentation::isExcludedFromFill(int symbol) const {
  return std::find(fillExclusions.begin(), fillExclusions.end(), symbol) != fillExclusions.end();
}

// Classic machines get the centre whatever anchorPoints holds. For slots4, symbol 7 gives (0.48,
// 0.25) and the unlisted symbol 1 gives (0.5, 0.5).
stage::Vec2 Presentation::anchorFor(int symbol) const {
  if (style != Style::Extended) return {0.5f, 0.5f};
  auto it = anchorPoints.find(symbol);
  return it == anchorPoints.end() ? stage::Vec2{0.5f, 0.5f} : it->second;
}

const std::string& Presentation::frameFor(int symbol) const {
  // The result is a reference, so the empty name must outlive the call.
  static const std::string none;
  auto it = symbolFrames.find(symbol);
  return it == symbolFrames.end() ? none : it->second;
}

const Presentation* findPresentation(std::string_view name) {
  for (const Presentation& p : all()) {
    if (p.name == name) return &p;
  }
  return nullptr;
}

const Presentation& presentation(std::string_view name) {
  if (const Presentation* p = findPresentation(name)) return *p;
  // A string_view need not end in a null character, so the length is passed as the precision,
  // which printf formats take as an int.
  stage::log(">> no reel machine named %.*s; showing slotsaethra", static_cast<int>(name.size()), name.data());
  return all().front();
}

const std::vector<std::string>& presentationNames() {
  static const std::vector<std::string> names = [] {
    std::vector<std::string> out;
    // Walking the registry rather than the records gives the registry's order, and leaves out
    // machines without a record.
    for (std::string_view space : slotmath::machineNames()) {
      if (findPresentation(space) != nullptr) out.emplace_back(space);
    }
    return out;
  }();
  return names;
}

// Unlike presentation(), an unknown name yields null here and not a slotsaethra machine, so
// callers must check. The new machine is autoreleased: a caller that keeps it has to retain it or
// add it to a parent.
SlotMachineBase* createReelMachine(std::string_view name) {
  const Presentation* p = findPresentation(name);
  return p != nullptr && p->makeMachine != nullptr ? p->makeMachine() : nullptr;
}

stage::Vec2 layoutOffset() {
  const stage::Size win = stage::Director::shared().getWinSize();
  // A design size of 1136 x 640 gives (88, 0); a side smaller than the layout area gives a
  // negative offset.
  return {(win.width - 960) / 2, (win.height - 640) / 2};
}

}  // namespace velmora::present
