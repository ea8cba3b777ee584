/*
 * Tests the player's account as a set of values kept in memory and mirrored in one JSON record in
 * a store. Building a DataCenter reads that record, or writes the defaults when there is none, and
 * a change to a saved value writes the whole record again and flushes it. Tests of persistence
 * therefore build a second account over the same store and look at what comes back. Others put
 * damaged records in the store first and check which values survive, what is logged and where the
 * old text is kept. The rest pin the tables and formulas for levels, bets, purchases, bonuses and
 * jackpots.
 */
#include "game/account/DataCenter.hpp"

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <memory>
#include <string>

#include "engine/store/KeyValueStore.hpp"
#include "tests/game/account/AccountTestSupport.hpp"

namespace velmora {
namespace {

using velmora::testing::LogCapture;
using velmora::testing::RecordingStore;

constexpr int64_t kMax = std::numeric_limits<int64_t>::max();
constexpr int64_t kMin = std::numeric_limits<int64_t>::min();

// Compared byte for byte with the stored text, so the order of the members, the quotes around the
// numbers and the closing newline all count.
const char* const kFreshRecord =
    "{\"BOOSTERS\":\"5\",\"CHIPS\":\"3000\",\"DBTIME\":\"0\",\"MEGA_JACKPOT\":\"5000000\","
    "\"MIDI_JACKPOT\":\"500000\",\"MINI_JACKPOT\":\"50000\",\"XP\":\"0\"}\n";

// An account over its own in-memory store.
struct Account {
  // The account works on a reference to the store, so the store is declared first: it is built
  // before the account and destroyed after it.
  std::unique_ptr<stage::KeyValueStore> store = stage::KeyValueStore::inMemory();
  std::unique_ptr<DataCenter> center = std::make_unique<DataCenter>(*store);
  DataCenter& dc() { return *center; }
  // Starts the account again over the same store, as the next run of the game does.
  DataCenter& restart() {
    // The old account is destroyed before the new one is built, so whatever the new one knows must
    // have come from the store. References taken from dc() earlier are invalid from here on.
    center.reset();
    center = std::make_unique<DataCenter>(*store);
    return *center;
  }
};

class CountingObserver : public purchaseObserver {
 public:
  void purchaseSucc() override { ++calls; }
  int calls = 0;
};

TEST(DataCenter, FreshInstallWritesTheDefaultRecordAndTheScriptedLists) {
  Account a;
  DataCenter& dc = a.dc();
  EXPECT_EQ(dc.getChips(), 3000);
  EXPECT_EQ(dc.getBoosters(), 5);
  EXPECT_EQ(dc.getXp(), 0);
  EXPECT_EQ(dc.getLevel(), 1);
  EXPECT_EQ(dc.getDaliyBonusTime(), 0);
  EXPECT_EQ(dc.getJackpotMega(), 5000000);
  EXPECT_EQ(dc.getJackpotMidi(), 500000);
  EXPECT_EQ(dc.getJackpotMini(), 50000);
  EXPECT_EQ(dc.boosterMultiple, 1);
  EXPECT_EQ(dc.getExpBonus(), 0);
  EXPECT_EQ(dc.purchaseListener, nullptr);
  EXPECT_EQ(a.store->getString("USER_INFO"), kFreshRecord);
  // Writing the first record also sets the flag for plain values, so a fresh install never looks
  // for an enciphered record later.
  EXPECT_TRUE(a.store->getBool("yyiidd", false));
  const std::vector<std::string> symbols = {
      "1,1,1,3,4,2,2,2,5,6,3,3,3,7,8,4,4,4,4,4",
      "15,1,7,6,5,6,2,8,13,4,6,3,9,13,3,6,4,10,13,2",
      "10,10,10,10,1,10,10,10,10,2,10,10,10,10,3,10,10,10,10,4",
      "15,1,7,8,5,8,2,8,13,4,8,3,9,13,3,7,4,10,13,2",
  };
  EXPECT_EQ(dc.newInstallerSymbols, symbols);
  EXPECT_EQ(dc.newInstallerBonusTypes, (std::vector<int>{-1, 1, -1, 2}));
}

TEST(DataCenter, NextStartReadsTheSavedValuesAndLeavesTheScriptedListsEmpty) {
  Account a;
  a.dc().addChips(1234);
  a.dc().addXp(600);
  a.dc().setDaliyBonusTime(1700000000);
  a.dc().addJackpotMini(7);
  // This value and the experience bonus set next are not part of the record. Both are changed here
  // to show that a restart puts them back to 1 and 0.
  a.dc().boosterMultiple = 5;
  a.dc().setExpBonus(50);
  DataCenter& dc = a.restart();
  // 3000 chips from the fresh install plus the 1234 added before the restart.
  EXPECT_EQ(dc.getChips(), 4234);
  EXPECT_EQ(dc.getXp(), 600);
  EXPECT_EQ(dc.getDaliyBonusTime(), 1700000000);
  EXPECT_EQ(dc.getJackpotMini(), 50007);
  EXPECT_EQ(dc.boosterMultiple, 1);
  EXPECT_EQ(dc.getExpBonus(), 0);
  EXPECT_TRUE(dc.newInstallerSymbols.empty());
  EXPECT_TRUE(dc.newInstallerBonusTypes.empty());
}

TEST(DataCenter, EveryChangeOfASavedValueWritesAndFlushesTheWholeRecord) {
  RecordingStore store;
  DataCenter dc(store);
  // The constructor has already saved the defaults, so the loop below counts flushes from that
  // point and not from zero.
  ASSERT_FALSE(store.flushedRecords.empty());
  EXPECT_EQ(store.flushedRecords.back(), kFreshRecord);

  struct Change {
    const char* name;
    // A plain function pointer is enough because the lambdas in the table capture nothing.
    void (*apply)(DataCenter&);
  };
  const Change changes[] = {
      {"addChips", [](DataCenter& d) { d.addChips(10); }},
      {"subChips", [](DataCenter& d) { EXPECT_TRUE(d.subChips(3)); }},
      {"addBoosters", [](DataCenter& d) { d.addBoosters(2); }},
      {"subBoosters", [](DataCenter& d) { EXPECT_TRUE(d.subBoosters(1)); }},
      {"addXp", [](DataCenter& d) { d.addXp(90); }},
      {"setDaliyBonusTime", [](DataCenter& d) { d.setDaliyBonusTime(99); }},
      {"addJackpotMega", [](DataCenter& d) { d.addJackpotMega(1); }},
      {"addJackpotMidi", [](DataCenter& d) { d.addJackpotMidi(2); }},
      {"addJackpotMini", [](DataCenter& d) { d.addJackpotMini(3); }},
      {"resetJackpotMega", [](DataCenter& d) { d.resetJackpotMega(); }},
      {"resetJackpotMidi", [](DataCenter& d) { d.resetJackpotMidi(); }},
      {"resetJackpotMini", [](DataCenter& d) { d.resetJackpotMini(); }},
      {"purchaseSuccess", [](DataCenter& d) { d.purchaseSuccess("com.velmora.tovalo.cp001"); }},
  };
  for (const Change& c : changes) {
    const size_t before = store.flushedRecords.size();
    c.apply(dc);
    // Asks for at least one new flush and not for exactly one. What matters is that the last
    // flushed text equals the account's present state.
    ASSERT_GT(store.flushedRecords.size(), before) << c.name;
    EXPECT_EQ(store.flushedRecords.back(), dc.recordText()) << c.name;
  }
  // The changes add up over one account: chips 3000 + 10 - 3 + 3300 = 6307, boosters 5 + 2 - 1 = 6
  // and experience 90. The resets at the end undo the jackpot additions.
  EXPECT_EQ(store.getString("USER_INFO"),
            "{\"BOOSTERS\":\"6\",\"CHIPS\":\"6307\",\"DBTIME\":\"99\",\"MEGA_JACKPOT\":\"5000000\","
            "\"MIDI_JACKPOT\":\"500000\",\"MINI_JACKPOT\":\"50000\",\"XP\":\"90\"}\n");
}

TEST(DataCenter, RefusesToSubtractBelowZeroAndWritesNothing) {
  RecordingStore store;
  DataCenter dc(store);
  // Paying the exact balance is allowed and leaves 0. Only the next chip is refused.
  EXPECT_TRUE(dc.subChips(3000));
  EXPECT_EQ(dc.getChips(), 0);
  const size_t flushes = store.flushedRecords.size();
  EXPECT_FALSE(dc.subChips(1));
  EXPECT_EQ(dc.getChips(), 0);
  EXPECT_TRUE(dc.subBoosters(5));
  EXPECT_EQ(dc.getBoosters(), 0);
  const size_t flushesAfterBoosters = store.flushedRecords.size();
  EXPECT_GT(flushesAfterBoosters, flushes);
  EXPECT_FALSE(dc.subBoosters(1));
  EXPECT_EQ(dc.getBoosters(), 0);
  // The refused subtraction returned before any save, so the count is the same as after the last
  // successful one.
  EXPECT_EQ(store.flushedRecords.size(), flushesAfterBoosters);
}

TEST(DataCenter, SaturatesAndLogsInsteadOfOverflowing) {
  Account a;
  DataCenter& dc = a.dc();
  LogCapture log;
  // 3000 + kMax does not fit in 64 bits, so the balance stops at kMax and the overflow is logged.
  dc.addChips(kMax);
  EXPECT_EQ(dc.getChips(), kMax);
  EXPECT_TRUE(log.contains(">> chips overflow"));
  EXPECT_TRUE(dc.subChips(-5));  // subtracting a negative amount adds it
  EXPECT_EQ(dc.getChips(), kMax);
  // The first call still fits, as 5 + kMin is kMin + 5. The second would go below the range and
  // stops at kMin, so both are needed to reach the lower limit.
  dc.addBoosters(kMin);
  dc.addBoosters(kMin);
  EXPECT_EQ(dc.getBoosters(), kMin);
  EXPECT_TRUE(log.contains(">> boosters overflow"));
  EXPECT_FALSE(dc.subBoosters(1));  // a negative balance can never pay
  EXPECT_EQ(dc.getBoosters(), kMin);
  dc.addXp(kMax);
  // Experience starts at 0, so kMax alone fits exactly and this one more point is what has to
  // saturate.
  dc.addXp(1);
  EXPECT_EQ(dc.getXp(), kMax);
  EXPECT_EQ(dc.getLevel(), 100);
  EXPECT_FLOAT_EQ(dc.getLevelProgress(), 1.0f);
  dc.addJackpotMega(kMax);
  EXPECT_EQ(dc.getJackpotMega(), kMax);
  // The largest value must come back unchanged from its decimal text in the record. The restart
  // destroys the account behind dc, so dc can't be used after this line.
  EXPECT_EQ(a.restart().getChips(), kMax);
}

TEST(DataCenter, LevelTableHasOneHundredAscendingThresholds) {
  Account a;
  const auto& table = a.dc().levelTable();
  ASSERT_EQ(table.size(), 100u);
  EXPECT_EQ(table.begin()->first, 1);
  EXPECT_EQ(table.rbegin()->first, 100);
  // Starting at 0 makes the first step of the loop also require a threshold above zero for level
  // 1.
  int64_t previous = 0;
  for (const auto& [level, threshold] : table) {
    EXPECT_GT(threshold, previous) << "level " << level;
    previous = threshold;
  }
  // The threshold of a level is the experience at which that level ends. The rows are picked
  // samples, with neighbours such as 16 and 17 or 70 and 71 where the step between levels changes.
  const std::pair<int, int64_t> rows[] = {
      {1, 80},        {10, 100000},   {11, 120000},   {16, 220000},   {17, 250000},  {21, 400000},
      {22, 450000},   {33, 1000000},  {34, 1100000},  {43, 2000000},  {44, 2200000}, {45, 2400000},
      {53, 4000000},  {56, 4900000},  {57, 5100000},  {58, 5400000},  {65, 7500000}, {66, 8000000},
      {70, 10000000}, {71, 11000000}, {99, 39000000}, {100, 9999999999LL},
  };
  for (const auto& [level, threshold] : rows) EXPECT_EQ(a.dc().levelThreshold(level), threshold) << level;
}

TEST(DataCenter, LevelAndProgressFollowExperience) {
  struct Row {
    int64_t xp;
    int level;
    float progress;
  };
  // Progress is the part of the present level already covered. Level 2 runs from 80 to 500, so 290
  // gives (290 - 80) / (500 - 80) = 0.5. Rows just below and exactly on a threshold show that
  // reaching it already counts as the next level with progress 0. Past the end of level 100 both
  // values stay where they are.
  const Row rows[] = {
      {0, 1, 0.0f},
      {79, 1, 79.0f / 80.0f},
      {80, 2, 0.0f},
      {290, 2, 0.5f},
      {499, 2, 419.0f / 420.0f},
      {500, 3, 0.0f},
      {38999999, 99, 999999.0f / 1000000.0f},
      {39000000, 100, 0.0f},
      {9999999998LL, 100, 1.0f},  // one below the end; float rounding gives 1
      {9999999999LL, 100, 1.0f},
      {20000000000LL, 100, 1.0f},
  };
  for (const Row& r : rows) {
    // addXp adds to what is there, so a new account for each row makes the row's number the total.
    Account a;
    a.dc().addXp(r.xp);
    EXPECT_EQ(a.dc().getLevel(), r.level) << r.xp;
    EXPECT_FLOAT_EQ(a.dc().getLevelProgress(), r.progress) << r.xp;
  }
}

TEST(DataCenter, MaxBetIndexFollowsTheLevel) {
  // The entry at index 0 belongs to no level and only lets the array be indexed by the level
  // itself.
  const int expected[] = {0, 1, 2, 4, 4, 5, 5, 5, 6, 6, 7, 7, 8, 8, 10, 10};  // by level 1..15
  Account a;
  for (int level = 1; level <= 15; ++level) {
    // A level begins at the threshold of the level before it: level 2 at 80 and level 3 at 500.
    // Level 1 has no level before it and begins at 0.
    const int64_t xp = level == 1 ? 0 : a.dc().levelThreshold(level - 1);
    // addXp takes an amount and not a total, so the difference is passed: 80 to reach level 2,
    // then 420 more to reach level 3.
    a.dc().addXp(xp - a.dc().getXp());
    ASSERT_EQ(a.dc().getLevel(), level);
    EXPECT_EQ(a.dc().getMaxBetIndex(), expected[level]) << "level " << level;
  }
  EXPECT_EQ(a.dc().getBet(a.dc().getMaxBetIndex()), 10000);
  // The sum saturates at the highest experience, and the index stays on the last rung of the bet
  // ladder instead of growing with the level.
  a.dc().addXp(kMax);
  EXPECT_EQ(a.dc().getMaxBetIndex(), 10);
}

TEST(DataCenter, BetLadderAndExperiencePerBet) {
  Account a;
  DataCenter& dc = a.dc();
  const int64_t bets[] = {1, 5, 10, 20, 50, 100, 500, 1000, 2000, 5000, 10000};
  const int64_t exp[] = {2, 15, 35, 80, 250, 600, 3500, 8000, 18000, 50000, 100000};
  for (int i = 0; i < 11; ++i) {
    EXPECT_EQ(dc.getBet(i), bets[i]);
    // Takes the bet and stores the experience it earns, so a bet of 50 makes getExpBonus return
    // 250.
    dc.setExpBonus(bets[i]);
    EXPECT_EQ(dc.getExpBonus(), exp[i]) << bets[i];
  }
  // 3 is no rung of the ladder. The bonus of 100000 left by the last turn of the loop must drop to
  // 0 and not stay.
  dc.setExpBonus(3);
  EXPECT_EQ(dc.getExpBonus(), 0);
  LogCapture log;
  // The valid indexes are 0 to 10. An index outside them gives the nearest end, so 11 gives the
  // highest bet and -1 the lowest.
  EXPECT_EQ(dc.getBet(11), 10000);
  EXPECT_EQ(dc.getBet(-1), 1);
  EXPECT_TRUE(log.contains("getBet: index 11"));
}

TEST(DataCenter, PurchaseSuccessCreditsEveryProductAndTellsTheListener) {
  struct Purchase {
    const char* id;
    int64_t chips;
    int64_t boosters;
  };
  const Purchase purchases[] = {
      {"com.velmora.tovalo.cp001", 3300, 0},    {"com.velmora.tovalo.cp002", 6000, 0},
      {"com.velmora.tovalo.cp003", 14000, 0},   {"com.velmora.tovalo.cp004", 45000, 0},
      {"com.velmora.tovalo.cp005", 125000, 0},  {"com.velmora.tovalo.cp006", 400000, 0},
      {"com.velmora.tovalo.bt001", 0, 20},      {"com.velmora.tovalo.bt002", 0, 55},
      {"com.velmora.tovalo.bt003", 0, 110},     {"com.velmora.tovalo.bt004", 0, 325},
      {"com.velmora.tovalo.bt005", 0, 700},     {"com.velmora.tovalo.bt006", 0, 1500},
      {"com.velmora.tovalo.cb001", 1000000, 100},
      {"com.velmora.tovalo.cp999", 0, 0},       // "cp" but unknown: credits 0
      {"com.velmora.tovalo.bt999", 0, 0},
      {"com.velmora.tovalo.xx001", 0, 0},       // none of "cp", "bt", "cb001"
  };
  for (const Purchase& p : purchases) {
    // A new account for each product keeps the credits apart, so the expected balance is the
    // starting 3000 chips and 5 boosters plus one row.
    Account a;
    CountingObserver observer;
    // The account gets only the address of the observer, which the test owns. It must be set
    // before the purchase, as the call is made from within purchaseSuccess.
    a.dc().purchaseListener = &observer;
    LogCapture log;
    a.dc().purchaseSuccess(p.id);
    EXPECT_EQ(a.dc().getChips(), 3000 + p.chips) << p.id;
    EXPECT_EQ(a.dc().getBoosters(), 5 + p.boosters) << p.id;
    // The listener is told exactly once even when the product is unknown and nothing was credited.
    EXPECT_EQ(observer.calls, 1) << p.id;
    EXPECT_TRUE(log.contains(std::string("sku in dc:") + p.id));
    EXPECT_EQ(a.store->getString("USER_INFO"), a.dc().recordText());
  }
  Account a;
  // Twelve amounts stand against thirteen products that credit something, so the table is not the
  // source for all of them.
  EXPECT_EQ(a.dc().skuAmounts().size(), 12u);
  a.dc().purchaseSuccess("com.velmora.tovalo.bt001");  // no listener set: nothing to tell
  EXPECT_EQ(a.dc().getBoosters(), 25);
}

TEST(DataCenter, AddBoostersLogsTheAmount) {
  Account a;
  LogCapture log;
  a.dc().addBoosters(-3);
  // The text is matched letter by letter, so its spelling has to stay the same as in the log call.
  EXPECT_TRUE(log.contains("add booser:-3"));
  // A negative amount is applied as it stands, 5 - 3 = 2. addBoosters does not refuse it, unlike a
  // subtraction that the balance can't cover.
  EXPECT_EQ(a.dc().getBoosters(), 2);
}

TEST(DataCenter, JackpotResetsGiveTheStartingPools) {
  Account a;
  DataCenter& dc = a.dc();
  dc.addJackpotMega(123456);
  // Brings this pool down to 100000, so the resets are checked from above and from below the
  // starting value.
  dc.addJackpotMidi(-400000);
  dc.addJackpotMini(1);
  dc.resetJackpotMega();
  dc.resetJackpotMidi();
  dc.resetJackpotMini();
  EXPECT_EQ(dc.getJackpotMega(), 5000000);
  EXPECT_EQ(dc.getJackpotMidi(), 500000);
  EXPECT_EQ(dc.getJackpotMini(), 50000);
}

TEST(DataCenter, RandomDrawsFollowTheGeneratorInOrder) {
  Account a;
  DataCenter& dc = a.dc();
  // The same seeded sequence, drawn by hand.
  Random scatterRng(7);
  Lrand48 reference;
  // Both generators get the same seed and are then drawn in step. If the account drew twice for
  // one decision, or not at all for another, the two sequences would drift apart and the
  // comparison would fail.
  reference.seed(7);
  int placed = 0;
  for (int i = 0; i < 2000; ++i) {
    const bool expected = reference.next() % 10 == 1;
    EXPECT_EQ(dc.canPlaceScatterIcon(scatterRng), expected);
    placed += expected ? 1 : 0;
  }
  // 2000 draws give about 200 hits. The limits lie 80 to either side, and the sequence is the same
  // on each run because the seed is fixed.
  EXPECT_GT(placed, 120);  // about one in ten
  EXPECT_LT(placed, 280);

  struct Band {
    int64_t xp;
    int64_t low;
    int64_t high;
  };
  // 80 is the first experience of level 2 and 100000 that of level 11. The rows between them show
  // that neighbouring levels can share a band.
  const Band bands[] = {{0, 200, 300}, {80, 300, 800}, {5000, 300, 800}, {10000, 1000, 5000},
                        {70000, 1000, 5000}, {100000, 5000, 10000}, {kMax, 5000, 10000}};
  for (const Band& b : bands) {
    Account acc;
    acc.dc().addXp(b.xp);
    Random rng(99);
    // The reference must be seeded again for each band, because the account draws from a new
    // generator with the same seed.
    reference.seed(99);
    for (int i = 0; i < 50; ++i) {
      const int64_t bonus = acc.dc().getDailyBonus(rng);
      // The upper limit is excluded: the first band gives 200 plus a remainder of 0 to 99, so 299
      // is the largest bonus.
      EXPECT_EQ(bonus, b.low + reference.next() % (b.high - b.low)) << "xp " << b.xp;
      EXPECT_GE(bonus, b.low);
      EXPECT_LT(bonus, b.high);
    }
  }
}

TEST(DataCenter, MembersThatAreNotWholeNumbersTakeTheirDefaultsAndTheRecordIsKept) {
  auto store = stage::KeyValueStore::inMemory();
  // With the flag set the record is read as plain text. Without it the text would go through the
  // old deciphering first.
  store->setBool("yyiidd", true);
  // CHIPS and MINI_JACKPOT can be read, DBTIME is missing, and the other saved members hold
  // something that is no whole number. EXTRA is a name the account does not know.
  const std::string damaged =
      "{\"BOOSTERS\":\"abc\",\"CHIPS\":\"777\",\"MEGA_JACKPOT\":true,\"MIDI_JACKPOT\":[1],"
      "\"MINI_JACKPOT\":42,\"XP\":\" 12xyz\",\"EXTRA\":\"1\"}\n";
  store->setString("USER_INFO", damaged);
  LogCapture log;
  DataCenter dc(*store);
  EXPECT_EQ(dc.getChips(), 777);
  EXPECT_EQ(dc.getBoosters(), 5);
  EXPECT_EQ(dc.getDaliyBonusTime(), 0);
  EXPECT_EQ(dc.getJackpotMega(), 5000000);
  EXPECT_EQ(dc.getJackpotMidi(), 500000);
  EXPECT_EQ(dc.getJackpotMini(), 42);  // a JSON integer within range is a whole number too
  EXPECT_EQ(dc.getXp(), 0);            // text after the digits: not read as 12
  EXPECT_TRUE(log.contains("member BOOSTERS holds \"abc\""));
  EXPECT_TRUE(log.contains("member DBTIME is missing"));
  EXPECT_TRUE(log.contains("member MEGA_JACKPOT holds true"));
  EXPECT_TRUE(log.contains("member MIDI_JACKPOT holds [1]"));
  EXPECT_TRUE(log.contains("member XP holds \" 12xyz\""));
  // A member that was read well is not reported, so the log names only what was replaced.
  EXPECT_FALSE(log.contains("CHIPS holds"));
  // A damaged record still means an existing player, so the lists for a new install stay empty.
  EXPECT_TRUE(dc.newInstallerSymbols.empty());
  // The record is written again in full: the readable values are kept, the others are defaults,
  // numbers become quoted text, and EXTRA is gone. That loss is why the old text is kept under its
  // own key.
  EXPECT_EQ(store->getString("USER_INFO"),
            "{\"BOOSTERS\":\"5\",\"CHIPS\":\"777\",\"DBTIME\":\"0\",\"MEGA_JACKPOT\":\"5000000\","
            "\"MIDI_JACKPOT\":\"500000\",\"MINI_JACKPOT\":\"42\",\"XP\":\"0\"}\n");
  EXPECT_EQ(store->getString("USER_INFO_DAMAGED"), damaged);
  EXPECT_TRUE(log.contains("messagebox> Saved game damaged: Part of the saved game could not be read"));
  EXPECT_FALSE(dc.damageNotice().empty());
}

TEST(DataCenter, ReadsOnlyWholeNumbersWithinRangeFromRecordMembers) {
  struct Case {
    const char* chips;  // the member as it stands in the JSON text
    bool readable;
    int64_t expected;
  };
  // Accepted are an optional minus sign and digits within the signed 64-bit range, quoted or bare,
  // with leading zeros allowed. The largest value passes and the same number plus one fails, so
  // there is no clamping. Fractions, exponents, a plus sign, an empty text and null count as
  // unreadable and give the default of 3000.
  const Case cases[] = {
      {"\"123\"", true, 123},
      {"\"-5\"", true, -5},
      {"\"0007\"", true, 7},
      {"\"9223372036854775807\"", true, INT64_MAX},
      {"\"-9223372036854775808\"", true, INT64_MIN},
      {"9223372036854775807", true, INT64_MAX},
      {"1e30", false, 3000},
      {"1.5", false, 3000},
      {"\"1.5e9\"", false, 3000},
      {"\"12abc\"", false, 3000},
      {"\"+5\"", false, 3000},
      {"\"\"", false, 3000},
      {"\"9223372036854775808\"", false, 3000},
      {"\"12345678901234567890123\"", false, 3000},
      {"18446744073709551615", false, 3000},
      {"null", false, 3000},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.chips);
    auto store = stage::KeyValueStore::inMemory();
    store->setBool("yyiidd", true);
    // The case is pasted in without added quotes, so a row decides itself whether CHIPS is a text,
    // a number or null. The other members are all good, so any damage comes from CHIPS.
    const std::string record = std::string("{\"BOOSTERS\":\"5\",\"CHIPS\":") + c.chips +
                               ",\"DBTIME\":\"0\",\"MEGA_JACKPOT\":\"5000000\",\"MIDI_JACKPOT\":\"500000\","
                               "\"MINI_JACKPOT\":\"50000\",\"XP\":\"0\"}\n";
    store->setString("USER_INFO", record);
    LogCapture log;
    DataCenter dc(*store);
    EXPECT_EQ(dc.getChips(), c.expected);
    // A copy is made only when something could not be read. A good record must not leave one
    // behind.
    EXPECT_EQ(store->contains("USER_INFO_DAMAGED"), !c.readable);
    if (!c.readable) {
      EXPECT_EQ(store->getString("USER_INFO_DAMAGED"), record);
      EXPECT_TRUE(log.contains("member CHIPS holds"));
    }
  }
}

TEST(DataCenter, DeeplyNestedOrOversizedRecordIsKeptAndTheAccountStarts) {
  const std::string nested = std::string(1001, '[') + std::string(1001, ']');
  const std::string nestedInMember = "{\"CHIPS\":" + std::string(1001, '[') + std::string(1001, ']') + "}";
  // This text is well-formed JSON, but its only member is far outside the 64-bit range and the
  // others are missing. Nothing is left to take over, so it is treated like a record that can't be
  // read at all.
  const std::string huge = "{\"CHIPS\":\"" + std::string(10000, '7') + "\"}";
  for (const std::string& damaged : {nested, nestedInMember, huge}) {
    auto store = stage::KeyValueStore::inMemory();
    store->setBool("yyiidd", true);
    store->setString("USER_INFO", damaged);
    LogCapture log;
    DataCenter dc(*store);
    EXPECT_EQ(dc.getChips(), 3000);
    EXPECT_EQ(store->getString("USER_INFO"), kFreshRecord);
    EXPECT_EQ(store->getString("USER_INFO_DAMAGED"), damaged);
    // The wording differs from that for partial damage: here no value came from the old record.
    EXPECT_TRUE(log.contains("messagebox> Saved game damaged: The saved game could not be read"));
    // The records are 2002 bytes and longer, so a log line that quoted one in full would go over
    // this limit.
    for (const std::string& line : log.lines) EXPECT_LT(line.size(), 600u) << "a log line quotes at most 200 bytes";
  }
}

TEST(DataCenter, RecordThatIsNotJsonIsKeptUnderABackupKeyBeforeTheDefaults) {
  auto store = stage::KeyValueStore::inMemory();
  store->setBool("yyiidd", true);
  // The first text breaks off in the middle and the second is valid JSON but an array, not an
  // object. Both run over the same store, so the second meets the copy left by the first.
  for (const char* damaged : {"{\"CHIPS\":\"12", "[\"CHIPS\",\"12\"]"}) {
    store->setString("USER_INFO", damaged);
    LogCapture log;
    DataCenter dc(*store);
    EXPECT_EQ(dc.getChips(), 3000) << damaged;
    EXPECT_EQ(store->getString("USER_INFO"), kFreshRecord);
    EXPECT_TRUE(log.contains("kept under USER_INFO_DAMAGED"));
  }
  // A second damaged record does not overwrite the first one kept.
  EXPECT_EQ(store->getString("USER_INFO_DAMAGED"), "{\"CHIPS\":\"12");
  // The name with a number is used when the plain backup key is already taken, so the oldest copy
  // stays as it was.
  EXPECT_EQ(store->getString("USER_INFO_DAMAGED_2"), "[\"CHIPS\",\"12\"]");
}

TEST(DataCenter, SharedCenterLivesOverTheSharedStore) {
  stage::KeyValueStore::setShared(stage::KeyValueStore::inMemory());
  // Drops any shared account left from earlier, so that the next call builds one over the store
  // just set.
  DataCenter::replaceShared(nullptr);
  DataCenter* dc = DataCenter::sharedCenter();
  EXPECT_EQ(dc, DataCenter::sharedCenter());
  dc->addChips(1);
  EXPECT_EQ(stage::KeyValueStore::shared().getString("USER_INFO"), dc->recordText());
  EXPECT_TRUE(stage::KeyValueStore::shared().getBool("yyiidd"));
  // Destroys the shared account, so dc is invalid from here and the test asks sharedCenter again.
  DataCenter::replaceShared(nullptr);
  EXPECT_EQ(DataCenter::sharedCenter()->getChips(), 3001);  // a new instance reads the saved record
  // Leaves no shared account with this test's chips behind for tests that run later in the same
  // process.
  DataCenter::replaceShared(nullptr);
}

}  // namespace
}  // namespace velmora
