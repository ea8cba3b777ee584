#include "engine/render/WindowBackend.hpp"

#include "engine/base/Log.hpp"

namespace stage {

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
  Uint32 flags = SDL_RENDERER_ACCELERATED | (vsync ? SDL_RENDERER_PRESENTVSYNC : 0);
  b->ownRenderer_ = SDL_CreateRenderer(b->window_, -1, flags);
  if (b->ownRenderer_ == nullptr) {
    log("render> no accelerated renderer (%s); drawing in software", SDL_GetError());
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
  b->attach(b->ownRenderer_, true);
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

void WindowBackend::beginFrame(Size framePixels, Color4B clearColor) {
  // A frame smaller or larger than the drawable is scaled to fit, keeping its aspect.
  const Size out = drawableSize();
  if (ownRenderer_ != nullptr && framePixels.width > 0 && framePixels.height > 0 && out != framePixels) {
    SDL_RenderSetLogicalSize(ownRenderer_, static_cast<int>(framePixels.width), static_cast<int>(framePixels.height));
  }
  SdlRenderBackend::beginFrame(framePixels, clearColor);
}

void WindowBackend::present() { SDL_RenderPresent(ownRenderer_); }

}  // namespace stage
