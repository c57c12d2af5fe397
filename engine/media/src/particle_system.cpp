/*
 * Loads particle settings from a plist, then emits, moves and draws the particles. Parsing fills a
 * separate settings object, which is copied to config_ only when the whole file is valid;
 * allocate() then sizes the buffers, and it must run before anything is emitted or drawn. On each
 * update new particles are started from config_ with random variation, and the living ones age and
 * move. The living particles fill the first count_ slots of particles_ without gaps, and draw()
 * turns them into triangles in scratch_ for a single draw call.
 */
#include "engine/particle_system.h"

#include <algorithm>
#include <cmath>

#include "engine/file_utils.h"
#include "engine/log.h"
#include "engine/plist.h"
#include "engine/seams.h"
#include "sdl_backend.h"

namespace engine {

namespace {
constexpr float kDegToRad = 3.14159265358979f / 180.0f;

// A soft white dot for systems whose texture cannot be found.
Texture* fallbackTexture() {
  // Built on first use and then shared by all systems that need it.
  static RefPtr<Texture> dot;
  if (!dot) {
    const int n = 32;
    std::vector<uint8_t> px(n * n * 4);
    for (int y = 0; y < n; ++y) {
      for (int x = 0; x < n; ++x) {
        float dx = (x + 0.5f - n / 2.0f) / (n / 2.0f), dy = (y + 0.5f - n / 2.0f) / (n / 2.0f);
        // Alpha falls in a straight line from the centre to the rim. A pixel next to the centre is
        // about 0.044 away and gets 243; a corner lies beyond 1 and is clamped to 0.
        float a = std::clamp(1.0f - std::sqrt(dx * dx + dy * dy), 0.0f, 1.0f);
        uint8_t* p = &px[(y * n + x) * 4];
        p[0] = p[1] = p[2] = 255;
        p[3] = static_cast<uint8_t>(a * 255);
      }
    }
    dot = Texture::createFromRGBA(px.data(), n, n, "particle-dot");
  }
  return dot;
}

// Random variation can push a channel outside 0..1, and so can rounding while colours are stepped,
// so this runs both at emission and before conversion to bytes.
Color4F clampColor(Color4F c) {
  return Color4F(std::clamp(c.r, 0.0f, 1.0f), std::clamp(c.g, 0.0f, 1.0f), std::clamp(c.b, 0.0f, 1.0f),
                 std::clamp(c.a, 0.0f, 1.0f));
}
}  // namespace

ParticleSystem* ParticleSystem::create(const std::string& plistFile) {
  return createWith<ParticleSystem>([&plistFile](ParticleSystem* p) {
    if (!p->init()) return false;
    ParticleResult r = p->initWithFile(plistFile);
    if (!r.ok()) logf(LogLevel::Warn, "particle", "%s", r.error.c_str());
    return r.ok();
  });
}

ParticleSystem* ParticleSystem::createWithTotalParticles(unsigned maxParticles) {
  return createWith<ParticleSystem>([maxParticles](ParticleSystem* p) {
    if (!p->init()) return false;
    // Zero is raised to one, so the pool is never empty.
    p->config_.maxParticles = std::max(1u, maxParticles);
    p->allocate(p->config_.maxParticles);
    p->texture_ = fallbackTexture();
    return true;
  });
}

// Writes only to a local FileSettings, so a bad file leaves the running system as it was.
Result<ParticleSystem::FileSettings> ParticleSystem::parseFile(const Value& root, const std::string& name) {
  using R = Result<FileSettings>;
  if (!root.isDict()) return R::failure(errorAt(name, "", "root is not a dictionary"));
  // The first number that is not finite or too large; every later read of it then sees the default.
  std::string bad;
  auto num = [&](const char* key, float def) {
    const Value* v = root.find(key);
    if (!v) return def;
    const double d = v->asDouble();
    // Tested as a double, before the narrowing to float. A bad value doesn't stop the parse here;
    // its key is kept and reported once the numbers have been read.
    if (!std::isfinite(d) || std::fabs(d) > kMaxParticleNumber) {
      if (bad.empty()) bad = key;
      return def;
    }
    return static_cast<float>(d);
  };
  auto color = [&](const char* prefix, Color4F def) {
    std::string p(prefix);
    return Color4F(num((p + "Red").c_str(), def.r), num((p + "Green").c_str(), def.g),
                   num((p + "Blue").c_str(), def.b), num((p + "Alpha").c_str(), def.a));
  };
  FileSettings file;
  Config& c = file.config;
  const float maxParticles = num("maxParticles", 0);
  // A missing key reads as 0 and fails here. The limit also bounds the memory that allocate()
  // takes, and a fraction is cut off afterwards, so 50.7 becomes 50.
  if (!(maxParticles >= 1) || maxParticles > 100000) {
    return R::failure(errorAt(name, atKey("maxParticles"), "missing or out of range (1..100000)"));
  }
  c.maxParticles = static_cast<unsigned>(maxParticles);
  const float type = num("emitterType", 0);
  if (type != 0 && type != 1) {
    return R::failure(errorAt(name, atKey("emitterType"),
                              std::to_string(static_cast<int>(type)) + " is not 0 (gravity) or 1 (radius)"));
  }
  c.mode = type == 0 ? Mode::Gravity : Mode::Radius;
  // A negative duration, the default, means that emission has no time limit.
  c.duration = num("duration", -1);
  c.angle = num("angle", 90);
  c.angleVar = num("angleVariance", 0);
  c.life = std::max(0.0f, num("particleLifespan", 1));
  c.lifeVar = num("particleLifespanVariance", 0);
  // The default rate keeps the pool about full: 100 particles living 2 seconds give 50 per second.
  // It uses maxParticles and life, so both must be set first; a life of 0 would divide by zero and
  // uses the particle count instead.
  c.emissionRate =
      num("emissionRate", c.life > 0 ? c.maxParticles / c.life : static_cast<float>(c.maxParticles));
  c.startSize = num("startParticleSize", 10);
  c.startSizeVar = num("startParticleSizeVariance", 0);
  // A negative end size tells emit() to keep each particle at its start size.
  c.endSize = num("finishParticleSize", -1);
  c.endSizeVar = num("finishParticleSizeVariance", 0);
  c.startSpin = num("rotationStart", 0);
  c.startSpinVar = num("rotationStartVariance", 0);
  c.endSpin = num("rotationEnd", 0);
  c.endSpinVar = num("rotationEndVariance", 0);
  c.startColor = color("startColor", Color4F(1, 1, 1, 1));
  c.startColorVar = color("startColorVariance", Color4F(0, 0, 0, 0));
  c.endColor = color("finishColor", Color4F(1, 1, 1, 0));
  c.endColorVar = color("finishColorVariance", Color4F(0, 0, 0, 0));
  c.posVar = Vec2(num("sourcePositionVariancex", 0), num("sourcePositionVariancey", 0));
  c.gravity = Vec2(num("gravityx", 0), num("gravityy", 0));
  c.speed = num("speed", 0);
  c.speedVar = num("speedVariance", 0);
  c.radialAccel = num("radialAcceleration", 0);
  c.radialAccelVar = num("radialAccelVariance", 0);
  c.tangentialAccel = num("tangentialAcceleration", 0);
  c.tangentialAccelVar = num("tangentialAccelVariance", 0);
  // Particles travel from maxRadius to minRadius, so the larger-sounding key is the start.
  c.startRadius = num("maxRadius", 0);
  c.startRadiusVar = num("maxRadiusVariance", 0);
  c.endRadius = num("minRadius", 0);
  c.endRadiusVar = num("minRadiusVariance", 0);
  c.rotatePerSecond = num("rotatePerSecond", 0);
  c.rotatePerSecondVar = num("rotatePerSecondVariance", 0);
  // Only the value 1 selects additive blending; any other value, the default included, gives alpha
  // blending.
  c.blend = static_cast<int>(num("blendFuncDestination", 771)) == 1 ? BlendMode::Additive : BlendMode::Alpha;
  file.position = Vec2(num("sourcePositionx", 0), num("sourcePositiony", 0));
  if (!bad.empty()) {
    return R::failure(errorAt(name, atKey(bad), "not a finite number within +-" +
                                                    std::to_string(static_cast<long>(kMaxParticleNumber))));
  }
  file.textureFile = root.stringFor("textureFileName");
  return R::success(std::move(file));
}

ParticleResult ParticleSystem::initWithFile(const std::string& plistFile) {
  std::string path = FileUtils::instance().fullPathForName(plistFile);
  if (path.empty()) return ParticleResult::failure(errorAt(plistFile, "", "particle file not found"));
  PlistResult parsed = readPlistFile(path);
  if (!parsed.ok()) return ParticleResult::failure(parsed);
  Result<FileSettings> file = parseFile(parsed.value, plistFile);
  if (!file.ok()) return ParticleResult::failure(file);
  config_ = file.value.config;
  setPosition(file.value.position);
  allocate(config_.maxParticles);

  const std::string& texName = file.value.textureFile;
  Texture* tex = nullptr;
  if (!texName.empty()) {
    std::string local = media::folderOf(plistFile) + texName;
    // Tries the path built from the plist's folder first and falls back to the bare name if
    // nothing is found there.
    tex = TextureCache::instance().addImage(FileUtils::instance().fullPathForName(local).empty() ? texName
                                                                                                 : local);
  }
  if (!tex) {
    logf(LogLevel::Info, "particle", "%s: texture \"%s\" not found; using a soft dot", plistFile.c_str(),
         texName.c_str());
    tex = fallbackTexture();
  }
  texture_ = tex;
  file_ = plistFile;
  return ParticleResult::success({});
}

void ParticleSystem::allocate(unsigned maxParticles) {
  particles_.assign(maxParticles, Particle{});
  // Each particle is drawn as two triangles, so 100 particles need room for 600 vertices. draw()
  // relies on this and does no bounds check of its own.
  scratch_.assign(static_cast<std::size_t>(maxParticles) * 6, Vertex{});
  count_ = 0;
  emitCounter_ = elapsed_ = 0;
  active_ = true;
}

// Maps a random integer to a float from -1 to 1: 0 gives -1 and 2147483648 gives 0. Multiplied by
// a variance, it spreads a value evenly to both sides of its base.
float ParticleSystem::rand11() { return static_cast<float>(Random::get().next() / 4294967296.0 * 2.0 - 1.0); }

void ParticleSystem::emit() {
  if (count_ >= particles_.size()) return;
  Particle& p = particles_[count_++];
  const Config& c = config_;
  // Kept above zero because the rates of change below are divided by life.
  p.life = std::max(0.0001f, c.life + c.lifeVar * rand11());
  p.pos = Vec2(c.posVar.x * rand11(), c.posVar.y * rand11());
  Color4F s = clampColor(
      Color4F(c.startColor.r + c.startColorVar.r * rand11(), c.startColor.g + c.startColorVar.g * rand11(),
              c.startColor.b + c.startColorVar.b * rand11(), c.startColor.a + c.startColorVar.a * rand11()));
  Color4F e = clampColor(
      Color4F(c.endColor.r + c.endColorVar.r * rand11(), c.endColor.g + c.endColorVar.g * rand11(),
              c.endColor.b + c.endColorVar.b * rand11(), c.endColor.a + c.endColorVar.a * rand11()));
  p.color = s;
  // Change per second, so that the end colour is reached as life runs out. Alpha going from 1 to 0
  // over 2 seconds gives -0.5.
  p.deltaColor =
      Color4F((e.r - s.r) / p.life, (e.g - s.g) / p.life, (e.b - s.b) / p.life, (e.a - s.a) / p.life);
  float startSize = std::max(0.0f, c.startSize + c.startSizeVar * rand11());
  float endSize = c.endSize < 0 ? startSize : std::max(0.0f, c.endSize + c.endSizeVar * rand11());
  p.size = startSize;
  p.deltaSize = (endSize - startSize) / p.life;
  float startSpin = c.startSpin + c.startSpinVar * rand11();
  float endSpin = c.endSpin + c.endSpinVar * rand11();
  p.rotation = startSpin;
  p.deltaRotation = (endSpin - startSpin) / p.life;
  float a = (c.angle + c.angleVar * rand11()) * kDegToRad;
  // Slots are reused, so every field that update() reads in the current mode has to be set again
  // here.
  if (c.mode == Mode::Gravity) {
    float speed = c.speed + c.speedVar * rand11();
    p.dir = Vec2(std::cos(a), std::sin(a)) * speed;
    p.radialAccel = c.radialAccel + c.radialAccelVar * rand11();
    p.tangentialAccel = c.tangentialAccel + c.tangentialAccelVar * rand11();
  } else {
    float startR = c.startRadius + c.startRadiusVar * rand11();
    // A negative end radius keeps the particle at its start radius.
    float endR = c.endRadius < 0 ? startR : c.endRadius + c.endRadiusVar * rand11();
    p.radius = startR;
    p.deltaRadius = (endR - startR) / p.life;
    p.angle = a;
    // Holds radians per second after this conversion, because update() adds it straight to
    // p.angle.
    p.degreesPerSecond = (c.rotatePerSecond + c.rotatePerSecondVar * rand11()) * kDegToRad;
  }
}

// Ends emission only; particles already alive go on moving until their life runs out.
void ParticleSystem::stopSystem() {
  active_ = false;
  elapsed_ = config_.duration;
  emitCounter_ = 0;
}

void ParticleSystem::resetSystem() {
  active_ = true;
  elapsed_ = 0;
  emitCounter_ = 0;
  // Drops all living particles at once while keeping the buffers.
  count_ = 0;
}

void ParticleSystem::onEnter() {
  Node::onEnter();
  scheduleUpdate(1);
}

void ParticleSystem::onExit() {
  unscheduleUpdate();
  Node::onExit();
}

void ParticleSystem::update(float dt) {
  if (active_ && config_.emissionRate > 0) {
    // Seconds between two particles. At 50 per second this is 0.02, so a step of 0.05 emits two
    // and carries about 0.01 over to the next update.
    float rate = 1.0f / config_.emissionRate;
    // The counter stands still while the pool is full, so time spent waiting doesn't come out as a
    // burst when slots free up.
    if (count_ < particles_.size()) emitCounter_ += dt;
    while (count_ < particles_.size() && emitCounter_ > rate) {
      emit();
      emitCounter_ -= rate;
    }
    elapsed_ += dt;
    if (config_.duration >= 0 && elapsed_ > config_.duration) stopSystem();
  }
  std::size_t i = 0;
  while (i < count_) {
    Particle& p = particles_[i];
    p.life -= dt;
    if (p.life <= 0) {
      // Fills the gap with the last living particle, which keeps the living ones together. i stays
      // put because the particle moved here hasn't been updated yet.
      particles_[i] = particles_[--count_];
      continue;
    }
    if (config_.mode == Mode::Gravity) {
      Vec2 radial;
      float len = p.pos.length();
      // At the exact origin there is no outward direction, and dividing by the length would give
      // NaN, so radial and tangential pull are zero there.
      if (len > 0) radial = p.pos * (1.0f / len);
      Vec2 tangential(-radial.y, radial.x);
      Vec2 acc = radial * p.radialAccel + tangential * p.tangentialAccel + config_.gravity;
      p.dir += acc * dt;
      p.pos += p.dir * dt;
    } else {
      p.angle += p.degreesPerSecond * dt;
      p.radius += p.deltaRadius * dt;
      // The minus signs put the particle on the side opposite its angle: angle 0 with radius 10
      // gives x = -10.
      p.pos = Vec2(-std::cos(p.angle) * p.radius, -std::sin(p.angle) * p.radius);
    }
    p.color = Color4F(p.color.r + p.deltaColor.r * dt, p.color.g + p.deltaColor.g * dt,
                      p.color.b + p.deltaColor.b * dt, p.color.a + p.deltaColor.a * dt);
    p.size = std::max(0.0f, p.size + p.deltaSize * dt);
    p.rotation += p.deltaRotation * dt;
    ++i;
  }
  // Waits until emission has stopped and the last particle is gone. It stays at the end because
  // removal can release the last reference to this object.
  if (!active_ && count_ == 0 && autoRemove_ && getParent()) removeFromParent();
}

void ParticleSystem::draw(DrawContext& ctx, const AffineTransform& toWorld) {
  if (count_ == 0 || !texture_) return;
  uint8_t op = getDisplayedOpacity();
  if (op == 0) return;
  std::size_t n = 0;
  for (std::size_t i = 0; i < count_; ++i) {
    const Particle& p = particles_[i];
    if (p.size <= 0) continue;
    Color4B c = clampColor(p.color).toColor4B();
    // Scales the particle's alpha by the node's opacity: 200 at opacity 128 becomes 100.
    c.a = static_cast<uint8_t>(c.a * op / 255);
    float h = p.size / 2;
    float r = -p.rotation * kDegToRad;  // clockwise positive
    float cs = std::cos(r) * h, sn = std::sin(r) * h;
    // Half-length axes of the turned square; the corners are sums and differences of the two. Size
    // 10 without rotation gives (5, 0) and (0, 5).
    Vec2 ax(cs, sn), ay(-sn, cs);
    Vec2 bl = toWorld.apply(p.pos - ax - ay), br = toWorld.apply(p.pos + ax - ay);
    Vec2 tr = toWorld.apply(p.pos + ax + ay), tl = toWorld.apply(p.pos - ax + ay);
    Vertex* v = &scratch_[n];
    // Two triangles share the diagonal from bottom left to top right. The texture's v runs
    // downwards, so the bottom corners take 1.
    v[0] = {bl, {0, 1}, c};
    v[1] = {br, {1, 1}, c};
    v[2] = {tr, {1, 0}, c};
    v[3] = {bl, {0, 1}, c};
    v[4] = {tr, {1, 0}, c};
    v[5] = {tl, {0, 0}, c};
    n += 6;
  }
  if (n) ctx.drawTriangles(texture_.get(), scratch_.data(), n, config_.blend);
}

void ParticleSystem::describe(NodeProperties& props) const {
  // A system created from a particle count has no file name, so it adds no property.
  if (!file_.empty()) props["image"] = file_;
}

}  // namespace engine
