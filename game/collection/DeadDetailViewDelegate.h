#pragma once
// What the death collection's detail popup asks of its screen.
#include <string>

#include "engine/sprite.h"

class DeadDetailViewDelegate {
 public:
  virtual ~DeadDetailViewDelegate() = default;
  /// The popup's close button was pressed.
  virtual void closeDetailView() = 0;
  /// The popup's share button was pressed; `picture` is always null (the screen shares a
  /// screenshot of itself).
  virtual void shareWithMessage(std::string message, engine::Sprite* picture) = 0;
};
