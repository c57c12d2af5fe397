#pragma once
// The death result screen, a scene of its own: the cause's title, picture and description, the
// final weight, a share button and a new-game button. New game shows DeathBonusPopup; its close
// ("NotifDeathPopupClosed") starts the main music and fades through white (1.0 s) to the story of
// the next generation. The first time, the death tutorial covers the screen and both buttons stay
// disabled until it is closed ("NotifTutorialPopupDead"), which records it as seen.
//
// The death itself (and the start of the next generation) was recorded before the sudden-death
// sequence; this screen only reads DeathManager's death record and the death catalogue.
// Layout: design units of the 640 x 1136 window.
#include <string>

#include "engine/layer.h"
#include "engine/menu.h"
#include "engine/ref.h"
#include "engine/scene.h"
#include "engine/sprite.h"

class DeathLayer : public engine::Layer {
 public:
  /// A new autoreleased scene holding a new result screen for `deathId`; null on failure.
  static engine::Scene* sceneWithDeathID(int deathId);
  /// A new autoreleased result screen for *deathId (read at once); null on failure.
  static DeathLayer* create(const int* deathId);
  DeathLayer();
  ~DeathLayer() override;
  /// Builds the screen (pictures, texts, buttons), stops the music, plays the failure jingle,
  /// shows the death tutorial the first time and reports the screen view.
  bool init(const int* deathId);

  /// "description" of the cause in the death catalogue, each two-character "\n" a line break.
  std::string getDeathDescFromDeathID(int id);
  /// "name_note" of the cause in the death catalogue.
  std::string getDeathNoteNameFromDeathID(int id);
  /// The death share text filled with the cause's "name_note" and the final weight.
  std::string getShareText();
  /// The share button: a capture of this screen and the death share text to the host's share
  /// sheet; without the capture file nothing is shared (logged). Repeatable.
  void share();
  /// The new-game button: both menus disabled, the bonus popup shown on this screen.
  void closeAction();
  /// Enables or disables every item of both menus.
  void modifyMenu(bool enabled);
  /// "NotifTutorialPopupDead": records the tutorial as seen, enables both menus.
  void tutorialClosed();
  /// "NotifDeathPopupClosed": newGameWithDeathId(death id).
  void deathPopupClosed();
  /// Main music, then the story scene through a 1.0 s fade via white. Only the first call routes.
  void newGameWithDeathId(int id);

  int getDeathId() const { return deathId_; }
  engine::Menu* getShareMenu() const { return shareMenu_; }
  engine::Menu* getNewGameMenu() const { return newGameMenu_; }
  engine::Sprite* getPopupBackground() const { return popupBg_; }

 private:
  bool init() override { return engine::Layer::init(); }

  int deathId_ = 0;
  engine::RefPtr<engine::Menu> shareMenu_;
  engine::RefPtr<engine::Menu> newGameMenu_;
  engine::RefPtr<engine::Sprite> popupBg_;
  bool routed_ = false;
};
