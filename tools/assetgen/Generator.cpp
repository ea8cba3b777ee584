/*
 * Turns a manifest into finished asset files, first in memory and then on disk. generate makes a
 * job for each image, font, sound, particle effect and sheet, runs them on several threads, zips
 * what belongs to a pack and adds the configuration document. Each job fills its own result slot,
 * so the order of the files follows the manifest and not the thread timing. writeFiles then stores
 * what changed, and removeStale deletes listed files of an earlier run that are no longer
 * produced.
 */
#include "tools/assetgen/Generator.hpp"

#include <algorithm>
#include <atomic>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <mutex>
#include <set>
#include <sstream>
#include <stdexcept>
#include <thread>

#include "tools/assetgen/Atlas.hpp"
#include "tools/assetgen/BitmapFont.hpp"
#include "tools/assetgen/Image.hpp"
#include "tools/assetgen/Synth.hpp"
#include "tools/assetgen/ZipWriter.hpp"

namespace velmora::assetgen {

namespace fs = std::filesystem;

namespace {

std::vector<std::uint8_t> bytesOf(const std::string& s) { return {s.begin(), s.end()}; }

// Descriptions name their pictures relative to their own folder: "a/b/c.png" gives "c.png", and a
// path without a slash comes back whole.
std::string baseName(const std::string& path) {
  auto slash = path.rfind('/');
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

// A 32-bit FNV-1a hash. The same path gives the same seed on every run, while renaming a sound
// changes its seed. The unsigned char keeps bytes above 127 from being sign-extended.
std::uint32_t seedOf(const std::string& s) {
  std::uint32_t h = 2166136261u;
  for (unsigned char c : s) h = (h ^ c) * 16777619u;
  return h;
}

// Takes only the seven-character form: "#ff8000" gives 0xff8000, while "#fff" or an empty string
// gives the fallback.
unsigned hexColour(const std::string& s, unsigned fallback) {
  if (s.size() != 7 || s[0] != '#') return fallback;
  return static_cast<unsigned>(std::strtoul(s.c_str() + 1, nullptr, 16));
}

// Returns null for an unknown name. Otherwise the pointer leads into the manifest, which must
// outlive it.
const Palette* paletteOf(const Manifest& m, const std::string& name) {
  auto it = m.palettes.find(name);
  return it == m.palettes.end() ? nullptr : &it->second;
}

// One unit of work producing one or more files.
using Job = std::function<std::vector<GeneratedFile>(Painter&)>;

// Runs all jobs and leaves the output of job i in results[i]. The vector gets its full size before
// any thread starts and each slot has one writer, so the results need no lock.
void runJobs(const std::vector<Job>& jobs, int threads, const std::string& fontDir,
             std::vector<std::vector<GeneratedFile>>& results) {
  results.assign(jobs.size(), {});
  std::atomic<std::size_t> next{0};
  std::mutex errorLock;
  std::string firstError;
  auto worker = [&]() {
    // One painter per worker, so jobs running at the same time never share one.
    Painter painter(fontDir);
    for (;;) {
      // The atomic increment hands each index to exactly one worker, and a worker ends when the
      // indices run out.
      std::size_t i = next++;
      if (i >= jobs.size()) return;
      try {
        results[i] = jobs[i](painter);
      } catch (const std::exception& ex) {
        // An exception leaving a thread would end the program. The first message is kept for the
        // caller, later ones are dropped, and the remaining jobs still run.
        std::lock_guard<std::mutex> g(errorLock);
        if (firstError.empty()) firstError = ex.what();
      }
    }
  };
  std::vector<std::thread> pool;
  // The calling thread works too: 4 threads start 3 more, and 0 or less starts none.
  for (int t = 1; t < std::max(1, threads); ++t) pool.emplace_back(worker);
  worker();
  for (auto& t : pool) t.join();
  // Read without the lock, which works only because every worker has been joined.
  if (!firstError.empty()) throw std::runtime_error(firstError);
}

// Writes up to six decimals without trailing zeros but keeps one digit after the point: 0.7 gives
// "0.7" and 90 gives "90.0".
std::string real(double v) {
  std::ostringstream o;
  o.precision(6);
  o << std::fixed << v;
  std::string s = o.str();
  while (s.size() > 1 && s.back() == '0') s.pop_back();
  if (s.back() == '.') s += '0';
  return s;
}

}  // namespace

// Builds the emitter description in three layers: the defaults, which are the "stars" style, then
// the changes for "sweep", then the entry's own parameters. The order matters, as each layer
// overwrites the one before.
std::string particlePlist(const Entry& e, const std::string& textureName) {
  // Gravity-mode emitter; colours as 0..1 components.
  std::map<std::string, double> v = {
      {"angle", 90},          {"angleVariance", 30},         {"blendFuncSource", 770},
      {"blendFuncDestination", 1}, {"duration", -1},          {"emitterType", 0},
      {"gravityx", 0},        {"gravityy", -300},            {"maxParticles", 120},
      {"maxRadius", 0},       {"maxRadiusVariance", 0},      {"minRadius", 0},
      {"minRadiusVariance", 0}, {"particleLifespan", 1.0},   {"particleLifespanVariance", 0.3},
      {"radialAccelVariance", 0}, {"radialAcceleration", 0}, {"rotatePerSecond", 0},
      {"rotatePerSecondVariance", 0}, {"rotationEnd", 180},  {"rotationEndVariance", 90},
      {"rotationStart", 0},   {"rotationStartVariance", 90}, {"sourcePositionVariancex", 60},
      {"sourcePositionVariancey", 10}, {"sourcePositionx", 0}, {"sourcePositiony", 0},
      {"speed", 260},         {"speedVariance", 80},         {"startParticleSize", 24},
      {"startParticleSizeVariance", 8}, {"finishParticleSize", 6}, {"finishParticleSizeVariance", 2},
      {"tangentialAccelVariance", 0}, {"tangentialAcceleration", 0},
      {"startColorRed", 1.0}, {"startColorGreen", 0.85},     {"startColorBlue", 0.3}, {"startColorAlpha", 1.0},
      {"startColorVarianceRed", 0.0}, {"startColorVarianceGreen", 0.1}, {"startColorVarianceBlue", 0.1},
      {"startColorVarianceAlpha", 0.0}, {"finishColorRed", 1.0}, {"finishColorGreen", 0.5},
      {"finishColorBlue", 0.0}, {"finishColorAlpha", 0.0},   {"finishColorVarianceRed", 0.0},
      {"finishColorVarianceGreen", 0.0}, {"finishColorVarianceBlue", 0.0}, {"finishColorVarianceAlpha", 0.0}};
  if (e.look == "sweep") {
    v["angle"] = 90;
    v["angleVariance"] = 10;
    v["gravityy"] = 60;
    v["speed"] = 120;
    v["speedVariance"] = 40;
    v["maxParticles"] = 220;
    v["particleLifespan"] = 0.7;
    v["sourcePositionVariancex"] = 50;
    v["sourcePositionVariancey"] = 220;
    v["startParticleSize"] = 56;
    v["startParticleSizeVariance"] = 16;
    v["finishParticleSize"] = 12;
    v["startColorGreen"] = 0.55;
    v["startColorBlue"] = 0.1;
    v["finishColorGreen"] = 0.1;
  } else if (e.look != "stars") {
    // The two style names also appear in validate and in the texture choice in generate, so a new
    // style has to be added in all three.
    throw std::runtime_error("unknown particle style \"" + e.look + "\" for " + e.path);
  }
  for (const auto& [k, val] : e.params) {
    // Only names already in the table are taken and others are ignored. Text that is not a number
    // becomes 0.
    if (v.count(k)) v[k] = std::strtod(val.c_str(), nullptr);
  }
  std::ostringstream o;
  o << "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
       "<plist version=\"1.0\">\n<dict>\n";
  // Gathering the finished values in a sorted map puts textureFileName in its place among the
  // numbers and keeps the output identical from run to run.
  std::map<std::string, std::string> all;
  for (const auto& [k, val] : v) {
    const bool integer = k == "blendFuncSource" || k == "blendFuncDestination" || k == "emitterType" ||
                         k == "maxParticles";
    // Integer values lose their fraction: a maxParticles of 120.9 is written as 120.
    all[k] = integer ? "<integer>" + std::to_string(static_cast<long>(val)) + "</integer>"
                     : "<real>" + real(val) + "</real>";
  }
  all["textureFileName"] = "<string>" + textureName + "</string>";
  for (const auto& [k, val] : all) o << "    <key>" << k << "</key>\n    " << val << "\n";
  o << "</dict>\n</plist>\n";
  return o.str();
}

// Collects a message for every entry with an unknown look instead of stopping at the first. An
// empty result means that no such look was found; fonts and other kinds are not checked.
std::vector<std::string> validate(const Manifest& m, const std::string& name) {
  std::vector<std::string> errors;
  for (const auto& e : m.entries) {
    std::string what;
    if ((e.kind == "image" || e.kind == "frame") && !Painter::knowsLook(e.look)) what = "unknown look";
    if ((e.kind == "sound" || e.kind == "music") && !knowsVoice(e.look)) what = "unknown sound voice";
    if (e.kind == "particle" && e.look != "stars" && e.look != "sweep") what = "unknown particle style";
    if (!what.empty()) errors.push_back(name + ":" + std::to_string(e.line) + ": " + what + " \"" + e.look + "\"");
  }
  return errors;
}

// The jobs hold references to the manifest, its entries and the options. These stay valid because
// runJobs joins its threads before returning. If any job fails, its error is thrown from here and
// no file list is returned.
std::vector<GeneratedFile> generate(const Manifest& m, const GeneratorOptions& options) {
  std::vector<Job> jobs;
  const PageText& pages = options.pages;
  auto dest = [&](int pack, const std::string& path) {
    // A negative pack number means a loose asset. Pack 2 gives "pack/2/...", a temporary prefix
    // that is taken apart again once the jobs are done.
    return pack < 0 ? "assets/" + path : "pack/" + std::to_string(pack) + "/" + path;
  };

  // Entries of kind "frame" get no job here; the sheet jobs below paint them.
  for (const auto& e : m.entries) {
    if (e.kind == "image") {
      jobs.push_back([&m, &e, &pages, dest](Painter& p) {
        Image img = p.paint(e, paletteOf(m, e.palette), pages);
        return std::vector<GeneratedFile>{{dest(e.pack, e.path), encodePng(img)}};
      });
    } else if (e.kind == "font") {
      jobs.push_back([&e, &options, dest](Painter&) {
        FontStyle s;
        s.fontFile = options.fontDir + "/" + e.get("face", "DejaVuSans-Bold.ttf");
        s.size = static_cast<int>(e.number("size", 32));
        s.top = hexColour(e.get("top", "#ffffff"), 0xffffff);
        // Without a bottom colour the top one is used, which makes the gradient flat.
        s.bottom = hexColour(e.get("bottom", e.get("top", "#ffffff")), 0xffffff);
        s.outline = hexColour(e.get("outline", "#000000"), 0);
        s.outlineWidth = static_cast<int>(e.number("outlinewidth", 2));
        std::string page = fontPage(e.path);
        std::string face = e.get("face", "DejaVuSans-Bold.ttf");
        // Drops the extension, so "DejaVuSans-Bold.ttf" becomes "DejaVuSans-Bold". A name without
        // a dot stays whole.
        face = face.substr(0, face.rfind('.'));
        BitmapFont f = renderBitmapFont(s, e.get("name", face), baseName(page));
        return std::vector<GeneratedFile>{{dest(e.pack, e.path), bytesOf(f.fnt)},
                                          {dest(e.pack, page), encodePng(f.page)}};
      });
    } else if (e.kind == "sound" || e.kind == "music") {
      jobs.push_back([&e, dest](Painter&) {
        auto pcm = synthesise(e.look, e.params, seedOf(e.path));
        int kbps = static_cast<int>(e.number("kbps", e.kind == "music" ? 64 : 48));
        return std::vector<GeneratedFile>{{dest(e.pack, e.path + ".mp3"), encodeMp3(pcm, kbps)}};
      });
    } else if (e.kind == "particle") {
      jobs.push_back([&m, &e, &pages, dest](Painter& p) {
        // The particle's texture has no manifest entry of its own, so a small square one is made
        // up here and painted like any image.
        Entry tex;
        tex.kind = "image";
        tex.path = e.get("texture");
        tex.width = tex.height = static_cast<int>(e.number("texturesize", 32));
        tex.look = "glow";
        tex.params["shape"] = e.look == "stars" ? "star" : "dot";
        tex.params["color"] = e.get("color", e.look == "stars" ? "gold" : "orange");
        Image img = p.paint(tex, paletteOf(m, e.palette), pages);
        return std::vector<GeneratedFile>{{dest(e.pack, e.path), bytesOf(particlePlist(e, baseName(tex.path)))},
                                          {dest(e.pack, tex.path), encodePng(img)}};
      });
    }
  }
  for (const auto& s : m.sheets) {
    jobs.push_back([&m, &s, &pages, dest](Painter& p) {
      std::vector<AtlasFrame> frames;
      for (int i : s.frames) {
        const Entry& f = m.entries[static_cast<std::size_t>(i)];
        frames.push_back({f.path, p.paint(f, paletteOf(m, f.palette), pages), 0, 0});
      }
      // Fills in the frame positions and gives the atlas size, both of which the plist below
      // needs.
      Image atlas = packAtlas(frames);
      std::vector<GeneratedFile> out;
      out.push_back({dest(s.pack, s.plist), bytesOf(sheetPlist(frames, baseName(s.texture), atlas.width, atlas.height))});
      // The texture's file name alone decides the encoding.
      const bool ccz = s.texture.ends_with(".pvr.ccz");
      out.push_back({dest(s.pack, s.texture), ccz ? encodeCcz(atlas) : encodePng(atlas)});
      return out;
    });
  }

  std::vector<std::vector<GeneratedFile>> results;
  runJobs(jobs, options.jobs, options.fontDir, results);

  std::vector<GeneratedFile> files;
  std::vector<std::vector<ZipEntry>> packFiles(m.packs.size());
  for (auto& list : results) {
    for (auto& f : list) {
      if (f.path.starts_with("pack/")) {
        // The search starts after "pack/": for "pack/2/img/a.png" the slash is at 6, the pack is 2
        // and the inner path is "img/a.png".
        auto slash = f.path.find('/', 5);
        std::size_t pack = std::stoul(f.path.substr(5, slash - 5));
        std::string inner = f.path.substr(slash + 1);
        packFiles[pack].push_back({m.packs[pack].root + "/" + inner, std::move(f.bytes)});
      } else {
        files.push_back(std::move(f));
      }
    }
  }
  // A file address needs an absolute path, so the configuration text depends on where the output
  // folder lies.
  const std::string serverDir = (fs::absolute(options.outDir) / "packserver").lexically_normal().string();
  for (std::size_t i = 0; i < m.packs.size(); ++i) {
    const Pack& p = m.packs[i];
    fs::path tmp = fs::path(options.outDir) / ("packserver/." + p.archive + ".tmp");
    fs::create_directories(tmp.parent_path());
    // writeZip writes to a path, so the archive goes through a temporary file and is read back
    // into memory. This means generate itself already touches the output folder.
    writeZip(tmp.string(), withFolders(std::move(packFiles[i])));
    std::ifstream in(tmp, std::ios::binary);
    std::vector<std::uint8_t> zip((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // Closed before the removal, because Windows does not delete a file that is open.
    in.close();
    fs::remove(tmp);
    files.push_back({"packserver/" + p.archive, std::move(zip)});
    files.push_back({"packserver/" + p.versionFile, bytesOf(p.version)});
  }
  // The default configuration document: its members, with the pack server as a file address.
  std::ostringstream cfg;
  cfg << "{";
  bool first = true;
  for (const auto& [k, v] : m.config) {
    std::string value = v;
    if (k == "httpsrv" && value == "packserver") value = "file://" + serverDir + "/";
    // Values made only of digits and minus signs are written bare: 30 stays 30, while 1.5 and an
    // empty value get quotes.
    const bool number = !value.empty() && value.find_first_not_of("-0123456789") == std::string::npos;
    cfg << (first ? "" : ",") << "\"" << k << "\":" << (number ? value : "\"" + value + "\"");
    first = false;
  }
  cfg << "}\n";
  // writeFiles recognises this file by its name, so the two must change together.
  files.push_back({"config/com.velmora.tovalo", bytesOf(cfg.str())});
  return files;
}

// Deletes the earlier paths that are missing from files and returns how many really went. A file
// that is already gone or cannot be removed is passed over without an error.
int removeStale(const std::vector<std::string>& earlier, const std::vector<GeneratedFile>& files,
                const std::string& outDir) {
  std::set<std::string> now;
  for (const auto& f : files) now.insert(f.path);
  int removed = 0;
  for (const auto& path : earlier) {
    // Empty paths, absolute ones and any containing ".." are skipped, which keeps the deletion
    // inside outDir.
    if (path.empty() || now.count(path) || path.find("..") != std::string::npos || path[0] == '/') continue;
    std::error_code ec;
    if (fs::remove(fs::path(outDir) / path, ec)) ++removed;
  }
  return removed;
}

// Counts every file by kind but writes only those whose bytes differ from the disk, so unchanged
// files keep their timestamps. The written total can therefore be lower than the sum of the
// counts.
Report writeFiles(const std::vector<GeneratedFile>& files, const std::string& outDir) {
  Report r;
  for (const auto& f : files) {
    fs::path target = fs::path(outDir) / f.path;
    std::string name = target.filename().string();
    std::string kind;
    // Tested before the general rule, which would take only "ccz" after the last dot. A name
    // without a dot is counted under an empty kind.
    if (name.ends_with(".pvr.ccz")) kind = "pvr.ccz";
    else if (name.starts_with("ver-")) kind = "version";
    else if (name == "com.velmora.tovalo") kind = "config";
    else if (auto dot = name.rfind('.'); dot != std::string::npos) kind = name.substr(dot + 1);
    ++r.counts[kind];
    std::error_code ec;
    // Comparing sizes first avoids reading files that must differ anyway.
    if (fs::exists(target, ec) && fs::file_size(target, ec) == f.bytes.size()) {
      std::ifstream in(target, std::ios::binary);
      std::vector<std::uint8_t> old((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
      if (old == f.bytes) continue;
    }
    fs::create_directories(target.parent_path());
    fs::path tmp = target;
    // The temporary file sits in the target's folder, so the rename stays on one file system and a
    // write that fails leaves the old file in place.
    tmp += ".tmp";
    {
      // The stream lives only in this block, so it is flushed and closed before the rename.
      std::ofstream out(tmp, std::ios::binary | std::ios::trunc);
      out.write(reinterpret_cast<const char*>(f.bytes.data()), static_cast<std::streamsize>(f.bytes.size()));
      if (!out) throw std::runtime_error("cannot write " + target.string());
    }
    fs::rename(tmp, target);
    ++r.written;
  }
  return r;
}

}  // namespace velmora::assetgen
