/*
 * Builds a sprite that already carries its endless slide-and-jump action, so the caller only has
 * to add it and place nothing.
 */
#include "ui/DownArrow.h"

#include "engine/action_instant.h"
#include "engine/action_interval.h"

engine::Sprite* DownArrow::create(engine::Vec2 start, engine::Vec2 low, engine::Vec2 back) {
  engine::Sprite* arrow = engine::Sprite::create(kImage);
  if (!arrow) return nullptr;
  arrow->setPosition(start);
  // Place takes no time, so one round lasts 0.5 s. `start` matters only for the first slide; later
  // ones begin at `back`.
  arrow->runAction(engine::RepeatForever::create(
      engine::Sequence::create({engine::MoveTo::create(kMoveSeconds, low), engine::Place::create(back)})));
  return arrow;
}

engine::Sprite* DownArrow::create(float x, float top, float low) {
  return create(engine::Vec2(x, top), engine::Vec2(x, low), engine::Vec2(x, top));
}
