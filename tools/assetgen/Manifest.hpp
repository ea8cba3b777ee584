// The asset manifest: the one hand-written description of every content file the game loads.
// A line-oriented text: one entry per file or sprite frame, blocks for sprite sheets and packs.
// The format is documented in docs/formats.md. Parsing never throws; errors name file and line.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <vector>

namespace velmora::assetgen {

// One generated thing: a picture file, a frame of a sheet, a font, a sound, a tune or a particle
// definition.
struct Entry {
  std::string kind;     // "image", "frame", "font", "sound", "music", "particle"
  std::string path;     // path below the resource root ("gfx/btn_spin.png") or frame name
  int width = 0;        // pictures and frames only
  int height = 0;
  std::string look;     // the renderer ("button", "symbol", ...) or the sound voice
  std::map<std::string, std::string> params;
  std::string palette;  // the palette in force for this entry
  int sheet = -1;       // index into Manifest::sheets for frames
  int pack = -1;        // index into Manifest::packs when the file ships in a pack
  int line = 0;

  // The named parameter or fallback.
  [[nodiscard]] std::string get(const std::string& key, const std::string& fallback = "") const;
  [[nodiscard]] double number(const std::string& key, double fallback) const;
};

struct Sheet {
  std::string plist;    // "gfx/athera.plist"
  std::string texture;  // "gfx/athera.pvr.ccz" or a ".png"
  int pack = -1;
  int line = 0;
  std::vector<int> frames;  // indices into Manifest::entries
};

struct Pack {
  std::string archive;      // "ass-wm-3.zip"
  std::string versionFile;  // "ver-wm-3-srv"
  std::string version;      // decimal text
  std::string root;         // folder prefix of every entry ("ass-wm-3")
  int line = 0;
};

struct Palette {
  std::string name;
  std::map<std::string, std::string> colours;  // key -> "#rrggbb"
};

struct Manifest {
  std::vector<Entry> entries;
  std::vector<Sheet> sheets;
  std::vector<Pack> packs;
  std::map<std::string, Palette> palettes;
  std::map<std::string, std::string> config;  // the default configuration document's members

  // Every file path the manifest produces below the resource root or inside a pack (pictures,
  // sheets, textures, fonts with their pages, sounds with ".mp3", particle definitions).
  [[nodiscard]] std::vector<std::string> files() const;
  // Every sprite frame name.
  [[nodiscard]] std::vector<std::string> frameNames() const;
};

struct ParseResult {
  Manifest manifest;
  std::vector<std::string> errors;  // "manifest:12: ..." ; empty on success
};

// Parses the manifest text; name is used in the messages.
[[nodiscard]] ParseResult parseManifest(const std::string& text, const std::string& name);

// The page picture that belongs to a font file ("gfx/zeusfont.fnt" -> "gfx/zeusfont.png").
[[nodiscard]] std::string fontPage(const std::string& fontPath);

}  // namespace velmora::assetgen
