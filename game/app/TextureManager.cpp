/*
 * Loads the shared sheet in the constructor, which runs on the first sharedInstance() call; a
 * failure is logged, kept in sheet_ and not retried.
 */
#include "app/TextureManager.h"

#include "engine/log.h"

TextureManager* TextureManager::sharedInstance() {
  static TextureManager* instance = new TextureManager();
  return instance;
}

TextureManager::TextureManager() {
  sheet_ = engine::SpriteFrameCache::instance().addSpriteFramesWithFile(kSheetPlist, kSheetTexture);
  if (!sheet_.ok()) {
    engine::logf(engine::LogLevel::Error, "game", "sprite sheet %s: %s", kSheetPlist, sheet_.error.c_str());
    return;
  }
  engine::logMessage(engine::LogLevel::Info, "game", "init sprite cache");
}
