// The test's native helper (probe.cpp).
public class Probe {
  static native void observe();
  static native String callEverything();
  static native int hostCallCount();
  static native void step();
  static native String[] posted();
  static native String[] log();
}
