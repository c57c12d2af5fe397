#pragma once
// The native message box: SDL's modal box over the game's window. Headless runs never block:
// the box is logged and answered from the script.
#include <cstdint>
#include <string>
#include <vector>

struct SDL_Window;

namespace desktop {

/// What a box closed without pressing a button (window close button, Escape) answers.
enum class ClosedAnswer {
  LastButton,  ///< the last button's index
  None,        ///< -1, so the caller can choose
};

/// At most this many buttons are shown; further ones are dropped (logged).
inline constexpr std::size_t kMaxMessageBoxButtons = 3;

/// The window boxes are shown over (null: no parent), and whether runs are headless. The runner
/// sets both at start.
void setMessageBoxWindow(SDL_Window* window);
void setMessageBoxHeadless(bool headless);
bool isMessageBoxHeadless();

/// Shows a modal box with `title`, `text` and up to three `buttons` (none: one "OK") and
/// returns the 0-based index of the pressed button, in the order given. Blocks until the player
/// answers, in window mode only. Headless, or when SDL cannot show the box (logged): the next
/// scripted "alert" answer, else 0.
int showMessageBox(const std::string& title, const std::string& text, const std::vector<std::string>& buttons,
                   ClosedAnswer closed = ClosedAnswer::LastButton);

/// SDL ticks (ms) of the start and end of the last box shown in a window; window events stamped
/// in between come from the box itself (the window loses focus to it) and are not the player
/// leaving the game. Both 0 before the first box.
uint32_t lastMessageBoxStart();
uint32_t lastMessageBoxEnd();

}  // namespace desktop
