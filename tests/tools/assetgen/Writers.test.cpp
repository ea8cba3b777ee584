/*
 * Checks the asset generator from its single encoders up to whole runs that write to disk. The
 * lower tests call one stage with small made-up input and read the resulting bytes or text back.
 * The generator tests go the full way: manifest text is parsed, generate() turns it into files in
 * memory, and writeFiles() puts these under a scratch folder. The pay-table tests instead compare
 * manifest text with the game's machine records, partly with the project's real manifest. Some
 * steps rely on the unzip program and on the fonts in VELMORA_FONT_DIR.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <set>
#include <string>
#include <unistd.h>

#include "tools/assetgen/Atlas.hpp"
#include "tools/assetgen/BitmapFont.hpp"
#include "tools/assetgen/Generator.hpp"
#include "tools/assetgen/Image.hpp"
#include "tools/assetgen/Manifest.hpp"
#include "tools/assetgen/PayTables.hpp"
#include "tools/assetgen/Synth.hpp"
#include "tools/assetgen/ZipWriter.hpp"

namespace fs = std::filesystem;
using namespace velmora::assetgen;

namespace {

// Returns an empty folder of its own for each name and process. The caller removes it at the end
// of the test.
fs::path scratch(const std::string& name) {
  fs::path p = fs::temp_directory_path() / ("velmora-assetgen-" + name + "-" + std::to_string(::getpid()));
  fs::remove_all(p);
  fs::create_directories(p);
  return p;
}

// Returns what the command prints to standard output; a caller that also wants the error output
// adds 2>&1. A non-zero status is appended to the text, so an exact comparison fails when the
// command does. If the pipe cannot be opened the result is empty.
std::string run(const std::string& command) {
  std::string out;
  FILE* pipe = ::popen(command.c_str(), "r");
  if (!pipe) return out;
  char buf[512];
  while (std::fgets(buf, sizeof buf, pipe)) out += buf;
  int status = ::pclose(pipe);
  if (status != 0) out += "\n[exit " + std::to_string(status) + "]";
  return out;
}

// Has an entry of every kind but music, a compressed sheet and a pack, in small sizes so that the
// generator tests can afford to run it more than once.
const char* kSmallManifest = R"(palette p bg=#202040 bg2=#404080 accent=#ffd700 accent2=#c03030 ink=#ffffff edge=#000000
use p
image gfx/btn_spin.png 150x150 button shape=round label=SPIN
sheet gfx/s.plist texture=gfx/s.pvr.ccz
frame a1.png 131x128 symbol role=number label=1
frame a_wild.png 131x256 symbol role=wild label=WILD
end
font gfx/f.fnt size=20
sound sfx/button click
particle wm/psx/pq.plist stars texture=wm/psx/pq.png
pack ass-wm-3.zip versionfile=ver-wm-3-srv version=7 root=ass-wm-3
image wm/gfx/img_wm3_game_bg.png 96x64 backdrop
end
config ver=1 httpsrv=packserver
)";

}  // namespace

TEST(CczContainer, HasTheAgreedHeaderAndRoundTrips) {
  Image img(3, 2);
  // The 24 bytes run from 0 to 161 without a repeat, so swapped channels, pixels or rows would
  // show in the comparison below.
  for (std::size_t i = 0; i < img.rgba.size(); ++i) img.rgba[i] = static_cast<std::uint8_t>(i * 7);
  auto bytes = encodeCcz(img);
  ASSERT_GE(bytes.size(), 16u);
  EXPECT_EQ(std::string(bytes.begin(), bytes.begin() + 4), "CCZ!");
  EXPECT_EQ(bytes[4], 0);  // zlib, big-endian
  EXPECT_EQ(bytes[5], 0);
  EXPECT_EQ(bytes[6], 0);  // version 2
  EXPECT_EQ(bytes[7], 2);
  // The length is stored with its highest byte first and counts the data before compression: 24
  // bytes of pixels and 12 bytes more, 36 in all.
  const std::uint32_t length = (std::uint32_t{bytes[12]} << 24) | (bytes[13] << 16) | (bytes[14] << 8) | bytes[15];
  EXPECT_EQ(length, 12u + 3 * 2 * 4);
  Image back;
  ASSERT_TRUE(decodeCcz(bytes, back));
  EXPECT_EQ(back.width, 3);
  EXPECT_EQ(back.height, 2);
  EXPECT_EQ(back.rgba, img.rgba);
  // One wrong byte in the signature has to be enough for the decoder to refuse the data.
  bytes[0] = 'X';
  EXPECT_FALSE(decodeCcz(bytes, back));
}

TEST(Atlas, PlacesFramesWithoutOverlapInsideAPowerOfTwoTexture) {
  std::vector<AtlasFrame> frames;
  // Thirteen frames of equal width in two heights: 224 for numbers 0, 3, 6, 9 and 12, and 112 for
  // the other eight. packAtlas fills in the x and y that start at 0 here.
  for (int i = 0; i < 13; ++i) frames.push_back({"f" + std::to_string(i), Image(131, i % 3 == 0 ? 224 : 112), 0, 0});
  Image atlas = packAtlas(frames);
  // A power of two has a single bit set, so clearing its lowest bit leaves nothing: 512 & 511 is
  // 0, while 384 & 383 is 256.
  EXPECT_EQ(atlas.width & (atlas.width - 1), 0);
  EXPECT_EQ(atlas.height & (atlas.height - 1), 0);
  for (std::size_t a = 0; a < frames.size(); ++a) {
    const auto& fa = frames[a];
    EXPECT_LE(fa.x + fa.image.width, atlas.width);
    EXPECT_LE(fa.y + fa.image.height, atlas.height);
    for (std::size_t b = a + 1; b < frames.size(); ++b) {
      const auto& fb = frames[b];
      // Two rectangles are apart when one ends before the other begins on either axis. With <=,
      // frames may touch: one that ends at x 131 and one that starts at 131 do not overlap.
      bool apart = fa.x + fa.image.width <= fb.x || fb.x + fb.image.width <= fa.x ||
                   fa.y + fa.image.height <= fb.y || fb.y + fb.image.height <= fa.y;
      EXPECT_TRUE(apart) << fa.name << " overlaps " << fb.name;
    }
  }
  std::string plist = sheetPlist(frames, "s.pvr.ccz", atlas.width, atlas.height);
  EXPECT_NE(plist.find("<key>f12</key>"), std::string::npos);
  EXPECT_NE(plist.find("<integer>2</integer>"), std::string::npos);
}

// The 95 characters are those from the space, 32, to the tilde, 126. The description is read back
// line by line, so the announced count and the lines really present are checked separately.
TEST(BitmapFont, DescribesEveryPrintableCharacterInsideItsPage) {
  FontStyle style;
  style.fontFile = std::string(VELMORA_FONT_DIR) + "/DejaVuSans-Bold.ttf";
  style.size = 24;
  BitmapFont font = renderBitmapFont(style, "Test", "test.png");
  EXPECT_NE(font.fnt.find("page id=0 file=\"test.png\""), std::string::npos);
  EXPECT_NE(font.fnt.find("chars count=95"), std::string::npos);
  int seen = 0;
  std::istringstream in(font.fnt);
  std::string line;
  while (std::getline(in, line)) {
    if (line.rfind("char id=", 0) != 0) continue;
    int id, x, y, w, h;
    // All five numbers must be read, otherwise the comparisons below would use variables without a
    // value.
    ASSERT_EQ(std::sscanf(line.c_str(), "char id=%d x=%d y=%d width=%d height=%d", &id, &x, &y, &w, &h), 5) << line;
    EXPECT_LE(x + w, font.page.width) << line;
    EXPECT_LE(y + h, font.page.height) << line;
    // Only a character that surely has ink is tested for its size, since one like the space may
    // have an empty rectangle.
    if (id == '0') {
      EXPECT_GT(w * h, 0);
    }
    ++seen;
  }
  EXPECT_EQ(seen, 95);
}

// Loudness is taken as the root mean square over all samples, which a single click in silence
// cannot raise much, and clipping as the largest absolute sample. The check for empty output comes
// first because both the loudness and the test's meaning depend on a sample count above zero.
TEST(Synth, EveryVoiceIsAudibleUnclippedAndShortUnlessItIsATune) {
  for (const auto& voice : voiceNames()) {
    auto pcm = synthesise(voice, {}, 7);
    ASSERT_FALSE(pcm.empty()) << voice;
    double sum = 0, peak = 0;
    for (float v : pcm) {
      sum += static_cast<double>(v) * v;
      peak = std::max(peak, static_cast<double>(std::fabs(v)));
    }
    const double seconds = static_cast<double>(pcm.size()) / kSampleRate;
    EXPECT_GT(std::sqrt(sum / static_cast<double>(pcm.size())), 0.01) << voice << " is nearly silent";
    EXPECT_LE(peak, 1.0) << voice;
    // The tune is the one voice meant to run long, so it has a lower limit in place of the upper
    // one.
    if (voice == "tune") {
      EXPECT_GT(seconds, 10.0);
    } else {
      EXPECT_LT(seconds, 3.0) << voice;
    }
  }
}

TEST(Synth, EveryVoiceMakesADecodableMp3) {
  for (const char* voice : {"click", "thud", "chime", "jingle", "fanfare", "coins", "fire", "voice"}) {
    auto pcm = synthesise(voice, {}, 1);
    ASSERT_FALSE(pcm.empty()) << voice;
    auto mp3 = encodeMp3(pcm, 48);
    ASSERT_GT(mp3.size(), 100u) << voice;
    // MPEG frame sync at the start: no ID3 tags; the first frame holds the information tag.
    EXPECT_EQ(mp3[0], 0xff) << voice;
    // The sync word is 11 bits long: all of the first byte and the top three bits of the second.
    // The mask leaves out the other five, which describe the format.
    EXPECT_EQ(mp3[1] & 0xe0, 0xe0) << voice;
  }
  // An unknown voice is an exception at this level. The manifest check further down reports the
  // same mistake as a message with its line.
  EXPECT_THROW((void)synthesise("kazoo", {}, 1), std::runtime_error);
}

// The information tag tells the decoder how much the encoder added before and after the sound: the
// frames (576 samples each at 22 050 Hz) hold exactly the delay, the sound and the padding, so a
// tune repeats without the encoder's silence between its end and its start.
TEST(Synth, Mp3sCarryTheEncoderDelayAndPaddingForAGaplessLoop) {
  // Neither length is a multiple of 576, so the last frame cannot come out even by itself: 22050
  // is 38 frames and 162 samples over.
  for (std::size_t samples : {std::size_t{22050}, std::size_t{22050 * 3 + 321}}) {
    std::vector<float> pcm(samples);
    for (std::size_t i = 0; i < samples; ++i) pcm[i] = static_cast<float>(0.4 * std::sin(i * 0.05));
    auto mp3 = encodeMp3(pcm, 64);
    // The tag lies near the start of the first frame, so a search of the first 200 bytes finds it
    // without the risk of meeting the same letters in later sound data.
    const std::string head(mp3.begin(), mp3.begin() + std::min<std::size_t>(mp3.size(), 200));
    const auto info = head.find("Info");
    ASSERT_NE(info, std::string::npos) << "no information tag in the first frame";
    auto u32 = [&](std::size_t at) {
      return (std::uint32_t{mp3[at]} << 24) | (std::uint32_t{mp3[at + 1]} << 16) | (std::uint32_t{mp3[at + 2]} << 8) | mp3[at + 3];
    };
    // The lowest flag bit says that a frame count follows. Without it the four bytes read next
    // would mean something else.
    ASSERT_EQ(u32(info + 4) & 1u, 1u) << "the tag gives no frame count";
    const std::uint32_t frames = u32(info + 8);
    // The distance is the sum of the fields before it: 4 for the name, 4 for the flags, 4 for the
    // frame count, 4 for the byte count, 100 for the table and 4 for the quality.
    const std::size_t lame = info + 120;  // after the frame count, byte count, table and quality
    ASSERT_EQ(std::string(mp3.begin() + static_cast<std::ptrdiff_t>(lame), mp3.begin() + static_cast<std::ptrdiff_t>(lame) + 4), "LAME");
    // Delay and padding are 12 bits each and share three bytes, with the middle one split between
    // them. The bytes 24 01 2c in hexadecimal give a delay of 0x240 = 576 and a padding of 0x12c =
    // 300.
    const std::uint32_t delay = (std::uint32_t{mp3[lame + 21]} << 4) | (mp3[lame + 22] >> 4);
    const std::uint32_t padding = ((std::uint32_t{mp3[lame + 22]} & 0x0f) << 8) | mp3[lame + 23];
    EXPECT_GT(delay, 0u);
    EXPECT_EQ(std::size_t{frames} * 576, delay + samples + padding) << samples << " samples";
  }
}

// The two runs use three jobs and one, so neither the order of the files nor their bytes may
// depend on how the work is shared out.
TEST(Generator, SameManifestGivesTheSameBytesAndASecondWriteChangesNothing) {
  auto parsed = parseManifest(kSmallManifest, "small");
  ASSERT_TRUE(parsed.errors.empty()) << parsed.errors[0];
  fs::path out = scratch("determinism");
  GeneratorOptions options;
  options.outDir = out.string();
  options.fontDir = VELMORA_FONT_DIR;
  options.jobs = 3;
  auto first = generate(parsed.manifest, options);
  options.jobs = 1;
  auto second = generate(parsed.manifest, options);
  ASSERT_EQ(first.size(), second.size());
  for (std::size_t i = 0; i < first.size(); ++i) {
    EXPECT_EQ(first[i].path, second[i].path);
    // Compared inside EXPECT_TRUE so that a difference prints the path and not the whole content
    // of both files.
    EXPECT_TRUE(first[i].bytes == second[i].bytes) << first[i].path;
  }
  Report written = writeFiles(first, out.string());
  EXPECT_EQ(written.written, static_cast<int>(first.size()));
  // Files that already hold the same bytes are not written again, which is why the second report
  // counts none.
  Report again = writeFiles(second, out.string());
  EXPECT_EQ(again.written, 0);
  fs::remove_all(out);
}

TEST(Generator, PutsPackContentIntoItsZipAndNotIntoTheResourceRoot) {
  auto parsed = parseManifest(kSmallManifest, "small");
  ASSERT_TRUE(parsed.errors.empty());
  fs::path out = scratch("packs");
  GeneratorOptions options;
  options.outDir = out.string();
  options.fontDir = VELMORA_FONT_DIR;
  (void)writeFiles(generate(parsed.manifest, options), out.string());
  EXPECT_TRUE(fs::exists(out / "assets/gfx/btn_spin.png"));
  EXPECT_FALSE(fs::exists(out / "assets/wm/gfx/img_wm3_game_bg.png"));
  std::ifstream ver(out / "packserver/ver-wm-3-srv");
  std::string version((std::istreambuf_iterator<char>(ver)), std::istreambuf_iterator<char>());
  // The version file holds the bare number, without a line break.
  EXPECT_EQ(version, "7");
  std::string zip = (out / "packserver/ass-wm-3.zip").string();
  std::string test = run("unzip -t '" + zip + "' 2>&1");
  EXPECT_NE(test.find("No errors detected"), std::string::npos) << test;
  std::string listing = run("unzip -Z1 '" + zip + "'");
  // The exact listing shows that the pack's root folder leads every path, that each folder has an
  // entry ahead of its content, and that nothing from outside the pack block got in.
  EXPECT_EQ(listing, "ass-wm-3/\nass-wm-3/wm/\nass-wm-3/wm/gfx/\nass-wm-3/wm/gfx/img_wm3_game_bg.png\n");
  std::ifstream cfg(out / "config/com.velmora.tovalo");
  std::string doc((std::istreambuf_iterator<char>(cfg)), std::istreambuf_iterator<char>());
  // The folder name given as httpsrv in the manifest becomes an absolute file address with a slash
  // at the end, and ver is written as a number. The keys come out in alphabetical order, although
  // the manifest names ver first.
  EXPECT_EQ(doc, "{\"httpsrv\":\"file://" + fs::absolute(out / "packserver").lexically_normal().string() +
                     "/\",\"ver\":1}\n");
  fs::remove_all(out);
}

// The first argument of removeStale is the list of an earlier run. A path is removed when it is on
// that list and not among the present files, so artwork.png stays because no run ever listed it.
TEST(Generator, RemovesOnlyTheFilesAnEarlierRunMadeThatThisRunDropped) {
  fs::path out = scratch("stale");
  std::vector<GeneratedFile> before = {{"assets/a.png", {'1'}}, {"assets/gone.png", {'2'}}};
  (void)writeFiles(before, out.string());
  std::ofstream(out / "assets/artwork.png") << "dropped in by hand";
  std::vector<GeneratedFile> now = {{"assets/a.png", {'1'}}};
  // Of the four listed paths only gone.png counts: a.png is still produced, and the last two lead
  // out of the output folder.
  EXPECT_EQ(removeStale({"assets/a.png", "assets/gone.png", "../outside", "/etc/passwd"}, now, out.string()), 1);
  EXPECT_TRUE(fs::exists(out / "assets/a.png"));
  EXPECT_FALSE(fs::exists(out / "assets/gone.png"));
  EXPECT_TRUE(fs::exists(out / "assets/artwork.png"));
  fs::remove_all(out);
}

// The parser accepts any word as a look, voice or style, so it reports no errors here. validate()
// is the step that knows the names, and it goes on after the first mistake. The fourth line has a
// known look and adds no message.
TEST(Generator, NamesTheLineOfAnUnknownLookVoiceOrParticleStyle) {
  auto parsed = parseManifest(
      "image a.png 10x10 buton\nsound sfx/a kazoo\nparticle p.plist smoke texture=p.png\nimage b.png 4x4 coin\n", "m");
  ASSERT_TRUE(parsed.errors.empty());
  EXPECT_EQ(validate(parsed.manifest, "m"),
            (std::vector<std::string>{"m:1: unknown look \"buton\"", "m:2: unknown sound voice \"kazoo\"",
                                      "m:3: unknown particle style \"smoke\""}));
}

// The input is neither sorted nor complete: the result is ordered by name and gains b/ and b/c/,
// each once and ahead of what lies in it.
TEST(ZipWriter, AddsEveryParentFolderBeforeItsFiles) {
  auto entries = withFolders({{"b/c/d.txt", {'x'}}, {"a.txt", {'y'}}});
  std::vector<std::string> names;
  for (const auto& e : entries) names.push_back(e.name);
  EXPECT_EQ(names, (std::vector<std::string>{"a.txt", "b/", "b/c/", "b/c/d.txt"}));
}

TEST(PayTables, TheManifestHoldsTheContentOfEveryMachineOfTheRegistry) {
  std::ifstream in(std::string(VELMORA_SOURCE_DIR) + "/assets/manifest");
  const std::string real{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  auto parsed = parseManifest(real, "assets/manifest");
  ASSERT_TRUE(parsed.errors.empty()) << parsed.errors[0];
  // An empty list means that the real manifest covers every machine. This has to hold before the
  // cases below, which each expect exactly one message from one change.
  EXPECT_EQ(machineContentErrors(parsed.manifest, "assets/manifest"), std::vector<std::string>{});

  // Each thing a record promises, taken out of the manifest (every `from` replaced), is named.
  auto without = [&](const std::string& from, const std::string& to, const std::string& from2 = "",
                     const std::string& to2 = "") {
    std::string text = real;
    // The second pair is optional, and its empty default is skipped.
    for (const auto& [f, t] : {std::pair{from, to}, std::pair{from2, to2}}) {
      if (f.empty()) continue;
      // If the manifest is reworded and the text no longer occurs, this fails instead of letting
      // the case run on an unchanged manifest.
      EXPECT_NE(text.find(f), std::string::npos) << f;
      // The search goes on behind the inserted text, so a replacement that contained the searched
      // text could not be replaced again without end.
      for (auto at = text.find(f); at != std::string::npos; at = text.find(f, at + t.size())) text.replace(at, f.size(), t);
    }
    auto r = parseManifest(text, "m");
    EXPECT_TRUE(r.errors.empty()) << r.errors[0];
    return machineContentErrors(r.manifest, "m");
  };
  EXPECT_EQ(without("image gfx/img_pt2_zeus.png", "image gfx/img_pt2_zeus_gone.png"),
            std::vector<std::string>{"m: machine slotszeus (ZEUS): no pay-table page gfx/img_pt2_zeus.png"});
  // With titles= the picture still gets the machine's name but no longer counts as its card. The
  // picture parameters are part of the searched text to pick out this one card.
  EXPECT_EQ(without("picy=0.34 picsize=0.34 machine=slots4", "picy=0.34 picsize=0.34 titles=slots4"),
            std::vector<std::string>{"m: machine slots4 (MAGIC TOWER): no lobby card (lobbycard ... machine=slots4)"});
  // Both ways of choosing the palette have to go, the use line and the palette= parameter, before
  // nothing is left that is drawn in it.
  EXPECT_EQ(without("use jungle", "use wm", "palette=jungle", "palette=wm"),
            std::vector<std::string>{"m: machine slots3 (JUNGLE QUEST): nothing is drawn in its section (use jungle)"});
}

TEST(PayTables, PagesShowTheCataloguePaysUnderTheNamesTheFramesShow) {
  const char* text = R"(sheet gfx/athera.plist texture=gfx/athera.pvr.ccz
frame athera1.png 131x128 symbol role=rank label=J number=1
frame athera8.png 131x128 symbol role=number label=8 name=SPEAR number=8 pic=1F5E1
frame athera13.png 131x128 symbol role=wild label=WILD number=13
end
image gfx/img_pt1_athena.png 600x300 paytable machine=slotsaethra sheet=gfx/athera.plist
image gfx/img_pt3.png 600x300 paytable lines="written by hand"
)";
  auto parsed = parseManifest(text, "pages");
  ASSERT_TRUE(parsed.errors.empty()) << parsed.errors[0];
  // Only a page with a machine is worked out from the records. The one with lines written by hand
  // is left out of the result.
  PageText pages = payTablePages(parsed.manifest);
  ASSERT_EQ(pages.count("gfx/img_pt3.png"), 0u);
  ASSERT_EQ(pages.count("gfx/img_pt1_athena.png"), 1u);
  // Symbols 1 and 8 pay, each after the picture the page draws; symbols without a frame here are
  // left out; the wild pays nothing.
  EXPECT_EQ(pages["gfx/img_pt1_athena.png"],
            (std::vector<std::string>{"{rank}J|5x 100|4x 20|3x 5|2x 2", "{1F5E1}SPEAR|5x 800|4x 30|3x 10"}));

  // The parser lets an unknown machine pass when no placeholder needs it, so the mistake comes to
  // light only when the page is worked out.
  auto unknown = parseManifest("image p.png 10x10 paytable machine=slotsnowhere\n", "pages");
  ASSERT_TRUE(unknown.errors.empty());
  EXPECT_THROW((void)payTablePages(unknown.manifest), std::runtime_error);
}
