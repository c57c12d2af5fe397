#pragma once
// Sprites: a textured rectangle node, and the batch node that groups sprites of one texture.
#include <string>
#include <string_view>

#include "engine/node.h"
#include "engine/sprite_frame.h"
#include "engine/texture.h"

namespace engine {

/// A node showing a rectangle of a texture. Content size = the untrimmed size of the frame or
/// the texture rectangle; the anchor point is the centre.
///
/// Drawing colour = displayed colour x displayed opacity (Node's cascade rules).
class Sprite : public Node {
 public:
  /// An empty sprite (no texture, size 0).
  static Sprite* create();
  /// A sprite of a picture. Lookup: the file (asset name or absolute path) through the texture
  /// cache first; when no such file exists, the sprite frame of that name. Null (logged) when
  /// neither exists.
  static Sprite* create(std::string_view name);
  /// A sprite of `rect` (texels, origin top left) of a picture file (through the texture cache).
  /// Parts of `rect` beyond the texture draw nothing, but the size is that of `rect`.
  static Sprite* create(const std::string& file, const Rect& rect);
  /// The whole texture, or a rectangle of it. Null when `texture` is null.
  static Sprite* createWithTexture(Texture* texture);
  static Sprite* createWithTexture(Texture* texture, const Rect& rect);
  /// A sprite showing `frame` (null frame: null).
  static Sprite* createWithSpriteFrame(SpriteFrame* frame);
  /// A sprite of a frame in the sprite-frame cache only (no file lookup). Null (logged) if absent.
  static Sprite* createWithSpriteFrameName(const std::string& frameName);

  bool init() override;
  bool initWithTexture(Texture* texture, const Rect& rect, bool rotated = false);
  bool initWithSpriteFrame(SpriteFrame* frame);

  /// Changes the texture; the texture rectangle and so the size stay as they are (a sprite that
  /// had no texture takes the whole new texture and its size).
  virtual void setTexture(Texture* texture);
  Texture* getTexture() const { return texture_; }
  /// Shows `rect` (texels, origin top left) of the texture; the content size becomes rect's size.
  void setTextureRect(const Rect& rect);
  /// Full form: packed rotated, and the untrimmed size the content size takes.
  void setTextureRect(const Rect& rect, bool rotated, Size untrimmedSize);
  const Rect& getTextureRect() const { return rect_; }
  bool isTextureRectRotated() const { return rotated_; }

  /// Shows a frame: its texture, rectangle and trim offset; the content size becomes the frame's
  /// untrimmed size unless `keepContentSize` (then the frame is drawn inside the current size).
  void setSpriteFrame(SpriteFrame* frame, bool keepContentSize = false);
  /// The frame shown last (null when the sprite shows a plain texture rectangle).
  SpriteFrame* getSpriteFrame() const { return frame_; }
  /// Animations: `frame` must be a SpriteFrame (other objects are ignored, logged).
  void setDisplayFrame(Ref* frame) override;
  Ref* getDisplayFrame() const override { return frame_.get(); }
  /// True when `frame` is the frame shown.
  bool isFrameDisplayed(SpriteFrame* frame) const { return frame_.get() == frame; }

  /// Mirrors the picture horizontally / vertically about the centre (the node's transform and
  /// children are not affected).
  void setFlipX(bool flip) { flipX_ = flip; }
  void setFlipY(bool flip) { flipY_ = flip; }
  bool isFlipX() const { return flipX_; }
  bool isFlipY() const { return flipY_; }
  void setBlendMode(BlendMode mode) { blend_ = mode; }
  BlendMode getBlendMode() const { return blend_; }

  void draw(DrawContext& ctx, const AffineTransform& toWorld) override;
  /// Draws only the part of the picture inside `localClip` (node space); progress bars use it.
  void drawClipped(DrawContext& ctx, const AffineTransform& toWorld, const Rect& localClip, Color4B color);
  /// "image": the frame name, else the texture name.
  void describe(NodeProperties& props) const override;

 protected:
  RefPtr<Texture> texture_;
  RefPtr<SpriteFrame> frame_;
  Rect rect_;
  bool rotated_ = false;
  Vec2 trimOffset_;  // lower-left corner of the drawn rectangle inside the content, y up
  bool flipX_ = false, flipY_ = false;
  BlendMode blend_ = BlendMode::Alpha;
};

/// A node for sprites of one texture. It has no size of its own (content size 0 x 0, anchor
/// 0,0), so its position is where its children's origin lies. Children should be sprites on its
/// texture (others are drawn as well, logged). The renderer batches consecutive quads of one
/// texture, so a batch node costs one SDL call for all its sprites.
class SpriteBatchNode : public Node {
 public:
  /// A batch node on a picture file (through the texture cache); `capacity` is a hint only.
  /// Null (logged) when the file cannot be loaded.
  static SpriteBatchNode* create(const std::string& file, unsigned capacity = 29);
  static SpriteBatchNode* createWithTexture(Texture* texture, unsigned capacity = 29);
  bool initWithTexture(Texture* texture, unsigned capacity);
  Texture* getTexture() const { return texture_; }
  void addChild(Node* child, int z, int tag) override;
  using Node::addChild;
  void describe(NodeProperties& props) const override;

 private:
  RefPtr<Texture> texture_;
};

}  // namespace engine
