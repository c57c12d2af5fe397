// Stands in for the phone app's native-code helper: records every call.
public class NativeCode {
  public static void openURL(String url) { HostActivity.record("openURL", url); }
  public static void openLobi() { HostActivity.record("openLobi"); }
  public static void showLocalNotification(String text, int delay, int id) { HostActivity.record("showLocalNotification", text, delay, id); }
  public static void cancelLocalNotification(int id) { HostActivity.record("cancelLocalNotification", id); }
}
