#pragma once
// The typed text of the cut-ins: pages of text typed one whole UTF-8 character per step, with a
// "go on" arrow that shows once a page is complete. It takes no touches itself; the cut-in's
// owner forwards every tap to proceed().
//
// Timing: a step every kStepSeconds while the node is running and not paused; page 1 starts when
// the typewriter enters the running scene. A page of n characters shows its last character on
// step n; step n + 1 adds nothing, shows the arrow and stops the steps.
//
// Taps (proceed), in order of the page's state:
//   typing           -> the whole page shows at once with the arrow; nothing else changes;
//   complete, not last -> the next page starts typing from an empty text, arrow hidden;
//   complete, last   -> the finished callback runs, once;
//   after that       -> nothing (the page number keeps counting, as the cut-ins count it).
//
// Layout: the node is the text box, kTextBoxSize, anchored at its top-left corner; place it
// with setPosition at that corner. The label inside is the pixel font at kFontSize, black,
// left- and top-aligned.
#include <cstddef>
#include <functional>
#include <string>
#include <vector>

#include "engine/geometry.h"
#include "engine/label.h"
#include "engine/node.h"
#include "engine/ref.h"

class Typewriter : public engine::Node {
 public:
  /// Seconds between two typed characters.
  static constexpr float kStepSeconds = 0.02f;
  /// Font size of the typed text, design units (the cut-ins' text size).
  static constexpr float kFontSize = 36;
  /// The text box, design units: wide enough for a line of the cut-in panel.
  static constexpr engine::Size kTextBoxSize{600, 400};

  /// What a tap did.
  enum class Tap {
    CompletedPage,  ///< the page was typing and now shows whole; nothing else changed
    NextPage,       ///< a complete page gave way to the next, which starts typing
    Finished,       ///< the complete last page ended: the finished callback ran
    AfterEnd,       ///< the pages had already ended; nothing happened
  };

  /// A typewriter over `pages` (UTF-8, one text per page; a page may be empty). Autoreleased;
  /// null (logged) without any page.
  static Typewriter* create(std::vector<std::string> pages);
  explicit Typewriter(std::vector<std::string> pages);
  ~Typewriter() override;
  /// Builds the label and schedules the typing steps (they run once the node is running).
  bool init() override;

  /// The node shown once a page is complete and hidden while it types (retained; may be null).
  /// It is hidden at once when the current page is still typing.
  void setArrow(engine::Node* arrow);
  engine::Node* getArrow() const { return arrow_.get(); }
  /// Called once, on the tap that ends the complete last page. The typewriter stays alive
  /// during the call even when the callback removes it.
  void setFinishedCallback(std::function<void()> callback) { onFinished_ = std::move(callback); }

  /// The owner's tap (see the header comment).
  Tap proceed();

  /// 1-based page on show; pages() + 1 and above once the pages have ended.
  int getPage() const { return page_; }
  /// Number of pages.
  int pages() const { return static_cast<int>(pages_.size()); }
  /// True while the current page is being typed.
  bool isTyping() const { return typing_; }
  /// True once the finished callback has run.
  bool isFinished() const { return page_ > pages(); }
  /// The text typed so far on the current page.
  const std::string& getShownText() const { return shown_; }
  /// The full text of the current page (the last page once the pages have ended).
  const std::string& getPageText() const { return pageText_; }
  /// The label showing the typed text (a child of this node).
  engine::LabelTTF* getLabel() const { return label_.get(); }

  /// Bytes of the UTF-8 character that starts with `lead`: 1 below 0x80, 2 up to 0xDF, 3 up to
  /// 0xEF, else 4.
  static std::size_t utf8Length(unsigned char lead);

  /// Starts typing the current page from an empty text; the arrow hides. Nothing once the pages
  /// have ended.
  void setProcString();
  /// One typing step (the timer's callback): one character, or the end of the page.
  void procText(float dt);
  /// Appends the character at the byte position to the shown text and advances past it. A
  /// character cut short by the end of the text takes only the bytes that are there.
  void cutProcText(const std::string& text);
  /// Shows the whole page and the arrow, and stops typing.
  void showAllText();

 private:
  void stopTyping();

  std::vector<std::string> pages_;
  int page_ = 1;
  std::string pageText_;
  std::string shown_;
  std::size_t position_ = 0;    // bytes of pageText_ already typed
  std::size_t lastLength_ = 0;  // bytes of the character typed last
  bool typing_ = false;
  engine::RefPtr<engine::LabelTTF> label_;  // also a child
  engine::RefPtr<engine::Node> arrow_;
  std::function<void()> onFinished_;
};
