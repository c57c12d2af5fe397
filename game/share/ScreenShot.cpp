#include "share/ScreenShot.h"

#include "engine/director.h"
#include "engine/file_utils.h"
#include "engine/log.h"
#include "engine/render_texture.h"

std::string ScreenShot::setScreeShotPath() {
  const engine::Size win = engine::Director::instance().getWinSize();
  engine::RenderTexture* picture =
      engine::RenderTexture::create(static_cast<int>(win.width), static_cast<int>(win.height));
  const std::string path = engine::FileUtils::instance().writablePath() + kFileName;
  engine::logf(engine::LogLevel::Info, "share", "WritablePath[%s]", path.c_str());
  if (!picture) return "";
  // The scene is laid out on the window, so the picture's origin is the window's. Drawn over
  // opaque black, as on the screen, so the capture has no see-through pixels.
  picture->clear(engine::Color4B(0, 0, 0, 255));
  picture->renderScene();
  if (!picture->saveToFile(path)) {
    engine::logf(engine::LogLevel::Warn, "share", "screenshot not saved: %s", path.c_str());
    return "";
  }
  return path;
}

engine::Texture* ScreenShot::getScreenShotImage(const std::string& path) {
  if (path.empty()) return nullptr;
  return engine::Texture::createFromFile(path);
}
