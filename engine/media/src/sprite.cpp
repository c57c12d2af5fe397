/*
 * Shows a rectangle of a texture as a scene node, either cut directly from a picture or described
 * by a sprite frame. The setters reduce both cases to the same state: texture, rectangle, packed
 * rotation, content size and the offset of the rectangle inside the content box. Drawing reads
 * only that state plus the flips, and sends a textured quad in world coordinates to the draw
 * context. The remembered frame serves only to report a name, so it is dropped when the texture or
 * rectangle is set directly. The batch node at the end holds a texture to compare its children
 * with, while the sprites in it still draw themselves.
 */
#include "engine/sprite.h"

#include <algorithm>
#include <cmath>

#include "engine/file_utils.h"
#include "engine/log.h"

namespace engine {

Sprite* Sprite::create() { return engine::create<Sprite>(); }

// A picture file wins over a sprite frame of the same name. Once the name resolves to a file, a
// failed load returns null and the frame cache is not tried.
Sprite* Sprite::create(std::string_view name) {
  thread_local std::string path;  // reused: sprites of a cached picture allocate no path
  if (FileUtils::instance().resolvePath(name, path)) {
    Texture* t = TextureCache::instance().addImage(name);
    return t ? createWithTexture(t) : nullptr;
  }
  const std::string frameName(name);
  // Asked before fetching because spriteFrameByName logs a warning of its own for a missing name,
  // and the warning below already covers both lookups.
  if (SpriteFrameCache::instance().hasSpriteFrame(frameName)) {
    return createWithSpriteFrame(SpriteFrameCache::instance().spriteFrameByName(frameName));
  }
  logf(LogLevel::Warn, "sprite", "no picture file or sprite frame named %s", frameName.c_str());
  return nullptr;
}

Sprite* Sprite::create(const std::string& file, const Rect& rect) {
  Texture* t = TextureCache::instance().addImage(file);
  return t ? createWithTexture(t, rect) : nullptr;
}

Sprite* Sprite::createWithTexture(Texture* texture) {
  if (!texture) return nullptr;
  return createWithTexture(texture, Rect(Vec2(), texture->getContentSize()));
}

Sprite* Sprite::createWithTexture(Texture* texture, const Rect& rect) {
  if (!texture) return nullptr;
  return createWith<Sprite>(&Sprite::initWithTexture, texture, rect, false);
}

Sprite* Sprite::createWithSpriteFrame(SpriteFrame* frame) {
  if (!frame) return nullptr;
  return createWith<Sprite>(&Sprite::initWithSpriteFrame, frame);
}

Sprite* Sprite::createWithSpriteFrameName(const std::string& frameName) {
  return createWithSpriteFrame(SpriteFrameCache::instance().spriteFrameByName(frameName));
}

bool Sprite::init() {
  if (!Node::init()) return false;
  setAnchorPoint(Vec2(0.5f, 0.5f));
  return true;
}

// The untrimmed size equals the rectangle's size, so the trim offset comes out as zero. A null
// texture is accepted and gives a sprite that draws nothing until it gets one.
bool Sprite::initWithTexture(Texture* texture, const Rect& rect, bool rotated) {
  if (!init()) return false;
  texture_ = texture;
  if (texture) texture->prefetch();
  setTextureRect(rect, rotated, rect.size);
  return true;
}

bool Sprite::initWithSpriteFrame(SpriteFrame* frame) {
  if (!frame || !init()) return false;
  setSpriteFrame(frame);
  return true;
}

void Sprite::setTexture(Texture* texture) {
  if (texture == texture_.get()) return;
  // Has to be read before the assignment below, which overwrites the answer.
  bool hadNone = !texture_;
  texture_ = texture;
  if (texture) texture->prefetch();
  frame_ = nullptr;
  // Only a sprite that had neither texture nor rectangle takes the whole picture. Otherwise the
  // old rectangle stays and is cut from the new texture, so swapping equally laid out sheets keeps
  // the same cell.
  if (hadNone && texture && rect_.size.width == 0 && rect_.size.height == 0) {
    setTextureRect(Rect(Vec2(), texture->getContentSize()));
  }
}

void Sprite::setTextureRect(const Rect& rect) { setTextureRect(rect, false, rect.size); }

// The rectangle is centred in the untrimmed box: 40x20 inside 50x30 gives a trim offset of (5, 5).
// Callers that want a frame's own offset go through setSpriteFrame.
void Sprite::setTextureRect(const Rect& rect, bool rotated, Size untrimmedSize) {
  rect_ = rect;
  rotated_ = rotated;
  frame_ = nullptr;
  setContentSize(untrimmedSize);
  trimOffset_ =
      Vec2((untrimmedSize.width - rect.size.width) / 2, (untrimmedSize.height - rect.size.height) / 2);
}

void Sprite::setSpriteFrame(SpriteFrame* frame, bool keepContentSize) {
  if (!frame) return;
  // Keeps the frame alive through the calls below until frame_ takes it over.
  RefPtr<SpriteFrame> keep(frame);
  texture_ = frame->getTexture();
  if (texture_) texture_->prefetch();  // a sheet unloaded while none of its frames was shown
  rect_ = frame->getRect();
  rotated_ = frame->isRotated();
  // With keepContentSize the frame is placed in the box the sprite already has, so layout does not
  // move. A 40x20 frame with offset (3, -2) in a kept 100x100 box lands at (33, 38).
  Size box = keepContentSize ? getContentSize() : frame->getOriginalSize();
  if (!keepContentSize) setContentSize(box);
  Vec2 off = frame->getOffset();
  trimOffset_ =
      Vec2((box.width - rect_.size.width) / 2 + off.x, (box.height - rect_.size.height) / 2 + off.y);
  frame_ = frame;
}

void Sprite::setDisplayFrame(Ref* frame) {
  if (auto* f = dynamic_cast<SpriteFrame*>(frame)) {
    setSpriteFrame(f);
  } else if (frame) {
    logMessage(LogLevel::Warn, "sprite", "setDisplayFrame: not a sprite frame; ignored");
  }
}

void Sprite::draw(DrawContext& ctx, const AffineTransform& toWorld) {
  if (!texture_) return;
  uint8_t a = getDisplayedOpacity();
  if (a == 0) return;
  Size s = getContentSize();
  // The clip spans about a billion units each way, so it cuts nothing and the whole picture is
  // drawn.
  drawClipped(ctx, toWorld, Rect(-1e9f, -1e9f, 2e9f + s.width, 2e9f + s.height),
              Color4B(getDisplayedColor(), a));
}

// Draws the part of the sprite inside localClip, which is in the node's own coordinates. Clipping
// moves the corners and their texture coordinates together, so the picture is cut and not
// squeezed.
void Sprite::drawClipped(DrawContext& ctx, const AffineTransform& toWorld, const Rect& localClip,
                         Color4B color) {
  if (!texture_ || rect_.size.width <= 0 || rect_.size.height <= 0) return;
  const float w = rect_.size.width, h = rect_.size.height;
  const Size content = getContentSize();
  // The drawn rectangle, mirrored inside the content box when flipped.
  float dx = flipX_ ? content.width - (trimOffset_.x + w) : trimOffset_.x;
  // Flipping mirrors the empty margins too: a picture 40 high at offset 10 in a box 100 high moves
  // to 50.
  float dy = flipY_ ? content.height - (trimOffset_.y + h) : trimOffset_.y;
  float x0 = dx, x1 = dx + w, y0 = dy, y1 = dy + h;

  const float tw = static_cast<float>(texture_->getPixelsWide()),
              th = static_cast<float>(texture_->getPixelsHigh());
  if (!rotated_) {
    // A rectangle reaching past the texture draws only the part that exists.
    float sLo = (std::max(rect_.origin.x, 0.0f) - rect_.origin.x) / w;
    // The four values are fractions of the rectangle that lie on the texture. With x = -10, width
    // 40 and a texture 20 wide, sLo is 0.25 and sHi is 0.75.
    float sHi = (std::min(rect_.getMaxX(), tw) - rect_.origin.x) / w;
    float tLo = (std::max(rect_.origin.y, 0.0f) - rect_.origin.y) / h;
    float tHi = (std::min(rect_.getMaxY(), th) - rect_.origin.y) / h;
    if (sHi <= sLo || tHi <= tLo) return;
    // A flipped picture shows its left part on the right, so the kept range sLo..sHi lands at 1 -
    // sHi..1 - sLo.
    if (flipX_) {
      x0 = std::max(x0, dx + (1 - sHi) * w);
      x1 = std::min(x1, dx + (1 - sLo) * w);
    } else {
      x0 = std::max(x0, dx + sLo * w);
      x1 = std::min(x1, dx + sHi * w);
    }
    // The branches look swapped against the horizontal ones because t counts down from the top of
    // the picture while y grows upward.
    if (flipY_) {
      y0 = std::max(y0, dy + tLo * h);
      y1 = std::min(y1, dy + tHi * h);
    } else {
      y0 = std::max(y0, dy + (1 - tHi) * h);
      y1 = std::min(y1, dy + (1 - tLo) * h);
    }
  }
  x0 = std::max(x0, localClip.getMinX());
  x1 = std::min(x1, localClip.getMaxX());
  y0 = std::max(y0, localClip.getMinY());
  y1 = std::min(y1, localClip.getMaxY());
  if (x1 <= x0 || y1 <= y0) return;

  // Measures from the uncut dx, dy, w and h, so a corner moved by clipping gets the texel that
  // belongs at its place.
  auto uvAt = [&](float x, float y) {
    float s = (x - dx) / w, t = 1 - (y - dy) / h;  // picture coordinates, t from the top
    if (flipX_) s = 1 - s;
    if (flipY_) t = 1 - t;
    // A rotated frame lies in the texture turned clockwise, h across and w down. The picture's top
    // left corner (s = 0, t = 0) is therefore read at origin.x + h, origin.y.
    if (rotated_) return Vec2((rect_.origin.x + (1 - t) * h) / tw, (rect_.origin.y + s * w) / th);
    return Vec2((rect_.origin.x + s * w) / tw, (rect_.origin.y + t * h) / th);
  };
  Vertex bl{toWorld.apply({x0, y0}), uvAt(x0, y0), color};
  Vertex br{toWorld.apply({x1, y0}), uvAt(x1, y0), color};
  Vertex tr{toWorld.apply({x1, y1}), uvAt(x1, y1), color};
  Vertex tl{toWorld.apply({x0, y1}), uvAt(x0, y1), color};
  // SDL's software renderer draws two triangles that form an axis-aligned rectangle as a plain
  // copy, which loses a texture turned by a quarter (a 90-degree rotation, or a frame packed
  // rotated). Such quads go as four triangles around the centre, which it draws faithfully.
  Vec2 uDir = rotated_ ? Vec2(toWorld.c, toWorld.d) : Vec2(toWorld.a, toWorld.b);
  // uDir is where the texture's horizontal axis points in the world; for a rotated frame that is
  // the node's y axis. A rotated frame on an upright node counts as quarter turned, while the same
  // frame on a node turned by 90 degrees does not. A node scaled to zero fails the strict
  // comparison and takes the plain path.
  bool quarterTurned = std::fabs(uDir.x) < 1e-4f * std::fabs(uDir.y);
  if (quarterTurned) {
    float cx = (x0 + x1) / 2, cy = (y0 + y1) / 2;
    Vertex c{toWorld.apply({cx, cy}), uvAt(cx, cy), color};
    Vertex v[12] = {bl, br, c, br, tr, c, tr, tl, c, tl, bl, c};
    ctx.drawTriangles(texture_.get(), v, 12, blend_);
    return;
  }
  Vertex v[6] = {bl, br, tr, bl, tr, tl};
  ctx.drawTriangles(texture_.get(), v, 6, blend_);
}

// The frame name is preferred because many frames share one texture, whose name alone would not
// tell them apart.
void Sprite::describe(NodeProperties& props) const {
  if (frame_ && !frame_->getName().empty()) {
    props["image"] = frame_->getName();
  } else if (texture_) {
    props["image"] = texture_->getName();
  }
}

// ---- SpriteBatchNode --------------------------------------------------------------------

SpriteBatchNode* SpriteBatchNode::create(const std::string& file, unsigned capacity) {
  Texture* t = TextureCache::instance().addImage(file);
  if (!t) {
    logf(LogLevel::Warn, "sprite", "batch node: cannot load %s", file.c_str());
    return nullptr;
  }
  return createWithTexture(t, capacity);
}

SpriteBatchNode* SpriteBatchNode::createWithTexture(Texture* texture, unsigned capacity) {
  if (!texture) return nullptr;
  return createWith<SpriteBatchNode>(&SpriteBatchNode::initWithTexture, texture, capacity);
}

bool SpriteBatchNode::initWithTexture(Texture* texture, unsigned) {
  if (!Node::init()) return false;
  texture_ = texture;
  if (texture) texture->prefetch();
  return true;
}

// A mismatched child is only logged and still added, since each sprite draws with its own texture.
// A null child skips the check and goes on to Node::addChild.
void SpriteBatchNode::addChild(Node* child, int z, int tag) {
  auto* sprite = dynamic_cast<Sprite*>(child);
  if (child && (!sprite || sprite->getTexture() != texture_.get())) {
    logf(LogLevel::Debug, "sprite", "batch node of %s: child %s is not a sprite of its texture",
         texture_ ? texture_->getName().c_str() : "?", child->getClassName().c_str());
  }
  Node::addChild(child, z, tag);
}

void SpriteBatchNode::describe(NodeProperties& props) const {
  if (texture_) props["image"] = texture_->getName();
}

}  // namespace engine
