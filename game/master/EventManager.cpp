/*
 * Chooses the next adventure by weight and decides whether the creature survives it. refresh()
 * filters the catalogue by the saved unlock flags and turns the frequencies into running sums,
 * which getRandomObject then draws from. The draw sees the flags as they were at the last refresh,
 * so refresh() must follow any change to them. Lookups by id or death id search the whole
 * catalogue, locked adventures included.
 */
#include "master/EventManager.h"

#include <algorithm>
#include <limits>

#include "engine/log.h"
#include "engine/seams.h"
#include "master/CumulativeDraw.h"
#include "master/MasterFile.h"
#include "master/ScanArray.h"
#include "save/GameData.h"
#include "save/GameValues.h"

EventManager* EventManager::getInstance() {
  static EventManager* instance = new EventManager();
  return instance;
}

EventManager::EventManager() : catalogue_(MasterFile::loadArray("events")) { refresh(); }

void EventManager::refresh() {
  // Has to come first, because makeMap builds its sums from the list made here.
  setCurrentObject();
  makeMap();
}

void EventManager::setCurrentObject() {
  GameData* data = GameData::sharedInstance();
  std::vector<engine::RefPtr<EventModel>> working;
  for (const engine::Value& entry : catalogue_) {
    if (data->getEventIsUnlockFromID(MasterFile::intValue(entry, "id"))) {
      working.emplace_back(EventModel::createWithDict(entry));
    }
  }
  // Rarest first. The stable sort keeps catalogue order among equal frequencies, so the same
  // random number leads to the same adventure.
  std::stable_sort(working.begin(), working.end(),
                   [](const auto& a, const auto& b) { return a->getFrequency() < b->getFrequency(); });
  current_ = std::move(working);
}

void EventManager::makeMap() {
  cumulative_.clear();
  drawArray_.clear();
  total_ = 0;
  for (const auto& event : current_) {
    // Saturates: on a hostile file the entries past the limit are never drawn, nothing wraps.
    total_ = GameValues::addClamped(total_, event->getFrequency(), 0, std::numeric_limits<int>::max());
    // Both arrays grow together, so an index drawn from the sums is valid in drawArray_.
    // Frequencies 10, 30 and 60 give sums 10, 40 and 100; a draw of 39 picks the second adventure.
    cumulative_.push_back(total_);
    drawArray_.push_back(event);
  }
}

EventModel* EventManager::getRandomObject() {
  int index = CumulativeDraw::draw(cumulative_, total_);
  if (index < 0) {
    engine::logMessage(engine::LogLevel::Error, "master", "no adventure unlocked to draw");
    return nullptr;
  }
  return drawArray_[index];
}

EventModel* EventManager::getObjectWithId(int id) {
  if (const engine::Value* dict = ScanArray::replaceDict(catalogue_, "id", id)) {
    return EventModel::createWithDict(*dict);
  }
  engine::logf(engine::LogLevel::Warn, "master", "adventure id %d not in the catalogue", id);
  // A blank record with the requested id stands in, so the caller does not get null.
  EventModel* blank = EventModel::create();
  blank->setEventID(id);
  return blank;
}

EventModel* EventManager::getObjectWithDeathId(int deathId) {
  if (const engine::Value* dict = ScanArray::replaceDict(catalogue_, "death_id", deathId)) {
    return EventModel::createWithDict(*dict);
  }
  engine::logf(engine::LogLevel::Warn, "master", "no adventure with death id %d in the catalogue", deathId);
  EventModel* blank = EventModel::create();
  blank->setDeathID(deathId);
  return blank;
}

int EventManager::getDeathFreqWithEvent(EventModel* event, int count) {
  if (!event) return 0;
  if (count <= 0) return event->getDeathFreqNormal();
  if (count == 1) return event->getDeathFreqLevel1();
  if (count == 2) return event->getDeathFreqLevel2();
  return event->getDeathFreqLevel3();
}

int EventManager::getCurrentDeathFreq(EventModel* event) {
  if (!event) return 0;
  // The death count is read at each call, so a newly recorded death changes the chance without a
  // refresh.
  return getDeathFreqWithEvent(event,
                               GameData::sharedInstance()->getEventDeathCountDataFromID(event->getEventID()));
}

bool EventManager::deathOrLive(EventModel* event) {
  int f = getCurrentDeathFreq(event);
  // r runs from 0 to 999. With a chance of 300, the values 0 to 299 mean death and the other 700
  // survival; 0 never kills and 1000 always does. A null event counts as 0.
  int r = static_cast<int>(engine::Random::get().next() % 1000u);
  return r >= f;
}
