// An app whose helper lacks one method and has another with the wrong signature.
public class NativeCode {
  public static void openLobi() { HostActivity.record("openLobi"); }
  public static void showLocalNotification(String text, int delay, int id) { HostActivity.record("showLocalNotification", text, delay, id); }
  public static void cancelLocalNotification(long id) { HostActivity.record("cancelLocalNotification", id); }
}
