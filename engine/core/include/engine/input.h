#pragma once
// Accelerometer samples and the back key, delivered to registered receivers (enabled layers) in
// order of registration. Receivers added during a delivery get the next one; receivers removed
// during a delivery get nothing more.
#include <vector>

namespace engine {

/// One accelerometer sample in g (1 g = 9.81 m/s^2); timestamp in seconds of simulated time.
struct Acceleration {
  double x = 0, y = 0, z = 0;
  double timestamp = 0;
};

class AccelerometerHandler {
 public:
  virtual ~AccelerometerHandler() = default;
  virtual void didAccelerate(const Acceleration& sample) = 0;
};

class KeypadHandler {
 public:
  virtual ~KeypadHandler() = default;
  /// The back key (Escape on the desktop) was pressed.
  virtual void keyBackClicked() = 0;
  /// The menu key was pressed.
  virtual void keyMenuClicked() {}
};

/// Delivers accelerometer samples.
class AccelerometerDispatcher {
 public:
  void addHandler(AccelerometerHandler* handler);
  void removeHandler(AccelerometerHandler* handler);
  bool isRegistered(const AccelerometerHandler* handler) const;
  /// Hands `sample` to every handler.
  void dispatch(const Acceleration& sample);
  void removeAll() { handlers_.clear(); }

 private:
  std::vector<AccelerometerHandler*> handlers_;
  int depth_ = 0;
  bool dirty_ = false;
};

/// Delivers the back and menu keys.
class KeypadDispatcher {
 public:
  void addHandler(KeypadHandler* handler);
  void removeHandler(KeypadHandler* handler);
  bool isRegistered(const KeypadHandler* handler) const;
  /// Calls keyBackClicked of every handler.
  void dispatchBackKey();
  void dispatchMenuKey();
  void removeAll() { handlers_.clear(); }

 private:
  template <class F>
  void each(F f);
  std::vector<KeypadHandler*> handlers_;
  int depth_ = 0;
  bool dirty_ = false;
};

}  // namespace engine
