#include "engine/render/SdlRenderBackend.hpp"

#include <algorithm>
#include <cmath>

#include "engine/base/Log.hpp"

namespace stage {

SdlRenderBackend::~SdlRenderBackend() { dropUploads(); }

void SdlRenderBackend::attach(SDL_Renderer* renderer, bool linear) {
  renderer_ = renderer;
  linear_ = linear;
}

void SdlRenderBackend::dropUploads() {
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
    sdl = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_RGBA32, SDL_TEXTUREACCESS_STATIC, texture->width(),
                            texture->height());
    if (sdl == nullptr) {
      log("render> cannot create a %dx%d texture for %s: %s", texture->width(), texture->height(),
          texture->name().c_str(), SDL_GetError());
      return nullptr;
    }
    SDL_SetTextureScaleMode(sdl, linear_ ? SDL_ScaleModeLinear : SDL_ScaleModeNearest);
  }
  SDL_UpdateTexture(sdl, nullptr, texture->pixels().data(), texture->width() * 4);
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
  if (renderer_ == nullptr) return;
  SDL_RenderSetClipRect(renderer_, nullptr);
  SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_NONE);
  SDL_SetRenderDrawColor(renderer_, clearColor.r, clearColor.g, clearColor.b, clearColor.a);
  SDL_RenderClear(renderer_);
}

void SdlRenderBackend::drawBatch(const TriangleBatch& batch) {
  if (renderer_ == nullptr || batch.indices.size() < 3 || batch.vertices.empty()) return;
  if (batch.scissor) {
    const Rect& s = *batch.scissor;
    const long x0 = std::lround(s.minX()), x1 = std::lround(s.maxX());
    const long y0 = std::lround(frameHeight_ - s.maxY()), y1 = std::lround(frameHeight_ - s.minY());
    if (x1 <= x0 || y1 <= y0) return;  // clipped away
    const SDL_Rect clip{static_cast<int>(x0), static_cast<int>(y0), static_cast<int>(x1 - x0), static_cast<int>(y1 - y0)};
    SDL_RenderSetClipRect(renderer_, &clip);
  } else {
    SDL_RenderSetClipRect(renderer_, nullptr);
  }
  SDL_Texture* sdl = nullptr;
  const SDL_BlendMode mode = sdlBlendMode(batch.blend);
  if (batch.texture != nullptr) {
    sdl = textureFor(batch.texture);
    if (sdl == nullptr) return;
    SDL_SetTextureBlendMode(sdl, mode);
  } else {
    SDL_SetRenderDrawBlendMode(renderer_, mode);
  }
  vertices_.resize(batch.vertices.size());
  for (std::size_t i = 0; i < batch.vertices.size(); ++i) {
    const Vertex& v = batch.vertices[i];
    vertices_[i].position = SDL_FPoint{v.position.x, frameHeight_ - v.position.y};
    vertices_[i].color = SDL_Color{v.color.r, v.color.g, v.color.b, v.color.a};
    // SDL refuses a whole batch with one coordinate outside 0..1 (a frame beyond its picture, say
    // one drawn on the placeholder); clamped, the batch still shows.
    vertices_[i].tex_coord = SDL_FPoint{std::clamp(v.texCoord.x, 0.0f, 1.0f), std::clamp(v.texCoord.y, 0.0f, 1.0f)};
  }
  indices_.resize(batch.indices.size());
  const auto count = static_cast<std::uint32_t>(vertices_.size());
  for (std::size_t i = 0; i < batch.indices.size(); ++i) {
    const std::uint32_t index = batch.indices[i];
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
  SDL_RenderSetClipRect(renderer_, nullptr);
  present();
}

}  // namespace stage
