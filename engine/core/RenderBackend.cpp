/*
 * Records batches instead of drawing them, keeping the latest frame's calls while the frame
 * counters run on.
 */
#include "engine/core/RenderBackend.hpp"

namespace stage {

void NullBackend::beginFrame(Size framePixels, Color4B clearColor) {
  calls_.clear();
  frameSize_ = framePixels;
  clearColor_ = clearColor;
  ++begun_;
}

void NullBackend::drawBatch(const TriangleBatch& batch) {
  // Vertices and indices are copied, so the record outlasts the caller's batch.
  calls_.push_back(DrawCall{batch.texture, batch.blend, batch.scissor, batch.vertices, batch.indices});
}

void NullBackend::endFrame() { ++ended_; }

std::size_t NullBackend::triangleCount() const {
  std::size_t n = 0;
  for (const DrawCall& c : calls_) n += c.indices.size() / 3;
  return n;
}

}  // namespace stage
