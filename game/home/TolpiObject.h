#pragma once
// The creature on the home screen: its animated sprite inside a batch node of the creature
// sheet, its motion flags, the tap bounce, the growth pulse and the evolution flash.
//
// The object is a plain node added to the home layer so that its own timers (the bounce timer,
// the flash ticks) run; the home layer pauses the sprite, never this node.
#include "engine/animation.h"
#include "engine/node.h"
#include "engine/sprite.h"
#include "home/TolpiObjectDelegate.h"

class TolpiObject : public engine::Node {
 public:
  /// Tag of the wander action on the sprite; every scripted move stops it first.
  static constexpr int kWanderTag = 100;
  /// Tag of the idle frame animation on the sprite (so a rank change can swap it alone).
  static constexpr int kIdleAnimationTag = 101;

  /// A new autoreleased creature without sprite; null if the node cannot be built.
  static TolpiObject* create();

  /// Builds the sprite ("tolpi_<level>_1-hd.png" of the creature sheet) running the level's idle
  /// animation for ever, inside a batch node of "textures/tolpi_texture.png" that bobs 5 units up
  /// and down every 4 s; clears the flags; scale 1 + the growth offset. False (logged) when the
  /// frame or the sheet's texture is missing.
  bool initTolpiWithLevel(int level);
  /// The idle animation of a level: frames "tolpi_<level>_<n>-hd.png", n = 1, 2 (and 3, 4 for
  /// levels 8 and 11), 0.2 s each. Autoreleased; missing frames are left out.
  engine::Animation* getTolpiAnimationWithLevel(int level);
  /// Shows another level's creature in place: its first frame and its idle animation, the other
  /// actions of the sprite (a wander, a gulp) untouched.
  void changeLevel(int level);

  /// Touch sound and a 0.28 s squash (1.3, 0.7, 1.15, 1.0 plus the growth offset), then
  /// bounceCallback. Bounces started during one run alongside it.
  void bounceTolpi();
  /// The same, as a timer callback.
  void bounceTolpiNoBlock(float dt);
  /// Growth pulse: to 1.3 over 0.07 s, then to 1.0 over 0.07 s (plus the growth offset).
  void scaleUp();
  /// A bounce every 0.3 s on this object's own timer.
  void startBounceSchedule();
  void stopBounceSchedule();
  /// The 4.2 s evolution flash between the new rank's first frame and the previous rank's; at
  /// the end the sprite goes back to scale 1.0 and the delegate is told. The rank must already
  /// have been raised (level 2 or more).
  void startLevelUpAnimation();
  /// The same between the new rank's first frame and `fromLevel`'s: the rank evolved from,
  /// which after the life choice is not always the level below (rank 11 comes from rank 7).
  void startLevelUpAnimation(int fromLevel);
  /// Posts "NotifTolpiBounceDone" (the end of a bounce).
  void bounceCallback();

  /// The sprite; all motion, scaling, flipping and hit tests use it. Null before init.
  virtual engine::Sprite* getTolpiSprite() const { return tolpiSprite_; }
  virtual void setTolpiSprite(engine::Sprite* sprite) { tolpiSprite_ = sprite; }
  /// The batch node holding the sprite (what the home layer adds). Null before init.
  virtual engine::SpriteBatchNode* getTolpiSpriteBatchNode() const { return tolpiSpriteBatchNode_; }
  virtual void setTolpiSpriteBatchNode(engine::SpriteBatchNode* node) { tolpiSpriteBatchNode_ = node; }

  /// A wander or another scripted move is in progress.
  bool isMoving = false;
  /// The sprite is flipped (the artwork faces left).
  bool isFacingRight = false;
  /// The gulp sequence is running.
  bool isEating = false;
  /// Ticks of the evolution flash.
  int flashCount = 0;
  /// Told when the evolution flash ends; not owned.
  TolpiObjectDelegate* delegate = nullptr;

 private:
  void flashTick(float dt);
  void showFlashFrame(engine::Animation* frame);

  engine::RefPtr<engine::Sprite> tolpiSprite_;
  engine::RefPtr<engine::SpriteBatchNode> tolpiSpriteBatchNode_;
  engine::RefPtr<engine::Animation> newLevelAnimation_;
  engine::RefPtr<engine::Animation> oldLevelAnimation_;
};
