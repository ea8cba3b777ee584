#include "engine/render/SdlRenderBackend.hpp"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "engine/base/Log.hpp"

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace stage {

namespace {

// The rectangle SDL's software renderer draws for two triangles (six indices) that it recognises
// as an axis-aligned rectangle of one colour, found the way it finds it: the top-left and
// bottom-right corners of the second triangle, both triangles right-angled on that diagonal, the
// four corners of one colour. Null when SDL would rasterise the triangles instead.
struct SeenRectangle {
  SDL_FRect dst;
  int a = 0;  // the top-left corner
  int b = 0;  // the bottom-right corner
};
std::optional<SeenRectangle> rectangleSdlSees(const std::vector<SDL_Vertex>& v, const int* k) {
  const int prev[3] = {k[0], k[1], k[2]};
  const int k0 = k[3], k1 = k[4], k2 = k[5];
  int common = 0;
  for (int p : prev) common += (p == k0 || p == k1 || p == k2) ? 1 : 0;
  if (common != 2) return std::nullopt;
  const auto at = [&](int i) { return v[static_cast<std::size_t>(i)].position; };
  const float x0 = at(k0).x, y0 = at(k0).y, x1 = at(k1).x, y1 = at(k1).y, x2 = at(k2).x, y2 = at(k2).y;
  int a = 0;
  if (x0 <= x1 && y0 <= y1) {
    a = (x0 <= x2 && y0 <= y2) ? k0 : k2;
  } else {
    a = (x1 <= x2 && y1 <= y2) ? k1 : k2;
  }
  int b = 0;
  if (x0 >= x1 && y0 >= y1) {
    b = (x0 >= x2 && y0 >= y2) ? k0 : k2;
  } else {
    b = (x1 >= x2 && y1 >= y2) ? k1 : k2;
  }
  const int c = (k0 != a && k0 != b) ? k0 : (k1 != a && k1 != b) ? k1 : k2;
  const int c2 = (prev[0] != a && prev[0] != b) ? prev[0] : (prev[1] != a && prev[1] != b) ? prev[1] : prev[2];
  const SDL_FPoint pa = at(a), pb = at(b);
  const auto rightAngled = [&](SDL_FPoint pc) { return (pa.x == pc.x && pb.y == pc.y) || (pa.y == pc.y && pb.x == pc.x); };
  if (!rightAngled(at(c)) || !rightAngled(at(c2))) return std::nullopt;
  const auto colour = [&](int i) {
    const SDL_Color& col = v[static_cast<std::size_t>(i)].color;
    return std::uint32_t{col.r} | std::uint32_t{col.g} << 8 | std::uint32_t{col.b} << 16 | std::uint32_t{col.a} << 24;
  };
  if (colour(a) != colour(b) || colour(a) != colour(c) || colour(a) != colour(c2)) return std::nullopt;
  return SeenRectangle{SDL_FRect{pa.x, pa.y, pb.x - pa.x, pb.y - pa.y}, a, b};
}

// The pixels SDL's software renderer covers when it rasterises two triangles (six indices) of one
// colour that split a rectangle along its diagonal: SDL takes each corner at whole pixels (cut
// towards zero), pixel centres never lie on such a rectangle's sides, and its rule for shared
// edges gives every pixel on the diagonal to one of the two. Null for any other pair.
std::optional<SDL_Rect> rectangleOfTriangles(const std::vector<SDL_Vertex>& v, const int* k) {
  int corner[4] = {-1, -1, -1, -1};
  int n = 0;
  for (int i = 0; i < 6; ++i) {
    bool seen = false;
    for (int j = 0; j < n; ++j) seen = seen || corner[j] == k[i];
    if (!seen) {
      if (n == 4) return std::nullopt;
      corner[n++] = k[i];
    }
  }
  if (n != 4) return std::nullopt;
  // The two shared corners must be opposite, each triangle made of three distinct corners.
  int shared[2] = {-1, -1}, s = 0;
  for (int i = 0; i < 3; ++i) {
    if (k[i] == k[(i + 1) % 3]) return std::nullopt;
    if (k[3 + i] == k[3 + (i + 1) % 3]) return std::nullopt;
    for (int j = 3; j < 6; ++j) {
      if (k[i] == k[j] && s < 2) shared[s++] = k[i];
    }
  }
  if (s != 2) return std::nullopt;
  const auto px = [&](int i) {
    const SDL_FPoint p = v[static_cast<std::size_t>(i)].position;
    return SDL_Point{static_cast<int>(p.x), static_cast<int>(p.y)};
  };
  int x0 = px(corner[0]).x, x1 = x0, y0 = px(corner[0]).y, y1 = y0;
  for (int c : corner) {
    x0 = std::min(x0, px(c).x);
    x1 = std::max(x1, px(c).x);
    y0 = std::min(y0, px(c).y);
    y1 = std::max(y1, px(c).y);
  }
  if (x1 <= x0 || y1 <= y0) return std::nullopt;
  bool taken[4] = {false, false, false, false};
  for (int c : corner) {
    const SDL_Point p = px(c);
    if ((p.x != x0 && p.x != x1) || (p.y != y0 && p.y != y1)) return std::nullopt;
    const int slot = (p.x == x1 ? 1 : 0) + (p.y == y1 ? 2 : 0);
    if (taken[slot]) return std::nullopt;
    taken[slot] = true;
  }
  const SDL_Point a = px(shared[0]), b = px(shared[1]);
  if (a.x == b.x || a.y == b.y) return std::nullopt;  // a side, not the diagonal
  const SDL_Color c0 = v[static_cast<std::size_t>(corner[0])].color;
  for (int c : corner) {
    const SDL_Color ci = v[static_cast<std::size_t>(c)].color;
    if (ci.r != c0.r || ci.g != c0.g || ci.b != c0.b || ci.a != c0.a) return std::nullopt;
  }
  return SDL_Rect{x0, y0, x1 - x0, y1 - y0};
}

// a * b / 255 as SDL's drawing code computes it (rounded down).
constexpr unsigned mul255(unsigned a, unsigned b) { return a * b / 255; }

// The byte of a 32-bit pixel (in memory order) that a channel mask covers; -1 when the mask is not
// one whole byte.
int byteOf(Uint32 mask) {
  for (int i = 0; i < 4; ++i) {
    if (mask == (Uint32{0xFF} << (8 * i))) return SDL_BYTEORDER == SDL_LIL_ENDIAN ? i : 3 - i;
  }
  return -1;
}

// Blends one colour over a run of pixels: every byte becomes keep & (in * inverse / 255 + add),
// SDL's "blend" fill (inverse = 255 - alpha; add holds the colour already weighted by its alpha).
void blendRow(std::uint8_t* row, int pixels, unsigned inverse, const std::uint8_t (&add)[4], const std::uint8_t (&keep)[4]) {
  int i = 0;
#if defined(__SSE2__)
  const __m128i zero = _mm_setzero_si128();
  const __m128i inv = _mm_set1_epi16(static_cast<short>(inverse));
  const __m128i one = _mm_set1_epi16(1);
  const __m128i addv = _mm_setr_epi8(static_cast<char>(add[0]), static_cast<char>(add[1]), static_cast<char>(add[2]),
                                     static_cast<char>(add[3]), static_cast<char>(add[0]), static_cast<char>(add[1]),
                                     static_cast<char>(add[2]), static_cast<char>(add[3]), static_cast<char>(add[0]),
                                     static_cast<char>(add[1]), static_cast<char>(add[2]), static_cast<char>(add[3]),
                                     static_cast<char>(add[0]), static_cast<char>(add[1]), static_cast<char>(add[2]),
                                     static_cast<char>(add[3]));
  const __m128i keepv = _mm_setr_epi8(static_cast<char>(keep[0]), static_cast<char>(keep[1]), static_cast<char>(keep[2]),
                                      static_cast<char>(keep[3]), static_cast<char>(keep[0]), static_cast<char>(keep[1]),
                                      static_cast<char>(keep[2]), static_cast<char>(keep[3]), static_cast<char>(keep[0]),
                                      static_cast<char>(keep[1]), static_cast<char>(keep[2]), static_cast<char>(keep[3]),
                                      static_cast<char>(keep[0]), static_cast<char>(keep[1]), static_cast<char>(keep[2]),
                                      static_cast<char>(keep[3]));
  // x / 255 == (x + 1 + (x >> 8)) >> 8 for every x up to 255 * 255.
  const auto div255 = [&](__m128i x) { return _mm_srli_epi16(_mm_add_epi16(_mm_add_epi16(x, one), _mm_srli_epi16(x, 8)), 8); };
  for (; i + 4 <= pixels; i += 4) {
    auto* p = reinterpret_cast<__m128i*>(row + 4 * i);
    const __m128i in = _mm_loadu_si128(p);
    const __m128i lo = div255(_mm_mullo_epi16(_mm_unpacklo_epi8(in, zero), inv));
    const __m128i hi = div255(_mm_mullo_epi16(_mm_unpackhi_epi8(in, zero), inv));
    _mm_storeu_si128(p, _mm_and_si128(_mm_add_epi8(_mm_packus_epi16(lo, hi), addv), keepv));
  }
#endif
  for (; i < pixels; ++i) {
    std::uint8_t* p = row + 4 * i;
    for (int c = 0; c < 4; ++c) p[c] = static_cast<std::uint8_t>(keep[c] & (mul255(inverse, p[c]) + add[c]));
  }
}

// Blends a run of straight-alpha pixels over another, as SDL's per-pixel alpha blit for two 32-bit
// layouts of the same colour bytes does it on x86: a source pixel of alpha 0 leaves the
// destination, one of alpha 255 replaces it, any other mixes every byte as
// (s * a >> 8) + (d * (255 - a) >> 8), the alpha byte itself with 255 in place of a.
void blendCopyRow(const std::uint8_t* src, std::uint8_t* dst, int pixels, int alphaShift) {
  int i = 0;
#if defined(__SSE2__)
  const __m128i zero = _mm_setzero_si128();
  const __m128i byteMask = _mm_set1_epi32(0xFF);
  const __m128i full = _mm_set1_epi32(255);
  const __m128i inverter = _mm_set1_epi16(0xFF);
  // 0xFF in the 16-bit lane of each pixel's alpha byte.
  const __m128i alphaLane = alphaShift == 0    ? _mm_set1_epi64x(0x00000000000000FFLL)
                            : alphaShift == 8  ? _mm_set1_epi64x(0x0000000000FF0000LL)
                            : alphaShift == 16 ? _mm_set1_epi64x(0x000000FF00000000LL)
                                               : _mm_set1_epi64x(0x00FF000000000000LL);
  const __m128i shift = _mm_cvtsi32_si128(alphaShift);
  for (; i + 4 <= pixels; i += 4) {
    const __m128i s = _mm_loadu_si128(reinterpret_cast<const __m128i*>(src + 4 * i));
    const __m128i a = _mm_and_si128(_mm_srl_epi32(s, shift), byteMask);
    const __m128i none = _mm_cmpeq_epi32(a, zero);
    if (_mm_movemask_epi8(none) == 0xFFFF) continue;
    auto* dp = reinterpret_cast<__m128i*>(dst + 4 * i);
    const __m128i opaque = _mm_cmpeq_epi32(a, full);
    if (_mm_movemask_epi8(opaque) == 0xFFFF) {
      _mm_storeu_si128(dp, s);
      continue;
    }
    const __m128i d = _mm_loadu_si128(dp);
    const __m128i a2 = _mm_or_si128(a, _mm_slli_epi32(a, 16));  // a in both 16-bit halves
    const __m128i aLo = _mm_unpacklo_epi32(a2, a2), aHi = _mm_unpackhi_epi32(a2, a2);
    const auto mix = [&](__m128i s16, __m128i d16, __m128i a16) {
      const __m128i fs = _mm_or_si128(a16, alphaLane);
      const __m128i fd = _mm_xor_si128(a16, inverter);
      return _mm_add_epi16(_mm_srli_epi16(_mm_mullo_epi16(s16, fs), 8), _mm_srli_epi16(_mm_mullo_epi16(d16, fd), 8));
    };
    const __m128i mixed = _mm_packus_epi16(mix(_mm_unpacklo_epi8(s, zero), _mm_unpacklo_epi8(d, zero), aLo),
                                           mix(_mm_unpackhi_epi8(s, zero), _mm_unpackhi_epi8(d, zero), aHi));
    const __m128i keepD = _mm_and_si128(none, d), takeS = _mm_and_si128(opaque, s);
    const __m128i rest = _mm_andnot_si128(_mm_or_si128(none, opaque), mixed);
    _mm_storeu_si128(dp, _mm_or_si128(rest, _mm_or_si128(keepD, takeS)));
  }
#endif
  for (; i < pixels; ++i) {
    Uint32 sp = 0, dp = 0;
    std::memcpy(&sp, src + 4 * i, 4);
    const Uint32 a = (sp >> alphaShift) & 0xFF;
    if (a == 0) continue;
    if (a == 255) {
      std::memcpy(dst + 4 * i, &sp, 4);
      continue;
    }
    std::memcpy(&dp, dst + 4 * i, 4);
    Uint32 out = 0;
    for (int c = 0; c < 32; c += 8) {
      const Uint32 fs = c == alphaShift ? 255 : a;
      out |= ((((sp >> c) & 0xFF) * fs >> 8) + (((dp >> c) & 0xFF) * (255 - a) >> 8)) << c;
    }
    std::memcpy(dst + 4 * i, &out, 4);
  }
}

#if defined(__x86_64__) || defined(__i386__)
// SDL blends a 32-bit picture onto a surface of the same colour layout with its MMX blit on x86,
// whose arithmetic blendCopyRow repeats; elsewhere it uses another rounding, and keeps the copies.
constexpr bool kSdlBlendsLikeBlendCopyRow = true;
#else
constexpr bool kSdlBlendsLikeBlendCopyRow = false;
#endif

}  // namespace

SdlRenderBackend::~SdlRenderBackend() { dropUploads(); }

// Frames are compared vertex by vertex as bytes; a vertex must have no padding for that.
static_assert(sizeof(Vertex) == 2 * sizeof(Vec2) + sizeof(Color4B), "Vertex must be tightly packed");

void SdlRenderBackend::attach(SDL_Renderer* renderer, bool linear, Uint32 textureFormat) {
  renderer_ = renderer;
  linear_ = linear;
  textureFormat_ = textureFormat;
  SDL_RendererInfo info{};
  software_ = renderer != nullptr && SDL_GetRendererInfo(renderer, &info) == 0 && (info.flags & SDL_RENDERER_SOFTWARE) != 0;
}

void SdlRenderBackend::setLinearFiltering(bool linear) {
  if (linear == linear_) return;
  linear_ = linear;
  for (const auto& [texture, upload] : uploaded_) {
    if (upload->sdl != nullptr) SDL_SetTextureScaleMode(upload->sdl, linear ? SDL_ScaleModeLinear : SDL_ScaleModeNearest);
  }
  invalid_ = true;
}

void SdlRenderBackend::setShortcuts(bool on) {
  shortcuts_ = on;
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
  up->owner->dropScaled(*up, true);
  up->owner->scaledOwners_.erase(up);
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

SdlRenderBackend::Upload* SdlRenderBackend::textureFor(Texture* texture) {
  auto* up = static_cast<Upload*>(texture->backendHandle());
  if (up != nullptr && up->owner == this && texture->backendGeneration() == texture->generation()) {
    return up->sdl != nullptr ? up : nullptr;
  }
  SDL_Texture* sdl = nullptr;
  if (up != nullptr && up->owner == this && up->sdl != nullptr) {
    sdl = up->sdl;  // same size: update in place
    up->sdl = nullptr;
  } else {
    // Streaming on the software renderer, whose pictures the rectangle copies above read (that
    // costs nothing there: a streaming picture of that renderer is the same memory).
    sdl = SDL_CreateTexture(renderer_, textureFormat_, software_ ? SDL_TEXTUREACCESS_STREAMING : SDL_TEXTUREACCESS_STATIC,
                            texture->width(), texture->height());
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
  bool opaque = true;
  const std::vector<std::uint8_t>& pixels = texture->pixels();
  for (std::size_t i = 3; i < pixels.size() && opaque; i += 4) opaque = pixels[i] == 255;
  auto* fresh = new Upload{this, texture, sdl, opaque, {}};
  // The deleter of a previous handle runs here: ours no longer holds the SDL texture kept above; one
  // of another backend destroys that backend's copy.
  texture->setBackendHandle(fresh, texture->generation(), &SdlRenderBackend::deleteUpload);
  uploaded_[texture] = fresh;
  return fresh;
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
  std::optional<SDL_Rect> clip;
  if (scissor) {
    const Rect& s = *scissor;
    const long x0 = std::lround(s.minX()), x1 = std::lround(s.maxX());
    const long y0 = std::lround(frameHeight_ - s.maxY()), y1 = std::lround(frameHeight_ - s.minY());
    if (x1 <= x0 || y1 <= y0) return;  // clipped away
    clip = SDL_Rect{static_cast<int>(x0), static_cast<int>(y0), static_cast<int>(x1 - x0), static_cast<int>(y1 - y0)};
    SDL_RenderSetClipRect(renderer_, &*clip);
  } else {
    SDL_RenderSetClipRect(renderer_, nullptr);
  }
  SDL_Texture* sdl = nullptr;
  SDL_BlendMode mode = sdlBlendMode(blend);
  Upload* upload = nullptr;
  if (texture != nullptr) {
    upload = textureFor(texture);
    if (upload == nullptr) return;
    sdl = upload->sdl;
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
  bool unblended = false;
  if (upload != nullptr && shortcuts_ && mode == SDL_BLENDMODE_BLEND && upload->opaque &&
      std::all_of(vertices_.begin(), vertices_.end(), [](const SDL_Vertex& v) { return v.color.a == 255; })) {
    // Every texel is opaque and drawn at full opacity: blending would return the texel itself.
    mode = SDL_BLENDMODE_NONE;
    unblended = true;
    ++shortcutCount_;
  }
  if (sdl != nullptr) {
    SDL_SetTextureBlendMode(sdl, mode);
    breakRotatedRectangles();
  } else {
    SDL_SetRenderDrawBlendMode(renderer_, mode);
  }
  if (shortcuts_ && software_ && (sdl == nullptr || mode == SDL_BLENDMODE_BLEND || unblended)) {
    // (An opaque picture blends to itself: the blended copies below draw it as SDL drew it blended.)
    drawWithShortcuts(upload, mode, clip);
  } else {
    renderGeometry(sdl, indices_.data(), indices_.size());
  }
  ++frameDrawCalls_;
}

void SdlRenderBackend::renderGeometry(SDL_Texture* sdl, const int* indices, std::size_t count) {
  if (count == 0) return;
  if (SDL_RenderGeometry(renderer_, sdl, vertices_.data(), static_cast<int>(vertices_.size()), indices,
                         static_cast<int>(count)) != 0) {
    static bool reported = false;
    if (!reported) {
      reported = true;
      log("render> SDL_RenderGeometry failed: %s", SDL_GetError());
    }
  }
}

void SdlRenderBackend::drawWithShortcuts(Upload* upload, SDL_BlendMode mode, const std::optional<SDL_Rect>& clip) {
  SDL_Texture* sdl = upload != nullptr ? upload->sdl : nullptr;
  // SDL's software renderer goes through the triangles in pairs: a pair that forms a rectangle of
  // one colour becomes a copy of a rectangle of the picture (a fill, untextured), anything else a
  // triangle (the first of the pair; the second waits for its own partner). Walked the same way
  // here, the fills and the copies at full colour and the picture's own size are drawn here;
  // everything else goes to SDL in runs that start and end where its own walk would, so that it
  // draws what it would have drawn.
  SDL_Surface* surface = drawSurface();
  float scaleX = 0, scaleY = 0;
  SDL_RenderGetScale(renderer_, &scaleX, &scaleY);
  SDL_Rect viewport{};
  SDL_RenderGetViewport(renderer_, &viewport);
  bool usable = surface != nullptr && !SDL_MUSTLOCK(surface) && surface->format->BytesPerPixel == 4 &&
                scaleX == 1.0f && scaleY == 1.0f && viewport.x == 0 && viewport.y == 0;
  const SDL_PixelFormat* f = usable ? surface->format : nullptr;
  int rByte = -1, gByte = -1, bByte = -1, aByte = -1;
  if (usable) {
    rByte = byteOf(f->Rmask);
    gByte = byteOf(f->Gmask);
    bByte = byteOf(f->Bmask);
    aByte = f->Amask != 0 ? byteOf(f->Amask) : -1;
    usable = rByte >= 0 && gByte >= 0 && bByte >= 0 && (f->Amask == 0 || aByte >= 0);
  }
  // The picture, when it is in the surface's colour layout with an alpha byte.
  int texW = 0, texH = 0, alphaShift = -1, texPitch = 0;
  const std::uint8_t* texels = nullptr;
  Uint32 format = 0;
  if (usable && sdl != nullptr) {
    int access = 0, bpp = 0;
    Uint32 sr = 0, sg = 0, sb = 0, sa = 0;
    SDL_QueryTexture(sdl, &format, &access, &texW, &texH);
    SDL_PixelFormatEnumToMasks(format, &bpp, &sr, &sg, &sb, &sa);
    for (int c = 0; c < 32; c += 8) {
      if (sa == (Uint32{0xFF} << c)) alphaShift = c;
    }
    void* locked = nullptr;
    usable = kSdlBlendsLikeBlendCopyRow && access == SDL_TEXTUREACCESS_STREAMING && bpp == 32 && alphaShift >= 0 &&
             sr == f->Rmask && sg == f->Gmask && sb == f->Bmask && SDL_LockTexture(sdl, nullptr, &locked, &texPitch) == 0;
    if (usable) {
      SDL_UnlockTexture(sdl);  // the software renderer hands out the picture's own memory
      texels = static_cast<const std::uint8_t*>(locked);
    }
  }
  if (!usable) {
    renderGeometry(sdl, indices_.data(), indices_.size());
    return;
  }
  SDL_Rect area{0, 0, std::min(viewport.w, surface->w), std::min(viewport.h, surface->h)};
  const bool visible = !clip || SDL_IntersectRect(&area, &*clip, &area);
  const SDL_FRect view{0, 0, static_cast<float>(viewport.w), static_cast<float>(viewport.h)};
  auto* pixels = static_cast<std::uint8_t*>(surface->pixels);
  const auto rowAt = [&](int x, int y) {
    return pixels + static_cast<std::ptrdiff_t>(y) * surface->pitch + static_cast<std::ptrdiff_t>(x) * 4;
  };

  // The fill SDL makes of a rectangle of one colour: always alpha blended.
  const auto fillOwn = [&](const SeenRectangle& r, int first) {
    if (r.dst.w == 0.0f || r.dst.h == 0.0f) return true;  // SDL draws nothing either
    const SDL_Rect wanted{static_cast<int>(r.dst.x), static_cast<int>(r.dst.y), std::max(static_cast<int>(r.dst.w), 1),
                          std::max(static_cast<int>(r.dst.h), 1)};
    SDL_Rect at{};
    if (!visible || !SDL_IntersectRect(&wanted, &area, &at)) return true;
    const SDL_Color c = vertices_[static_cast<std::size_t>(first)].color;
    std::uint8_t add[4] = {0, 0, 0, 0};
    std::uint8_t keep[4] = {0, 0, 0, 0};
    add[rByte] = static_cast<std::uint8_t>(mul255(c.r, c.a));
    add[gByte] = static_cast<std::uint8_t>(mul255(c.g, c.a));
    add[bByte] = static_cast<std::uint8_t>(mul255(c.b, c.a));
    keep[rByte] = keep[gByte] = keep[bByte] = 0xFF;
    if (aByte >= 0) {
      add[aByte] = c.a;
      keep[aByte] = 0xFF;
    }
    for (int y = at.y; y < at.y + at.h; ++y) blendRow(rowAt(at.x, y), at.w, 255u - c.a, add, keep);
    return true;
  };

  // The copy SDL makes of a rectangle of the picture: false when it would scale, flip or tint it,
  // which is left to SDL.
  const auto blitOwn = [&](const SeenRectangle& r, int first) {
    const SDL_Color col = vertices_[static_cast<std::size_t>(first)].color;
    if (col.r != 255 || col.g != 255 || col.b != 255 || col.a != 255) return false;
    const SDL_FPoint uv0 = vertices_[static_cast<std::size_t>(r.a)].tex_coord;
    const SDL_FPoint uv1 = vertices_[static_cast<std::size_t>(r.b)].tex_coord;
    SDL_Rect src;
    src.x = static_cast<int>(uv0.x * static_cast<float>(texW));
    src.y = static_cast<int>(uv0.y * static_cast<float>(texH));
    src.w = static_cast<int>(uv1.x * static_cast<float>(texW) - static_cast<float>(src.x));
    src.h = static_cast<int>(uv1.y * static_cast<float>(texH) - static_cast<float>(src.y));
    if (src.w == 0 || src.h == 0) return true;  // SDL draws nothing
    if (src.w < 0 || src.h < 0) return false;   // a mirrored copy
    const SDL_Rect whole{0, 0, texW, texH};
    if (!SDL_IntersectRect(&src, &whole, &src)) return true;
    if (!SDL_HasIntersectionF(&r.dst, &view)) return true;
    SDL_Rect dst{static_cast<int>(r.dst.x), static_cast<int>(r.dst.y), static_cast<int>(r.dst.w), static_cast<int>(r.dst.h)};
    if (dst.w != src.w || dst.h != src.h) {
      // Scaled: SDL scales a picture that reaches beyond the surface into a picture of its own
      // (unblended, nearest pixel) and blits that; made once and kept while it is drawn frame
      // after frame, it is blitted here by SDL the same way. Scaled within the surface, SDL mixes
      // with other arithmetic, and keeps it.
      const bool beyond = dst.x < 0 || dst.y < 0 || dst.x + dst.w > surface->w || dst.y + dst.h > surface->h;
      SDL_ScaleMode scaleMode = SDL_ScaleModeLinear;
      SDL_GetTextureScaleMode(sdl, &scaleMode);
      if (!beyond || scaleMode != SDL_ScaleModeNearest || dst.w <= 0 || dst.h <= 0) return false;
      SDL_Surface* scaled = scaledPicture(*upload, texels, texPitch, format, src, dst.w, dst.h);
      if (scaled == nullptr) return false;
      if (!visible) return true;
      SDL_SetSurfaceBlendMode(scaled, mode);
      SDL_SetClipRect(surface, &area);
      SDL_BlitSurface(scaled, nullptr, surface, &dst);
      return true;
    }
    if (!visible) return true;
    // Clipped as SDL clips a blit to the surface's clip rectangle.
    int w = src.w, h = src.h, sx = src.x, sy = src.y;
    int dx = area.x - dst.x;
    if (dx > 0) {
      w -= dx;
      dst.x += dx;
      sx += dx;
    }
    dx = dst.x + w - area.x - area.w;
    if (dx > 0) w -= dx;
    int dy = area.y - dst.y;
    if (dy > 0) {
      h -= dy;
      dst.y += dy;
      sy += dy;
    }
    dy = dst.y + h - area.y - area.h;
    if (dy > 0) h -= dy;
    for (int row = 0; row < h; ++row) {
      blendCopyRow(texels + static_cast<std::ptrdiff_t>(sy + row) * texPitch + static_cast<std::ptrdiff_t>(sx) * 4,
                   rowAt(dst.x, dst.y + row), w, alphaShift);
    }
    return true;
  };

  // Triangles of one colour, alpha blended: SDL draws each into a picture in the surface's colour
  // layout with alpha (ARGB without one) and blends that.
  const bool blendTriangles = sdl == nullptr && kSdlBlendsLikeBlendCopyRow && mode == SDL_BLENDMODE_BLEND &&
                              (f->Amask != 0 || (f->Rmask == 0xFF0000 && f->Gmask == 0xFF00 && f->Bmask == 0xFF));
  const int triangleAlphaShift = f->Amask != 0 ? static_cast<int>(f->Ashift) : 24;
  std::vector<std::uint8_t>& colourRow = scratch_;
  const auto fillTriangles = [&](const SDL_Rect& wanted, SDL_Color c) {
    SDL_Rect at{};
    if (c.a == 0 || !visible || !SDL_IntersectRect(&wanted, &area, &at)) return;
    Uint32 pixel = Uint32{c.r} << f->Rshift | Uint32{c.g} << f->Gshift | Uint32{c.b} << f->Bshift |
                   Uint32{c.a} << triangleAlphaShift;
    colourRow.resize(static_cast<std::size_t>(at.w) * 4);
    for (int x = 0; x < at.w; ++x) std::memcpy(&colourRow[static_cast<std::size_t>(x) * 4], &pixel, 4);
    for (int y = at.y; y < at.y + at.h; ++y) blendCopyRow(colourRow.data(), rowAt(at.x, y), at.w, triangleAlphaShift);
  };

  std::size_t runStart = 0;  // the first index not yet drawn
  constexpr std::size_t kNone = static_cast<std::size_t>(-1);
  std::size_t prev = kNone;  // the first index of the triangle waiting for a partner
  const std::size_t count = indices_.size() - indices_.size() % 3;
  for (std::size_t t = 0; t < count; t += 3) {
    std::optional<SeenRectangle> r;
    if (prev != kNone) r = rectangleSdlSees(vertices_, indices_.data() + prev);
    if (!r && prev != kNone && sdl == nullptr && blendTriangles) {
      // SDL draws both triangles alone (the second has no partner either), each blended through a
      // picture of the triangle with SDL's per-pixel alpha blit: one rectangle here.
      const std::optional<SDL_Rect> both = rectangleOfTriangles(vertices_, indices_.data() + prev);
      if (both && (t + 3 >= count || !rectangleSdlSees(vertices_, indices_.data() + t))) {
        renderGeometry(sdl, indices_.data() + runStart, prev - runStart);
        SDL_RenderFlush(renderer_);
        fillTriangles(*both, vertices_[static_cast<std::size_t>(indices_[t])].color);
        ++shortcutCount_;
        runStart = t + 3;
        prev = kNone;
        continue;
      }
    }
    if (!r) {
      prev = t;  // a waiting triangle goes to SDL with the run
      continue;
    }
    // What SDL has to draw before the pair is drawn (not only queued) first; a run always starts
    // where SDL's walk has no triangle waiting, so SDL pairs its triangles as this walk did.
    renderGeometry(sdl, indices_.data() + runStart, prev - runStart);
    SDL_RenderFlush(renderer_);
    if (sdl != nullptr ? blitOwn(*r, indices_[t]) : fillOwn(*r, indices_[t])) {
      ++shortcutCount_;
    } else {
      renderGeometry(sdl, indices_.data() + prev, 6);
    }
    runStart = t + 3;
    prev = kNone;
  }
  renderGeometry(sdl, indices_.data() + runStart, count - runStart);
}

SDL_Surface* SdlRenderBackend::scaledPicture(Upload& upload, const std::uint8_t* texels, int pitch, Uint32 format,
                                             const SDL_Rect& src, int w, int h) {
  for (Scaled& s : upload.scaled) {
    if (s.src.x == src.x && s.src.y == src.y && s.src.w == src.w && s.src.h == src.h && s.w == w && s.h == h) {
      const bool again = s.frame + 1 >= frameNumber_;
      s.frame = frameNumber_;
      if (s.surface == nullptr && again) {
        // Seen in the frame before too: worth making. Scaled by SDL's own blit, as it scales.
        const std::size_t bytes = static_cast<std::size_t>(w) * static_cast<std::size_t>(h) * 4;
        if (scaledBytes_ + bytes > kScaledBytes) return nullptr;
        SDL_Surface* from = SDL_CreateRGBSurfaceWithFormatFrom(const_cast<std::uint8_t*>(texels), upload.texture->width(),
                                                               upload.texture->height(), 32, pitch, format);
        s.surface = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, format);
        if (from != nullptr && s.surface != nullptr) {
          SDL_SetSurfaceBlendMode(from, SDL_BLENDMODE_NONE);
          SDL_Rect whole{0, 0, w, h};
          SDL_Rect part = src;
          if (SDL_BlitScaled(from, &part, s.surface, &whole) == 0) {
            scaledBytes_ += bytes;
          } else {
            SDL_FreeSurface(s.surface);
            s.surface = nullptr;
          }
        } else if (s.surface != nullptr) {
          SDL_FreeSurface(s.surface);
          s.surface = nullptr;
        }
        if (from != nullptr) SDL_FreeSurface(from);
      }
      return s.surface;
    }
  }
  // The first time: only noted (a picture scaled anew every frame is not worth keeping).
  upload.scaled.push_back(Scaled{src, w, h, frameNumber_, nullptr});
  scaledOwners_.insert(&upload);
  return nullptr;
}

void SdlRenderBackend::dropScaled(Upload& upload, bool all) {
  auto& list = upload.scaled;
  for (auto it = list.begin(); it != list.end();) {
    if (all || it->frame + 1 < frameNumber_) {
      if (it->surface != nullptr) {
        scaledBytes_ -= static_cast<std::size_t>(it->w) * static_cast<std::size_t>(it->h) * 4;
        SDL_FreeSurface(it->surface);
      }
      it = list.erase(it);
    } else {
      ++it;
    }
  }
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
  // Scaled pictures not drawn in this frame are let go.
  ++frameNumber_;
  for (auto it = scaledOwners_.begin(); it != scaledOwners_.end();) {
    dropScaled(**it, false);
    it = (*it)->scaled.empty() ? scaledOwners_.erase(it) : std::next(it);
  }
}

}  // namespace stage
