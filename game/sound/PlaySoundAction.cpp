/*
 * Plays one sound effect as a step of an action, asking the host when the step runs rather than
 * when it is created, so a refusal just skips the sound.
 */
#include "sound/PlaySoundAction.h"

#include "engine/audio.h"
#include "host/DeviceNativeBridge.h"

PlaySoundAction* PlaySoundAction::create(const std::string& file) {
  return engine::autoreleased(new PlaySoundAction(file));
}

engine::Action* PlaySoundAction::clone() const { return create(file_); }

engine::Action* PlaySoundAction::reverse() const { return create(file_); }

void PlaySoundAction::execute() {
  if (DeviceNativeBridge::canPlayBGM()) engine::Audio::instance().playEffect(file_);
}
