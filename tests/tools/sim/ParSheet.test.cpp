/*
 * Feeds hand-made spins into accumulators and checks the sums, the figures derived from them and
 * the sheets written as Markdown and JSON. Wins enter in units and come out as multiples of the
 * total bet, 50 units in most tests. Work split over several accumulators must merge to what one
 * accumulator would have gathered. Chunks carry a number, and that number, not the order of
 * merging, decides where their sums and reel stops belong.
 */
#include "tools/sim/ParSheet.hpp"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <sstream>
#include <vector>

namespace velmora::sim {
namespace {

// A model small enough to work out by hand: each strip is one cell of number 1. Line combination 0
// is three of it for 5 and combination 1 is five of it for 100; addComboHits refers to them by
// this index.
MachineModel tinyMachine() {
  MachineModel m;
  m.name = "tiny";
  m.lines = standardLines();
  for (auto& strip : m.strips) strip = {Cell{1, 1}};
  m.lineCombos = {{1, 1, 3, 5}, {1, 1, 5, 100}};
  m.windowCombos = {{12, 1, 3, 3}, {12, 1, 5, 5}};
  m.counterOf[12] = Counter::Scatter;
  return m;
}

// The cases stand on both sides of each border. With a total bet of 50 the borders are at 1, 2, 5,
// 10, 50 and 100 bets: 249 units are still below 5 bets and fall in bucket 3, 250 are exactly 5
// and open bucket 4. Bucket 0 is for no win, and the last one has no upper end.
TEST(ParAccumulator, SortsWinsIntoMultiplesOfTheTotalBet) {
  ParAccumulator acc(2, 50);
  struct Case {
    uint64_t units;
    int bucket;
  };
  const Case cases[] = {{0, 0}, {1, 1}, {49, 1}, {50, 2}, {99, 2}, {100, 3}, {249, 3}, {250, 4},
                        {499, 4}, {500, 5}, {2499, 5}, {2500, 6}, {4999, 6}, {5000, 7}, {40000, 7}};
  for (const Case& c : cases) EXPECT_EQ(acc.bucketOf(c.units), c.bucket) << c.units;
}

TEST(ParAccumulator, MergesToTheSameCountsAsOneStream) {
  ParAccumulator whole(2, 50);
  ParAccumulator a(2, 50);
  ParAccumulator b(2, 50);
  for (int i = 0; i < 100; ++i) {
    std::array<int32_t, kCounterCount> counters{};
    counters[1] = i % 7 == 0 ? 3 : 0;
    // Each eleventh spin wins nothing and the rest spread over many sizes: spin 53 wins 689 units,
    // spin 60 wins 780 less 700, which is 80. The zero spins matter because they count as spins
    // but not as hits.
    const int64_t win = (i * 37) % 11 == 0 ? 0 : (i * 13) % 700;
    whole.addSpin(win, counters);
    whole.addComboHits(i % 2, 1);
    ParAccumulator& part = i < 40 ? a : b;
    part.addSpin(win, counters);
    part.addComboHits(i % 2, 1);
  }
  // Part a holds the first 40 spins and b the other 60. Equality covers the accumulator as a
  // whole, so anything it compares must also be joined by merge and reset by clear.
  a.merge(b);
  EXPECT_EQ(a, whole);
  whole.clear();
  EXPECT_EQ(whole, ParAccumulator(2, 50));
}

TEST(ParAccumulator, GivesRtpSigmaAndHitFrequencyInTotalBets) {
  ParAccumulator acc(2, 50);
  std::array<int32_t, kCounterCount> none{};
  acc.addSpin(0, none);
  acc.addSpin(50, none);   // 1 total bet
  acc.addSpin(100, none);  // 2 total bets
  acc.addSpin(50, none);
  // The four spins return 200 units for 200 staked, so the RTP is 1. Three of the four win
  // something, which makes the hit frequency 0.75. The mean of the squares is 6 / 4 = 1.5, less
  // the squared mean of 1 leaves a variance of 0.5, divided by the number of spins and not by one
  // less.
  const ParFigures f = figuresOf(acc);
  EXPECT_DOUBLE_EQ(f.rtp, 1.0);
  EXPECT_DOUBLE_EQ(f.hitFrequency, 0.75);
  EXPECT_NEAR(f.sigma, std::sqrt(0.5), 1e-12);  // values 0,1,2,1 around mean 1
  EXPECT_NEAR(f.volatility, 1.645 * std::sqrt(0.5), 1e-12);
  // The interval narrows with the root of the number of spins, here the root of 4.
  EXPECT_NEAR(f.ci95, 1.96 * std::sqrt(0.5) / 2.0, 1e-12);
  EXPECT_EQ(acc.winMax, 100u);
}

TEST(ParSheet, ReportsCombinationsCountersAndFreeSpinsInBothFormats) {
  const MachineModel model = tinyMachine();
  ParAccumulator acc(2, 50);
  std::array<int32_t, kCounterCount> counters{};
  counters[static_cast<int>(Counter::Scatter)] = 5;
  // One spin wins 5000 units, which is the 50 hits of the 100-unit combination added next. Spins
  // and combination hits are recorded by separate calls, so the test has to keep them in agreement
  // itself.
  acc.addSpin(5000, counters);
  acc.addComboHits(1, 50);
  RunInfo run;
  run.seed = 9;
  std::ostringstream md;
  writeMarkdown(md, model, run, acc);
  EXPECT_NE(md.str().find("## tiny"), std::string::npos);
  EXPECT_NE(md.str().find("| RTP (line wins) | 10000.0000 % |"), std::string::npos) << md.str();
  EXPECT_NE(md.str().find("| 1 | ordinary | 5 | 100 | 50 | 1.00000000 |"), std::string::npos) << md.str();
  EXPECT_NE(md.str().find("| scatter | 5 | 1 | 1.00000000 | 1 in 1.00 | 15 |"), std::string::npos) << md.str();

  std::ostringstream json;
  writeJson(json, model, run, acc);
  // JSON gives the RTP as a plain ratio, 5000 / 50 = 100, where the Markdown table gives the same
  // figure as 10000 percent.
  EXPECT_NE(json.str().find("\"rtp\":100,"), std::string::npos) << json.str();
  EXPECT_NE(json.str().find("{\"symbol\":1,\"name\":\"\",\"kind\":1,\"count\":5,\"pay\":100,\"hits\":50,"), std::string::npos);
  EXPECT_NE(json.str().find("{\"value\":5,\"spins\":1,\"probability\":1,\"freeSpins\":15}"), std::string::npos) << json.str();

  // With names, the machine and its symbols are named as the lobby and the pay tables show them.
  MachineModel named = model;
  named.title = "TINY";
  named.symbolNames[1] = "OWL";
  std::ostringstream namedMd;
  writeMarkdown(namedMd, named, run, acc);
  EXPECT_NE(namedMd.str().find("## tiny (TINY)"), std::string::npos) << namedMd.str();
  EXPECT_NE(namedMd.str().find("| 1 OWL | ordinary | 5 | 100 | 50 |"), std::string::npos) << namedMd.str();
  std::ostringstream namedJson;
  writeJson(namedJson, named, run, acc);
  EXPECT_NE(namedJson.str().find("\"title\":\"TINY\""), std::string::npos);
  EXPECT_NE(namedJson.str().find("{\"symbol\":1,\"name\":\"OWL\",\"kind\":1"), std::string::npos) << namedJson.str();
}

TEST(ParSheet, AwardsFreeSpinsByGeneration) {
  MachineModel model = tinyMachine();
  EXPECT_EQ(freeSpinsFor(model, 0), 0);
  EXPECT_EQ(freeSpinsFor(model, 3), 7);
  // A count of 4 gets the award of 3, while 5 has an award of its own. The extended flag changes
  // the award for 3 from 7 to 10.
  EXPECT_EQ(freeSpinsFor(model, 4), 7);
  EXPECT_EQ(freeSpinsFor(model, 5), 15);
  model.extended = true;
  EXPECT_EQ(freeSpinsFor(model, 3), 10);
}

TEST(ParSheet, GivesTheSpreadAndTheBatchMeansIntervalOverArrangements) {
  ParAccumulator acc(2, 50);
  std::array<int32_t, kCounterCount> none{};
  // Three arrangements of 4 spins each, returning 0.5, 1 and 1.5 total bets a spin.
  const int64_t wins[3][4] = {{0, 50, 0, 50}, {50, 50, 50, 50}, {100, 50, 100, 50}};
  // The accumulator keeps running totals, so a chunk's own sums are the totals after its spins
  // less those before. For the second arrangement the win total goes from 100 to 300, so its chunk
  // gets 200 units, or 1 total bet over 4 spins. Both totals must be read before the first addSpin
  // of the chunk.
  for (uint64_t a = 0; a < 3; ++a) {
    const uint64_t before = acc.winSum;
    const Uint128 squares = acc.winSquares;
    for (int64_t w : wins[a]) acc.addSpin(w, none);
    acc.addChunk(a, 4, acc.winSum - before, acc.winSquares - squares);
  }
  const ArrangementFigures f = arrangementFiguresOf(acc, ArrangementPlan{});
  EXPECT_EQ(f.count, 3u);
  EXPECT_DOUBLE_EQ(f.min, 0.5);
  EXPECT_DOUBLE_EQ(f.max, 1.5);
  EXPECT_NEAR(f.sigma, 0.5, 1e-12);                       // the sample deviation of 0.5, 1, 1.5
  EXPECT_NEAR(f.ci95, 1.96 * 0.5 / std::sqrt(3.0), 1e-12);
  // Each arrangement's mean carries a sampling variance of 0.25 / 4 (0.0 for the second).
  EXPECT_NEAR(f.sigmaBetween, std::sqrt(0.25 - (0.0625 + 0 + 0.0625) / 3), 1e-12);
  // Merged in any split, the same sums.
  ParAccumulator left = acc;
  // Left keeps only the first chunk's entry. The entries are placed by chunk number, so right
  // needs an empty one in front to hold chunks 1 and 2 at their places.
  left.chunkSums.resize(1);
  ParAccumulator right(2, 50);
  right.chunkSums = {ChunkSums{}, acc.chunkSums[1], acc.chunkSums[2]};
  left.merge(right);
  EXPECT_EQ(left.chunkSums, acc.chunkSums);

  RunInfo run;
  // The sheet takes the spins per arrangement from the run information, so this must match the 4
  // spins given to addChunk.
  run.spinsPerArrangement = 4;
  std::ostringstream md;
  writeMarkdown(md, tinyMachine(), run, acc);
  EXPECT_NE(md.str().find("| strip arrangements R | 3, built again every 4 spins |"), std::string::npos) << md.str();
  EXPECT_NE(md.str().find("| RTP over arrangements: sigma / min / max | 50.0000 % / 50.0000 % / 150.0000 % |"), std::string::npos)
      << md.str();
  std::ostringstream json;
  writeJson(json, tinyMachine(), run, acc);
  EXPECT_NE(json.str().find("\"arrangements\":{\"many\":true,\"count\":3,\"spinsEach\":4,\"sigma\":0.5,\"min\":0.5,\"max\":1.5,"),
            std::string::npos) << json.str();
  EXPECT_NE(json.str().find("\"rtps\":[0.5,1,1.5]}"), std::string::npos) << json.str();
  // The accumulator still holds three chunks; the flag alone makes the sheet speak of one
  // arrangement.
  run.manyArrangements = false;
  std::ostringstream once;
  writeMarkdown(once, tinyMachine(), run, acc);
  EXPECT_NE(once.str().find("| strip arrangements | 1, built once from the seed |"), std::string::npos);
}

}  // namespace
TEST(ParAccumulator, JoinsTheStopsOfItsChunksInChunkOrderWhateverTheMergeOrder) {
  // Four chunks of stops on a reel of 8 and one of 5 (5 has a middle stop, left out of the runs);
  // merged in any order, the joined sequence is the one of all stops in chunk order.
  const std::array<int32_t, 5> lengths{8, 5, 8, 8, 8};
  ParAccumulator shape(1, 50);
  // This fixes the reel lengths, and each chunk and total below is copied from shape to get the
  // same ones.
  shape.checkStops(lengths);
  std::vector<ParAccumulator> chunks;
  std::vector<StopSequence> inOrder;
  for (int32_t l : lengths) inOrder.emplace_back(l);
  for (uint64_t c = 0; c < 4; ++c) {
    ParAccumulator chunk = shape;
    for (int i = 0; i < 9; ++i) {
      // Each reel has a pattern of its own, kept below its length. The third falls from 7 to 0 and
      // is back at 7 for the ninth stop, and the fourth swings between 7 and 0. Both end a chunk
      // on 7 and start the next on 7, and the fifth stands on 3 throughout, so runs cross the
      // chunk borders and would be counted wrongly if chunks were just added up.
      const std::array<int, 5> stops{static_cast<int>((c * 3 + static_cast<uint64_t>(i * i)) % 8), static_cast<int>((c + static_cast<uint64_t>(i)) % 5), 7 - i % 8, i % 2 == 0 ? 7 : 0, 3};
      chunk.addStops(stops);
      for (size_t r = 0; r < 5; ++r) inOrder[r].add(stops[r]);
    }
    // The chunk number lets the stops be put back in order later. The win sums play no part here
    // and stay 0.
    chunk.addChunk(c, 9, 0, 0);
    chunks.push_back(chunk);
  }
  for (const std::vector<size_t>& order : {std::vector<size_t>{0, 1, 2, 3}, {3, 1, 0, 2}, {2, 3, 0, 1}}) {
    ParAccumulator total = shape;
    for (size_t c : order) total.merge(chunks[c]);
    const std::vector<StopSequence> joined = total.joinedStops();
    ASSERT_EQ(joined.size(), 5u);
    for (size_t r = 0; r < 5; ++r) {
      EXPECT_EQ(joined[r].counts, inOrder[r].counts) << r;
      EXPECT_EQ(joined[r].n, inOrder[r].n) << r;
      EXPECT_EQ(joined[r].lagProducts, inOrder[r].lagProducts) << "reel " << r << ", order " << order[0] << order[1];
      EXPECT_EQ(joined[r].runs, inOrder[r].runs) << "reel " << r << ", order " << order[0] << order[1];
      EXPECT_EQ(joined[r].high, inOrder[r].high) << r;
    }
  }
}

}  // namespace velmora::sim
