#pragma once
// The one way other folders build the home screen, without knowing its class.
#include "engine/scene.h"

/// A new autoreleased scene holding a new home screen; null if the screen cannot be built.
engine::Scene* createHomeScene();
