// Checks of the content the build generated from assets/manifest: complete against the names the
// game uses, and readable by independent tools (file, unzip, Python's plistlib and json).
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <unistd.h>
#include <vector>

#include "engine/formats/BMFont.hpp"
#include "engine/formats/FileBytes.hpp"
#include "engine/formats/ParticleDefinition.hpp"
#include "engine/formats/Png.hpp"
#include "engine/formats/PvrCcz.hpp"
#include "engine/formats/SpriteSheet.hpp"
#include "tools/assetgen/Image.hpp"
#include "game/slots/registry/MachineRegistry.hpp"
#include "tools/assetgen/Manifest.hpp"
#include "tools/assetgen/PayTables.hpp"

namespace fs = std::filesystem;
using namespace velmora::assetgen;

namespace {

const fs::path kSource = VELMORA_SOURCE_DIR;
const fs::path kBuild = VELMORA_BINARY_DIR;

std::string slurp(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

std::string run(const std::string& command) {
  std::string out;
  FILE* pipe = ::popen(command.c_str(), "r");
  if (!pipe) return "[cannot run]";
  char buf[4096];
  while (std::fgets(buf, sizeof buf, pipe)) out += buf;
  int status = ::pclose(pipe);
  if (status != 0) out += "\n[exit " + std::to_string(status) + "]";
  return out;
}

const Manifest& manifest() {
  static Manifest m = [] {
    auto r = parseManifest(slurp(kSource / "assets/manifest"), "assets/manifest");
    if (!r.errors.empty()) ADD_FAILURE() << r.errors[0];
    return r.manifest;
  }();
  return m;
}

// Where a manifest file ends up: the resource root, or the extraction folder of its pack.
fs::path unpacked() {
  static fs::path dir = [] {
    fs::path d = fs::temp_directory_path() / ("velmora-content-" + std::to_string(::getpid()));
    fs::remove_all(d);
    fs::create_directories(d);
    for (const auto& p : manifest().packs) {
      std::string out = run("unzip -q -o '" + (kBuild / "packserver" / p.archive).string() + "' -d '" + d.string() + "' 2>&1");
      if (!out.empty()) ADD_FAILURE() << p.archive << ": " << out;
    }
    return d;
  }();
  return dir;
}

// Removes the extraction folder when the program ends.
class UnpackedCleanup : public ::testing::Environment {
 public:
  void TearDown() override {
    std::error_code ec;
    fs::remove_all(fs::temp_directory_path() / ("velmora-content-" + std::to_string(::getpid())), ec);
  }
};
[[maybe_unused]] ::testing::Environment* const kCleanup = ::testing::AddGlobalTestEnvironment(new UnpackedCleanup);

fs::path located(const std::string& path, int pack) {
  if (pack < 0) return kBuild / "assets" / path;
  return unpacked() / manifest().packs[static_cast<std::size_t>(pack)].root / path;
}

std::vector<std::pair<std::string, int>> allFiles() {
  std::vector<std::pair<std::string, int>> out;
  const Manifest& m = manifest();
  for (const auto& e : m.entries) {
    if (e.kind == "image" || e.kind == "particle") out.emplace_back(e.path, e.pack);
    if (e.kind == "particle") out.emplace_back(e.get("texture"), e.pack);
    if (e.kind == "font") {
      out.emplace_back(e.path, e.pack);
      out.emplace_back(fontPage(e.path), e.pack);
    }
    if (e.kind == "sound" || e.kind == "music") out.emplace_back(e.path + ".mp3", e.pack);
  }
  for (const auto& s : m.sheets) {
    out.emplace_back(s.plist, s.pack);
    out.emplace_back(s.texture, s.pack);
  }
  return out;
}

// The source text with its comments blanked out (string and character literals kept), so that
// names mentioned in comments are not taken for names the game loads.
std::string withoutComments(const std::string& src) {
  std::string out = src;
  enum { Code, Line, Block, Str, Chr } state = Code;
  for (std::size_t i = 0; i < out.size(); ++i) {
    const char c = out[i], next = i + 1 < out.size() ? out[i + 1] : '\0';
    switch (state) {
      case Code:
        if (c == '/' && next == '/') state = Line, out[i] = ' ';
        else if (c == '/' && next == '*') state = Block, out[i] = ' ';
        else if (c == '"') state = Str;
        else if (c == '\'') state = Chr;
        break;
      case Line:
        if (c == '\n') state = Code; else out[i] = ' ';
        break;
      case Block:
        if (c == '*' && next == '/') state = Code, out[i] = out[i + 1] = ' ', ++i;
        else if (c != '\n') out[i] = ' ';
        break;
      case Str:
      case Chr:
        if (c == '\\') ++i;
        else if ((state == Str && c == '"') || (state == Chr && c == '\'')) state = Code;
        break;
    }
  }
  return out;
}

// An asset name as the game writes it, or "" when the literal is not a whole asset name.
std::string assetName(const std::string& literal) {
  if (literal.find('%') != std::string::npos || literal.ends_with("/")) return "";
  for (const char* ext : {".png", ".plist", ".fnt", ".pvr.ccz", ".mp3"}) {
    if (literal.ends_with(ext)) return literal;
  }
  if ((literal.starts_with("sfx/") || literal.starts_with("wm/sfx/")) && literal.find('.') == std::string::npos) {
    return literal + ".mp3";
  }
  return "";
}

}  // namespace

TEST(Content, ManifestHasEveryNameTheGameUses) {
  std::set<std::string> have;
  for (const auto& f : manifest().files()) have.insert(f);
  for (const auto& f : manifest().frameNames()) have.insert(f);

  std::vector<std::string> wanted;
  std::istringstream names(slurp(kSource / "tests/tools/assetgen/asset-names.txt"));
  for (std::string line; std::getline(names, line);) {
    if (!line.empty() && line[0] != '#') wanted.push_back(line);
  }
  ASSERT_GT(wanted.size(), 600u);
  // And every string literal of the game's sources that names an asset.
  const std::regex literal("\"((?:gfx/|sfx/|wm/)[^\"\\\\]*|[A-Za-z0-9_\\-]+\\.png)\"");
  std::size_t fromSources = 0;
  if (fs::exists(kSource / "game")) {
    for (const auto& entry : fs::recursive_directory_iterator(kSource / "game")) {
      const auto ext = entry.path().extension();
      if (ext != ".cpp" && ext != ".hpp") continue;
      const std::string text = withoutComments(slurp(entry.path()));
      for (std::sregex_iterator it(text.begin(), text.end(), literal), end; it != end; ++it) {
        // A piece joined to others ("wm/gfx/img_wm" + n + "_slots_bg.png") is not a whole name.
        const auto before = text.find_last_not_of(" \t\n", static_cast<std::size_t>(it->position(0)) - 1);
        const auto after = text.find_first_not_of(" \t\n", static_cast<std::size_t>(it->position(0) + it->length(0)));
        if ((before != std::string::npos && text[before] == '+') || (after != std::string::npos && text[after] == '+')) {
          continue;
        }
        std::string name = assetName((*it)[1].str());
        if (name.empty()) continue;
        wanted.push_back(name);
        ++fromSources;
      }
    }
  }
  RecordProperty("names_from_game_sources", static_cast<int>(fromSources));
  for (const auto& n : wanted) EXPECT_TRUE(have.count(n)) << "assets/manifest lacks \"" << n << "\"";
}

TEST(Content, EveryPictureIsAPngOfItsManifestSize) {
  std::string args;
  int pictures = 0;
  for (const auto& e : manifest().entries) {
    if (e.kind != "image") continue;
    fs::path p = located(e.path, e.pack);
    std::string bytes = slurp(p);
    ASSERT_GE(bytes.size(), 24u) << p;
    ASSERT_EQ(bytes.substr(1, 3), "PNG") << p;
    auto be32 = [&](std::size_t at) {
      return (static_cast<unsigned char>(bytes[at]) << 24) | (static_cast<unsigned char>(bytes[at + 1]) << 16) |
             (static_cast<unsigned char>(bytes[at + 2]) << 8) | static_cast<unsigned char>(bytes[at + 3]);
    };
    EXPECT_EQ(be32(16), e.width) << p;
    EXPECT_EQ(be32(20), e.height) << p;
    if (pictures++ % 10 == 0) args += " '" + p.string() + "'";
  }
  // An independent opinion on a sample of them.
  std::istringstream verdicts(run("file -b" + args));
  int checked = 0;
  for (std::string line; std::getline(verdicts, line); ++checked) {
    EXPECT_EQ(line.rfind("PNG image data", 0), 0u) << line;
  }
  EXPECT_GT(checked, 20);
}

TEST(Content, SoundsAreMp3) {
  std::string args;
  int sounds = 0;
  for (const auto& e : manifest().entries) {
    if (e.kind != "sound" && e.kind != "music") continue;
    args += " '" + located(e.path + ".mp3", e.pack).string() + "'";
    ++sounds;
  }
  std::istringstream verdicts(run("file -b" + args));
  int checked = 0;
  for (std::string line; std::getline(verdicts, line); ++checked) {
    EXPECT_NE(line.find("MPEG ADTS, layer III"), std::string::npos) << line;
  }
  EXPECT_EQ(checked, sounds);
  EXPECT_GE(sounds, 60);
}

TEST(Content, SheetsParseWithPlistlibAndTheirFramesLieInsideTheirTextures) {
  const Manifest& m = manifest();
  std::string script =
      "import plistlib, re, sys\n"
      "bad = 0\n"
      "for path in sys.argv[1:]:\n"
      "    d = plistlib.load(open(path, 'rb'))\n"
      "    if 'frames' not in d:\n"
      "        assert 'maxParticles' in d and 'textureFileName' in d, path\n"
      "        continue\n"
      "    W, H = map(int, re.findall(r'-?\\d+', d['metadata']['size']))\n"
      "    assert d['metadata']['format'] == 2, path\n"
      "    for name, f in d['frames'].items():\n"
      "        x, y, w, h = map(int, re.findall(r'-?\\d+', f['frame']))\n"
      "        if x < 0 or y < 0 or x + w > W or y + h > H: print(path, name); bad += 1\n"
      "print('checked', len(sys.argv) - 1)\n";
  const fs::path checker = fs::temp_directory_path() / ("velmora-plist-check-" + std::to_string(::getpid()) + ".py");
  std::ofstream(checker) << script;
  std::string args;
  int plists = 0;
  for (const auto& s : m.sheets) {
    args += " '" + located(s.plist, s.pack).string() + "'";
    ++plists;
  }
  for (const auto& e : m.entries) {
    if (e.kind == "particle") {
      args += " '" + located(e.path, e.pack).string() + "'";
      ++plists;
    }
  }
  std::string out = run("python3 '" + checker.string() + "'" + args + " 2>&1");
  fs::remove(checker);
  EXPECT_EQ(out, "checked " + std::to_string(plists) + "\n");

  // Textures: ".pvr.ccz" containers decode to the size the plist states; frames come in full.
  for (const auto& s : m.sheets) {
    const std::string plist = slurp(located(s.plist, s.pack));
    std::smatch size;
    ASSERT_TRUE(std::regex_search(plist, size, std::regex("<key>size</key>\\s*<string>\\{(\\d+),(\\d+)\\}")));
    const std::string texName = s.texture.substr(s.texture.rfind('/') + 1);
    EXPECT_NE(plist.find("<string>" + texName + "</string>"), std::string::npos) << s.plist;
    if (s.texture.ends_with(".pvr.ccz")) {
      std::string raw = slurp(located(s.texture, s.pack));
      Image img;
      ASSERT_TRUE(decodeCcz({raw.begin(), raw.end()}, img)) << s.texture;
      EXPECT_EQ(img.width, std::stoi(size[1])) << s.texture;
      EXPECT_EQ(img.height, std::stoi(size[2])) << s.texture;
    }
    for (int i : s.frames) {
      EXPECT_NE(plist.find("<key>" + m.entries[static_cast<std::size_t>(i)].path + "</key>"), std::string::npos);
    }
  }
}

TEST(Content, FontsNameTheirPageAndCoverDigitsAndLetters) {
  for (const auto& e : manifest().entries) {
    if (e.kind != "font") continue;
    const std::string fnt = slurp(located(e.path, e.pack));
    const std::string page = fontPage(e.path).substr(fontPage(e.path).rfind('/') + 1);
    EXPECT_NE(fnt.find("page id=0 file=\"" + page + "\""), std::string::npos) << e.path;
    for (char c : std::string("0123456789$,.:%ABZaz")) {
      EXPECT_NE(fnt.find("char id=" + std::to_string(static_cast<int>(c)) + " "), std::string::npos)
          << e.path << " lacks '" << c << "'";
    }
    EXPECT_TRUE(fs::exists(located(fontPage(e.path), e.pack)));
  }
}

TEST(Content, PacksTestCleanAndHoldTheirMachinesUnderTheSearchPathFolders) {
  const Manifest& m = manifest();
  ASSERT_EQ(m.packs.size(), 3u);
  std::map<std::string, std::string> roots = {
      {"ass-tql-2.zip", "ass-bkq-2"}, {"ass-wm-3.zip", "ass-wm-3"}, {"ass-wm-4.zip", "ass-wm-4"}};
  for (const auto& p : m.packs) {
    ASSERT_TRUE(roots.count(p.archive)) << p.archive;
    EXPECT_EQ(p.root, roots[p.archive]);
    const std::string zip = (kBuild / "packserver" / p.archive).string();
    std::string test = run("unzip -t '" + zip + "' 2>&1");
    EXPECT_NE(test.find("No errors detected"), std::string::npos) << test;
    std::istringstream listing(run("unzip -Z1 '" + zip + "'"));
    for (std::string line; std::getline(listing, line);) {
      EXPECT_EQ(line.rfind(p.root + "/", 0), 0u) << p.archive << ": " << line;
    }
    const std::string version = slurp(kBuild / "packserver" / p.versionFile);
    EXPECT_FALSE(version.empty());
    EXPECT_EQ(version.find_first_not_of("0123456789"), std::string::npos) << p.versionFile;
  }
  EXPECT_TRUE(fs::exists(unpacked() / "ass-wm-3/wm/gfx/wm3.plist"));
  EXPECT_TRUE(fs::exists(unpacked() / "ass-wm-4/wm/gfx/wm4.pvr.ccz"));
  EXPECT_TRUE(fs::exists(unpacked() / "ass-bkq-2/wm/gfx/img_lobby2.png"));
  // Extended machines 1 and 2 ship in the base assets; 3 and 4 only in their packs.
  EXPECT_TRUE(fs::exists(kBuild / "assets/wm/gfx/wm1.plist"));
  EXPECT_TRUE(fs::exists(kBuild / "assets/wm/gfx/img_wm2_slots_bg.png"));
  EXPECT_FALSE(fs::exists(kBuild / "assets/wm/gfx/wm3.plist"));
  EXPECT_FALSE(fs::exists(kBuild / "assets/wm/gfx/img_lobby2.png"));
}

TEST(Content, ConfigurationDocumentPointsAtThePackServerFolder) {
  const fs::path doc = kBuild / "config/com.velmora.tovalo";
  std::string out = run("python3 -c \"import json,sys; d=json.load(open(sys.argv[1])); print(d['httpsrv']); print(d['ver'])\" '" +
                        doc.string() + "' 2>&1");
  const std::string server = "file://" + fs::absolute(kBuild / "packserver").lexically_normal().string() + "/";
  EXPECT_EQ(out, server + "\n1\n");
  EXPECT_TRUE(fs::exists(kBuild / "packserver/ass-wm-3.zip"));
}

TEST(Content, EveryManifestFileWasGenerated) {
  for (const auto& [path, pack] : allFiles()) EXPECT_TRUE(fs::exists(located(path, pack))) << path;
}

TEST(Content, TheEngineLoadersReadEveryGeneratedFile) {
  const Manifest& m = manifest();
  int read = 0;
  for (const auto& e : m.entries) {
    if (e.kind == "image") {
      auto img = stage::readPngFile(located(e.path, e.pack).string());
      ASSERT_TRUE(img.ok()) << img.error();
      EXPECT_EQ(img->width, e.width) << e.path;
      EXPECT_EQ(img->height, e.height) << e.path;
    } else if (e.kind == "font") {
      auto font = stage::readBMFontFile(located(e.path, e.pack).string());
      ASSERT_TRUE(font.ok()) << font.error();
      ASSERT_EQ(font->pages.size(), 1u) << e.path;
      auto page = stage::readPngFile((located(e.path, e.pack).parent_path() / font->pages[0]).string());
      ASSERT_TRUE(page.ok()) << page.error();
      EXPECT_EQ(page->width, font->scaleW) << e.path;
      ASSERT_NE(font->glyph('7'), nullptr) << e.path;
      EXPECT_LE(font->glyph('7')->x + font->glyph('7')->width, font->scaleW) << e.path;
    } else if (e.kind == "particle") {
      auto def = stage::readParticleDefinitionFile(located(e.path, e.pack).string());
      ASSERT_TRUE(def.ok()) << def.error();
      EXPECT_GT(def->maxParticles, 0);
      EXPECT_TRUE(fs::exists(located(e.path, e.pack).parent_path() / def->textureFileName)) << e.path;
    } else {
      continue;
    }
    ++read;
  }
  for (const auto& s : m.sheets) {
    const fs::path plist = located(s.plist, s.pack);
    auto sheet = stage::readSpriteSheetFile(plist.string());
    ASSERT_TRUE(sheet.ok()) << sheet.error();
    EXPECT_EQ(sheet->frames.size(), s.frames.size()) << s.plist;
    auto bytes = stage::readFileBytes((plist.parent_path() / sheet->textureFileName).string());
    ASSERT_TRUE(bytes.ok()) << bytes.error();
    auto texture = stage::decodePicture(*bytes, s.texture);
    ASSERT_TRUE(texture.ok()) << texture.error();
    EXPECT_EQ(static_cast<float>(texture->width), sheet->textureWidth) << s.texture;
    for (const auto& f : sheet->frames) {
      EXPECT_LE(f.x + f.width, static_cast<float>(texture->width)) << f.name;
      EXPECT_LE(f.y + f.height, static_cast<float>(texture->height)) << f.name;
    }
    ++read;
  }
  EXPECT_GT(read, 300);
}

namespace {

// Where the visible part of a picture lies on the screen when a screen places its centre at
// (x, y) with the given scale: the box of its pixels that are not (nearly) transparent, y up.
struct Box {
  double left = 0, bottom = 0, right = 0, top = 0;
};

int packOf(const std::string& path) {
  for (const auto& e : manifest().entries) {
    if (e.path == path) return e.pack;
  }
  ADD_FAILURE() << path << " is not in the manifest";
  return -1;
}

Box placed(const std::string& path, double x, double y, double scale = 1) {
  auto png = stage::readPngFile(located(path, packOf(path)).string());
  if (!png.ok()) {
    ADD_FAILURE() << png.error();
    return {};
  }
  const stage::Image& img = png.value();
  int x0 = img.width, x1 = -1, y0 = img.height, y1 = -1;
  for (int row = 0; row < img.height; ++row) {
    for (int col = 0; col < img.width; ++col) {
      if (img.pixels[(static_cast<std::size_t>(row) * img.width + col) * 4 + 3] <= 16) continue;
      x0 = std::min(x0, col), x1 = std::max(x1, col), y0 = std::min(y0, row), y1 = std::max(y1, row);
    }
  }
  if (x1 < 0) return {x, y, x, y};
  const double left = x - img.width * scale / 2, top = y + img.height * scale / 2;
  return {left + x0 * scale, top - (y1 + 1) * scale, left + (x1 + 1) * scale, top - y0 * scale};
}

bool overlap(const Box& a, const Box& b) {
  return a.left < b.right && b.left < a.right && a.bottom < b.top && b.bottom < a.top;
}

std::string describe(const Box& b) {
  std::ostringstream s;
  s << "[" << b.left << ".." << b.right << " x " << b.bottom << ".." << b.top << "]";
  return s.str();
}

// The width of a text in a bitmap font at a scale: the pen's advance over every character.
double textWidth(const std::string& fnt, const std::string& text, double scale) {
  auto font = stage::readBMFontFile((kBuild / "assets" / fnt).string());
  if (!font.ok()) {
    ADD_FAILURE() << font.error();
    return 0;
  }
  double width = 0;
  for (char c : text) {
    const stage::BMFontGlyph* g = font.value().glyph(static_cast<unsigned char>(c));
    if (g) width += g->xadvance;
  }
  return width * scale;
}

}  // namespace

// The extended reels place some symbols with an anchor point off the picture's centre; the tile
// of such a frame must sit so that the anchor point is the tile's centre, i.e. on the cell's centre.
TEST(Content, OffCentreAnchoredSymbolsPutTheirTileOnTheCellCentre) {
  struct Anchored {
    std::string plist, frame;
    double ax, ay;
  };
  const Anchored symbols[] = {
      {"wm/gfx/wm1.plist", "wm1-3.png", 0.4, 0.5},   {"wm/gfx/wm1.plist", "wm1-4.png", 0.4, 0.5},
      {"wm/gfx/wm2.plist", "wm2-wild.png", 0.52, 0.5}, {"wm/gfx/wm4.plist", "wm4-3.png", 0.46, 0.5},
      {"wm/gfx/wm4.plist", "wm4-8.png", 0.5, 0.35},  {"wm/gfx/wm1.plist", "wm1-1.png", 0.5, 0.5}};
  const Manifest& m = manifest();
  for (const auto& a : symbols) {
    SCOPED_TRACE(a.frame);
    const Sheet* sheet = nullptr;
    for (const auto& s : m.sheets) {
      if (s.plist == a.plist) sheet = &s;
    }
    ASSERT_NE(sheet, nullptr);
    const std::string plist = slurp(located(sheet->plist, sheet->pack));
    std::smatch f;
    ASSERT_TRUE(std::regex_search(plist, f, std::regex("<key>" + std::regex_replace(a.frame, std::regex("\\."), "\\.") +
                                                           "</key>\\s*<dict>\\s*<key>frame</key>\\s*<string>\\{\\{(\\d+),(\\d+)\\},\\{(\\d+),(\\d+)\\}\\}")));
    const int fx = std::stoi(f[1]), fy = std::stoi(f[2]), fw = std::stoi(f[3]), fh = std::stoi(f[4]);
    std::string raw = slurp(located(sheet->texture, sheet->pack));
    Image tex;
    ASSERT_TRUE(decodeCcz({raw.begin(), raw.end()}, tex));
    int x0 = fw, x1 = -1, y0 = fh, y1 = -1;
    for (int y = 0; y < fh; ++y) {
      for (int x = 0; x < fw; ++x) {
        if (tex.rgba[(static_cast<std::size_t>(fy + y) * tex.width + fx + x) * 4 + 3] <= 16) continue;
        x0 = std::min(x0, x), x1 = std::max(x1, x), y0 = std::min(y0, y), y1 = std::max(y1, y);
      }
    }
    ASSERT_GE(x1, 0);
    // The tile fills one reel cell, 131 x 112 (less its anti-aliased rim).
    EXPECT_NEAR(x1 + 1 - x0, 131 - 4, 3);
    EXPECT_NEAR(y1 + 1 - y0, 112 - 4, 3);
    // Anchor point and tile centre, both measured from the frame's bottom-left corner.
    EXPECT_NEAR((x0 + x1 + 1) / 2.0, a.ax * fw, 1.0);
    EXPECT_NEAR(fh - (y0 + y1 + 1) / 2.0, a.ay * fh, 1.0);
  }
}

TEST(Content, PicturesAScreenPlacesSideBySideLeaveEachOtherRoom) {
  struct Placed {
    std::string path;
    double x, y, scale = 1;
  };
  std::vector<std::pair<Placed, Placed>> pairs;
  // Pay tables: every page lies below the dialog's title and above its buttons.
  const Placed title{"gfx/img_paytable_title.png", 479, 506.5};
  const Placed classicButtons[] = {{"gfx/btn_back2game.png", 486, 138}, {"gfx/btn_prev.png", 288, 138},
                                   {"gfx/btn_next1.png", 670, 138}};
  std::vector<Placed> pages = {{"gfx/img_pt3.png", 480.5, 328}};
  for (std::string m : {"athena", "zeus", "hena", "ares", "5", "6", "7"}) {
    pages.push_back({"gfx/img_pt1_" + m + ".png", 487, 328.5});
    pages.push_back({"gfx/img_pt2_" + m + ".png", 484.5, 347});
  }
  for (const auto& page : pages) {
    pairs.push_back({page, title});
    for (const auto& button : classicButtons) pairs.push_back({page, button});
  }
  const Placed titleEx{"wm/gfx/img_paytable_title.png", 466.5, 518.5};
  const Placed extendedButtons[] = {{"wm/gfx/btn_back2game.png", 481.5, 135}, {"wm/gfx/btn_prev.png", 278.5, 135},
                                    {"wm/gfx/btn_next1.png", 682.5, 135}};
  std::vector<Placed> pagesEx = {{"wm/gfx/img_pt4.png", 477, 329.5}};
  for (std::string n : {"1", "2", "3", "4"}) {
    pagesEx.push_back({"wm/gfx/img_pt1_" + n + ".png", 482.5, 331});
    pagesEx.push_back({"wm/gfx/img_pt2_" + n + ".png", 470.5, 360.5});
    if (n != "4") pagesEx.push_back({"wm/gfx/img_pt3_" + n + ".png", 491.5, 327.5});
  }
  for (const auto& page : pagesEx) {
    pairs.push_back({page, titleEx});
    for (const auto& button : extendedButtons) pairs.push_back({page, button});
  }
  // Extended double-up: the lowest card of the deck (scale 0.8) above the red button, the turned
  // card (scale 1.1) above the next-win tip.
  for (std::string card : {"wm/gfx/img_pkx.png", "wm/gfx/img_pk0.png", "wm/gfx/img_pk1.png"}) {
    pairs.push_back({{card, 250, 289.5 - 5 * 4, 0.8}, {"wm/gfx/btn_tapred.png", 197, 202}});
    pairs.push_back({{card, 437.5, 265, 1.1}, {"wm/gfx/img_doubletips.png", 447, 182}});
  }
  // Classic double-up: the card shown (scale 1) and the old card moved aside (scale 0.55) clear of the
  // red, black and take buttons; a new card starts small at the right, left of the red and black buttons.
  const Placed classicDoubleButtons[] = {{"gfx/btn_red.png", 832.5, 280}, {"gfx/btn_black.png", 831.5, 374},
                                         {"gfx/btn_take.png", 206.5, 222}};
  for (std::string card : {"gfx/pk_1_14.png", "gfx/pk_back.png"}) {
    for (const auto& button : classicDoubleButtons) {
      pairs.push_back({{card, 487, 321}, button});
      pairs.push_back({{card, 185, 334, 0.55}, button});
      pairs.push_back({{card, 661, 337, 0.55}, button});
    }
    pairs.push_back({{card, 487, 321}, {card, 185, 334, 0.55}});
  }
  // The side displays at the left of the extended reel frames: machine 1's egg column, machine 3's
  // piece frame.
  for (int i = 0; i < 4; ++i) {
    pairs.push_back({{"wm/gfx/fire_egg_bg.png", 70.5, 504.0 - 110 * i}, {"wm/gfx/img_wm1_slots_bg.png", 487.5, 353}});
  }
  pairs.push_back({{"wm/gfx/wm3_migame_bg.png", 70.5, 338}, {"wm/gfx/img_wm3_slots_bg.png", 483, 360}});
  // Classic title bar and panel, and the top of both booster choosers.
  pairs.push_back({{"gfx/btn_buy.png", 246, 604.5}, {"gfx/img_level_bg.png", 288, 599}});
  pairs.push_back({{"gfx/btn_buy.png", 682, 604.5}, {"gfx/btn_paytable.png", 736.5, 604}});
  pairs.push_back({{"gfx/btn_paytable.png", 736.5, 604}, {"gfx/btn_home.png", 809, 604}});
  pairs.push_back({{"gfx/btn_boost.png", 171, 28}, {"gfx/btn_addbet.png", 317.5, 31.5}});
  pairs.push_back({{"gfx/btn_buybooster.png", 174, 369.5}, {"gfx/btn_10x.png", 174, 109.5 + 67 * 3}});
  pairs.push_back({{"wm/gfx/btn_buybooster.png", 96, 427.5}, {"wm/gfx/btn_10x.png", 96, 165.5 + 64 * 3}});

  for (const auto& [a, b] : pairs) {
    const Box boxA = placed(a.path, a.x, a.y, a.scale), boxB = placed(b.path, b.x, b.y, b.scale);
    EXPECT_FALSE(overlap(boxA, boxB)) << a.path << " " << describe(boxA) << " overlaps " << b.path << " "
                                      << describe(boxB);
  }
}

TEST(Content, NumbersTheClassicGameWritesFitTheirPlaces) {
  // The total bet (scale 0.6 at (417.5, 16.5)) between the two bet buttons, up to the largest
  // stake of 50 line bets of 10000.
  const double bet = textWidth("gfx/zeusfont.fnt", "500000", 0.6);
  const Box lower = placed("gfx/btn_addbet.png", 317.5, 31.5), raise = placed("gfx/btn_subbet.png", 511.5, 31.5);
  EXPECT_LE(lower.right, 417.5 - bet / 2) << describe(lower);
  EXPECT_GE(raise.left, 417.5 + bet / 2) << describe(raise);
  // A two-digit level (scale 0.5 at (290.5, 595)) on its badge, which stays below the LEVEL caption
  // of the bar (drawn at 626).
  const double level = textWidth("gfx/zeusfont.fnt", "88", 0.5);
  const Box badge = placed("gfx/img_level_bg.png", 288, 599);
  EXPECT_LE(badge.left, 290.5 - level / 2) << describe(badge);
  EXPECT_GE(badge.right, 290.5 + level / 2) << describe(badge);
  EXPECT_LE(badge.top, 626 - 6) << describe(badge);
}

TEST(Content, ClassicPicturesStayOnTheScreenAndClearOfWhatIsDrawnOverThem) {
  // The double button (its right edge) on the 960-wide screen.
  EXPECT_LE(placed("gfx/btn_double.png", 926, 195.5).right, 960) << describe(placed("gfx/btn_double.png", 926, 195.5));
  // The double-up card shown at (487, 321) stays below the "RED OR BLACK?" ribbon of the background,
  // whose lower edge is at 445.
  for (std::string card : {"gfx/pk_1_14.png", "gfx/pk_2_14.png", "gfx/pk_3_14.png", "gfx/pk_4_14.png", "gfx/pk_back.png"}) {
    EXPECT_LE(placed(card, 487, 321).top, 445) << card << " " << describe(placed(card, 487, 321));
  }
  // The free-spin button's word (its near-white ink) stays above the count the game writes at (118, 49)
  // from the button's lower left corner, in zeusfont at scale 0.8.
  auto font = stage::readBMFontFile((kBuild / "assets" / "gfx/zeusfont.fnt").string());
  ASSERT_TRUE(font.ok()) << font.error();
  const stage::BMFontGlyph* nine = font.value().glyph('9');
  ASSERT_NE(nine, nullptr);
  auto png = stage::readPngFile(located("gfx/btn_spin_fs.png", packOf("gfx/btn_spin_fs.png")).string());
  ASSERT_TRUE(png.ok()) << png.error();
  const stage::Image& img = png.value();
  const double countTop = img.height - (49 + nine->height * 0.8 / 2);  // rows from the top
  int lowestInk = -1;
  for (int row = 0; row < img.height; ++row) {
    for (int col = 0; col < img.width; ++col) {
      const unsigned char* p = &img.pixels[(static_cast<std::size_t>(row) * img.width + col) * 4];
      if (p[0] > 220 && p[1] > 220 && p[2] > 220 && p[3] > 200) lowestInk = row;
    }
  }
  ASSERT_GE(lowestInk, 0) << "the button shows no word";
  EXPECT_LT(lowestInk, countTop);
}

namespace {

// How many of a placed picture's visible pixels (alpha over 16) fall inside a screen rectangle
// (x0..x1, y0..y1, y up), with the picture's centre at (x, y).
int visibleInside(const std::string& path, double x, double y, double x0, double y0, double x1, double y1) {
  auto png = stage::readPngFile(located(path, packOf(path)).string());
  if (!png.ok()) {
    ADD_FAILURE() << png.error();
    return 0;
  }
  const stage::Image& img = png.value();
  const double left = x - img.width / 2.0, top = y + img.height / 2.0;
  int count = 0;
  for (int row = 0; row < img.height; ++row) {
    const double py = top - row - 0.5;
    if (py < y0 || py > y1) continue;
    for (int col = 0; col < img.width; ++col) {
      const double px = left + col + 0.5;
      if (px < x0 || px > x1) continue;
      if (img.pixels[(static_cast<std::size_t>(row) * img.width + col) * 4 + 3] > 16) ++count;
    }
  }
  return count;
}

struct Over {
  std::string path;
  double x, y;
  bool top;  // stands with the title bar (moves up on a taller screen) or with the bottom panel
};

// Every reel cell of a machine screen shows whole: no bar, panel or button placed over the reels
// covers more than the cell's own rim (4 pixels), on a 640-high screen (1136 x 640, 960 x 640) and
// on a 4:3 one, where the title bar stands 40 higher and the panel 40 lower.
void expectCellsUncovered(const std::vector<Over>& pictures, double reelX, double step, double reelY, double cellH) {
  const double rim = 4, cellW = 131;
  for (double off : {0.0, 40.0}) {
    for (const auto& p : pictures) {
      const double y = p.y + (p.top ? off : -off);
      for (int reel = 0; reel < 5; ++reel) {
        for (int row = 0; row < 4; ++row) {
          const double x0 = reelX + step * reel + rim, x1 = reelX + step * reel + cellW - rim;
          const double y0 = reelY + cellH * row + rim, y1 = reelY + cellH * (row + 1) - rim;
          EXPECT_EQ(visibleInside(p.path, p.x, y, x0, y0, x1, y1), 0)
              << p.path << " covers reel " << reel + 1 << " row " << 4 - row << " (screen offset " << off << ")";
        }
      }
    }
  }
}

}  // namespace

TEST(Content, ClassicReelCellsShowWholeUnderTheBarsAndButtons) {
  expectCellsUncovered({{"gfx/img_bar_bg.png", 476.5, 600, true},
                        {"gfx/btn_buy.png", 246, 604.5, true},
                        {"gfx/btn_buy.png", 682, 604.5, true},
                        {"gfx/img_level_bg.png", 288, 599, true},
                        {"gfx/btn_paytable.png", 736.5, 604, true},
                        {"gfx/btn_home.png", 809, 604, true},
                        {"gfx/btn_settings.png", 809, 604, true},
                        {"gfx/img_panel_bg2.png", 552.5, 33, false},
                        {"gfx/btn_addbet.png", 317.5, 31.5, false},
                        {"gfx/btn_subbet.png", 511.5, 31.5, false},
                        {"gfx/btn_boost.png", 171, 28, false},
                        {"gfx/btn_spin.png", 869, 76.5, false},
                        {"gfx/btn_spin_sel.png", 869, 76.5, false},
                        {"gfx/btn_spin_dis.png", 869, 76.5, false},
                        {"gfx/btn_spin_fs.png", 869, 76.5, false}},
                       133, 139, 68, 128);
}

TEST(Content, ExtendedReelCellsShowWholeUnderTheBarsAndButtons) {
  expectCellsUncovered({{"wm/gfx/img_bar_game.png", 480, 593.5, true},
                        {"wm/gfx/btn_home.png", 81, 593.5, true},
                        {"wm/gfx/btn_add.png", 394.5, 592.5, true},
                        {"wm/gfx/btn_option.png", 884, 593.5, true},
                        {"wm/gfx/img_progress_bar.png", 661, 593, true},
                        {"wm/gfx/img_level_tips.png", 664.5, 604.5, true},
                        {"wm/gfx/img_game_panel.png", 480, 62.5, false},
                        {"wm/gfx/btn_addbet.png", 524.5, 52, false},
                        {"wm/gfx/btn_subbet.png", 280.5, 52, false},
                        {"wm/gfx/btn_boost.png", 78.5, 77, false},
                        {"wm/gfx/btn_paytable.png", 201, 53.5, false},
                        {"wm/gfx/btn_spin_nor.png", 867.5, 92.5, false},
                        {"wm/gfx/btn_spin_auto.png", 867.5, 92.5, false},
                        {"wm/gfx/btn_spin_free.png", 867.5, 92.5, false},
                        {"wm/gfx/btn_double.png", 919.5, 215.5, false}},
                       142, 136, 120, 112);
}

// Backdrops a bonus screen scales to cover the whole window (by the larger of the window's and the
// 960 x 640 area's ratios) keep their title inside what the window shows: at 1136 x 640 the scaled
// picture loses 50 rows at its top, at 4:3 (960 x 720) 53 columns at each side. The title's box is
// the one the backdrop look fits it into: 0.8 of the width, 1.5 times `labelsize` of the height round
// `labely`.
TEST(Content, TitlesOfScaledBackdropsStayInsideTheWindow) {
  const std::string scaled[] = {"gfx/img_bonus_bg.png", "gfx/img_bonus5_bg.png", "wm/gfx/img_bonus2_bg.png",
                                "wm/gfx/img_bonus3_bg.png"};
  const double windows[][2] = {{1136, 640}, {960, 640}, {960, 720}};
  for (const auto& path : scaled) {
    const Entry* entry = nullptr;
    for (const auto& e : manifest().entries) {
      if (e.path == path) entry = &e;
    }
    ASSERT_NE(entry, nullptr) << path;
    const std::string title = entry->get("label");
    if (title.empty() || title == " ") continue;
    const double w = entry->width, h = entry->height, cy = entry->number("labely", 0.08) * h;
    const double half = 0.75 * entry->number("labelsize", 0.08) * h;
    for (const auto& win : windows) {
      const double s = std::max(win[0] / 960, win[1] / 640);
      const double shownW = win[0] / s, shownH = win[1] / s;  // picture pixels the window shows
      SCOPED_TRACE(path + " in a " + std::to_string(int(win[0])) + "x" + std::to_string(int(win[1])) + " window");
      EXPECT_GE(cy - half, (h - shownH) / 2);
      EXPECT_LE(cy + half, (h + shownH) / 2);
      EXPECT_GE(w / 2 - 0.4 * w, (w - shownW) / 2);
    }
  }
}

// Every paying line combination of a machine has its row on the pay-table page, each after the
// picture its frame shows: the fire symbol's five of a kind on the extended machines 1 and 2 too.
TEST(Content, PayTablePagesListEveryPayingCombination) {
  PageText all = payTablePages(manifest());
  for (const char* page : {"wm/gfx/img_pt1_1.png", "wm/gfx/img_pt1_2.png"}) {
    const auto& rows = all[page];
    EXPECT_NE(std::find(rows.begin(), rows.end(), "{1F525}FIRE|5x 50"), rows.end()) << page;
  }
  struct Page {
    const char* path;
    const char* machine;
  };
  for (const Page& p : {Page{"wm/gfx/img_pt1_1.png", "slots1"}, Page{"wm/gfx/img_pt1_2.png", "slots2"},
                        Page{"gfx/img_pt1_athena.png", "slotsaethra"}, Page{"gfx/img_pt1_zeus.png", "slotszeus"}}) {
    const auto* cat = velmora::slotmath::findCatalogue(p.machine);
    ASSERT_NE(cat, nullptr) << p.machine;
    std::size_t paying = 0;
    for (const auto& row : cat->lineRows) paying += row.pays.rfind("0", 0) != 0;
    EXPECT_EQ(all[p.path].size(), paying) << p.path;
  }
}
