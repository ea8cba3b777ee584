// The frames of the loaded sprite sheets, by frame name. A sheet is a property list (frame
// formats 0 to 3) whose metadata names its picture (.png or .pvr.ccz, relative to the sheet's
// folder); the picture comes from the texture cache. A missing or damaged sheet is logged and adds
// nothing; a missing frame name is logged once and looked up as null.
//
// One process-wide cache (shared(), resetShared() for tests); it retains its frames until they
// are removed. Main thread only.
#pragma once

#include <string>
#include <unordered_map>
#include <unordered_set>

#include "engine/core/Ref.hpp"
#include "engine/render/SpriteFrame.hpp"

namespace stage {

class SpriteFrameCache {
 public:
  SpriteFrameCache() = default;
  SpriteFrameCache(const SpriteFrameCache&) = delete;
  SpriteFrameCache& operator=(const SpriteFrameCache&) = delete;

  static SpriteFrameCache& shared();
  static void resetShared();

  // Loads the frames of a sheet (once; later calls for the same sheet do nothing). Returns false,
  // with a log line, when the sheet cannot be read or parsed.
  bool addSpriteFramesWithFile(const std::string& plist);
  // The same with the picture given (by resource name, or as a texture).
  bool addSpriteFramesWithFile(const std::string& plist, const std::string& textureName);
  bool addSpriteFramesWithFile(const std::string& plist, Texture* texture);
  // True when the sheet's frames are loaded.
  [[nodiscard]] bool isSheetLoaded(const std::string& plist) const { return sheets_.count(plist) != 0; }

  // Adds one frame under a name (replacing any previous one).
  void addSpriteFrame(SpriteFrame* frame, const std::string& name);
  // The frame of a name, or null (logged once per name).
  SpriteFrame* spriteFrameByName(const std::string& name);
  // True when a frame of that name exists (no log).
  [[nodiscard]] bool hasSpriteFrame(const std::string& name) const { return frames_.count(name) != 0; }

  void removeSpriteFrameByName(const std::string& name);
  // Drops the frames a sheet added.
  void removeSpriteFramesFromFile(const std::string& plist);
  void removeSpriteFrames();
  [[nodiscard]] std::size_t count() const { return frames_.size(); }

 private:
  bool load(const std::string& plist, const std::string* textureName, Texture* texture);

  std::unordered_map<std::string, RefPtr<SpriteFrame>> frames_;
  std::unordered_map<std::string, std::vector<std::string>> sheets_;  // sheet -> its frame names
  std::unordered_set<std::string> reported_;
};

}  // namespace stage
