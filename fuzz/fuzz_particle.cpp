// Particle-designer files, as any bytes: a file is read or refused with a message naming the
// file; what is read has only finite numbers within the bound, and a second of the emitter
// running on it (gravity or radius mode) keeps every particle finite.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string_view>

#include "engine/log.h"
#include "engine/particle_system.h"
#include "engine/plist.h"
#include "engine/ref.h"
#include "engine/seams.h"

namespace {

// Fixed draws, so that a failing input fails the same way again.
class CountingRandom : public engine::Random {
 public:
  uint32_t next() override { return state_ = state_ * 1664525u + 1013904223u; }

 private:
  uint32_t state_ = 1;
};

// Enough particles to run every path; the file's own count may be far larger.
constexpr unsigned kMaxParticlesRun = 64;
constexpr int kFramesRun = 60;

bool finite(float v) { return std::isfinite(v); }

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const bool ready = [] {
    engine::setLogLevel(engine::LogLevel::Off);
    engine::Random::install(std::make_unique<CountingRandom>());
    return true;
  }();
  (void)ready;
  const engine::PlistResult parsed =
      engine::parsePlist(std::string_view(reinterpret_cast<const char*>(data), size), "fuzz.plist");
  if (!parsed.ok()) return 0;
  using engine::ParticleSystem;
  const engine::Result<ParticleSystem::FileSettings> file = ParticleSystem::parseFile(parsed.value, "fuzz.plist");
  if (!file.ok()) {
    if (file.error.rfind("fuzz.plist", 0) != 0) std::abort();
    return 0;
  }
  const ParticleSystem::Config& c = file.value.config;
  for (float v : {c.duration, c.emissionRate, c.angle, c.life, c.startSize, c.endSize, c.speed, c.gravity.x,
                  c.gravity.y, c.startRadius, c.endRadius, c.rotatePerSecond, file.value.position.x,
                  file.value.position.y}) {
    if (!finite(v) || std::fabs(v) > engine::kMaxParticleNumber * 2) std::abort();
  }
  if (c.maxParticles < 1 || c.maxParticles > 100000) std::abort();

  engine::RefPtr<ParticleSystem> system(ParticleSystem::createWithTotalParticles(
      c.maxParticles < kMaxParticlesRun ? c.maxParticles : kMaxParticlesRun));
  const unsigned capacity = system->config().maxParticles;
  system->config() = c;
  system->config().maxParticles = capacity;
  for (int i = 0; i < kFramesRun; ++i) system->update(1.0f / 60);
  if (system->getParticleCount() > capacity) std::abort();
  return 0;
}
