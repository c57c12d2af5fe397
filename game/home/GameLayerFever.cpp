// GameLayer: the fever turtle and fever mode.
#include "home/GameLayer.h"

void GameLayer::initFeverTurtle() {
  turtle = Turtle::create();
  if (turtle->initTurtle()) {
    engine::SpriteBatchNode* batch = turtle->getBatchNode();
    batch->setVisible(false);
    batch->setPosition(20000, 20000);
    addChild(batch, 10, kTurtleTag);
  }
}
