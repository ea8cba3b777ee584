/*
 * Feeds manifest text to parseManifest and checks both halves of what comes back: the manifest it
 * built and the list of errors. The parser does not throw on bad input here, so each test looks at
 * the errors first and only then at the entries. One shared sample serves the tests of the parsed
 * structure and of the derived file names. The tests of name substitution and of error messages
 * bring their own short texts, since there the line numbers and the exact wording matter.
 */
#include "tools/assetgen/Manifest.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

using velmora::assetgen::parseManifest;

namespace {

// The order of these lines matters, because the tests address entries by index. An entry inside a
// sheet or pack block takes its place in the same list as those outside, while the block itself,
// the palette and the config line go elsewhere.
const char* kSample = R"(# a comment
palette gold bg=#101010 accent=#ffd700
use gold
image gfx/btn_spin.png 150x150 button label="SPIN NOW" shape=round
sheet gfx/reels.plist texture=gfx/reels.pvr.ccz
frame reel1.png 131x128 symbol role=number label=1
frame reel2.png 131x256 symbol role=wild   # tall
end
font gfx/digits.fnt size=30 top=#ffffff
sound sfx/click click pitch=1500
music sfx/bg1 tune bars=4
particle wm/psx/pq.plist stars texture=wm/psx/pq.png
pack ass-wm-3.zip versionfile=ver-wm-3-srv version=2 root=ass-wm-3
image wm/gfx/img_wm3_game_bg.png 960x640 backdrop
end
config ver=1 httpsrv=packserver
)";

bool contains(const std::vector<std::string>& v, const std::string& s) {
  return std::find(v.begin(), v.end(), s) != v.end();
}

}  // namespace

TEST(Manifest, ReadsEveryKindOfEntryWithItsParameters) {
  auto r = parseManifest(kSample, "sample");
  ASSERT_TRUE(r.errors.empty()) << r.errors[0];
  const auto& m = r.manifest;
  // Eight is three images, two frames, the font, the sound, the music and the particle less
  // nothing but the blocks: btn_spin, reel1, reel2, digits, click, bg1, pq and the pack's
  // backdrop.
  ASSERT_EQ(m.entries.size(), 8u);
  const auto& spin = m.entries[0];
  EXPECT_EQ(spin.kind, "image");
  EXPECT_EQ(spin.path, "gfx/btn_spin.png");
  EXPECT_EQ(spin.width, 150);
  EXPECT_EQ(spin.height, 150);
  EXPECT_EQ(spin.look, "button");
  EXPECT_EQ(spin.get("label"), "SPIN NOW");
  // The palette comes from the "use gold" line above the image, not from a parameter of the image
  // itself.
  EXPECT_EQ(spin.palette, "gold");
  ASSERT_EQ(m.sheets.size(), 1u);
  EXPECT_EQ(m.sheets[0].texture, "gfx/reels.pvr.ccz");
  ASSERT_EQ(m.sheets[0].frames.size(), 2u);
  EXPECT_EQ(m.entries[2].height, 256);
  // The sheet and pack fields are indexes into the manifest's own lists, and -1 stands for an
  // entry outside such a block.
  EXPECT_EQ(m.entries[2].sheet, 0);
  ASSERT_EQ(m.packs.size(), 1u);
  EXPECT_EQ(m.packs[0].root, "ass-wm-3");
  EXPECT_EQ(m.packs[0].version, "2");
  EXPECT_EQ(m.entries.back().pack, 0);
  EXPECT_EQ(m.entries[0].pack, -1);
  EXPECT_EQ(m.config.at("httpsrv"), "packserver");
}

TEST(Manifest, ListsTheFilesItProducesIncludingFontPagesAndSoundExtensions) {
  auto r = parseManifest(kSample, "sample");
  ASSERT_TRUE(r.errors.empty());
  auto files = r.manifest.files();
  // A font adds a page picture beside its .fnt, and sounds get .mp3 because the manifest names
  // them without an extension. The pack's picture is listed too.
  for (const char* f : {"gfx/btn_spin.png", "gfx/reels.plist", "gfx/reels.pvr.ccz", "gfx/digits.fnt", "gfx/digits.png",
                        "sfx/click.mp3", "sfx/bg1.mp3", "wm/psx/pq.plist", "wm/psx/pq.png",
                        "wm/gfx/img_wm3_game_bg.png"}) {
    EXPECT_TRUE(contains(files, f)) << f;
  }
  // Frames are no files of their own, so their names come from a separate call, in manifest order.
  auto frames = r.manifest.frameNames();
  EXPECT_EQ(frames, (std::vector<std::string>{"reel1.png", "reel2.png"}));
}

// The placeholders are filled in during parsing, so get() already returns the final text. Both
// machine= and titles= can name the machine, and a placeholder works with or without quotation
// marks.
TEST(Manifest, TakesMachineNamesAndLevelsFromTheGamesMachineTable) {
  auto r = parseManifest(
      "image c.png 400x440 lobbycard label={title} sub=\"LEVEL {level}\" machine=slotszeus\n"
      "image d.png 420x520 lobbycard label=\"{title}\" machine=slots2\n"
      "image p.png 600x248 paytable label=\"{title} FEATURES\" titles=slotsaethra lines=\"a;b\"\n"
      "image q.png 600x248 button label=\"{level}\" machine=slots4\n",
      "m");
  ASSERT_TRUE(r.errors.empty()) << r.errors[0];
  ASSERT_EQ(r.manifest.entries.size(), 4u);
  EXPECT_EQ(r.manifest.entries[0].get("label"), "ZEUS");
  EXPECT_EQ(r.manifest.entries[0].get("sub"), "LEVEL 10");
  EXPECT_EQ(r.manifest.entries[1].get("label"), "NIGHT FORTUNE");
  EXPECT_EQ(r.manifest.entries[2].get("label"), "ATHENA FEATURES");
  EXPECT_EQ(r.manifest.entries[3].get("label"), "100");
}

TEST(Manifest, ReportsMistakesWithFileAndLine) {
  struct Case {
    const char* text;
    const char* message;
  };
  // The number after "m:" is the line where the mistake shows, so an empty sheet is reported at
  // its end line. A block still open when the text runs out has no such line and gets 0.
  const Case cases[] = {
      {"image a.png 10x10 button\nimage a.png 10x10 button\n", "m:2: \"a.png\" is produced twice"},
      {"frame f.png 10x10 symbol\n", "m:1: frame outside a sheet"},
      {"sheet s.plist texture=s.png\nimage a.png 1x1 button\nend\n", "m:2: image inside a sheet"},
      {"sheet s.plist texture=s.png\nframe f.png 1x1 ring\n", "m:0: block not closed by end at the end of the file"},
      {"image a.png 10by10 button\n", "m:1: image needs: path WIDTHxHEIGHT look [key=value ...]"},
      {"image a.png 10x10 button label=\"open\n", "m:1: unterminated quotation"},
      {"use nowhere\n", "m:1: use needs the name of a palette defined above"},
      {"gadget x\n", "m:1: unknown entry \"gadget\""},
      {"end\n", "m:1: end without a block"},
      {"pack a.zip version=1\nend\n", "m:1: pack needs versionfile=, version= and root="},
      {"sheet s.plist texture=s.png\nend\n", "m:2: sheet without frames"},
      {"sheet s.plist texture=s.png\nframe f.png 1x1 ring\nframe f.png 1x1 ring\nend\n",
       "m:3: frame \"f.png\" is defined twice"},
      {"image c.png 10x10 lobbycard label={title}\n",
       "m:1: {title} or {level} needs machine= or titles= naming a machine namespace, got \"\""},
      {"image c.png 10x10 lobbycard label={title} machine=zeus\n",
       "m:1: {title} or {level} needs machine= or titles= naming a machine namespace, got \"zeus\""},
      {"image c.png 10x10 paytable label=\"{title} FEATURES\" titles=slots9\n",
       "m:1: {title} or {level} needs machine= or titles= naming a machine namespace, got \"slots9\""},
  };
  for (const auto& c : cases) {
    auto r = parseManifest(c.text, "m");
    // Only the first message is compared, so a text may cause further ones. The assertion comes
    // first because errors[0] needs a list that is not empty.
    ASSERT_FALSE(r.errors.empty()) << c.text;
    EXPECT_EQ(r.errors[0], c.message) << c.text;
  }
}
