#include "frame_signature.h"

namespace desktop::detail {

namespace {
constexpr uint64_t kOffset = 1469598103934665603ULL;  // FNV-1a 64
constexpr uint64_t kPrime = 1099511628211ULL;
}  // namespace

void FrameSignature::begin() {
  hash_ = kOffset;
  previous_.swap(textures_);  // keeps last frame's textures alive one traversal longer
  textures_.clear();
}

void FrameSignature::mix(const void* data, std::size_t size) {
  const auto* p = static_cast<const unsigned char*>(data);
  for (std::size_t i = 0; i < size; ++i) {
    hash_ ^= p[i];
    hash_ *= kPrime;
  }
}

void FrameSignature::drawTriangles(engine::Ref* texture, const engine::Vertex* vertices, std::size_t count,
                                   engine::BlendMode mode) {
  const char tag = 'T';
  mix(&tag, 1);
  mix(&texture, sizeof texture);
  mix(&mode, sizeof mode);
  mix(&count, sizeof count);
  for (std::size_t i = 0; i < count; ++i) {
    mix(&vertices[i].position, sizeof vertices[i].position);
    mix(&vertices[i].uv, sizeof vertices[i].uv);
    mix(&vertices[i].color, sizeof vertices[i].color);
  }
  if (texture && (textures_.empty() || textures_.back().get() != texture)) textures_.emplace_back(texture);
}

void FrameSignature::pushClip(const engine::Rect& r) {
  const char tag = 'C';
  mix(&tag, 1);
  mix(&r, sizeof r);
}

void FrameSignature::popClip() {
  const char tag = 'P';
  mix(&tag, 1);
}

}  // namespace desktop::detail
