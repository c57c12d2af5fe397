#pragma once
// An instant action that plays one sound effect at its point of a sequence. It asks only the
// host's permission, not the player's "setting_sound" (the thunder of the life choice, for one).
#include <string>

#include "engine/action.h"

class PlaySoundAction : public engine::ActionInstant {
 public:
  /// A new autoreleased action playing `file` (asset name).
  static PlaySoundAction* create(const std::string& file);
  /// A new action with the same file.
  engine::Action* clone() const override;
  /// A new action with the same file (a sound has no opposite).
  engine::Action* reverse() const override;
  const std::string& getFile() const { return file_; }

 protected:
  void execute() override;

 private:
  explicit PlaySoundAction(std::string file) : file_(std::move(file)) {}
  std::string file_;
};
