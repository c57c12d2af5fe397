#pragma once
// For the program that owns the window (desktop/, and benchmarks that draw beside the engine)
// only: the engine's opaque backend handles as the SDL objects they are. The game never includes
// this; it is on the include path of the host's targets alone (tolpi_engine_sdl_host).
#include <SDL.h>

#include "engine/backend_handles.h"

namespace engine {

/// `window` as the handle Renderer::createForWindow takes; the window stays the caller's.
inline NativeWindow* nativeWindow(SDL_Window* window) { return reinterpret_cast<NativeWindow*>(window); }
/// The SDL texture of an uploaded picture (valid while its renderer lives).
inline SDL_Texture* sdlTexture(GpuTexture* texture) { return reinterpret_cast<SDL_Texture*>(texture); }

class Renderer;
/// The SDL renderer behind `renderer` (owned by it).
SDL_Renderer* sdlRenderer(const Renderer& renderer);

}  // namespace engine
