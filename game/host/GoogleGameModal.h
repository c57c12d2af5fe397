#pragma once
// The game-services popup of the home screen's ranking button: the leaderboards and achievements
// buttons, and either the login or the logout button by the sign-in state.
//
// Order: showAlert adds it above everything and observes "NotifGameServies" until it closes; the
// login button asks the host to sign in and only a "status" of 0 in the answer swaps login for
// logout; logout always swaps back and says so in a message box; the leaderboards and
// achievements open only while signed in (otherwise a message box asks to log in); the close
// button tells the delegate.
//
// Layout (window 640 x 1136): the container raised 80, the background B 25 above the window
// centre, the title centred on B's top edge, the buttons top-anchored in B's middle, 76 below B's
// top, then 40 apart; the close button 300 below the window centre.
#include "engine/menu.h"
#include "engine/notification_center.h"
#include "engine/ref.h"
#include "host/GoogleGameModalDelegate.h"
#include "ui/PopupBaseLayer.h"

class GoogleGameModal : public PopupBaseLayer {
 public:
  /// Title of every message box of the popup.
  static constexpr const char* kMessageTitle = "Google Play Game Service";

  /// A new autoreleased popup, not yet shown; null on failure.
  static GoogleGameModal* create();
  ~GoogleGameModal() override;

  /// Adds the popup to `layer` above everything, observes the sign-in answer, dims and builds it.
  void showAlert(engine::Node* layer);
  /// The delegate told on close (not owned; may be null).
  void setDelegate(GoogleGameModalDelegate* delegate) { delegate_ = delegate; }

  void clickLoginBtn(engine::Ref* sender);
  void clickLogoutBtn(engine::Ref* sender);
  void clickLeaderboardBtn(engine::Ref* sender);
  void clickArchivementBtn(engine::Ref* sender);
  void clickCloseBtn(engine::Ref* sender);
  /// "NotifGameServies": a "status" of 0 shows the logout button; anything else changes nothing.
  void signInCompleted(const engine::Notification& notification);

  /// The container (tag 1122), null before the popup is shown.
  engine::Node* getContainer() const { return container_; }
  engine::Menu* getLoginMenu() const { return loginMenu_; }
  engine::Menu* getLogoutMenu() const { return logoutMenu_; }

 private:
  void initView();
  void setMenuItemBtn();
  // Exactly one of login and logout visible (and taking touches).
  void showSignedIn(bool signedIn);

  GoogleGameModalDelegate* delegate_ = nullptr;
  engine::RefPtr<engine::Node> container_;
  engine::RefPtr<engine::Node> background_;
  engine::RefPtr<engine::Menu> loginMenu_;
  engine::RefPtr<engine::Menu> logoutMenu_;
  bool closed_ = false;
};
