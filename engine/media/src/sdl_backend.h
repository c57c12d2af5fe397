#pragma once
// Internal to the media backend: SDL headers and small shared helpers.
#include <SDL.h>
#include <SDL_image.h>
#include <SDL_ttf.h>

#include <string>

namespace engine::media {

/// Initialises SDL_image's PNG loader and SDL_ttf once (idempotent).
void ensureLibraries();
/// Folder part of an asset name or path, with a trailing '/' ("" when none).
std::string folderOf(const std::string& path);
/// Saves an RGBA picture (rows from the top) as PNG, through a temporary file and a rename.
bool saveRGBAasPNG(const std::string& path, const uint8_t* rgba, int width, int height);

}  // namespace engine::media
