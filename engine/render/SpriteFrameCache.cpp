/*
 * Fills a map from frame name to frame out of parsed sprite sheets and answers lookups from it.
 * The public loading calls all end in load(), which settles the texture, creates the frames and
 * records their names under the sheet's path. That record makes a repeated load return early and
 * tells removal by file which names to erase, so the two maps have to change together.
 */
#include "engine/render/SpriteFrameCache.hpp"

#include <memory>

#include "engine/base/FileUtils.hpp"
#include "engine/base/Log.hpp"
#include "engine/formats/SpriteSheet.hpp"
#include "engine/render/TextureCache.hpp"

namespace stage {

namespace {
std::unique_ptr<SpriteFrameCache>& slot() {
  static std::unique_ptr<SpriteFrameCache> cache;
  return cache;
}

std::string folderOf(const std::string& path) {
  // Keeps the slash, so a file name can be appended directly: "ui/menu.plist" gives "ui/", and
  // "menu.plist" gives "".
  const auto slash = path.find_last_of('/');
  return slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
}
}  // namespace

SpriteFrameCache& SpriteFrameCache::shared() {
  if (!slot()) slot() = std::make_unique<SpriteFrameCache>();
  return *slot();
}

void SpriteFrameCache::resetShared() { slot() = std::make_unique<SpriteFrameCache>(); }

bool SpriteFrameCache::addSpriteFramesWithFile(const std::string& plist) { return load(plist, nullptr, nullptr); }

bool SpriteFrameCache::addSpriteFramesWithFile(const std::string& plist, const std::string& textureName) {
  return load(plist, &textureName, nullptr);
}

bool SpriteFrameCache::addSpriteFramesWithFile(const std::string& plist, Texture* texture) {
  return load(plist, nullptr, texture);
}

bool SpriteFrameCache::load(const std::string& plist, const std::string* textureName, Texture* texture) {
  // Compares the sheet path alone: a second call with another picture keeps the first frames. To
  // load a sheet again, remove it by file first.
  if (sheets_.count(plist) != 0) return true;
  if (!FileUtils::shared().isFileExist(plist)) {
    log("sheet> missing sprite sheet \"%s\"", plist.c_str());
    return false;
  }
  auto text = FileUtils::shared().readText(plist);
  if (!text) return false;
  auto sheet = parseSpriteSheet(*text, plist);
  if (!sheet) {
    log("sheet> %s", sheet.error().c_str());
    return false;
  }
  // A given texture wins, then a given name, then the picture named by the sheet, and last the
  // sheet's own path with its extension exchanged: "ui/menu.plist" becomes "ui/menu.png".
  if (texture == nullptr) {
    std::string name;
    if (textureName != nullptr) {
      name = *textureName;
    } else if (!sheet->textureFileName.empty()) {
      name = folderOf(plist) + sheet->textureFileName;
    } else {
      const auto dot = plist.find_last_of('.');
      name = (dot == std::string::npos ? plist : plist.substr(0, dot)) + ".png";
    }
    // A picture that fails to load comes back as the placeholder, so the frames are still made.
    texture = TextureCache::shared().addImage(name);
  }
  std::vector<std::string> names;
  for (const SheetFrame& f : sheet->frames) {
    SpriteFrame* frame = SpriteFrame::create(texture, Rect{f.x, f.y, f.width, f.height}, f.rotated,
                                             Vec2{f.offsetX, f.offsetY}, Size{f.sourceWidth, f.sourceHeight});
    if (frame == nullptr) continue;
    frames_[f.name] = frame;
    names.push_back(f.name);
    for (const std::string& alias : f.aliases) {
      // An alias shares the frame object but is an entry of its own, so it counts in count() and
      // needs its own erase.
      frames_[alias] = frame;
      names.push_back(alias);
    }
  }
  sheets_[plist] = std::move(names);
  return true;
}

void SpriteFrameCache::addSpriteFrame(SpriteFrame* frame, const std::string& name) {
  if (frame != nullptr) frames_[name] = frame;
}

SpriteFrame* SpriteFrameCache::spriteFrameByName(const std::string& name) {
  auto it = frames_.find(name);
  if (it != frames_.end()) return it->second.get();
  if (reported_.insert(name).second) log("sheet> no sprite frame \"%s\"", name.c_str());
  return nullptr;
}

void SpriteFrameCache::removeSpriteFrameByName(const std::string& name) { frames_.erase(name); }

void SpriteFrameCache::removeSpriteFramesFromFile(const std::string& plist) {
  auto it = sheets_.find(plist);
  if (it == sheets_.end()) return;
  for (const auto& name : it->second) frames_.erase(name);
  sheets_.erase(it);
}

void SpriteFrameCache::removeSpriteFrames() {
  // Clearing frames_ alone would leave the sheets marked as loaded, and load() would then return
  // true without adding frames.
  frames_.clear();
  sheets_.clear();
}

}  // namespace stage
