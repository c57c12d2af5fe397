// Stands in for the phone app's activity: records every call the game makes.
import java.util.ArrayList;
import java.util.List;

public class HostActivity {
  static final List<String> calls = new ArrayList<>();

  static synchronized void record(Object... parts) {
    StringBuilder b = new StringBuilder();
    for (Object p : parts) {
      if (b.length() > 0) b.append('|');
      b.append(p);
    }
    calls.add(b.toString());
  }

  public static void showAlert(int tag, String title, String message, String b1, String b2, String b3) { record("showAlert", tag, title, message, b1, b2, b3); }
  public static boolean canPlayBGM() { record("canPlayBGM"); return true; }
  public static void getBrightness() { record("getBrightness"); }
  public static int checkVersionCode() { record("checkVersionCode"); return 42; }
  public static void shareToSNS(String text, String path) { record("shareToSNS", text, path); }
  public static boolean onHasFileExists(String path) { record("onHasFileExists", path); return path.equals("/there.png"); }
  public static void saveToImage(String path) { record("saveToImage", path); }
  public static void googlePlayGameServicesSignIn(int target, String selector) { record("googlePlayGameServicesSignIn", target, selector); }
  public static void googlePlayGameServicesSignOut() { record("googlePlayGameServicesSignOut"); }
  public static boolean googlePlayGameServicesIsSignedIn() { record("googlePlayGameServicesIsSignedIn"); return true; }
  public static boolean checkAid() { record("checkAid"); throw new IllegalStateException("thrown on purpose"); }
  public static void googlePlayGameServicesTrySigningInSilently(int target, String selector) { record("googlePlayGameServicesTrySigningInSilently", target, selector); }
  public static void googlePlayGameServicesUpdateLeaderboard(String id, int score) { record("googlePlayGameServicesUpdateLeaderboard", id, score); }
  public static void googlePlayGameServicesShowLeaderboards() { record("googlePlayGameServicesShowLeaderboards"); }
  public static void onShowAchievementsRequested() { record("onShowAchievementsRequested"); }
  public static void unlockAchievement(String id) { record("unlockAchievement", id); }
  public static void trackScreenView(String name) { record("trackScreenView", name); }
  public static void trackEvent(String category, String action, String label, int value) { record("trackEvent", category, action, label, value); }
  public static void showBannerAd() { record("showBannerAd"); }
  public static void hideBannerAd() { record("hideBannerAd"); }
  public static void showGFIcon() { record("showGFIcon"); }
  public static void hideGFIcon() { record("hideGFIcon"); }
  public static void showPowerupApplipromBanner() { record("showPowerupApplipromBanner"); }
  public static void hidePowerupApplipromBanner() { record("hidePowerupApplipromBanner"); }
  public static void showLibApplipromBanner() { record("showLibApplipromBanner"); }
  public static void hideLibApplipromBanner() { record("hideLibApplipromBanner"); }
  public static void showApplipromotionWall() { record("showApplipromotionWall"); }
  public static void showGFView() { record("showGFView"); }
  public static void showAidAd() { record("showAidAd"); }
  public static void showAidOpeningAd() { record("showAidOpeningAd"); }
  public static void showExitAidAd() { record("showExitAidAd"); }

  // The host's answers, into the game.
  static native void alertClosed(int tag, int index);
  static native void shareCallback(int result);
  static native void sendBrightness(int brightness);
  static native void SaveToImageCallBack(int response);
  static native void googlePlayGameServicesSignInCompleted(int status, int target, String selector);
}
