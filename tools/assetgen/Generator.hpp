// Turns a parsed manifest into the files of the build tree: the resource root (assets/), the pack
// server folder (packserver/: zips and version files) and the default configuration document
// (config/com.velmora.tovalo). Work is spread over a few threads; the bytes do not depend on it.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "tools/assetgen/Manifest.hpp"
#include "tools/assetgen/Painter.hpp"

namespace velmora::assetgen {

struct GeneratorOptions {
  std::string outDir;    // the build folder that receives assets/, packserver/, config/
  std::string fontDir = "/usr/share/fonts/truetype/dejavu";
  int jobs = 2;
  PageText pages;        // computed text of the pay-table pages, by picture path
};

struct GeneratedFile {
  std::string path;  // relative to outDir ("assets/gfx/btn_spin.png", "packserver/ass-wm-3.zip")
  std::vector<std::uint8_t> bytes;
};

struct Report {
  std::map<std::string, int> counts;  // by kind: "png", "plist", "pvr.ccz", "fnt", "mp3", "zip", ...
  int written = 0;                    // files whose bytes changed on disk
};

// Checks what parsing cannot: every look, voice and particle style is one the generator knows.
// Messages name the manifest line ("name:12: unknown look \"buton\"").
[[nodiscard]] std::vector<std::string> validate(const Manifest& manifest, const std::string& name);

// Produces every file in memory, in a fixed order.
[[nodiscard]] std::vector<GeneratedFile> generate(const Manifest& manifest, const GeneratorOptions& options);

// Writes the files below options.outDir, touching only those whose bytes differ.
[[nodiscard]] Report writeFiles(const std::vector<GeneratedFile>& files, const std::string& outDir);

// Deletes the files of an earlier run (paths relative to outDir, as listed in its stamp) that this
// run no longer produces; files the generator never wrote are left alone. Returns how many went.
int removeStale(const std::vector<std::string>& earlier, const std::vector<GeneratedFile>& files,
                const std::string& outDir);

// The particle definition text of a style ("stars", "sweep").
[[nodiscard]] std::string particlePlist(const Entry& entry, const std::string& textureName);

}  // namespace velmora::assetgen
