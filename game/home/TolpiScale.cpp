/*
 * Adds the growth offset to a target scale once, at creation.
 */
#include "home/TolpiScale.h"

#include "rules/TolpiManager.h"

engine::ScaleTo* TolpiScale::createWithCurrentScale(float duration, float scale) {
  return engine::ScaleTo::create(duration, scale + TolpiManager::getInstance()->getCurrentScale());
}
