#pragma once
// The one way other folders build the home screen, without knowing its class.
#include "engine/scene.h"

class EventModel;

/// A new autoreleased scene holding a new home screen; null if the screen cannot be built.
engine::Scene* createHomeScene();
/// The home screen coming back from a won adventure: it feeds the already paid bonus weight while
/// the creature bounces, with the adventure's weight and MP rising as labels. Null on failure.
engine::Scene* createHomeSceneFromEventSuccess(EventModel* event);
