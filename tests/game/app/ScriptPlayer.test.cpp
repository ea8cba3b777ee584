/*
 * Plays parsed scripts against a Recorder and checks what input comes at which frame and how many
 * frames the host has to run. A host calls beginFrame() before each frame: it carries out the
 * commands that are due and returns whether a frame should follow. Commands may still run in the
 * call that returns false, so a closing screenshot can carry a frame number that is never run.
 * Input such as a key or a lifted finger does need one more frame to reach the game.
 */
#include "game/app/ScriptPlayer.hpp"

#include <gtest/gtest.h>

namespace velmora::app {
namespace {

// Records what the script does, each entry tagged with the frame it happened at.
class Recorder : public ScriptTarget {
 public:
  std::int64_t frame = 0;
  std::vector<std::string> events;

  void touchDown(AreaPoint p) override { add("down", p); }
  void touchMove(AreaPoint p) override { add("move", p); }
  void touchUp(AreaPoint p) override { add("up", p); }
  void backKey() override { events.push_back(std::to_string(frame) + " back"); }
  void key(const std::string& name, bool down) override {
    events.push_back(std::to_string(frame) + " key " + name + (down ? " down" : " up"));
  }
  void incomingMessage(const std::string& name, const std::map<std::string, std::string>& params) override {
    std::string e = std::to_string(frame) + " bridge " + name;
    for (const auto& [k, v] : params) e += " " + k + "=" + v;
    events.push_back(e);
  }
  void screenshot(const std::string& file) override {
    events.push_back(std::to_string(frame) + " shot " + file);
  }

 private:
  void add(const char* what, AreaPoint p) {
    char buf[96];
    // %g prints whole coordinates without decimals, so the expected texts can say "10 -5". The
    // cast matches %lld, as std::int64_t is a plain long on some platforms.
    std::snprintf(buf, sizeof buf, "%lld %s %g %g", static_cast<long long>(frame), what, p.x, p.y);
    events.emplace_back(buf);
  }
};

// Runs a script to its end and returns how many frames the host ran.
std::int64_t play(const std::string& text, Recorder& rec) {
  auto parsed = parseScript(text, "t");
  EXPECT_FALSE(parsed.error);
  ScriptPlayer player(parsed.commands, rec);
  std::int64_t framesRun = 0;
  for (;;) {
    // Copied before beginFrame(), which fires the events, so that they carry the number of the
    // frame about to start.
    rec.frame = player.frame();
    if (!player.beginFrame()) break;
    ++framesRun;
    // Keeps a player that never ends from hanging the tests.
    if (framesRun > 100000) break;
  }
  return framesRun;
}

TEST(ScriptPlayer, WaitsWholeFramesOfOneSixtiethSecond) {
  Recorder rec;
  // 60 + 30 frames are run, numbered 0 to 89. The second shot is taken in the call that ends the
  // script, hence its tag of 90.
  EXPECT_EQ(play("wait 1\nshot a.png\nwait 0.5\nshot b.png\n", rec), 90);
  EXPECT_EQ(rec.events, (std::vector<std::string>{"60 shot a.png", "90 shot b.png"}));
}

TEST(ScriptPlayer, RoundsWaitsToTheNearestFrameAndSkipsZeroWaits) {
  EXPECT_EQ(ScriptPlayer::framesFor(0.0), 0);
  // 0.008 s is 0.48 of a frame and rounds down to 0; 0.009 s is 0.54 and rounds up to 1.
  EXPECT_EQ(ScriptPlayer::framesFor(0.008), 0);
  EXPECT_EQ(ScriptPlayer::framesFor(0.009), 1);
  EXPECT_EQ(ScriptPlayer::framesFor(1.0 / 60), 1);
  EXPECT_EQ(ScriptPlayer::framesFor(2.5), 150);
  // Both counts are far beyond a 64-bit integer, so equal results mean that they stop at the same
  // limit.
  EXPECT_EQ(ScriptPlayer::framesFor(1e300), ScriptPlayer::framesFor(1e299)) << "no overflow on absurd waits";
  EXPECT_GT(ScriptPlayer::framesFor(1e300), 0);
  Recorder rec;
  EXPECT_EQ(play("wait 0\nkey back\n", rec), 1);  // the key needs a frame to reach the game
  EXPECT_EQ(rec.events, (std::vector<std::string>{"0 back"}));
}

TEST(ScriptPlayer, TapsWithTheFingerDownForOneFrame) {
  Recorder rec;
  // The first finger lifts at frame 1 and the second goes down in that same frame, so two taps
  // take frames 0, 1 and 2.
  EXPECT_EQ(play("tap 100 200\ntap 5 6\n", rec), 3);  // the last lift gets its own frame
  EXPECT_EQ(rec.events, (std::vector<std::string>{"0 down 100 200", "1 up 100 200", "1 down 5 6",
                                                  "2 up 5 6"}));
}

TEST(ScriptPlayer, HoldsForTheGivenTime) {
  Recorder rec;
  // 1.5 s is 90 frames with the finger down; the lift at frame 90 needs its own frame, which makes
  // 91 even though quit follows.
  EXPECT_EQ(play("hold 1 2 1.5\nquit\n", rec), 91);
  EXPECT_EQ(rec.events, (std::vector<std::string>{"0 down 1 2", "90 up 1 2"}));
}

TEST(ScriptPlayer, DragsInEvenStepsAndLiftsAtTheEnd) {
  Recorder rec;
  // 0.0667 * 60 is 4.002, so the drag takes 4 steps of (10, -5). The lift shares frame 4 with the
  // last move.
  EXPECT_EQ(play("drag 0 0 40 -20 0.0667\n", rec), 5);
  EXPECT_EQ(rec.events,
            (std::vector<std::string>{"0 down 0 0", "1 move 10 -5", "2 move 20 -10", "3 move 30 -15",
                                      "4 move 40 -20", "4 up 40 -20"}));
}

TEST(ScriptPlayer, RunsInstantCommandsInOrderInTheSameFrame) {
  Recorder rec;
  // The first three commands take no time and share frame 0; the wait of 0.05 s is 3 frames.
  play("bridge purchase sku=x\nkey back\nshot s.png\nwait 0.05\nbridge recvUUID uuid=u\n", rec);
  EXPECT_EQ(rec.events, (std::vector<std::string>{"0 bridge purchase sku=x", "0 back", "0 shot s.png",
                                                  "3 bridge recvUUID uuid=u"}));
}

TEST(ScriptPlayer, EndsAtOnceWhenTheLastFrameGaveNoInput) {
  Recorder rec;
  EXPECT_EQ(play("wait 0.05\nshot end.png\n", rec), 3);
  EXPECT_EQ(rec.events, (std::vector<std::string>{"3 shot end.png"}));
}

TEST(ScriptPlayer, StopsAtQuitAndIgnoresTheRest) {
  Recorder rec;
  auto parsed = parseScript("wait 0.05\nquit\nkey back\n", "t");
  ScriptPlayer player(parsed.commands, rec);
  int frames = 0;
  while (player.beginFrame()) ++frames;
  // The wait gives three frames; the fourth call meets quit and returns false.
  EXPECT_EQ(frames, 3);
  EXPECT_TRUE(player.finished());
  EXPECT_TRUE(player.quitRequested());
  EXPECT_TRUE(rec.events.empty());
  EXPECT_FALSE(player.beginFrame());
}

TEST(ScriptPlayer, EndsWithoutQuitWhenTheCommandsRunOut) {
  Recorder rec;
  auto parsed = parseScript("tap 1 1\n", "t");
  ScriptPlayer player(parsed.commands, rec);
  EXPECT_TRUE(player.beginFrame());
  EXPECT_EQ(player.currentLine(), 1);
  rec.frame = player.frame();
  EXPECT_TRUE(player.beginFrame()) << "the frame that lifts the finger must still run";
  // Already true though the frame just granted has yet to run, so a host should go by the result
  // of beginFrame() and not by finished().
  EXPECT_TRUE(player.finished());
  EXPECT_FALSE(player.beginFrame());
  EXPECT_FALSE(player.quitRequested());
  EXPECT_EQ(player.currentLine(), 0);
  EXPECT_EQ(rec.events, (std::vector<std::string>{"0 down 1 1", "1 up 1 1"}));
}

}  // namespace
}  // namespace velmora::app

namespace velmora::app {
namespace {

TEST(ScriptPlayer, AKeyIsDownForOneFrameOrForItsSecondsAndBackIsAPress) {
  Recorder rec;
  // Space is down for frame 0 alone, enter for 0.5 * 60 = 30 frames from frame 1 to 31. The back
  // key arrives as one backKey() call with no release, so the shot can follow in the same frame.
  play("key space\nkey enter 0.5\nkey back\nshot a.png\n", rec);
  EXPECT_EQ(rec.events, (std::vector<std::string>{"0 key space down", "1 key space up", "1 key enter down",
                                                  "31 key enter up", "31 back", "31 shot a.png"}));
}

}  // namespace
}  // namespace velmora::app
