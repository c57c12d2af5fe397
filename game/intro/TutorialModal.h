#pragma once
// The tutorial popup: one full-screen picture with a close button over the screen where a
// feature is first met. Closing posts the topic's notification, which the opening screen observes
// to resume and to record the tutorial as seen.
//
//   TutorialModal::create()->showFeverTutorialOnLayer(this);   // then "NotifTutorialPopupFever"
#include <string>

#include "engine/menu.h"
#include "engine/ref.h"
#include "ui/PopupBaseLayer.h"

class TutorialModal : public PopupBaseLayer {
 public:
  /// A new autoreleased popup, not yet shown; null on failure.
  static TutorialModal* create();
  ~TutorialModal() override;

  /// Each shows the popup over `layer` with its topic's picture; closing posts the topic's
  /// notification ("NotifTutorialPopupStart", ...Rankup, ...Fever, ...Event, ...Skill, ...Dead).
  void showStartTutorialOnLayer(engine::Node* layer);
  void showRankupTutorialOnLayer(engine::Node* layer);
  void showFeverTutorialOnLayer(engine::Node* layer);
  void showEventTutorialOnLayer(engine::Node* layer);
  void showSkillTutorialOnLayer(engine::Node* layer);
  void showDeadTutorialOnLayer(engine::Node* layer);

  /// Builds the container with `picture` (tag 1234) and the close button, and starts the grow-in.
  void initViewWithImageName(std::string picture);
  /// The close button's handler: cancel sound, close animation, then the notification. Only the
  /// first call does anything (a second tap during the close animation is ignored).
  void clickbtn(engine::Ref* object);

  /// The notification closing will post ("" until a topic is shown).
  const std::string& getCloseNotification() const { return closeNotification_; }
  /// The container (tag 1122), null before initViewWithImageName.
  engine::Node* getContainer() const { return container_; }

 private:
  void showOnLayer(engine::Node* layer, const char* picture, const char* notification);

  engine::RefPtr<engine::Node> container_;
  engine::RefPtr<engine::Menu> menu_;
  std::string closeNotification_;
  bool closing_ = false;
};
