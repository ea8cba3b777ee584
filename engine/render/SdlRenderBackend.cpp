#include "engine/render/SdlRenderBackend.hpp"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "engine/base/Log.hpp"

namespace stage {

SdlRenderBackend::~SdlRenderBackend() { dropUploads(); }

// Frames are compared vertex by vertex as bytes; a vertex must have no padding for that.
static_assert(sizeof(Vertex) == 2 * sizeof(Vec2) + sizeof(Color4B), "Vertex must be tightly packed");

void SdlRenderBackend::attach(SDL_Renderer* renderer, bool linear, Uint32 textureFormat) {
  renderer_ = renderer;
  linear_ = linear;
  textureFormat_ = textureFormat;
}

void SdlRenderBackend::setLinearFiltering(bool linear) {
  if (linear == linear_) return;
  linear_ = linear;
  for (const auto& [texture, upload] : uploaded_) {
    if (upload->sdl != nullptr) SDL_SetTextureScaleMode(upload->sdl, linear ? SDL_ScaleModeLinear : SDL_ScaleModeNearest);
  }
  invalid_ = true;
}

void SdlRenderBackend::setSkipUnchangedFrames(bool skip) {
  skipUnchanged_ = skip;
  invalid_ = true;
  frame_.count = 0;
  previous_.count = 0;
}

bool SdlRenderBackend::Recorded::sameAs(const Recorded& o) const {
  return texture == o.texture && generation == o.generation && blend == o.blend && scissor == o.scissor &&
         vertices.size() == o.vertices.size() && indices == o.indices &&
         (vertices.empty() || std::memcmp(vertices.data(), o.vertices.data(), vertices.size() * sizeof(Vertex)) == 0);
}

bool SdlRenderBackend::Frame::sameAs(const Frame& o) const {
  if (pixels != o.pixels || clear != o.clear || count != o.count) return false;
  for (std::size_t i = 0; i < count; ++i) {
    if (!batches[i].sameAs(o.batches[i])) return false;
  }
  return true;
}

void SdlRenderBackend::dropUploads() {
  // The kept frames let go of their pictures first (one of them may be the last holder).
  frame_ = Frame{};
  previous_ = Frame{};
  // Each clear runs deleteUpload(), which erases the entry.
  while (!uploaded_.empty()) {
    uploaded_.begin()->first->clearBackendHandle();
  }
}

void SdlRenderBackend::deleteUpload(void* handle) {
  auto* up = static_cast<Upload*>(handle);
  if (up->sdl != nullptr) SDL_DestroyTexture(up->sdl);
  up->owner->uploaded_.erase(up->texture);
  delete up;
}

SDL_BlendMode SdlRenderBackend::sdlBlendMode(BlendFunc blend) {
  const bool fromSource = blend.src == BlendFactor::One || blend.src == BlendFactor::SrcAlpha;
  if (blend == BlendFunc::opaque()) return SDL_BLENDMODE_NONE;
  if (fromSource && blend.dst == BlendFactor::One) return SDL_BLENDMODE_ADD;
  if (fromSource && blend.dst == BlendFactor::OneMinusSrcAlpha) return SDL_BLENDMODE_BLEND;
  if (blend.src == BlendFactor::DstColor && blend.dst == BlendFactor::Zero) return SDL_BLENDMODE_MOD;
  if (blend.src == BlendFactor::DstColor && blend.dst == BlendFactor::OneMinusSrcAlpha) return SDL_BLENDMODE_MUL;
  return SDL_BLENDMODE_BLEND;
}

SDL_Texture* SdlRenderBackend::textureFor(Texture* texture) {
  auto* up = static_cast<Upload*>(texture->backendHandle());
  if (up != nullptr && up->owner == this && texture->backendGeneration() == texture->generation()) {
    return up->sdl;
  }
  SDL_Texture* sdl = nullptr;
  if (up != nullptr && up->owner == this && up->sdl != nullptr) {
    sdl = up->sdl;  // same size: update in place
    up->sdl = nullptr;
  } else {
    sdl = SDL_CreateTexture(renderer_, textureFormat_, SDL_TEXTUREACCESS_STATIC, texture->width(),
                            texture->height());
    if (sdl == nullptr) {
      log("render> cannot create a %dx%d texture for %s: %s", texture->width(), texture->height(),
          texture->name().c_str(), SDL_GetError());
      return nullptr;
    }
    SDL_SetTextureScaleMode(sdl, linear_ ? SDL_ScaleModeLinear : SDL_ScaleModeNearest);
  }
  const int pitch = texture->width() * 4;
  if (textureFormat_ == SDL_PIXELFORMAT_RGBA32) {
    SDL_UpdateTexture(sdl, nullptr, texture->pixels().data(), pitch);
  } else {
    // Once per upload, so that no frame converts the picture again while blending it.
    converted_.resize(texture->pixels().size());
    if (SDL_ConvertPixels(texture->width(), texture->height(), SDL_PIXELFORMAT_RGBA32, texture->pixels().data(),
                          pitch, textureFormat_, converted_.data(), pitch) == 0) {
      SDL_UpdateTexture(sdl, nullptr, converted_.data(), pitch);
    } else {
      log("render> cannot convert %s for upload: %s", texture->name().c_str(), SDL_GetError());
    }
  }
  ++uploads_;
  auto* fresh = new Upload{this, texture, sdl};
  // The deleter of a previous handle runs here: ours no longer holds the SDL texture kept above; one
  // of another backend destroys that backend's copy.
  texture->setBackendHandle(fresh, texture->generation(), &SdlRenderBackend::deleteUpload);
  uploaded_[texture] = fresh;
  return sdl;
}

void SdlRenderBackend::beginFrame(Size framePixels, Color4B clearColor) {
  frameDrawCalls_ = 0;
  frameHeight_ = framePixels.height;
  if (skipUnchanged_) {
    frame_.pixels = framePixels;
    frame_.clear = clearColor;
    frame_.count = 0;
    return;
  }
  clearFrame(framePixels, clearColor);
}

void SdlRenderBackend::clearFrame(Size framePixels, Color4B clearColor) {
  frameHeight_ = framePixels.height;
  if (renderer_ == nullptr) return;
  SDL_RenderSetClipRect(renderer_, nullptr);
  SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_NONE);
  SDL_SetRenderDrawColor(renderer_, clearColor.r, clearColor.g, clearColor.b, clearColor.a);
  SDL_RenderClear(renderer_);
}

void SdlRenderBackend::drawBatch(const TriangleBatch& batch) {
  if (renderer_ == nullptr || batch.indices.size() < 3 || batch.vertices.empty()) return;
  if (!skipUnchanged_) {
    drawNow(batch.texture, batch.blend, batch.scissor, batch.vertices, batch.indices);
    return;
  }
  // A batch that lands wholly outside the frame (or its scissor) shows nothing: it is not kept, so
  // that something moving off screen does not count as a change.
  float minX = batch.vertices[0].position.x, maxX = minX;
  float minY = batch.vertices[0].position.y, maxY = minY;
  for (const Vertex& v : batch.vertices) {
    minX = std::min(minX, v.position.x);
    maxX = std::max(maxX, v.position.x);
    minY = std::min(minY, v.position.y);
    maxY = std::max(maxY, v.position.y);
  }
  Rect visible{0, 0, frame_.pixels.width, frame_.pixels.height};
  if (batch.scissor) visible = visible.intersection(*batch.scissor);
  if (maxX <= visible.minX() || minX >= visible.maxX() || maxY <= visible.minY() || minY >= visible.maxY()) return;
  if (frame_.count == frame_.batches.size()) frame_.batches.emplace_back();
  Recorded& r = frame_.batches[frame_.count++];
  r.texture = batch.texture;
  r.generation = batch.texture != nullptr ? batch.texture->generation() : 0;
  r.blend = batch.blend;
  r.scissor = batch.scissor;
  r.vertices.assign(batch.vertices.begin(), batch.vertices.end());
  r.indices.assign(batch.indices.begin(), batch.indices.end());
}

void SdlRenderBackend::drawNow(Texture* texture, BlendFunc blend, const std::optional<Rect>& scissor,
                               const std::vector<Vertex>& vertices, const std::vector<std::uint32_t>& indices) {
  if (scissor) {
    const Rect& s = *scissor;
    const long x0 = std::lround(s.minX()), x1 = std::lround(s.maxX());
    const long y0 = std::lround(frameHeight_ - s.maxY()), y1 = std::lround(frameHeight_ - s.minY());
    if (x1 <= x0 || y1 <= y0) return;  // clipped away
    const SDL_Rect clip{static_cast<int>(x0), static_cast<int>(y0), static_cast<int>(x1 - x0), static_cast<int>(y1 - y0)};
    SDL_RenderSetClipRect(renderer_, &clip);
  } else {
    SDL_RenderSetClipRect(renderer_, nullptr);
  }
  SDL_Texture* sdl = nullptr;
  const SDL_BlendMode mode = sdlBlendMode(blend);
  if (texture != nullptr) {
    sdl = textureFor(texture);
    if (sdl == nullptr) return;
    SDL_SetTextureBlendMode(sdl, mode);
  } else {
    SDL_SetRenderDrawBlendMode(renderer_, mode);
  }
  vertices_.resize(vertices.size());
  for (std::size_t i = 0; i < vertices.size(); ++i) {
    const Vertex& v = vertices[i];
    vertices_[i].position = SDL_FPoint{v.position.x, frameHeight_ - v.position.y};
    vertices_[i].color = SDL_Color{v.color.r, v.color.g, v.color.b, v.color.a};
    // SDL refuses a whole batch with one coordinate outside 0..1 (a frame beyond its picture, say
    // one drawn on the placeholder); clamped, the batch still shows.
    vertices_[i].tex_coord = SDL_FPoint{std::clamp(v.texCoord.x, 0.0f, 1.0f), std::clamp(v.texCoord.y, 0.0f, 1.0f)};
  }
  indices_.resize(indices.size());
  const auto count = static_cast<std::uint32_t>(vertices_.size());
  for (std::size_t i = 0; i < indices.size(); ++i) {
    const std::uint32_t index = indices[i];
    indices_[i] = static_cast<int>(index < count ? index : 0);
  }
  if (sdl != nullptr) breakRotatedRectangles();
  if (SDL_RenderGeometry(renderer_, sdl, vertices_.data(), static_cast<int>(vertices_.size()), indices_.data(),
                         static_cast<int>(indices_.size())) != 0) {
    static bool reported = false;
    if (!reported) {
      reported = true;
      log("render> SDL_RenderGeometry failed: %s", SDL_GetError());
    }
  }
  ++frameDrawCalls_;
}

void SdlRenderBackend::breakRotatedRectangles() {
  // SDL's software renderer draws two triangles that form an axis-aligned rectangle as one
  // rectangle copy, which ignores texture coordinates turned a quarter (rotated sheet frames) and
  // shows the picture mirrored. Such a rectangle is recognised by a first edge that runs along one
  // axis on screen and along the other in the texture; lifting its end by a thousandth of a pixel
  // keeps the exact triangle path without a visible change.
  for (std::size_t t = 0; t + 2 < indices_.size(); t += 3) {
    const SDL_Vertex& a = vertices_[static_cast<std::size_t>(indices_[t])];
    SDL_Vertex& b = vertices_[static_cast<std::size_t>(indices_[t + 1])];
    const float dx = b.position.x - a.position.x, dy = b.position.y - a.position.y;
    const float du = b.tex_coord.x - a.tex_coord.x, dv = b.tex_coord.y - a.tex_coord.y;
    const bool transposed = (dx != 0 && dy == 0 && du == 0 && dv != 0) || (dx == 0 && dy != 0 && du != 0 && dv == 0);
    if (transposed) {
      b.position.x += 0.001f;
      b.position.y += 0.001f;
    }
  }
}

void SdlRenderBackend::endFrame() {
  if (renderer_ == nullptr) return;
  if (skipUnchanged_) {
    // Batches left over from a longer frame hold no picture alive.
    for (std::size_t i = frame_.count; i < frame_.batches.size(); ++i) frame_.batches[i].texture = nullptr;
    if (!invalid_ && frame_.sameAs(previous_)) {
      ++framesSkipped_;
      frame_.count = 0;
      return;
    }
    invalid_ = false;
    clearFrame(frame_.pixels, frame_.clear);
    for (std::size_t i = 0; i < frame_.count; ++i) {
      const Recorded& r = frame_.batches[i];
      drawNow(r.texture.get(), r.blend, r.scissor, r.vertices, r.indices);
    }
    std::swap(frame_, previous_);
    frame_.count = 0;
  }
  SDL_RenderSetClipRect(renderer_, nullptr);
  present();
  ++framesDrawn_;
}

}  // namespace stage
