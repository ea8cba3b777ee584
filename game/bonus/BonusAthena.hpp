// BonusAthena and MiGame1: the egg columns of the Athena machine and of extended machine 1.
// BonusAthena is the egg column of the Athena machine, four egg slots at the left of the reels, one
// beside each reel row. Every paid spin moves the eggs one slot down and sometimes drops a new egg
// in at the top (on a fresh install the scripted kinds first). A bonus symbol in a row breaks the
// egg standing in that row's slot: chips are credited at once and reported, free spins reported,
// and a mystery egg pays one of the two, drawn on the spot.
//
// The game scene creates the layer, adds it and sets delegate; the eggs live as long as the layer
// and are not saved. Main thread only.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "engine/core/Geometry.hpp"
#include "engine/core/Layer.hpp"
#include "engine/render/Sprite.hpp"
#include "game/slots/common/SlotTypes.hpp"

namespace stage {
class Sprite;
class SpriteBatchNode;
}  // namespace stage

namespace velmora {

class BMFontEx;

// One egg of the column.
struct Egg {
  static constexpr int32_t kMystery = 0;
  static constexpr int32_t kCoins = 1;
  static constexpr int32_t kFreeSpins = 2;

  int32_t kind = kMystery;
  int32_t from = -1;  // the slot before the last move; -1 above the column
  int32_t slot = 0;   // 0 to 3 top to bottom; 4 or more: left the column
  int32_t value = 0;  // chips (kind 1), free spins (kind 2), 0 (kind 0)

  // The sheet frame of the egg: "img_egg_<value>.png", "img_egg_fs<value>.png" or "img_egg_unkown.png".
  [[nodiscard]] std::string texture() const;
  // The values an egg of a kind may hold at the player's level (empty for an unknown kind).
  [[nodiscard]] static std::vector<int32_t> allowedValues(int32_t kind);
  // The kinds a new egg is drawn from: ten mystery entries, then one entry per free-spin value and
  // one per chip value, each inserted at a random place.
  [[nodiscard]] static std::vector<int32_t> allTypes();
};

// Hears the prize of a broken egg (chips already credited).
class BonusAthenaDelegate {
 public:
  virtual ~BonusAthenaDelegate() = default;
  virtual void bonusFreeSpin(int32_t count) = 0;
  virtual void bonusAddCoins(int64_t coins) = 0;
  virtual void bonusWild(std::vector<slotmath::SlotCell> cells) = 0;
};

// The extended machine's twin of the delegate.
class MiGameDelegate1 {
 public:
  virtual ~MiGameDelegate1() = default;
  virtual void migameFreeSpin(int32_t count) = 0;
  virtual void migameAddCoins(int64_t coins) = 0;
  virtual void migameWild(std::vector<slotmath::SlotCell> cells) = 0;
};

// What the two egg columns share: the eggs, their moves on paid spins and their breaking.
class EggColumn : public stage::Layer {
 public:
  // Tag of the sprite of the egg in slot s: kEggTag + s.
  static constexpr int kEggTag = 100;

  // One paid spin: the eggs move down, a new one may drop in.
  void updateBonus();
  // The bonus symbols of a result: breaks the eggs in the rows of the cells and pays them.
  void onBonus(std::vector<slotmath::SlotCell> cells);

  [[nodiscard]] const std::vector<Egg>& getEggs() const { return eggs; }
  [[nodiscard]] int64_t getCoinsWon() const { return coinsWon; }
  [[nodiscard]] int32_t getSpinsWon() const { return spinsWon; }
  // The node that holds the egg sprites.
  [[nodiscard]] virtual stage::Node* eggParent() = 0;

 protected:
  struct Sounds {
    const char* drop;
    const char* dismiss;
    const char* coins;
  };
  explicit EggColumn(Sounds sounds) : sounds_(sounds) {}
  // The point of a slot (-1 to 5).
  [[nodiscard]] virtual stage::Vec2 pointOf(int slot) const = 0;
  // The kinds a new egg is drawn from, and the scripted kind of a fresh install (-1: none) taken
  // out of the account's list, or nothing when the column takes no scripted kinds.
  [[nodiscard]] virtual std::vector<int32_t> kindPool() const = 0;
  [[nodiscard]] virtual bool takesScriptedKinds() const = 0;
  // The sprite that shows an egg.
  [[nodiscard]] virtual stage::Sprite* eggSprite(const Egg& egg) const = 0;
  // The delegate's operations; false when there is no delegate.
  [[nodiscard]] virtual bool hasDelegate() const = 0;
  virtual void reportCoins(int64_t coins) = 0;
  virtual void reportSpins(int32_t spins) = 0;

  std::vector<Egg> eggs;
  int64_t coinsWon = 0;
  int32_t spinsWon = 0;

 private:
  void _bonusCoins(float dt);
  void _bonusFS(float dt);

  Sounds sounds_;
};

class BonusAthena : public EggColumn {
 public:
  static BonusAthena* create();
  bool init() override;

  // The point of a slot (-1 to 5).
  [[nodiscard]] static stage::Vec2 slotPoint(int slot);
  [[nodiscard]] stage::SpriteBatchNode* getEggBatch() const { return eggBatch; }
  [[nodiscard]] stage::Node* eggParent() override;

  // Set by the scene; may be null.
  BonusAthenaDelegate* delegate = nullptr;

 protected:
  BonusAthena();
  [[nodiscard]] stage::Vec2 pointOf(int slot) const override { return slotPoint(slot); }
  [[nodiscard]] std::vector<int32_t> kindPool() const override { return Egg::allTypes(); }
  [[nodiscard]] bool takesScriptedKinds() const override { return true; }
  [[nodiscard]] stage::Sprite* eggSprite(const Egg& egg) const override;
  [[nodiscard]] bool hasDelegate() const override { return delegate != nullptr; }
  void reportCoins(int64_t coins) override;
  void reportSpins(int32_t spins) override;

 private:
  void _playLuckSound(float dt);
  void _playDropSound(float dt);

  stage::SpriteBatchNode* eggBatch = nullptr;  // a child
};

// The extended machine's egg: the same record, drawn from chip eggs only.
struct EggEx : Egg {
  // One chip kind per value of the chip pool (no random places).
  [[nodiscard]] static std::vector<int32_t> allTypes();
};

// The egg of the extended column: "wm/gfx/fire_egg.png" with its value.
class EggCoins : public stage::Sprite {
 public:
  static EggCoins* create(int32_t value);
  using stage::Sprite::init;
  bool init(int32_t value);
  [[nodiscard]] BMFontEx* getLabel() const { return label_; }

 protected:
  EggCoins() = default;

 private:
  BMFontEx* label_ = nullptr;  // a child
};

// MiGame1: the egg column of extended machine 1, chip eggs only; its slot backgrounds and eggs are
// its own children.
class MiGame1 : public EggColumn {
 public:
  static MiGame1* create();
  bool init() override;

  [[nodiscard]] static stage::Vec2 slotPoint(int slot);
  [[nodiscard]] stage::Node* eggParent() override;

  // Set by the scene; may be null.
  MiGameDelegate1* delegate = nullptr;

 protected:
  MiGame1();
  [[nodiscard]] stage::Vec2 pointOf(int slot) const override { return slotPoint(slot); }
  [[nodiscard]] std::vector<int32_t> kindPool() const override { return EggEx::allTypes(); }
  [[nodiscard]] bool takesScriptedKinds() const override { return false; }
  [[nodiscard]] stage::Sprite* eggSprite(const Egg& egg) const override;
  [[nodiscard]] bool hasDelegate() const override { return delegate != nullptr; }
  void reportCoins(int64_t coins) override;
  void reportSpins(int32_t spins) override;
};

}  // namespace velmora
