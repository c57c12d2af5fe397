#pragma once
// When to show advertising; the host decides everything else.

class AdNativeBridge {
 public:
  /// Shows the banner.
  static void showBannerAd();
  /// Hides the banner.
  static void hideBannerAd();
  /// Shows the GF wall icon.
  static void showGFIcon();
  /// Hides the GF wall icon.
  static void hideGFIcon();
  /// Shows the AppliPromotion strip of the power-up menu.
  static void showPowerupAppliproBanner();
  /// Hides the AppliPromotion strip of the power-up menu.
  static void hidePowerupAppliproBanner();
  /// Shows the AppliPromotion strip of the status view.
  static void showLibAppliproBanner();
  /// Hides the AppliPromotion strip of the status view.
  static void hideLibAppliproBanner();
  /// Opens the AppliPromotion offer wall.
  static void showApplipromotionAd();
  /// Opens the GF offer wall.
  static void showGFWallAd();
  /// Shows the interstitial that follows a wall.
  static void showAidAd();
  /// Shows the opening interstitial (splash).
  static void showAidOpengingAd();
  /// Shows the exit interstitial (home screen's back key).
  static void showAidExitAd();
  /// Whether the opening interstitial is loaded; false on failure.
  static bool checkAidLoaded();
};
