// A static screen of flipped, tinted, faded, scaled and turned pictures over half-transparent
// layers, drawn by the software renderer, calls the C heap not once per frame once it has warmed up.
// This file counts every malloc of the test program (SDL's included) by putting its own malloc
// in front of the C library's.
#include <atomic>
#include <cstdlib>

#include "engine/layer.h"
#include "engine/scene.h"
#include "media_fixture.h"

#if defined(__has_feature)
#if __has_feature(address_sanitizer)
#define TOLPI_NO_MALLOC_COUNT 1
#endif
#endif
#if defined(__SANITIZE_ADDRESS__)
#define TOLPI_NO_MALLOC_COUNT 1
#endif

namespace {
std::atomic<unsigned long> gHeapCalls{0};
}

#ifndef TOLPI_NO_MALLOC_COUNT
extern "C" {
void* __libc_malloc(size_t n);
void* __libc_calloc(size_t count, size_t n);
void* __libc_realloc(void* p, size_t n);
void* __libc_memalign(size_t align, size_t n);

void* malloc(size_t n) {
  gHeapCalls.fetch_add(1, std::memory_order_relaxed);
  return __libc_malloc(n);
}
void* calloc(size_t count, size_t n) {
  gHeapCalls.fetch_add(1, std::memory_order_relaxed);
  return __libc_calloc(count, n);
}
void* realloc(void* p, size_t n) {
  gHeapCalls.fetch_add(1, std::memory_order_relaxed);
  return __libc_realloc(p, n);
}
void* memalign(size_t align, size_t n) {
  gHeapCalls.fetch_add(1, std::memory_order_relaxed);
  return __libc_memalign(align, n);
}
void* aligned_alloc(size_t align, size_t n) { return memalign(align, n); }
int posix_memalign(void** out, size_t align, size_t n) {
  void* p = memalign(align, n);
  if (!p) return 12;  // ENOMEM
  *out = p;
  return 0;
}
}
#endif

using namespace engine;

namespace {

class StaticFrameAllocations : public mediatest::MediaTest {};

TEST_F(StaticFrameAllocations, FlippedAndFadedPicturesDrawWithoutHeapCalls) {
#ifdef TOLPI_NO_MALLOC_COUNT
  GTEST_SKIP() << "the address sanitizer owns malloc";
#endif
  std::vector<uint8_t> px = mediatest::quadrants(64, 64);
  for (std::size_t i = 3; i < px.size(); i += 4) px[i] = static_cast<uint8_t>(i % 251);  // real alpha
  Texture* picture = texture(px, 64, 64, "picture");
  Texture* backdrop = texture(mediatest::solid(640, 1136, Color4B(40, 80, 120, 255)), 640, 1136, "backdrop");
  Scene* scene = Scene::create();
  Sprite* back = Sprite::createWithTexture(backdrop);
  back->setPosition(320, 568);
  back->setFlipX(true);
  scene->addChild(back);
  Sprite* fading = Sprite::createWithTexture(backdrop);
  fading->setPosition(320, 568);
  fading->setOpacity(130);
  fading->setFlipY(true);
  scene->addChild(fading);
  scene->addChild(LayerColor::create(Color4B(0, 0, 0, 128)));
  for (int i = 0; i < 24; ++i) {
    Sprite* s = Sprite::createWithTexture(picture);
    s->setPosition(40.0f + 25.0f * static_cast<float>(i), 100.0f + 40.0f * static_cast<float>(i));
    s->setFlipX(i % 2 == 0), s->setFlipY(i % 3 == 0);
    s->setScale(0.5f + 0.1f * static_cast<float>(i));
    s->setColor(Color3B(255, static_cast<uint8_t>(10 * i), 90));
    s->setOpacity(static_cast<uint8_t>(60 + 8 * i));
    if (i % 4 == 1) s->setBlendMode(BlendMode::Additive);
    scene->addChild(s);
  }
  // Partly off screen, scaled: SDL's copy path scales such a picture through a temporary surface.
  Sprite* edge = Sprite::createWithTexture(picture);
  edge->setPosition(630, 5), edge->setScale(3), edge->setOpacity(200);
  scene->addChild(edge);
  // Turned and additive, as particles are: SDL's triangles make a temporary surface for each.
  for (int i = 0; i < 6; ++i) {
    Sprite* s = Sprite::createWithTexture(picture);
    s->setPosition(100.0f + 80.0f * static_cast<float>(i), 900);
    s->setRotation(17.0f + 31.0f * static_cast<float>(i));
    s->setOpacity(180);
    if (i % 2 == 0) s->setBlendMode(BlendMode::Additive);
    scene->addChild(s);
  }
  show(scene);
  for (int i = 0; i < 5; ++i) frame();
  renderer_->resetStats();
  const unsigned long before = gHeapCalls.load();
  constexpr int kFrames = 20;
  for (int i = 0; i < kFrames; ++i) {
    frame();
    (void)renderer_->pixelAt(0, 0);  // whatever SDL still holds is drawn
  }
  EXPECT_EQ(gHeapCalls.load() - before, 0u);
  EXPECT_EQ(renderer_->quadCopies(), static_cast<std::size_t>(kFrames * (2 + 1 + 24 + 1)));
  EXPECT_EQ(renderer_->turnedQuads(), static_cast<std::size_t>(kFrames * 6));
  // With the copies left to SDL the same frames call the heap (its flipped and scaled, blended
  // copies make temporary surfaces): what this test guards against.
  renderer_->setDirectCopies(false);
  frame();
  const unsigned long sdlBefore = gHeapCalls.load();
  frame();
  (void)renderer_->pixelAt(0, 0);
  EXPECT_GT(gHeapCalls.load() - sdlBefore, 0u);
  renderer_->setDirectCopies(true);
}

}  // namespace
