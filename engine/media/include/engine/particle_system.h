#pragma once
// Particle systems from particle-designer plists (keys listed in docs/media.md).
#include <cstdint>
#include <string>
#include <vector>

#include "engine/draw_node.h"
#include "engine/result.h"
#include "engine/texture.h"
#include "engine/value.h"

namespace engine {

/// Outcome of reading a particle file, with a message naming the file and the key on failure.
using ParticleResult = Result<Done>;

/// Largest magnitude of any number in a particle file (sizes, speeds, angles, colours, ...):
/// far beyond any effect on a 640 x 1136 screen, and small enough that every sum and product
/// of the emitter stays finite and converts to int where it must.
constexpr double kMaxParticleNumber = 1e6;

/// Emits textured particles in node space ("grouped": they move with the node). Gravity mode
/// (emitterType 0) and radius mode (1). Runs while it is running in a scene (per-frame update);
/// random values come from engine::Random.
class ParticleSystem : public Node {
 public:
  /// Reads `plistFile` (asset name or path); the node's position comes from the file's source
  /// position. Null (logged with the file and the reason) on failure.
  static ParticleSystem* create(const std::string& plistFile);
  /// An empty system of `maxParticles` to configure in code.
  static ParticleSystem* createWithTotalParticles(unsigned maxParticles);
  ParticleResult initWithFile(const std::string& plistFile);

  enum class Mode { Gravity, Radius };
  /// The emitter's settings (public so code can tune them after loading).
  struct Config {
    Mode mode = Mode::Gravity;
    unsigned maxParticles = 100;
    float duration = -1;             ///< seconds; -1 emits for ever
    float emissionRate = 10;         ///< particles per second (file: maxParticles / lifespan)
    float angle = 90, angleVar = 0;  ///< degrees, counter-clockwise from +x
    float life = 1, lifeVar = 0;
    float startSize = 10, startSizeVar = 0, endSize = -1, endSizeVar = 0;  ///< endSize -1: = start
    float startSpin = 0, startSpinVar = 0, endSpin = 0, endSpinVar = 0;
    Color4F startColor, startColorVar{0, 0, 0, 0}, endColor, endColorVar{0, 0, 0, 0};
    Vec2 posVar;
    // gravity mode
    Vec2 gravity;
    float speed = 0, speedVar = 0, radialAccel = 0, radialAccelVar = 0, tangentialAccel = 0,
          tangentialAccelVar = 0;
    // radius mode
    float startRadius = 0, startRadiusVar = 0, endRadius = -1, endRadiusVar = 0, rotatePerSecond = 0,
          rotatePerSecondVar = 0;
    BlendMode blend = BlendMode::Alpha;
  };
  Config& config() { return config_; }

  /// What a particle file says, before its texture is loaded.
  struct FileSettings {
    Config config;
    Vec2 position;            ///< the source position
    std::string textureFile;  ///< as written ("" for none)
  };
  /// Reads a parsed particle file (`root` the plist's root); `name` is used in messages. Every
  /// number must be finite and within kMaxParticleNumber.
  static Result<FileSettings> parseFile(const Value& root, const std::string& name);
  void setTexture(Texture* texture) { texture_ = texture; }
  Texture* getTexture() const { return texture_; }

  /// Stops emitting; live particles finish their lives.
  void stopSystem();
  /// Starts again from no particles.
  void resetSystem();
  /// True while emitting.
  bool isActive() const { return active_; }
  std::size_t getParticleCount() const { return count_; }
  /// Removes the node from its parent once it stopped and the last particle died.
  void setAutoRemoveOnFinish(bool on) { autoRemove_ = on; }

  void onEnter() override;
  void onExit() override;
  void update(float dt) override;
  void draw(DrawContext& ctx, const AffineTransform& toWorld) override;
  void describe(NodeProperties& props) const override;

 private:
  struct Particle {
    Vec2 pos, dir;
    float radialAccel = 0, tangentialAccel = 0;
    float angle = 0, degreesPerSecond = 0, radius = 0, deltaRadius = 0;
    Color4F color, deltaColor;
    float size = 0, deltaSize = 0, rotation = 0, deltaRotation = 0, life = 0;
  };
  void allocate(unsigned maxParticles);
  void emit();
  float rand11();  // uniform -1..1
  Config config_;
  RefPtr<Texture> texture_;
  std::string file_;
  std::vector<Particle> particles_;
  std::vector<Vertex> scratch_;
  std::size_t count_ = 0;
  float emitCounter_ = 0, elapsed_ = 0;
  bool active_ = true, autoRemove_ = false;
};

}  // namespace engine
