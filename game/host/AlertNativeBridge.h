#pragma once
// Tagged native alerts; the pressed button comes back as "NotifAlertCallback" {"tag", "index"}.
#include <cstddef>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

class AlertNativeBridge {
 public:
  /// Shows an alert with one to three buttons. After the first button, up to two more may follow;
  /// a null pointer ends the list early (so `showAlert(7, t, m, "a", "b", nullptr)` has two), and
  /// a third is only taken after a second. Buttons may be C texts or std::string.
  template <class... More>
  static void showAlert(int tag, std::string_view title, std::string_view message, std::string_view button,
                        const More&... more) {
    static_assert(sizeof...(More) <= 3, "at most two more buttons and an end marker");
    std::vector<std::string> buttons{std::string(button)};
    bool ended = false;
    (addButton(buttons, ended, more), ...);
    (void)ended;  // unused when only one button is given
    show(tag, std::string(title), std::string(message), buttons);
  }

  /// The same with the buttons as a list (the first three are used; at least one is expected).
  static void show(int tag, const std::string& title, const std::string& message,
                   const std::vector<std::string>& buttons);

 private:
  static void addButton(std::vector<std::string>& buttons, bool& ended, std::nullptr_t) {
    (void)buttons;
    ended = true;
  }
  static void addButton(std::vector<std::string>& buttons, bool& ended, const char* text) {
    if (!text) ended = true;
    if (!ended && buttons.size() < 3) buttons.emplace_back(text);
  }
  // NULL as an end marker (an integer constant 0 in C++).
  template <class T>
  requires std::is_integral_v<T>
  static void addButton(std::vector<std::string>& buttons, bool& ended, T value) {
    (void)buttons;
    if (value == 0) ended = true;
  }
  static void addButton(std::vector<std::string>& buttons, bool& ended, const std::string& text) {
    if (!ended && buttons.size() < 3) buttons.push_back(text);
  }
};
