// The cache of loaded pictures, keyed by resource name (resolved through FileUtils' search paths,
// so two names of one file share a texture). Pictures load synchronously (addImage) or
// asynchronously (addImageAsync: read and decoded on a worker thread, turned into a texture on the
// main thread when the main queue drains, then reported to each waiting callback in request order).
//
// A missing or damaged picture is logged once per name and replaced by a visible placeholder (a
// magenta and black checker); it is not cached, so a file that appears later (a downloaded pack)
// loads on the next request. Nothing here ever returns a null texture for a request by name.
//
// One process-wide cache (shared()); tests may replace it with resetShared(). The cache retains
// its textures until they are removed. Main thread only, apart from its own worker.
#pragma once

#include <condition_variable>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "engine/base/MainQueue.hpp"
#include "engine/core/Ref.hpp"
#include "engine/core/Texture.hpp"

namespace stage {

class TextureCache {
 public:
  using Callback = std::function<void(Texture* texture)>;

  // A cache that reports asynchronous loads through queue (which must outlive it).
  explicit TextureCache(MainQueue& queue = MainQueue::shared());
  TextureCache(const TextureCache&) = delete;
  TextureCache& operator=(const TextureCache&) = delete;
  // Stops the worker (a decode in progress finishes first); reports still queued are dropped.
  ~TextureCache();

  // The process-wide cache, created on first use.
  static TextureCache& shared();
  // Replaces the process-wide cache by a fresh one (for tests).
  static void resetShared();

  // The texture of a picture (PNG or .pvr.ccz), loading it now when needed; the placeholder when
  // it is missing or damaged. Never null.
  Texture* addImage(const std::string& name);
  // Loads a picture in the background and calls cb on the main thread (at a drain of the main
  // queue) with its texture, or the placeholder on failure. A picture already cached is reported
  // at the next drain as well. Several requests for one picture share one decode.
  void addImageAsync(const std::string& name, Callback cb);
  // The cached texture of a name, or null (no loading).
  [[nodiscard]] Texture* textureForKey(const std::string& name) const;
  // Caches a texture built in code under a name (replacing any previous one).
  void addTexture(const std::string& name, Texture* texture);

  // Drops a texture / the texture of a name / everything / the textures nothing else retains.
  void removeTexture(Texture* texture);
  void removeTextureForKey(const std::string& name);
  void removeAllTextures();
  void removeUnusedTextures();

  // The number of cached textures.
  [[nodiscard]] std::size_t count() const { return textures_.size(); }
  // The number of asynchronous loads not yet reported.
  [[nodiscard]] std::size_t pendingAsync() const { return waiting_.size(); }
  // The shared placeholder picture (64 x 64, 8-pixel magenta and black squares).
  Texture* placeholder();
  [[nodiscard]] bool isPlaceholder(const Texture* texture) const { return texture != nullptr && texture == placeholder_.get(); }

 private:
  struct Job {
    std::string key;   // full path or name
    std::string name;  // as requested
  };
  struct Shared {
    std::mutex mutex;
    std::condition_variable wake;
    std::deque<Job> jobs;
    bool stop = false;
  };

  std::string keyFor(const std::string& name) const;
  Texture* failed(const std::string& name, const std::string& why);
  void finishAsync(const std::string& key, const std::string& name, bool ok, int width, int height,
                   std::vector<std::uint8_t> pixels, const std::string& error);
  void workerLoop();

  MainQueue& queue_;
  std::unordered_map<std::string, RefPtr<Texture>> textures_;
  std::unordered_map<std::string, std::vector<Callback>> waiting_;
  std::unordered_set<std::string> reported_;
  RefPtr<Texture> placeholder_;
  std::shared_ptr<Shared> shared_;
  std::shared_ptr<TextureCache*> alive_;  // tasks on the main queue hold a weak pointer to this
  std::thread worker_;
};

}  // namespace stage
