// The presentation record of one machine, keyed by the namespace of its registry record: everything in which the eleven reel machines on screen
// differ (style, geometry, sheets and pictures, the symbol frames, the special symbols the result
// step looks for, the reel start and stop motions, stop sounds, tall extended symbols and their
// anchor points, the symbols kept out of the initial fill). The three machine styles are written once
// (SlotMachineBase, SlotReel, SlotItem, GameLine) and read everything machine-specific from here.
//
// The records are built once, on first use, and live until the process ends. Main thread only.
#pragma once

#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Geometry.hpp"

namespace velmora::present {

class SlotMachineBase;

// How a machine moves its reels and evaluates a spin.
enum class Style {
  SpinningReel,   // classic: the reels scroll and stop one after another, lines shown one by one
  FallingSymbol,  // classic: symbols drop in, winning cells explode, the gaps refill (cascade)
  Extended,       // the later generation: scrolling reels, four spin types, the fire spin
};

// What the result step does with the bonus counter.
enum class BonusStep {
  None,        // nothing
  Cells,       // onBonus with every cell holding the bonus symbol
  EmptyCells,  // onBonus with an empty cell list
  Plain,       // onBonus() without cells
};

// Where the result step reports the puzzle symbol (onGetPuzzle), if at all.
enum class PuzzleStep {
  None,
  AfterChest,  // classic: right after the chest step
  AfterFire,   // extended: right after the fire step, adding to the win delay
};

// The motion of a reel between its stagger and the start of scrolling.
enum class StartMotion {
  Dip80,   // down 80 in 0.2 s, up 80 in 0.1 s
  Rise30,  // up 30 in 0.3 s
};

struct Presentation {
  std::string name;  // the machine's namespace name ("slotsaethra"), the key of its registry record
  Style style = Style::SpinningReel;
  SlotMachineBase* (*makeMachine)() = nullptr;  // a new reel machine: the namespace's SlotMachine

  // Pictures.
  std::string symbolSheet;   // sprite sheet with every symbol frame
  std::string batchTexture;  // the reel batch texture (the sheet's picture)
  std::string framePicture;  // the machine frame drawn under the reels
  stage::Vec2 framePosition;
  std::map<int, std::string> symbolFrames;  // symbol number -> frame name
  std::string expFont;                      // font of the experience label
  float expItemScale = 1.0f;                // scale of experience items on the reels
  std::string fireFrame;                    // extended: the fire overlay frame

  // Geometry, in the machine's coordinates.
  float reelX0 = 133, reelStep = 139, reelY = 68;  // reel i at (reelX0 + reelStep * i, reelY)
  float cellHeight = 128;                          // slot height; the window is 4 slots
  float columnWidth = 131;
  int speed = 50;                                  // scroll pixels per frame
  float lineX0 = 133, lineGap = 8, lineTop = 580;  // pay-line points (see GameLine)

  // Special symbols (0 = the machine has none).
  int expSymbol = 0;
  int scatterSymbol = 0;
  int bonusSymbol = 0;
  int puzzleSymbol = 0;
  BonusStep bonusStep = BonusStep::None;
  float bonusDelay = 0;  // extended: added to the win delay by the bonus step
  PuzzleStep puzzleStep = PuzzleStep::None;
  float puzzleDelay = 0;
  stage::Vec2 puzzleTarget{65.5f, 326.0f};
  stage::Vec2 xpTarget{308.5f, 590.5f};
  bool fireCheck = false;          // classic spinning-reel: _isFireSpin decides onFireSpin
  bool fireSpin = false;           // extended: spin type 3 runs the fire spin
  bool cascadeMultiplier = false;  // falling-symbol: winning steps are multiplied 1, 2, 3, 4, 5, 5...

  // Reel motions and sounds.
  StartMotion start = StartMotion::Dip80;
  std::vector<float> stopHeights{0, 68};        // the reel's moves after its stop, to these y ...
  std::vector<float> stopDurations{0.1f, 0.2f};  // ... in these times
  std::string stopSound;
  std::string scatterSound;
  std::string dropSound;
  bool logStartDiagnostics = false;  // the reel logs its queue sizes when it starts

  // Extended item shapes and the initial fill.
  std::vector<int> tallSymbols;               // drawn on top (z 100), reaching into the cell above
  std::map<int, stage::Vec2> anchorPoints;    // anchor points other than the centre
  std::vector<int> fillExclusions;            // drawn in the initial fill as symbol 1

  [[nodiscard]] bool classic() const { return style != Style::Extended; }
  [[nodiscard]] bool spinningReel() const { return style != Style::FallingSymbol; }
  [[nodiscard]] bool isTall(int symbol) const;
  [[nodiscard]] bool isExcludedFromFill(int symbol) const;
  // The anchor point of an item of the symbol ((0.5, 0.5) unless listed).
  [[nodiscard]] stage::Vec2 anchorFor(int symbol) const;
  // The frame name of a symbol, or empty when it has none.
  [[nodiscard]] const std::string& frameFor(int symbol) const;
  // The height of the visible window (4 slots).
  [[nodiscard]] float windowHeight() const { return 4 * cellHeight; }
  // Entry i (0..7) of the slot positions: the centre of slot i in the reel.
  [[nodiscard]] stage::Vec2 slotPosition(int i) const {
    return {columnWidth / 2, (static_cast<float>(i) + 0.5f) * cellHeight};
  }
};

// The record of a machine by namespace name, or null for an unknown name.
const Presentation* findPresentation(std::string_view name);
// The record of a machine that must exist (an unknown name is a programming fault: logged, and the
// record of slotsaethra is returned).
const Presentation& presentation(std::string_view name);
// Every record, in the order they are written (each names a machine of the registry).
const std::vector<Presentation>& presentations();
// The names of the machines that have a record, in the order of the machine registry (the classic
// machines first, then slots1 .. slots4).
const std::vector<std::string>& presentationNames();
// A new reel machine of the namespace (autoreleased, its own presentation record), or null when no
// record has that name.
SlotMachineBase* createReelMachine(std::string_view name);

// Where the 960 x 640 layout area sits in the design resolution (the letterbox margin).
stage::Vec2 layoutOffset();

}  // namespace velmora::present
