#pragma once
// The adventure catalogue ("master_data/events.plist"), the unlocked adventures, the weighted
// choice of the next one, and the survival draw.
#include <vector>

#include "engine/ref.h"
#include "engine/value.h"
#include "master/EventModel.h"

class EventManager : public engine::Ref {
 public:
  /// The one manager; the first call loads the catalogue and builds the current list and draw.
  static EventManager* getInstance();

  /// Rebuilds the current list and the draw from the unlock flags of the saved game.
  void refresh();
  /// An unlocked adventure drawn by frequency: the record held by the manager (read, do not
  /// change; valid until the next refresh). Null only when no adventure is unlocked.
  EventModel* getRandomObject();
  /// A new record for the adventure with that "id"; a blank record (logged) when it is missing.
  EventModel* getObjectWithId(int id);
  /// A new record for the adventure with that "death_id"; a blank record (id 0, logged) when none.
  EventModel* getObjectWithDeathId(int deathId);
  /// The death chance per mille for a death count: 0 normal, 1 to 3 the levels (below 0 reads as
  /// 0, above 3 as 3).
  int getDeathFreqWithEvent(EventModel* event, int count);
  /// The chance for the adventure's stored death count.
  int getCurrentDeathFreq(EventModel* event);
  /// True when the creature survives: u mod 1000 >= chance.
  bool deathOrLive(EventModel* event);

  /// The unlocked adventures in draw order.
  const std::vector<engine::RefPtr<EventModel>>& getCurrentList() const { return current_; }
  /// The running sums of frequency over the current list.
  const std::vector<int>& getCumulative() const { return cumulative_; }
  /// The draw total.
  int getTotal() const { return total_; }

 private:
  EventManager();
  void setCurrentObject();
  void makeMap();
  std::vector<engine::RefPtr<EventModel>> current_;
  int total_ = 0;
  std::vector<int> cumulative_;
  std::vector<engine::RefPtr<EventModel>> drawArray_;
  engine::ValueArray catalogue_;
};
