#pragma once
// Opaque handles of the media backend. Outside engine/media/src they are only held and passed
// on, never looked into; the program that owns the window makes a NativeWindow from its own
// window with the host-side header engine/sdl_host.h.

namespace engine {

/// A window of the platform's windowing layer, owned by the program that made it.
struct NativeWindow;
/// A picture uploaded to a renderer (valid while that renderer lives).
struct GpuTexture;
/// RGBA pixels in memory, owned by the texture that holds them.
struct PixelBuffer;
/// An opened TrueType font at one pixel size, owned by the font registry.
struct FontHandle;
/// Decoded background music, owned by the audio service.
struct MusicHandle;
/// A decoded sound effect, owned by the audio service.
struct SoundHandle;

}  // namespace engine
