// The one player account: chips, boosters, experience and level, the hourly-bonus time, the three
// jackpot pools, the booster multiple of the next spins and the scripted lists of a fresh install.
// Every change of a saved value writes the whole record to the key-value store and flushes it.
// The process-wide instance is reached with sharedCenter(), created on first use and never destroyed;
// tests build their own instances over their own stores.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "game/account/Crypter.hpp"
#include "game/slots/economy/EconomyRules.hpp"
#include "game/util/Random.hpp"

namespace stage {
class KeyValueStore;
}

namespace velmora {

// The saved player record (also what the lost-coins query returns).
struct UserInfo {
  int64_t chips = 0;
  int64_t boosters = 0;
  int64_t dailyBonusTime = 0;
  int64_t xp = 0;
  int64_t jackpotMega = 0;
  int64_t jackpotMidi = 0;
  int64_t jackpotMini = 0;
};

// Told when a purchase has been credited (the visible title bar refreshes).
class purchaseObserver {
 public:
  virtual ~purchaseObserver() = default;
  virtual void purchaseSucc() = 0;
};

class DataCenter {
 public:
  static constexpr int kLevels = rules::kLevels;
  static constexpr int kBets = rules::kBets;

  // Fresh-install values of the saved record and the jackpot pools' starting values (the rules').
  static constexpr int64_t kDefaultChips = rules::kStartChips;
  static constexpr int64_t kDefaultBoosters = rules::kStartBoosters;
  static constexpr int64_t kJackpotMegaStart = rules::kJackpotMegaStart;
  static constexpr int64_t kJackpotMidiStart = rules::kJackpotMidiStart;
  static constexpr int64_t kJackpotMiniStart = rules::kJackpotMiniStart;

  // The store key of the record, and the one under which a record that is not readable at all is
  // kept ("USER_INFO_DAMAGED", then "USER_INFO_DAMAGED_2" ... when that is taken).
  static constexpr const char* kRecordKey = "USER_INFO";
  static constexpr const char* kDamagedRecordKey = "USER_INFO_DAMAGED";
  // A record longer than this is not read (the game writes at most about 260 bytes).
  static constexpr std::size_t kMaxRecordBytes = 4096;
  // The title of the message that tells the player the saved game was damaged.
  static constexpr const char* kDamagedTitle = "Saved game damaged";

  // The UserInfo of a fresh install.
  [[nodiscard]] static UserInfo freshInstallInfo();

  // The process-wide account over stage::KeyValueStore::shared(); created on the first call. It keeps
  // a reference to that store: replace the shared store only before the first call, or drop the
  // account with replaceShared(nullptr) first.
  static DataCenter* sharedCenter();

  // Replaces the process-wide account (tools and tests that need their own). Null drops it, and the
  // next sharedCenter() creates a new one over the shared store.
  static void replaceShared(std::unique_ptr<DataCenter> center);

  // An account over the given store (which must outlive it): reads the saved record, or applies the
  // fresh-install defaults, and writes it back at once.
  explicit DataCenter(stage::KeyValueStore& store);
  DataCenter(const DataCenter&) = delete;
  DataCenter& operator=(const DataCenter&) = delete;

  // Balances. add* take any signed amount (a result beyond the 64-bit range stays at the limit and is
  // logged); sub* refuse (false, nothing written) below zero.
  [[nodiscard]] int64_t getChips() const { return info.chips; }
  void addChips(int64_t amount);
  bool subChips(int64_t amount);
  [[nodiscard]] int64_t getBoosters() const { return info.boosters; }
  void addBoosters(int64_t amount);
  bool subBoosters(int64_t amount);

  // Experience and level (the rules of velmora::rules over the saved experience).
  [[nodiscard]] int64_t getXp() const { return info.xp; }
  void addXp(int64_t amount);
  // The lowest level whose threshold is above xp; 100 at or beyond the last threshold.
  [[nodiscard]] int getLevel() const;
  [[nodiscard]] float getLevelProgress() const;
  // The experience at which level (1..100) ends; 0 below level 1, the last threshold above 100.
  [[nodiscard]] int64_t levelThreshold(int level) const;

  // Bets. An index outside 0..10 is a caller fault: it is logged and clamped.
  [[nodiscard]] int64_t getBet(int index) const;
  [[nodiscard]] int getMaxBetIndex() const;
  void setExpBonus(int64_t bet);
  [[nodiscard]] int64_t getExpBonus() const { return expBonus; }

  // Hourly bonus.
  [[nodiscard]] int64_t getDaliyBonusTime() const { return info.dailyBonusTime; }
  void setDaliyBonusTime(int64_t t);
  [[nodiscard]] int64_t getDailyBonus(Random& rng = Random::process()) const;

  // Jackpot pools.
  [[nodiscard]] int64_t getJackpotMega() const { return info.jackpotMega; }
  [[nodiscard]] int64_t getJackpotMidi() const { return info.jackpotMidi; }
  [[nodiscard]] int64_t getJackpotMini() const { return info.jackpotMini; }
  void addJackpotMega(int64_t a);
  void addJackpotMidi(int64_t a);
  void addJackpotMini(int64_t a);
  void resetJackpotMega();
  void resetJackpotMidi();
  void resetJackpotMini();

  // True with probability 1/10: one draw modulo 10 equals 1.
  [[nodiscard]] bool canPlaceScatterIcon(Random& rng = Random::process()) const;

  // Credits a completed purchase by product id and tells purchaseListener.
  void purchaseSuccess(const std::string& productId);

  // Credits restored amounts: boosters, chips and experience, in this order, saved together (with
  // whatever else the store holds unsaved, such as the configuration version that brought them).
  void creditRestore(const UserInfo& amounts);

  // What the player was told at creation because the saved game was damaged (empty: nothing).
  [[nodiscard]] const std::string& damageNotice() const { return damageNotice_; }

  // Fixed progression tables.
  [[nodiscard]] const std::map<std::string, int64_t>& skuAmounts() const { return skuAmounts_; }
  [[nodiscard]] const std::map<int, int64_t>& levelTable() const { return levelTable_; }
  [[nodiscard]] const std::array<int64_t, kBets>& betLadder() const { return betLadder_; }
  [[nodiscard]] const std::map<int64_t, int64_t>& expBonusTable() const { return expBonusTable_; }

  // The saved record.
  UserInfo info;

  // Plain members read and written directly by the machines, scenes and dialogs.
  int boosterMultiple = 1;
  int64_t expBonus = 0;
  std::vector<std::string> newInstallerSymbols;
  std::vector<int> newInstallerBonusTypes;
  purchaseObserver* purchaseListener = nullptr;

  // The record text as saved under "USER_INFO" (compact JSON, sorted members, decimal strings, "\n").
  [[nodiscard]] std::string recordText() const;
  [[nodiscard]] static std::string recordText(const UserInfo& record);

 private:
  void _read();
  void _save();
  void _fillTables();
  // Keeps a stored record that could not be read in full under a backup key; returns the key.
  std::string _keepDamagedRecord(const std::string& stored);
  // Reads a record text into info; false when it is not a record at all. problems lists what could
  // not be read (those members take their fresh-install values).
  bool _parseRecord(const std::string& text, std::vector<std::string>& problems);
  // a + b, saturated at the 64-bit limits (logged, naming the value).
  static int64_t _add(int64_t a, int64_t b, const char* what);
  // The upper limit for a - b that overflowed upwards (logged, naming the value).
  static int64_t _saturatedAbove(int64_t a, int64_t b, const char* what);

  stage::KeyValueStore& store_;
  Crypter crypter_;
  std::map<std::string, int64_t> skuAmounts_;
  std::map<int, int64_t> levelTable_;
  std::array<int64_t, kBets> betLadder_{};
  std::map<int64_t, int64_t> expBonusTable_;
  std::string damageNotice_;
};

}  // namespace velmora
