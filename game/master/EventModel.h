#pragma once
// One adventure of the catalogue.
#include <string>

#include "engine/ref.h"
#include "engine/value.h"

class EventModel : public engine::Ref {
 public:
  /// A new, autoreleased record with empty texts and zero numbers.
  static EventModel* create();
  /// A new, autoreleased record from a catalogue entry; the texts marked for it have their
  /// backslash-n escapes turned into line breaks ("name" and "success_label" are kept as they are).
  static EventModel* createWithDict(const engine::Value& dict);

  const std::string& getName() const { return name_; }
  void setName(const std::string& v) { name_ = v; }
  const std::string& getDescription() const { return description_; }
  void setDescription(const std::string& v) { description_ = v; }
  const std::string& getSuccessLabel() const { return successLabel_; }
  void setSuccessLabel(const std::string& v) { successLabel_ = v; }
  const std::string& getSkillName() const { return skillName_; }
  void setSkillName(const std::string& v) { skillName_ = v; }
  const std::string& getCutinText1() const { return cutinText1_; }
  void setCutinText1(const std::string& v) { cutinText1_ = v; }
  const std::string& getCutinText2() const { return cutinText2_; }
  void setCutinText2(const std::string& v) { cutinText2_ = v; }
  const std::string& getCutinText3() const { return cutinText3_; }
  void setCutinText3(const std::string& v) { cutinText3_ = v; }
  const std::string& getSkillMaxComment() const { return skillMaxComment_; }
  void setSkillMaxComment(const std::string& v) { skillMaxComment_ = v; }
  int getLevel() const { return level_; }
  void setLevel(int v) { level_ = v; }
  /// The adventure id.
  int getEventID() const { return eventID_; }
  void setEventID(int v) { eventID_ = v; }
  /// The death cause (1 to 100) this adventure records.
  int getDeathID() const { return deathID_; }
  void setDeathID(int v) { deathID_ = v; }
  int getFrequency() const { return frequency_; }
  void setFrequency(int v) { frequency_ = v; }
  /// MP paid on every success.
  int getRewardMP() const { return rewardMP_; }
  void setRewardMP(int v) { rewardMP_ = v; }
  /// Weight paid on success before the bonus multiplier, hundredths of a kilogram.
  int getRewardWeight() const { return rewardWeight_; }
  void setRewardWeight(int v) { rewardWeight_ = v; }
  /// Death chances per mille at the death counts 0, 1, 2 and 3.
  int getDeathFreqNormal() const { return deathFreqNormal_; }
  void setDeathFreqNormal(int v) { deathFreqNormal_ = v; }
  int getDeathFreqLevel1() const { return deathFreqLevel1_; }
  void setDeathFreqLevel1(int v) { deathFreqLevel1_ = v; }
  int getDeathFreqLevel2() const { return deathFreqLevel2_; }
  void setDeathFreqLevel2(int v) { deathFreqLevel2_ = v; }
  int getDeathFreqLevel3() const { return deathFreqLevel3_; }
  void setDeathFreqLevel3(int v) { deathFreqLevel3_ = v; }

 private:
  std::string name_;
  std::string description_;
  std::string successLabel_;
  std::string skillName_;
  std::string cutinText1_;
  std::string cutinText2_;
  std::string cutinText3_;
  std::string skillMaxComment_;
  int level_ = 0;
  int eventID_ = 0;
  int deathID_ = 0;
  int frequency_ = 0;
  int rewardMP_ = 0;
  int rewardWeight_ = 0;
  int deathFreqNormal_ = 0;
  int deathFreqLevel1_ = 0;
  int deathFreqLevel2_ = 0;
  int deathFreqLevel3_ = 0;
};
