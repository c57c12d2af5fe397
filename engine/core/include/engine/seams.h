#pragma once
// The two seams: the wall clock and the random source. Every rule that depends on "now" or on a
// random draw goes through these, so tests and scripted runs can fix both.
#include <cstdint>
#include <deque>
#include <memory>
#include <random>

namespace engine {

/// Wall clock, whole seconds since the Unix epoch.
class Clock {
 public:
  virtual ~Clock() = default;
  virtual int64_t now() = 0;

  /// The installed clock (the system clock until another is installed). Never null.
  static Clock& get();
  /// Replaces the installed clock; null restores the system clock.
  static void install(std::unique_ptr<Clock> clock);
};

/// Clock reading time(nullptr).
class SystemClock : public Clock {
 public:
  int64_t now() override;
};

/// Clock that only moves when told to (tests, scripted runs).
class ManualClock : public Clock {
 public:
  explicit ManualClock(int64_t start) : now_(start) {}
  int64_t now() override { return now_; }
  void set(int64_t t) { now_ = t; }
  void advance(int64_t seconds) { now_ += seconds; }

 private:
  int64_t now_;
};

/// Uniform 32-bit random values.
class Random {
 public:
  virtual ~Random() = default;
  virtual uint32_t next() = 0;

  /// The installed source (the system's unseeded source until another is installed). Never null.
  static Random& get();
  /// Replaces the installed source; null restores the system source.
  static void install(std::unique_ptr<Random> random);
};

/// The system's entropy-seeded source.
class SystemRandom : public Random {
 public:
  SystemRandom();
  uint32_t next() override;

 private:
  std::mt19937 gen_;
};

/// Reproducible source for `--seed`.
class SeededRandom : public Random {
 public:
  explicit SeededRandom(uint32_t seed) : gen_(seed) {}
  uint32_t next() override { return static_cast<uint32_t>(gen_()); }

 private:
  std::mt19937 gen_;
};

/// Answers queued values in order, then `fallback` forever (tests script draws with it).
class ScriptedRandom : public Random {
 public:
  explicit ScriptedRandom(uint32_t fallback = 0) : fallback_(fallback) {}
  void push(uint32_t value) { queue_.push_back(value); }
  void setFallback(uint32_t value) { fallback_ = value; }
  std::size_t pending() const { return queue_.size(); }
  uint32_t next() override {
    if (queue_.empty()) return fallback_;
    uint32_t v = queue_.front();
    queue_.pop_front();
    return v;
  }

 private:
  std::deque<uint32_t> queue_;
  uint32_t fallback_;
};

}  // namespace engine
