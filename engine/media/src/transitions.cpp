/*
 * Draws three ways of replacing one scene with another, each a function of the transition's
 * progress from 0 to 1. The fade and the tiles take over the drawing and compose both scenes
 * themselves, while the move only shifts the incoming scene's position as progress arrives. The
 * tiles also need their start step, which picks the order they vanish in, before they can draw the
 * outgoing scene.
 */
#include "engine/transitions.h"

#include <algorithm>
#include <cmath>

#include "engine/director.h"
#include "engine/render_texture.h"
#include "engine/renderer.h"
#include "engine/seams.h"

namespace engine {

namespace {
template <class T>
T* makeTransition(float duration, Scene* incoming) {
  return createWith<T>(
      [duration, incoming](T* t) { return t->init() && t->initWithDuration(duration, incoming); });
}
}  // namespace

// ---- fade -------------------------------------------------------------------------------

TransitionFade* TransitionFade::create(float duration, Scene* incoming, Color3B color) {
  // The colour is set after initialisation has run, so the init steps cannot depend on it.
  auto* t = makeTransition<TransitionFade>(duration, incoming);
  if (t) t->color_ = color;
  return t;
}

// Cover climbs to 255 at half way and falls back to 0: progress 0.25 and 0.75 both give 127.5,
// rounded to 128.
uint8_t TransitionFade::coverAt(float progress) {
  float p = std::clamp(progress, 0.0f, 1.0f);
  float cover = p < 0.5f ? p * 2 : (1 - p) * 2;
  return static_cast<uint8_t>(std::lround(cover * 255));
}

void TransitionFade::drawTransition(DrawContext& ctx) {
  float p = getProgress();
  // The scenes swap at the moment the cover is fully opaque, which hides the cut.
  if (p < 0.5f) {
    if (getOutScene()) getOutScene()->visit(ctx);
  } else {
    getInScene()->visit(ctx);
  }
  Size s = Director::instance().getWinSize();
  ctx.fillRect(AffineTransform::identity(), Rect(0, 0, s.width, s.height), Color4B(color_, coverAt(p)));
}

// ---- turning-off tiles ------------------------------------------------------------------

TransitionTurnOffTiles* TransitionTurnOffTiles::create(float duration, Scene* incoming, int columns,
                                                       int rows) {
  auto* t = makeTransition<TransitionTurnOffTiles>(duration, incoming);
  if (t) {
    // At least one tile each way, since the tile size is divided by these counts.
    t->columns_ = std::max(1, columns);
    t->rows_ = std::max(1, rows);
  }
  return t;
}

int TransitionTurnOffTiles::tilesOffAt(float progress) const {
  int n = columns_ * rows_;
  // The small addition stops float rounding from losing a tile when the product lands just under a
  // whole number. With 12 tiles, progress 0.5 turns off 6, and the clamp keeps 1.0 at 12.
  return std::clamp(static_cast<int>(std::floor(std::clamp(progress, 0.0f, 1.0f) * n + 1e-4f)), 0, n);
}

void TransitionTurnOffTiles::onStart() {
  int n = columns_ * rows_;
  order_.resize(n);
  for (int i = 0; i < n; ++i) order_[i] = i;
  Random& rnd = Random::get();
  // A shuffle that keeps each index exactly once. Drawing turns off a growing prefix of this
  // order, so a tile that has gone stays gone as progress rises.
  for (int i = n - 1; i > 0; --i) std::swap(order_[i], order_[rnd.next() % static_cast<uint32_t>(i + 1)]);
  off_.assign(n, 0);
}

void TransitionTurnOffTiles::drawTransition(DrawContext& ctx) {
  getInScene()->visit(ctx);
  Scene* out = getOutScene();
  if (!out || order_.empty()) return;
  int offCount = tilesOffAt(getProgress());
  if (offCount >= static_cast<int>(order_.size())) return;
  std::fill(off_.begin(), off_.end(), 0);
  for (int i = 0; i < offCount; ++i) off_[order_[i]] = 1;
  Size s = Director::instance().getWinSize();
  float tw = s.width / columns_, th = s.height / rows_;
  // Only a real Renderer can draw into a picture; other contexts take the clipping path below.
  auto* renderer = dynamic_cast<Renderer*>(&ctx);
  RenderTexture* shot = nullptr;
  if (renderer) {
    // The outgoing scene is drawn once into a picture; its tiles are then cut from it.
    if (!snapshot_ || snapshot_->getPixelsWide() != static_cast<int>(s.width) ||
        snapshot_->getPixelsHigh() != static_cast<int>(s.height)) {
      snapshot_ = RenderTexture::create(static_cast<int>(s.width), static_cast<int>(s.height));
    }
    shot = snapshot_;
  }
  if (shot) {
    // Refreshed on every call, at the cost of one scene draw rather than one per tile. Clearing to
    // transparent removes the previous frame's contents.
    shot->beginWithClear(Color4B(0, 0, 0, 0));
    out->visit(*renderer);
    shot->end();
  }
  for (int row = 0; row < rows_; ++row) {
    for (int col = 0; col < columns_; ++col) {
      if (off_[row * columns_ + col]) continue;
      Rect tile(col * tw, row * th, tw, th);
      if (shot) {
        // Tile rows count from the bottom but the picture's v runs from the top: with 3 rows, row
        // 0 starts at v = 2/3.
        Rect uv(tile.origin.x / s.width, 1 - (tile.origin.y + th) / s.height, tw / s.width, th / s.height);
        ctx.drawTexturedQuad(shot, AffineTransform::identity(), tile, uv, Color4B(255, 255, 255, 255));
      } else {
        ctx.pushClip(tile);
        // Visits the whole scene for every remaining tile, with the clip letting just that tile
        // through.
        out->visit(ctx);
        ctx.popClip();
      }
    }
  }
}

// ---- move in from the right -------------------------------------------------------------

TransitionMoveInR* TransitionMoveInR::create(float duration, Scene* incoming) {
  return makeTransition<TransitionMoveInR>(duration, incoming);
}

float TransitionMoveInR::offsetAt(float progress, float width) {
  float p = std::clamp(progress, 0.0f, 1.0f);
  // Fast at first, then slowing: at width 800, progress 0.25 already leaves only 400 to go, and
  // progress 1 leaves 0.
  return width * (1 - std::sqrt(p));  // ease-out of rate 2
}

void TransitionMoveInR::onStart() {
  // Puts the scene a full width to the right before any progress arrives, so it does not flash at
  // its final place.
  getInScene()->setPosition(offsetAt(0, Director::instance().getWinSize().width), 0);
}

void TransitionMoveInR::onProgress(float progress) {
  getInScene()->setPosition(offsetAt(progress, Director::instance().getWinSize().width), 0);
}

}  // namespace engine
