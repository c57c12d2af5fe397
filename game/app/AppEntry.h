#pragma once
// The library's entry points, as a host app calls them: the load entry when the library is
// loaded, the renderer entry each time its drawing surface is created, and the frame entry once
// per frame. The phone host wraps them in its own native glue; the desktop program calls them
// directly.
#include "engine/application.h"

/// The JNI version the load entry answers (1.4).
inline constexpr int kTolpiJniVersion = 0x00010004;

/// The load entry: the library was loaded. Returns kTolpiJniVersion.
int tolpiLibraryLoaded();

/// The renderer entry, with the surface size in pixels.
/// First surface (no application yet): creates the AppShell and returns it; the platform's run
/// loop then calls its launch hook. Surface re-created: every cached texture is read again,
/// "event_come_to_foreground" is posted, nothing else is rebuilt (screens and state stay), and
/// null is returned.
engine::Application* tolpiSurfaceCreated(int width, int height);

/// The frame entry, first half: one step of Director::kFrameInterval. In this order: the installed
/// host posts its queued answers (Host::update), then the director steps (timers, actions, scene
/// changes). Input for the step is dispatched before the call.
void tolpiStepFrame();

/// The frame entry, second half: once per frame, after its steps (a frame that catches up may run
/// several) and before drawing: HTTP answers that arrived are handed to their callbacks.
void tolpiFinishFrame();

/// One frame of one step, as a phone host's render callback runs it before drawing:
/// tolpiStepFrame(), then tolpiFinishFrame().
void tolpiFrame();
