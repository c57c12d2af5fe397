#pragma once
// The one interface between the game library and the app that hosts it. The bridge classes
// (AlertNativeBridge, DeviceNativeBridge, OpenURLNativeBridge, LobiNativeBridge,
// LocalNotificationNativeBridge, ScreenShotNativeBridge, GooglePlayGameServices, GATracker,
// AdNativeBridge) forward every call here. Asynchronous answers come back through the native
// entry points of host/NativeEntryPoints.h, on the main loop.
#include <string>
#include <vector>

class Host {
 public:
  virtual ~Host() = default;

  /// The installed host; a null host that logs every call (and answers false/0) when none is set.
  static Host& get();
  /// Installs `host` (not owned; it must outlive its installation); null restores the null host.
  static void install(Host* host);
  /// True when a real host has been installed.
  static bool isInstalled();

  // Alerts and device (HostActivity).
  /// Native message box with 1 to 3 buttons; answer later via alertClosed(tag, 0-based index).
  virtual void showAlert(int tag, const std::string& title, const std::string& message,
                         const std::vector<std::string>& buttons) = 0;
  /// Whether music and effects may sound now; false when the host cannot tell.
  virtual bool canPlayBGM() = 0;
  /// Requests the screen brightness; answer later via sendBrightness(value on the host's scale).
  virtual void getBrightness() = 0;
  /// The app's version code; 0 when unknown.
  virtual int checkVersionCode() = 0;

  // Links, community, reminders (NativeCode).
  /// Opens a web address outside the app (the URL is passed as one argument, never to a shell).
  virtual void openURL(const std::string& url) = 0;
  /// Opens the community (Lobi) screen.
  virtual void openLobi() = 0;
  /// Schedules local reminder `id` to show `text` after `delaySeconds`; replaces one of the same id.
  virtual void showLocalNotification(const std::string& text, int delaySeconds, int id) = 0;
  /// Cancels local reminder `id` (nothing when none is scheduled).
  virtual void cancelLocalNotification(int id) = 0;

  // Sharing and saving pictures (HostActivity).
  /// Opens the share sheet with a text and a PNG path; answer later via shareCallback(-1 = shared).
  virtual void shareToSNS(const std::string& text, const std::string& imagePath) = 0;
  /// Whether the host can see a file at `path`; false when the call fails.
  virtual bool onHasFileExists(const std::string& path) = 0;
  /// Saves a PNG to the photo library; answer later via SaveToImageCallBack(1 = saved).
  virtual void saveToImage(const std::string& path) = 0;

  // Game services (HostActivity).
  /// Silent sign-in attempt; `target` and `selector` are handed back untouched.
  virtual void googlePlayGameServicesTrySigningInSilently(int target, const std::string& selector) = 0;
  /// Interactive sign-in; answer via googlePlayGameServicesSignInCompleted(status 0 = ok, target).
  virtual void googlePlayGameServicesSignIn(int target, const std::string& selector) = 0;
  /// Signs out.
  virtual void googlePlayGameServicesSignOut() = 0;
  /// Whether the player is signed in now; false when unknown.
  virtual bool googlePlayGameServicesIsSignedIn() = 0;
  /// Posts `score` (tenths of a kilogram) to the leaderboard `id`.
  virtual void googlePlayGameServicesUpdateLeaderboard(const std::string& id, int score) = 0;
  /// Shows the leaderboards.
  virtual void googlePlayGameServicesShowLeaderboards() = 0;
  /// Shows the achievements.
  virtual void onShowAchievementsRequested() = 0;
  /// Unlocks achievement `id`; repeats must be accepted.
  virtual void unlockAchievement(const std::string& id) = 0;

  // Analytics (HostActivity).
  /// Records a screen view.
  virtual void trackScreenView(const std::string& name) = 0;
  /// Records an event (category, action, label, value).
  virtual void trackEvent(const std::string& category, const std::string& action, const std::string& label,
                          int value) = 0;

  // Advertising (HostActivity), each without arguments.
  /// Shows the banner.
  virtual void showBannerAd() = 0;
  /// Hides the banner.
  virtual void hideBannerAd() = 0;
  /// Shows the GF wall icon.
  virtual void showGFIcon() = 0;
  /// Hides the GF wall icon.
  virtual void hideGFIcon() = 0;
  /// Shows the AppliPromotion strip of the power-up menu.
  virtual void showPowerupApplipromBanner() = 0;
  /// Hides the AppliPromotion strip of the power-up menu.
  virtual void hidePowerupApplipromBanner() = 0;
  /// Shows the AppliPromotion strip of the status view.
  virtual void showLibApplipromBanner() = 0;
  /// Hides the AppliPromotion strip of the status view.
  virtual void hideLibApplipromBanner() = 0;
  /// Opens the AppliPromotion offer wall.
  virtual void showApplipromotionWall() = 0;
  /// Opens the GF offer wall.
  virtual void showGFView() = 0;
  /// Shows the interstitial that follows a wall.
  virtual void showAidAd() = 0;
  /// Shows the opening interstitial.
  virtual void showAidOpeningAd() = 0;
  /// Shows the exit interstitial.
  virtual void showExitAidAd() = 0;
  /// Whether the opening interstitial is loaded; false when the call fails.
  virtual bool checkAid() = 0;
};

/// The host used while none is installed: logs each call ("host" tag, the first of each kind at info
/// level) and answers false/0; asynchronous requests are never answered.
class NullHost : public Host {
 public:
  void showAlert(int tag, const std::string& title, const std::string& message,
                 const std::vector<std::string>& buttons) override;
  bool canPlayBGM() override;
  void getBrightness() override;
  int checkVersionCode() override;
  void openURL(const std::string& url) override;
  void openLobi() override;
  void showLocalNotification(const std::string& text, int delaySeconds, int id) override;
  void cancelLocalNotification(int id) override;
  void shareToSNS(const std::string& text, const std::string& imagePath) override;
  bool onHasFileExists(const std::string& path) override;
  void saveToImage(const std::string& path) override;
  void googlePlayGameServicesTrySigningInSilently(int target, const std::string& selector) override;
  void googlePlayGameServicesSignIn(int target, const std::string& selector) override;
  void googlePlayGameServicesSignOut() override;
  bool googlePlayGameServicesIsSignedIn() override;
  void googlePlayGameServicesUpdateLeaderboard(const std::string& id, int score) override;
  void googlePlayGameServicesShowLeaderboards() override;
  void onShowAchievementsRequested() override;
  void unlockAchievement(const std::string& id) override;
  void trackScreenView(const std::string& name) override;
  void trackEvent(const std::string& category, const std::string& action, const std::string& label,
                  int value) override;
  void showBannerAd() override;
  void hideBannerAd() override;
  void showGFIcon() override;
  void hideGFIcon() override;
  void showPowerupApplipromBanner() override;
  void hidePowerupApplipromBanner() override;
  void showLibApplipromBanner() override;
  void hideLibApplipromBanner() override;
  void showApplipromotionWall() override;
  void showGFView() override;
  void showAidAd() override;
  void showAidOpeningAd() override;
  void showExitAidAd() override;
  bool checkAid() override;
};
