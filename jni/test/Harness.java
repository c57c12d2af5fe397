// Loads the game's JNI library into this JVM and checks the bridge both ways.
// java Harness <libtolpi.so> <libprobe.so> full|missing
import java.util.ArrayList;
import java.util.Arrays;
import java.util.List;

public class Harness {
  static int failures = 0;

  static void check(boolean ok, String what) {
    if (!ok) {
      failures++;
      System.err.println("FAIL: " + what);
    }
  }

  static List<String> expectedCalls(boolean full) {
    List<String> e = new ArrayList<>(Arrays.asList(
        "showAlert|7|タイトル|本文|キャンセル|OK|null",
        "canPlayBGM", "getBrightness", "checkVersionCode",
        "shareToSNS|トルピ 🐣|/tmp/share.png",
        "onHasFileExists|/there.png", "saveToImage|/tmp/save.png",
        "googlePlayGameServicesSignIn|2|sel", "googlePlayGameServicesSignOut",
        "googlePlayGameServicesIsSignedIn", "checkAid",
        "openURL|https://example.com/?a=1&b=2", "openLobi",
        "showLocalNotification|おなかすいたよー！|3600|5", "cancelLocalNotification|5",
        "googlePlayGameServicesTrySigningInSilently|1|quiet",
        "googlePlayGameServicesUpdateLeaderboard|board|1234",
        "googlePlayGameServicesShowLeaderboards", "onShowAchievementsRequested",
        "unlockAchievement|ach", "trackScreenView|Home", "trackEvent|cat|act|lab|-3",
        "showBannerAd", "hideBannerAd", "showGFIcon", "hideGFIcon",
        "showPowerupApplipromBanner", "hidePowerupApplipromBanner",
        "showLibApplipromBanner", "hideLibApplipromBanner",
        "showApplipromotionWall", "showGFView", "showAidAd", "showAidOpeningAd", "showExitAidAd",
        "showAlert|8|bad\uFFFD|m|a|b|c"));
    if (!full) {
      e.remove("openURL|https://example.com/?a=1&b=2");
      e.remove("cancelLocalNotification|5");
    }
    return e;
  }

  public static void main(String[] args) throws Exception {
    boolean full = args[2].equals("full");
    System.load(args[0]);
    System.load(args[1]);
    Probe.observe();

    String answers = Probe.callEverything();
    check(answers.equals("canPlayBGM=1 checkVersionCode=42 onHasFileExists=1 isSignedIn=1 checkAid=0"),
        "answers: " + answers);
    List<String> expected = expectedCalls(full);
    check(HostActivity.calls.equals(expected), "calls:\n  " + String.join("\n  ", HostActivity.calls));
    if (full) check(HostActivity.calls.size() == Probe.hostCallCount() + 1, "one call per host method");

    List<String> log = Arrays.asList(Probe.log());
    String lost = "jni failed:Method could not be found... ClassName[NativeCode] Method[";
    check(log.contains(lost + "openURL]") == !full, "openURL lookup logged: " + log);
    check(log.contains(lost + "cancelLocalNotification]") == !full, "cancel lookup logged: " + log);
    check(log.contains("jni HostActivity.checkAid threw"), "exception logged: " + log);

    // The answers, from a Java thread: queued until the game's next step, then posted there.
    Thread t = new Thread(() -> {
      HostActivity.alertClosed(7, 1);
      HostActivity.shareCallback(-1);
      HostActivity.sendBrightness(200);
      HostActivity.SaveToImageCallBack(1);
      HostActivity.googlePlayGameServicesSignInCompleted(0, 2, "sel");
    });
    t.start();
    t.join();
    check(Probe.posted().length == 0, "posted before the step: " + Arrays.toString(Probe.posted()));
    Probe.step();
    List<String> posted = Arrays.asList(Probe.posted());
    check(posted.equals(Arrays.asList(
        "NotifAlertCallback index=1 tag=7 on-game-thread",
        "NotifShareCallback result=-1 on-game-thread",
        "NotifBrightness brightness=200 on-game-thread",
        "NotifSaveImage response=1 on-game-thread",
        "NotifGameServies status=0 target=2 on-game-thread")), "posted: " + posted);

    if (failures > 0) System.exit(1);
    System.out.println("ok");
  }
}
