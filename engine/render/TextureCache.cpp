/*
 * Maps resolved picture names to retained textures and loads what is absent, either at once or
 * through one worker thread. The worker only reads and decodes; it posts the pixels to the main
 * queue, where finishAsync() makes the texture and calls the waiting callbacks. The job queue and
 * stop flag are shared under a mutex, while the maps are touched on the main thread alone and have
 * no lock. Failed loads give the placeholder and are not stored.
 */
#include "engine/render/TextureCache.hpp"

#include "engine/base/FileUtils.hpp"
#include "engine/base/Log.hpp"
#include "engine/formats/PvrCcz.hpp"

namespace stage {

namespace {
std::unique_ptr<TextureCache>& sharedSlot() {
  static std::unique_ptr<TextureCache> cache;
  return cache;
}
}  // namespace

TextureCache::TextureCache(MainQueue& queue)
    : queue_(queue), shared_(std::make_shared<Shared>()), alive_(std::make_shared<TextureCache*>(this)) {}

TextureCache::~TextureCache() {
  {
    std::lock_guard<std::mutex> lock(shared_->mutex);
    // Set under the mutex, so the worker cannot miss it between testing its condition and going to
    // sleep.
    shared_->stop = true;
    shared_->jobs.clear();
  }
  shared_->wake.notify_all();
  if (worker_.joinable()) worker_.join();
  // Tasks still in the main queue hold weak pointers to this, so from here on they find nothing
  // and do no work.
  alive_.reset();
}

TextureCache& TextureCache::shared() {
  auto& slot = sharedSlot();
  if (!slot) slot = std::make_unique<TextureCache>();
  return *slot;
}

void TextureCache::resetShared() { sharedSlot() = std::make_unique<TextureCache>(); }

std::string TextureCache::keyFor(const std::string& name) const {
  std::string full = FileUtils::shared().fullPathForFilename(name);
  // A name without a file is its own key, which lets textures added from code be found again.
  return full.empty() ? name : full;
}

Texture* TextureCache::placeholder() {
  if (!placeholder_) {
    constexpr int kSide = 64;
    std::vector<std::uint8_t> px(kSide * kSide * 4);
    for (int y = 0; y < kSide; ++y) {
      for (int x = 0; x < kSide; ++x) {
        // Squares alternate by the parity of their column plus row: pixel (9, 0) is in column 1,
        // row 0, so it is black.
        const bool magenta = ((x / 8) + (y / 8)) % 2 == 0;
        std::uint8_t* p = px.data() + (y * kSide + x) * 4;
        p[0] = magenta ? 255 : 0;
        p[1] = 0;
        p[2] = magenta ? 255 : 0;
        p[3] = 255;
      }
    }
    placeholder_ = Texture::create(kSide, kSide, std::move(px), "<placeholder>");
  }
  return placeholder_.get();
}

Texture* TextureCache::failed(const std::string& name, const std::string& why) {
  if (reported_.insert(name).second) {
    log("texture> %s (drawn as a placeholder)", why.c_str());
  }
  return placeholder();
}

Texture* TextureCache::addImage(const std::string& name) {
  const std::string key = keyFor(name);
  // Looked up before the file test, so a texture added from code needs no file.
  if (auto it = textures_.find(key); it != textures_.end()) return it->second.get();
  if (name.empty() || !FileUtils::shared().isFileExist(name)) {
    return failed(name, "missing picture \"" + name + "\"");
  }
  auto bytes = FileUtils::shared().readFile(name);
  if (!bytes) return failed(name, "cannot read picture \"" + name + "\"");
  auto image = decodePicture(*bytes, name);
  if (!image) return failed(name, image.error());
  Texture* tex = Texture::create(image->width, image->height, std::move(image->pixels), name);
  if (tex == nullptr) return failed(name, "cannot make a texture of \"" + name + "\"");
  textures_[key] = tex;
  // After a success, a later failure of this name is logged again.
  reported_.erase(name);
  return tex;
}

void TextureCache::addImageAsync(const std::string& name, Callback cb) {
  const std::string key = keyFor(name);
  if (auto it = textures_.find(key); it != textures_.end()) {
    // The task holds its own reference, so the texture survives removal from the cache before the
    // queue drains.
    RefPtr<Texture> tex = it->second;
    queue_.post([tex, cb = std::move(cb)] {
      if (cb) cb(tex.get());
    });
    return;
  }
  // The first request for a key creates the entry and queues the job; later ones only append their
  // callback until finishAsync() takes the entry out.
  auto& callbacks = waiting_[key];
  callbacks.push_back(std::move(cb));
  if (callbacks.size() > 1) return;  // a decode of this picture is already under way
  {
    std::lock_guard<std::mutex> lock(shared_->mutex);
    shared_->jobs.push_back(Job{key, name});
  }
  // Started on the first job. The thread stays joinable until the destructor joins it, so there is
  // one worker at most.
  if (!worker_.joinable()) worker_ = std::thread([this] { workerLoop(); });
  shared_->wake.notify_one();
}

void TextureCache::workerLoop() {
  std::shared_ptr<Shared> s = shared_;
  std::weak_ptr<TextureCache*> alive = alive_;
  MainQueue& queue = queue_;
  while (true) {
    Job job;
    {
      std::unique_lock<std::mutex> lock(s->mutex);
      s->wake.wait(lock, [&s] { return s->stop || !s->jobs.empty(); });
      // Stop is tested before taking a job, so waiting jobs are abandoned on shutdown.
      if (s->stop) return;
      job = std::move(s->jobs.front());
      s->jobs.pop_front();
    }
    // The lock is released by now, so the main thread can queue more jobs during a slow decode.
    bool ok = false;
    int width = 0, height = 0;
    std::vector<std::uint8_t> pixels;
    std::string error;
    if (job.name.empty() || !FileUtils::shared().isFileExist(job.name)) {
      error = "missing picture \"" + job.name + "\"";
    } else if (auto bytes = FileUtils::shared().readFile(job.name); !bytes) {
      error = "cannot read picture \"" + job.name + "\"";
    } else if (auto image = decodePicture(*bytes, job.name); !image) {
      error = image.error();
    } else {
      ok = true;
      width = image->width;
      height = image->height;
      pixels = std::move(image->pixels);
    }
    queue.post([alive, job, ok, width, height, pixels = std::move(pixels), error]() mutable {
      if (auto self = alive.lock()) {
        (*self)->finishAsync(job.key, job.name, ok, width, height, std::move(pixels), error);
      }
    });
  }
}

void TextureCache::finishAsync(const std::string& key, const std::string& name, bool ok, int width, int height,
                               std::vector<std::uint8_t> pixels, const std::string& error) {
  Texture* tex = nullptr;
  if (auto it = textures_.find(key); it != textures_.end()) {
    tex = it->second.get();  // loaded synchronously meanwhile
  } else if (ok) {
    tex = Texture::create(width, height, std::move(pixels), name);
    if (tex != nullptr) {
      textures_[key] = tex;
      reported_.erase(name);
    }
  }
  if (tex == nullptr) tex = failed(name, ok ? "cannot make a texture of \"" + name + "\"" : error);
  // A callback may remove the texture from the cache; this reference keeps it alive for the
  // callbacks after it.
  RefPtr<Texture> keep = tex;
  // Taken out before the calls, so a callback that requests the same picture starts a new entry
  // instead of changing the list being walked.
  auto node = waiting_.extract(key);
  if (node.empty()) return;
  for (auto& cb : node.mapped()) {
    if (cb) cb(tex);
  }
}

Texture* TextureCache::textureForKey(const std::string& name) const {
  auto it = textures_.find(keyFor(name));
  return it == textures_.end() ? nullptr : it->second.get();
}

void TextureCache::addTexture(const std::string& name, Texture* texture) {
  if (texture == nullptr) return;
  textures_[keyFor(name)] = texture;
}

void TextureCache::removeTexture(Texture* texture) {
  for (auto it = textures_.begin(); it != textures_.end();) {
    // Goes on after a match, since one texture can be stored under several names.
    it = it->second.get() == texture ? textures_.erase(it) : std::next(it);
  }
}

void TextureCache::removeTextureForKey(const std::string& name) { textures_.erase(keyFor(name)); }

void TextureCache::removeAllTextures() { textures_.clear(); }

void TextureCache::removeUnusedTextures() {
  for (auto it = textures_.begin(); it != textures_.end();) {
    // A count of 1 is the cache's own reference.
    it = it->second->referenceCount() == 1 ? textures_.erase(it) : std::next(it);
  }
}

}  // namespace stage
