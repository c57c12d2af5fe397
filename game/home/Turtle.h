#pragma once
// The fever turtle: an animated sprite inside its own batch node (the batch node is what moves).
#include "engine/ref.h"
#include "engine/sprite.h"

class Turtle : public engine::Ref {
 public:
  /// A new autoreleased turtle, not built yet.
  static Turtle* create();
  /// Loads the turtle sheet ("textures/turtle.plist" on "textures/turtle.png"), builds the batch
  /// node and the sprite ("home_sea_turtle_1-hd.png") paddling between frames 1 and 2 every
  /// 0.2 s. False (logged) when the sheet or a frame is missing; the turtle then has no nodes.
  bool initTurtle();

  engine::Sprite* getSprite() const { return sprite_; }
  void setSprite(engine::Sprite* sprite) { sprite_ = sprite; }
  engine::SpriteBatchNode* getBatchNode() const { return batchNode_; }
  void setBatchNode(engine::SpriteBatchNode* node) { batchNode_ = node; }

 private:
  Turtle() = default;
  engine::RefPtr<engine::Sprite> sprite_;
  engine::RefPtr<engine::SpriteBatchNode> batchNode_;
};
