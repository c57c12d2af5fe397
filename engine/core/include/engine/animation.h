#pragma once
// A frame animation: opaque frames (sprite frames of the backend) shown for a delay each.
#include <cstdint>
#include <vector>

#include "engine/ref.h"

namespace engine {

class Animation : public Ref {
 public:
  /// An autoreleased animation of `frames` (retained), `delayPerFrame` seconds each, played
  /// `loops` times (at least 1). Null frames are skipped.
  static Animation* create(const std::vector<Ref*>& frames, float delayPerFrame, uint32_t loops = 1);
  /// An empty animation to fill with addFrame.
  static Animation* create();
  void addFrame(Ref* frame);
  const std::vector<RefPtr<Ref>>& getFrames() const { return frames_; }
  void setDelayPerUnit(float seconds) { delay_ = seconds; }
  float getDelayPerUnit() const { return delay_; }
  void setLoops(uint32_t loops) { loops_ = loops == 0 ? 1 : loops; }
  uint32_t getLoops() const { return loops_; }
  /// When set, Animate puts back the frame shown before it started when it stops.
  void setRestoreOriginalFrame(bool restore) { restore_ = restore; }
  bool getRestoreOriginalFrame() const { return restore_; }
  /// frames x delay x loops, seconds.
  double getDuration() const { return static_cast<double>(frames_.size()) * delay_ * loops_; }

 private:
  std::vector<RefPtr<Ref>> frames_;
  float delay_ = 0;
  uint32_t loops_ = 1;
  bool restore_ = false;
};

}  // namespace engine
