/*
 * Keeps one process-wide clock and one random source, each in a slot that install can refill. The
 * slots are function-local statics, so they are ready at first use, even during static
 * initialisation.
 */
#include "engine/seams.h"

#include <ctime>

namespace engine {
namespace {

std::unique_ptr<Clock>& clockSlot() {
  static std::unique_ptr<Clock> clock = std::make_unique<SystemClock>();
  return clock;
}

std::unique_ptr<Random>& randomSlot() {
  static std::unique_ptr<Random> random = std::make_unique<SystemRandom>();
  return random;
}

}  // namespace

Clock& Clock::get() { return *clockSlot(); }

void Clock::install(std::unique_ptr<Clock> clock) {
  // Null brings back the system clock. The previous clock is destroyed here, so references
  // obtained earlier from get become invalid.
  clockSlot() = clock ? std::move(clock) : std::make_unique<SystemClock>();
}

int64_t SystemClock::now() { return static_cast<int64_t>(std::time(nullptr)); }

Random& Random::get() { return *randomSlot(); }

void Random::install(std::unique_ptr<Random> random) {
  randomSlot() = random ? std::move(random) : std::make_unique<SystemRandom>();
}

SystemRandom::SystemRandom() {
  std::random_device device;
  std::seed_seq seq{device(), device(), device(), device()};
  gen_.seed(seq);
}

uint32_t SystemRandom::next() { return static_cast<uint32_t>(gen_()); }

}  // namespace engine
