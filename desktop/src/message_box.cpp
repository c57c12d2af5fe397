/*
 * Asks the player a question in an SDL box and returns the index of the chosen button, or takes
 * the answer from the script when headless. The headless flag starts on, so no box can appear
 * until it is turned off. The start and end ticks of the last box are kept so that a focus loss
 * inside that span can be told from the player leaving.
 */
#include "desktop/message_box.h"

#include <SDL.h>

#include "desktop/script_answers.h"
#include "engine/log.h"

namespace desktop {
namespace {

// Drops the focus loss the box itself caused: SDL stamps window events when it reads them, after
// the box has closed, so the runner could not tell them from the player leaving.
int dropFocusLoss(void*, SDL_Event* e) {
  // Zero makes SDL_FilterEvents remove the event; everything else stays queued in its order.
  return !(e->type == SDL_WINDOWEVENT && e->window.event == SDL_WINDOWEVENT_FOCUS_LOST);
}

SDL_Window* gWindow = nullptr;
bool gHeadless = true;
uint32_t gStart = 0;
uint32_t gEnd = 0;

int scriptedAnswer(const std::string& title, std::size_t count) {
  const auto answer = ScriptAnswers::instance().take("alert");
  const int index = answer.value_or(0);
  engine::logf(engine::LogLevel::Info, "msgbox", "[%s] %zu button(s): answered %d%s", title.c_str(), count,
               index, answer ? " (script)" : "");
  return index;
}

}  // namespace

void setMessageBoxWindow(SDL_Window* window) { gWindow = window; }
void setMessageBoxHeadless(bool headless) { gHeadless = headless; }
bool isMessageBoxHeadless() { return gHeadless; }
uint32_t lastMessageBoxStart() { return gStart; }
uint32_t lastMessageBoxEnd() { return gEnd; }

int showMessageBox(const std::string& title, const std::string& text, const std::vector<std::string>& buttons,
                   ClosedAnswer closed) {
  std::vector<std::string> labels = buttons;
  if (labels.empty()) labels.push_back("OK");
  if (labels.size() > kMaxMessageBoxButtons) {
    engine::logf(engine::LogLevel::Warn, "msgbox", "[%s] has %zu buttons; only the first %zu are shown",
                 title.c_str(), labels.size(), kMaxMessageBoxButtons);
    labels.resize(kMaxMessageBoxButtons);
  }
  if (gHeadless) return scriptedAnswer(title, labels.size());

  SDL_MessageBoxButtonData data[kMaxMessageBoxButtons] = {};
  for (std::size_t i = 0; i < labels.size(); ++i) {
    // The id is the index itself, so what SDL reports needs no lookup. The text points into
    // labels, which must stay unchanged until the box closes.
    data[i].buttonid = static_cast<int>(i);
    data[i].text = labels[i].c_str();
  }
  SDL_MessageBoxData box{};
  box.flags = SDL_MESSAGEBOX_INFORMATION | SDL_MESSAGEBOX_BUTTONS_LEFT_TO_RIGHT;
  box.window = gWindow;
  box.title = title.c_str();
  box.message = text.c_str();
  box.numbuttons = static_cast<int>(labels.size());
  box.buttons = data;

  int pressed = -1;
  gStart = SDL_GetTicks();
  const int rc = SDL_ShowMessageBox(&box, &pressed);
  // Pumping first brings the box's focus events into the queue, where the filter can find them.
  // The end is taken afterwards so that events stamped during the pump still fall within the span.
  SDL_PumpEvents();
  SDL_FilterEvents(dropFocusLoss, nullptr);
  gEnd = SDL_GetTicks();
  if (rc != 0) {
    engine::logf(engine::LogLevel::Warn, "msgbox", "cannot show [%s]: %s", title.c_str(), SDL_GetError());
    return scriptedAnswer(title, labels.size());
  }
  // A box closed without a button leaves -1. With three buttons, LastButton turns that into 2;
  // otherwise the caller gets -1.
  if (pressed < 0 || pressed >= static_cast<int>(labels.size())) {
    pressed = closed == ClosedAnswer::LastButton ? static_cast<int>(labels.size()) - 1 : -1;
  }
  engine::logf(engine::LogLevel::Info, "msgbox", "[%s]: button %d", title.c_str(), pressed);
  return pressed;
}

}  // namespace desktop
