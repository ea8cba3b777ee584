/*
 * Lays out sprite frames on shelves, draws them into one texture and describes the result as a
 * property list. packAtlas tries several widths with shelfPack, keeps the best and stores each
 * position in the frames themselves. sheetPlist reads those positions, so it has to run after
 * packAtlas and be given the returned atlas's size.
 */
#include "tools/assetgen/Atlas.hpp"

#include <algorithm>
#include <numeric>
#include <sstream>

namespace velmora::assetgen {

namespace {

constexpr int kGap = 2;

// Never returns less than 64: 0 gives 64 and 65 gives 128.
int nextPow2(int v) {
  int p = 64;
  while (p < v) p *= 2;
  return p;
}

// Shelf packing into a given width; returns the height used.
int shelfPack(std::vector<AtlasFrame>& frames, const std::vector<std::size_t>& order, int width) {
  int x = 0, y = 0, shelf = 0;
  for (std::size_t i : order) {
    auto& f = frames[i];
    // The gap after the last frame of a shelf may hang over the edge: at width 128, two frames of
    // 63 fit, since 63 + 2 + 63 = 128.
    if (x + f.image.width > width) {
      x = 0;
      y += shelf + kGap;
      shelf = 0;
    }
    f.x = x;
    f.y = y;
    x += f.image.width + kGap;
    shelf = std::max(shelf, f.image.height);
  }
  return y + shelf;
}

}  // namespace

Image packAtlas(std::vector<AtlasFrame>& frames) {
  std::vector<std::size_t> order(frames.size());
  std::iota(order.begin(), order.end(), 0);
  // Tallest first, so the first frame on a shelf sets its height. Sorting indices leaves the
  // frames in the caller's order, and the stable sort keeps equal heights in that order too.
  std::stable_sort(order.begin(), order.end(), [&](std::size_t a, std::size_t b) {
    return frames[a].image.height > frames[b].image.height;
  });
  long area = 0;
  int widest = 0;
  for (const auto& f : frames) {
    area += static_cast<long>(f.image.width + kGap) * (f.image.height + kGap);
    widest = std::max(widest, f.image.width);
  }
  // Choose the smallest square-ish power-of-two atlas that holds everything.
  int bestW = 0, bestH = 0;
  for (int wdt = nextPow2(widest); wdt <= 8192; wdt *= 2) {
    int used = shelfPack(frames, order, wdt);
    int hgt = nextPow2(used);
    // On equal area the squarer atlas wins: 256x256 replaces 128x512.
    if (bestW == 0 || static_cast<long>(wdt) * hgt < static_cast<long>(bestW) * bestH ||
        (static_cast<long>(wdt) * hgt == static_cast<long>(bestW) * bestH && std::abs(wdt - hgt) < std::abs(bestW - bestH))) {
      bestW = wdt;
      bestH = hgt;
    }
    if (wdt >= hgt) break;
  }
  (void)area;
  // Each trial overwrote the positions and the last one need not be the best, so the chosen width
  // is packed again.
  shelfPack(frames, order, bestW);
  Image atlas(bestW, bestH);
  for (const auto& f : frames) atlas.blit(f.image, f.x, f.y);
  return atlas;
}

std::string sheetPlist(const std::vector<AtlasFrame>& frames, const std::string& textureName, int atlasWidth,
                       int atlasHeight) {
  std::ostringstream o;
  o << "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
       "<plist version=\"1.0\">\n"
       "<dict>\n"
       "    <key>frames</key>\n"
       "    <dict>\n";
  for (const auto& f : frames) {
    const int w = f.image.width, h = f.image.height;
    // Frames are neither trimmed nor turned, so the offset is zero and the source size equals the
    // frame size.
    o << "        <key>" << f.name << "</key>\n"
      << "        <dict>\n"
      << "            <key>frame</key>\n"
      << "            <string>{{" << f.x << "," << f.y << "},{" << w << "," << h << "}}</string>\n"
      << "            <key>offset</key>\n"
      << "            <string>{0,0}</string>\n"
      << "            <key>rotated</key>\n"
      << "            <false/>\n"
      << "            <key>sourceColorRect</key>\n"
      << "            <string>{{0,0},{" << w << "," << h << "}}</string>\n"
      << "            <key>sourceSize</key>\n"
      << "            <string>{" << w << "," << h << "}</string>\n"
      << "        </dict>\n";
  }
  o << "    </dict>\n"
       "    <key>metadata</key>\n"
       "    <dict>\n"
       "        <key>format</key>\n"
       "        <integer>2</integer>\n"
       "        <key>realTextureFileName</key>\n"
       "        <string>" << textureName << "</string>\n"
       "        <key>size</key>\n"
       "        <string>{" << atlasWidth << "," << atlasHeight << "}</string>\n"
       "        <key>textureFileName</key>\n"
       "        <string>" << textureName << "</string>\n"
       "    </dict>\n"
       "</dict>\n"
       "</plist>\n";
  return o.str();
}

}  // namespace velmora::assetgen
