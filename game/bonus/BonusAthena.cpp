/*
 * Keeps a column of prize eggs that sinks as spins are paid and pays out when a bonus cell lands
 * in an egg's row. updateBonus moves the egg records, may append one and rebuilds the sprites;
 * onBonus breaks records by row, credits the chips and reports to the delegate through scheduled
 * callbacks. The shared column leaves positions, egg kinds, sprites and delegate calls to virtual
 * hooks that the two subclasses fill. Records and sprites are joined only by the tag kEggTag +
 * slot, so both sides must agree on it.
 */
#include "game/bonus/BonusAthena.hpp"

#include <cstdlib>

#include "engine/base/Log.hpp"
#include "engine/core/Actions.hpp"
#include "engine/render/SpriteBatchNode.hpp"
#include "engine/render/SpriteFrameCache.hpp"
#include "game/account/DataCenter.hpp"
#include "game/slots/rules/EggRules.hpp"
#include "game/ui/BMFontEx.hpp"
#include "game/util/Random.hpp"
#include "game/util/Util.hpp"

namespace velmora {

using namespace stage;

namespace {

// The egg columns' plates (960 x 640 coordinates: the top one, each next one lower by the step) and
// the eggs' motions (seconds): three ever lower jumps onto the slot; a broken egg grows and fades.
struct EggLayout {
  struct Jump {
    float seconds;
    float height;
  };
  Jump jumps[3];
  float breakSeconds;
  float breakScale;
  // The classic pair places BonusAthena's plates, the extended pair MiGame1's. The eggs take their
  // points from slotPoint instead, so moving a column means changing both places.
  stage::Vec2 classicPlate;
  float classicPlateStep;
  stage::Vec2 extendedPlate;
  float extendedPlateStep;
};
constexpr EggLayout kLayout{
    .jumps = {{0.3f, 40}, {0.15f, 20}, {0.075f, 10}},
    .breakSeconds = 0.3f,
    .breakScale = 3,
    .classicPlate = {67.5f, 513.0f},
    .classicPlateStep = 128.0f,
    .extendedPlate = {70.5f, 504.0f},
    .extendedPlateStep = 110.0f,
};

}  // namespace

// ---- Egg ----

static_assert(Egg::kMystery == rules::kEggMystery && Egg::kCoins == rules::kEggCoins && Egg::kFreeSpins == rules::kEggFreeSpins);

// Any kind other than chips or free spins falls through to the mystery picture.
std::string Egg::texture() const {
  if (kind == kCoins) return "img_egg_" + std::to_string(value) + ".png";
  if (kind == kFreeSpins) return "img_egg_fs" + std::to_string(value) + ".png";
  return "img_egg_unkown.png";
}

std::vector<int32_t> Egg::allowedValues(int32_t kind) { return rules::eggValues(kind, DataCenter::sharedCenter()->getLevel()); }

std::vector<int32_t> Egg::allTypes() { return rules::eggKinds(Random::process(), DataCenter::sharedCenter()->getLevel()); }

// ---- the column ----

void EggColumn::updateBonus() {
  // 1. The eggs move one slot down; those already below the column go.
  rules::moveEggsDown(eggs);

  // 2. Perhaps a new egg at the top (on a fresh install, the scripted kinds first).
  DataCenter* center = DataCenter::sharedCenter();
  Random& rng = Random::process();
  // Drawn on every call, even when a scripted entry will force an egg anyway.
  const bool drop = rules::eggDrops(rng);
  const bool scripted = takesScriptedKinds() && !center->newInstallerBonusTypes.empty();
  if (drop || scripted) {
    const std::vector<int32_t> types = kindPool();
    int32_t kind = rules::drawFrom(rng, types);
    if (scripted) {
      // A scripted entry is used up by one spin and forces an egg whatever the drop draw said. An
      // entry of -1 keeps the kind drawn above: with {1, -1} the first spin drops a chip egg and
      // the second an egg of a random kind.
      const int next = center->newInstallerBonusTypes.front();
      center->newInstallerBonusTypes.erase(center->newInstallerBonusTypes.begin());
      if (next != -1) {
        log(">> bonus type from new installer:%d", next);
        kind = next;
      }
    }
    const std::vector<int32_t> values = Egg::allowedValues(kind);
    // Without values there is nothing to draw from, so the spin adds no egg, though a scripted
    // entry is already spent.
    if (values.empty()) {
      log(">> no values for egg kind %d; no egg dropped", kind);
    } else {
      const int32_t value = rules::drawFrom(rng, values);
      // Appended after the move, so the new egg starts above the column (-1) and lands in slot 0
      // on this same spin.
      eggs.push_back(Egg{kind, -1, 0, value});
    }
  }

  // 3. Every egg jumps from where it stood to its slot.
  Node* parent = eggParent();
  // The sprites are rebuilt rather than moved. The inner loop repeats because several children may
  // carry the same tag.
  for (int tag = kEggTag; tag <= kEggTag + 3; ++tag) {
    while (Node* old = parent->getChildByTag(tag)) parent->removeChild(old);
  }
  for (const Egg& egg : eggs) {
    Sprite* sprite = eggSprite(egg);
    if (sprite == nullptr) continue;
    sprite->setPosition(pointOf(egg.from));
    parent->addChild(sprite, 1, kEggTag + egg.slot);
    const Vec2 to = pointOf(egg.slot);
    const char* dropSound = sounds_.drop;
    // An egg in slots 0 to 3 ends with the landing sound. One that has left the column removes its
    // own sprite, since its tag (104 for slot 4) lies outside the range cleared above.
    FiniteTimeAction* last = egg.slot <= 3
                                 ? static_cast<FiniteTimeAction*>(act::call([dropSound] { Util::playEffect(dropSound); }))
                                 : static_cast<FiniteTimeAction*>(RemoveSelf::create());
    const auto& j = kLayout.jumps;
    // The first jump covers the distance; the other two start and end at the same point and so
    // only bounce. The last step comes 0.525 s in (0.3 + 0.15 + 0.075).
    sprite->runAction(act::seq(JumpTo::create(j[0].seconds, to, j[0].height, 1), JumpTo::create(j[1].seconds, to, j[1].height, 1),
                               JumpTo::create(j[2].seconds, to, j[2].height, 1), last));
  }
}

void EggColumn::onBonus(std::vector<slotmath::SlotCell> cells) {
  log("++++on bonus++++");
  // The scheduled reports read these two fields when they fire, not when they are scheduled.
  coinsWon = 0;
  spinsWon = 0;
  Node* parent = eggParent();
  const int level = DataCenter::sharedCenter()->getLevel();
  rules::EggPrize prize;
  for (const slotmath::SlotCell& cell : cells) {
    log("bonus cell, row:%d, col:%d", cell.row, cell.column);
    rules::breakEggsInRow(eggs, cell.row, Random::process(), level, prize, [&](const Egg& egg) {
      // The sprite matters only for the show: if none carries the tag, the egg still counts
      // towards the prize.
      if (auto* sprite = dynamic_cast<Sprite*>(parent->getChildByTag(kEggTag + egg.slot))) {
        const char* dismissSound = sounds_.dismiss;
        sprite->setBlendFunc(BlendFunc::additive());
        sprite->runAction(act::seq(act::spawn(ScaleTo::create(kLayout.breakSeconds, kLayout.breakScale),
                                              FadeTo::create(kLayout.breakSeconds, 0)),
                                   act::call([dismissSound] { Util::playEffect(dismissSound); }),
                                   RemoveSelf::create()));
      }
      log("bonus:%s", egg.texture().c_str());
    });
  }
  coinsWon = prize.coins;
  spinsWon = prize.spins;

  // Chips are credited here with or without a delegate, so reportCoins must not lead to a second
  // credit. Free spins are only reported.
  DataCenter::sharedCenter()->addChips(coinsWon);

  if (hasDelegate()) {
    // When chips and free spins are won together, the free spins are reported 4 s later; free
    // spins alone go out with no delay.
    float t = 0;
    if (coinsWon != 0) {
      Util::playEffect(sounds_.coins);
      scheduleOnce(&EggColumn::_bonusCoins, 0);
      t = 4;
    }
    if (spinsWon != 0) scheduleOnce(&EggColumn::_bonusFS, t);
  }
}

void EggColumn::_bonusCoins(float) {
  // The delegate is checked again because it may have been cleared since the call was scheduled.
  if (hasDelegate()) reportCoins(coinsWon);
}

void EggColumn::_bonusFS(float) {
  if (hasDelegate()) reportSpins(spinsWon);
}

// ---- BonusAthena ----

BonusAthena::BonusAthena() : EggColumn({"sfx/ci_drop", "sfx/egg_dimiss", "sfx/coins_drop"}) {}

// Slot 2 gives y = 513 - 2 * 128 = 257. Slot 4 lies just below the screen and later slots further
// down, so a leaving egg jumps out of view.
Vec2 BonusAthena::slotPoint(int slot) {
  if (slot < 0) return {67.5f, 640};
  if (slot <= 3) return {67.5f, 513.0f - 128.0f * static_cast<float>(slot)};
  if (slot == 4) return {67.5f, -64};
  return {67.5f, -256};
}

BonusAthena* BonusAthena::create() { return initAndAutorelease(new BonusAthena); }

bool BonusAthena::init() {
  if (!Layer::init()) return false;
  // The frames must be loaded before the plates and eggs are created by frame name.
  SpriteFrameCache::shared().addSpriteFramesWithFile("gfx/athera_mis.plist");
  eggBatch = SpriteBatchNode::create("gfx/athera_mis.pvr.ccz");
  addChild(eggBatch);
  for (int i = 0; i < 4; ++i) {
    Sprite* bg = Util::create("img_egg_bg.png", true);
    // A missing plate picture costs only that plate; the egg slots work without it.
    if (bg == nullptr) continue;
    bg->setPosition(kLayout.classicPlate.x, kLayout.classicPlate.y - kLayout.classicPlateStep * static_cast<float>(i));
    eggBatch->addChild(bg);
  }
  return true;
}

Node* BonusAthena::eggParent() { return eggBatch; }

Sprite* BonusAthena::eggSprite(const Egg& egg) const { return Util::create(egg.texture(), true); }

void BonusAthena::reportCoins(int64_t coins) { delegate->bonusAddCoins(coins); }

void BonusAthena::reportSpins(int32_t spins) { delegate->bonusFreeSpin(spins); }

void BonusAthena::_playLuckSound(float) { Util::playEffect("sfx/lucky"); }

void BonusAthena::_playDropSound(float) { Util::playEffect("sfx/ci_drop"); }

// ---- MiGame1 ----

std::vector<int32_t> EggEx::allTypes() { return rules::coinEggKinds(DataCenter::sharedCenter()->getLevel()); }

EggCoins* EggCoins::create(int32_t value) { return initAndAutorelease(new EggCoins, value); }

bool EggCoins::init(int32_t value) {
  if (!Sprite::init()) return false;
  Sprite* picture = Util::create("wm/gfx/fire_egg.png");
  if (picture == nullptr) return false;
  // The picture sprite is only a source for the frame. The size is read after the frame is set,
  // because the label is placed within it.
  setSpriteFrame(picture->getSpriteFrame());
  const Size size = getContentSize();
  label_ = BMFontEx::create(value, "wm/fnt/fnt12.fnt");
  label_->setPosition(size.width / 2, size.height / 4);
  addChild(label_);
  return true;
}

MiGame1::MiGame1() : EggColumn({"wm/sfx/ci_drop", "wm/sfx/egg_dimiss", "wm/sfx/coins_get2"}) {}

Vec2 MiGame1::slotPoint(int slot) {
  if (slot < 0) return {70.5f, 640};
  // Eggs rest 5 above their plates' centres: slot 1 is at 399, its plate at 394.
  if (slot <= 3) return {70.5f, 509.0f - 110.0f * static_cast<float>(slot)};
  if (slot == 4) return {70.5f, -64};
  return {70.5f, -256};
}

MiGame1* MiGame1::create() { return initAndAutorelease(new MiGame1); }

bool MiGame1::init() {
  if (!Layer::init()) return false;
  for (int i = 0; i < 4; ++i) {
    Sprite* bg = Util::create("wm/gfx/fire_egg_bg.png");
    bg->setPosition(kLayout.extendedPlate.x, kLayout.extendedPlate.y - kLayout.extendedPlateStep * static_cast<float>(i));
    // Plates are added at the default order, below the eggs, which updateBonus adds at order 1.
    addChild(bg);
  }
  return true;
}

Node* MiGame1::eggParent() { return this; }

Sprite* MiGame1::eggSprite(const Egg& egg) const { return EggCoins::create(egg.value); }

void MiGame1::reportCoins(int64_t coins) { delegate->migameAddCoins(coins); }

void MiGame1::reportSpins(int32_t spins) { delegate->migameFreeSpin(spins); }

}  // namespace velmora
