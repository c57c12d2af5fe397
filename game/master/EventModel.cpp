/*
 * Builds an adventure record from one catalogue entry, copying the values so that the record does
 * not depend on the entry afterwards. Records are autoreleased: code that keeps one must hold a
 * reference, as EventManager does with RefPtr.
 */
#include "master/EventModel.h"

#include "master/MasterFile.h"

EventModel* EventModel::create() { return engine::autoreleased(new EventModel()); }

EventModel* EventModel::createWithDict(const engine::Value& dict) {
  // The helpers sort the fields into plain texts, texts with line breaks and numbers. They refer
  // to `dict` and are used only during this call.
  auto text = [&](const char* key) { return MasterFile::textValue(dict, key); };
  auto escaped = [&](const char* key) { return MasterFile::unescapeLineBreaks(text(key)); };
  auto number = [&](const char* key) { return MasterFile::intValue(dict, key); };
  // Each field is set below. A field added to EventModel needs its line here too, or catalogue
  // records keep its default.
  EventModel* event = create();
  event->setName(text("name"));
  event->setDescription(escaped("description"));
  event->setSuccessLabel(text("success_label"));
  event->setSkillName(escaped("skill_name"));
  event->setCutinText1(escaped("cutin_text_1"));
  event->setCutinText2(escaped("cutin_text_2"));
  event->setCutinText3(escaped("cutin_text_3"));
  event->setSkillMaxComment(escaped("skill_max_comment"));
  event->setLevel(number("level"));
  event->setEventID(number("id"));
  event->setDeathID(number("death_id"));
  event->setFrequency(number("frequency"));
  event->setRewardMP(number("reward_mp"));
  event->setRewardWeight(number("reward_weight"));
  event->setDeathFreqNormal(number("death_freq_normal"));
  event->setDeathFreqLevel1(number("death_freq_level1"));
  event->setDeathFreqLevel2(number("death_freq_level2"));
  event->setDeathFreqLevel3(number("death_freq_level3"));
  return event;
}
