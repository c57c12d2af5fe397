#pragma once
// Internal to the media backend: SDL headers and small shared helpers.
#include <SDL.h>
#include <SDL_image.h>
#include <SDL_ttf.h>

#include <string>

#include "engine/backend_handles.h"
#include "engine/renderer.h"
#include "software_blit.h"

namespace engine {

struct Renderer::Backend {
  SDL_Window* window = nullptr;      // not owned; null for a headless renderer
  SDL_Renderer* renderer = nullptr;  // owned
  SDL_Surface* surface = nullptr;    // owned; the headless renderer's output
  media::SoftwareBlitter blitter;    // the software renderer's copies and filled rectangles
};

}  // namespace engine

namespace engine::media {

// The opaque handles of engine/backend_handles.h are SDL's own objects under another name.
inline SDL_Window* sdl(NativeWindow* w) { return reinterpret_cast<SDL_Window*>(w); }
inline SDL_Texture* sdl(GpuTexture* t) { return reinterpret_cast<SDL_Texture*>(t); }
inline SDL_Surface* sdl(PixelBuffer* p) { return reinterpret_cast<SDL_Surface*>(p); }
inline const SDL_Surface* sdl(const PixelBuffer* p) { return reinterpret_cast<const SDL_Surface*>(p); }
inline TTF_Font* sdl(FontHandle* f) { return reinterpret_cast<TTF_Font*>(f); }
inline FontHandle* handle(TTF_Font* f) { return reinterpret_cast<FontHandle*>(f); }
inline GpuTexture* handle(SDL_Texture* t) { return reinterpret_cast<GpuTexture*>(t); }
inline PixelBuffer* handle(SDL_Surface* s) { return reinterpret_cast<PixelBuffer*>(s); }
/// The SDL renderer behind `r`.
inline SDL_Renderer* sdl(const Renderer& r) { return r.backend().renderer; }

/// Initialises SDL_image's PNG loader and SDL_ttf once (idempotent).
void ensureLibraries();
/// Folder part of an asset name or path, with a trailing '/' ("" when none).
std::string folderOf(const std::string& path);
/// Saves an RGBA picture (rows from the top) as PNG, through a temporary file and a rename.
bool saveRGBAasPNG(const std::string& path, const uint8_t* rgba, int width, int height);

}  // namespace engine::media
