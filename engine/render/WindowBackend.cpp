#include "engine/render/WindowBackend.hpp"

#include <cstring>

#include "engine/base/Log.hpp"

namespace stage {

namespace {

// True when the renderer draws through OpenGL that is itself rasterised on the CPU (Mesa's
// llvmpipe, softpipe, swrast): such a context costs several times what SDL's own software
// renderer costs for the same frame.
bool drawsThroughSoftwareGl(SDL_Renderer* renderer) {
  SDL_RendererInfo info{};
  if (SDL_GetRendererInfo(renderer, &info) != 0 || info.name == nullptr) return false;
  if (std::strncmp(info.name, "opengl", 6) != 0) return false;
  using GetString = const unsigned char* (*)(unsigned int);
  auto getString = reinterpret_cast<GetString>(SDL_GL_GetProcAddress("glGetString"));
  if (getString == nullptr) return false;
  constexpr unsigned int kGlRenderer = 0x1F01;
  const auto* name = reinterpret_cast<const char*>(getString(kGlRenderer));
  if (name == nullptr) return false;
  for (const char* soft : {"llvmpipe", "softpipe", "swrast", "Software Rasterizer"}) {
    if (std::strstr(name, soft) != nullptr) return true;
  }
  return false;
}

// The texture format that SDL's software renderer blends into the window's pixels without a
// per-pixel conversion: the window's own layout, with alpha.
Uint32 textureFormatFor(SDL_Window* window) {
  switch (SDL_GetWindowPixelFormat(window)) {
    case SDL_PIXELFORMAT_RGB888:
    case SDL_PIXELFORMAT_ARGB8888:
      return SDL_PIXELFORMAT_ARGB8888;
    case SDL_PIXELFORMAT_BGR888:
    case SDL_PIXELFORMAT_ABGR8888:
      return SDL_PIXELFORMAT_ABGR8888;
    default:
      return SDL_PIXELFORMAT_RGBA32;
  }
}

}  // namespace

std::unique_ptr<WindowBackend> WindowBackend::create(const std::string& title, int width, int height, bool vsync) {
  if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
    log("render> cannot start SDL video: %s", SDL_GetError());
    return nullptr;
  }
  std::unique_ptr<WindowBackend> b(new WindowBackend());
  b->window_ = SDL_CreateWindow(title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, width, height,
                                SDL_WINDOW_SHOWN | SDL_WINDOW_RESIZABLE);
  if (b->window_ == nullptr) {
    log("render> cannot open a %dx%d window: %s", width, height, SDL_GetError());
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
    return nullptr;
  }
  // SDL's software renderer draws into the window's surface. Unless told otherwise, SDL puts that
  // surface on a texture of an OpenGL renderer, which on a machine without a GPU means a second,
  // far dearer software rasteriser behind the first; the window system's own shared-memory picture
  // costs nothing of the kind. (An environment variable of the same name still wins.)
  SDL_SetHintWithPriority(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0", SDL_HINT_DEFAULT);
  Uint32 flags = SDL_RENDERER_ACCELERATED | (vsync ? SDL_RENDERER_PRESENTVSYNC : 0);
  b->ownRenderer_ = SDL_CreateRenderer(b->window_, -1, flags);
  if (b->ownRenderer_ == nullptr) {
    log("render> no accelerated renderer (%s); drawing in software", SDL_GetError());
    b->ownRenderer_ = SDL_CreateRenderer(b->window_, -1, SDL_RENDERER_SOFTWARE);
  } else if (SDL_GetHint(SDL_HINT_RENDER_DRIVER) == nullptr && drawsThroughSoftwareGl(b->ownRenderer_)) {
    // Chosen by us, not asked for by name: the cheaper of two software paths.
    log("render> OpenGL is rasterised on the CPU here; drawing with the software renderer");
    SDL_DestroyRenderer(b->ownRenderer_);
    b->ownRenderer_ = SDL_CreateRenderer(b->window_, -1, SDL_RENDERER_SOFTWARE);
  }
  if (b->ownRenderer_ == nullptr) {
    log("render> cannot create a renderer: %s", SDL_GetError());
    SDL_DestroyWindow(b->window_);
    b->window_ = nullptr;
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
    return nullptr;
  }
  SDL_RendererInfo info{};
  SDL_GetRendererInfo(b->ownRenderer_, &info);
  // The software renderer reports vsync but does not wait for the display: the host paces then.
  b->vsync_ = (info.flags & SDL_RENDERER_PRESENTVSYNC) != 0 && (info.flags & SDL_RENDERER_SOFTWARE) == 0;
  log("render> window %dx%d, renderer %s%s", width, height, info.name, b->vsync_ ? ", vsync" : "");
  const bool software = (info.flags & SDL_RENDERER_SOFTWARE) != 0;
  b->software_ = software;
  b->attach(b->ownRenderer_, false, software ? textureFormatFor(b->window_) : static_cast<Uint32>(SDL_PIXELFORMAT_RGBA32));
  return b;
}

WindowBackend::~WindowBackend() {
  dropUploads();
  if (ownRenderer_ != nullptr) SDL_DestroyRenderer(ownRenderer_);
  if (window_ != nullptr) {
    SDL_DestroyWindow(window_);
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
  }
}

Size WindowBackend::drawableSize() const {
  int w = 0, h = 0;
  if (ownRenderer_ != nullptr) SDL_GetRendererOutputSize(ownRenderer_, &w, &h);
  return {static_cast<float>(w), static_cast<float>(h)};
}

void WindowBackend::setFrameSize(Size frame) {
  if (ownRenderer_ == nullptr || frame.width <= 0 || frame.height <= 0) return;
  int w = 0, h = 0;
  SDL_RenderGetLogicalSize(ownRenderer_, &w, &h);
  if (w != static_cast<int>(frame.width) || h != static_cast<int>(frame.height)) {
    SDL_RenderSetLogicalSize(ownRenderer_, static_cast<int>(frame.width), static_cast<int>(frame.height));
    invalidate();
  }
}

bool WindowBackend::setFullScreen(bool on) {
  if (window_ == nullptr) return false;
  if (SDL_SetWindowFullscreen(window_, on ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0) != 0) {
    log("render> full screen %s failed: %s", on ? "on" : "off", SDL_GetError());
  }
  invalidate();
  return isFullScreen();
}

bool WindowBackend::isFullScreen() const {
  return window_ != nullptr && (SDL_GetWindowFlags(window_) & SDL_WINDOW_FULLSCREEN_DESKTOP) == SDL_WINDOW_FULLSCREEN_DESKTOP;
}

void WindowBackend::beginFrame(Size framePixels, Color4B clearColor) {
  // The frame is scaled to fit the drawable, keeping its aspect. Drawn at its own size, a frame
  // takes the pixels of the off-screen picture (nearest-pixel filtering, the cheaper one); scaled,
  // it is filtered smoothly.
  setFrameSize(framePixels);
  setLinearFiltering(drawableSize() != framePixels);
  SdlRenderBackend::beginFrame(framePixels, clearColor);
}

void WindowBackend::present() { SDL_RenderPresent(ownRenderer_); }

SDL_Surface* WindowBackend::drawSurface() const {
  // Asking for the surface of a window that an accelerated renderer draws on would give it one.
  return software_ && window_ != nullptr ? SDL_GetWindowSurface(window_) : nullptr;
}

}  // namespace stage
