/*
 * Feeds the current page into a label one character per timer step, copying bytes from the page
 * text to the shown text and advancing a byte position. A page starts in setProcString(), and both
 * ways of completing it, the last timer step and an early tap, end in stopTyping(). proceed()
 * therefore only needs the typing flag and the page number to decide what a tap means.
 */
#include "ui/Typewriter.h"

#include <algorithm>
#include <climits>
#include <utility>

#include "engine/log.h"
#include "ui/Fonts.h"

namespace {
// The typing step's timer key.
constexpr const char* kStepKey = "typewriter.step";
}  // namespace

Typewriter* Typewriter::create(std::vector<std::string> pages) {
  // With no pages, page 1 would already count as past the end and nothing would ever be typed.
  if (pages.empty()) {
    engine::logMessage(engine::LogLevel::Warn, "typewriter", "no page to type");
    return nullptr;
  }
  return engine::create<Typewriter>(std::move(pages));
}

Typewriter::Typewriter(std::vector<std::string> pages) : pages_(std::move(pages)) {}

Typewriter::~Typewriter() = default;

bool Typewriter::init() {
  if (!engine::Node::init()) return false;
  setContentSize(kTextBoxSize);
  setAnchorPoint(engine::Vec2(0, 1));
  label_ = engine::LabelTTF::create("", ui::kPixelFont, kFontSize, kTextBoxSize, engine::TextHAlignment::Left,
                                    engine::TextVAlignment::Top);
  if (!label_) return false;
  label_->setColor(engine::Color3B(0, 0, 0));
  label_->setAnchorPoint(engine::Vec2(0, 0));
  label_->setPosition(0, 0);
  addChild(label_.get());
  // Must come after the label is made, since starting a page writes to it.
  setProcString();
  return true;
}

void Typewriter::setArrow(engine::Node* arrow) {
  arrow_ = arrow;
  // An arrow set late takes on the current state: hidden while typing, shown once the page is
  // complete.
  if (arrow_) arrow_->setVisible(!typing_);
}

std::size_t Typewriter::utf8Length(unsigned char lead) {
  if (lead < 0x80) return 1;
  if (lead <= 0xDF) return 2;
  if (lead <= 0xEF) return 3;
  return 4;
}

void Typewriter::setProcString() {
  if (isFinished()) return;  // the last page stays on show
  pageText_ = pages_[static_cast<std::size_t>(page_ - 1)];
  shown_.clear();
  shown_.reserve(pageText_.size());
  position_ = 0;
  lastLength_ = 0;
  label_->setString(shown_);
  typing_ = true;
  if (arrow_) arrow_->setVisible(false);
  schedule(
      kStepKey, [this](float dt) { procText(dt); }, kStepSeconds);
}

void Typewriter::procText(float) {
  if (!typing_) return;
  // For "ab", steps 1 and 2 type the letters and step 3 finds position 2 equal to the size; an
  // empty page completes on its first step.
  if (position_ >= pageText_.size()) {
    // One step after the last character: the page is complete.
    stopTyping();
    return;
  }
  cutProcText(pageText_);
}

void Typewriter::cutProcText(const std::string& text) {
  if (position_ >= text.size()) return;
  const std::size_t length =
      std::min(utf8Length(static_cast<unsigned char>(text[position_])), text.size() - position_);
  shown_.append(text, position_, length);
  position_ += length;
  lastLength_ = length;
  label_->setString(shown_);
}

void Typewriter::showAllText() {
  shown_ = pageText_;
  position_ = pageText_.size();
  label_->setString(shown_);
  stopTyping();
}

void Typewriter::stopTyping() {
  typing_ = false;
  unschedule(kStepKey);
  if (arrow_) arrow_->setVisible(true);
}

Typewriter::Tap Typewriter::proceed() {
  if (typing_) {
    showAllText();
    return Tap::CompletedPage;
  }
  // Stops counting at INT_MAX, as signed overflow would be undefined.
  if (page_ < INT_MAX) ++page_;
  if (page_ <= pages()) {
    setProcString();
    return Tap::NextPage;
  }
  // With 2 pages, the tap that moves the page to 3 finishes; the next makes it 4 and lands here.
  if (page_ > pages() + 1) return Tap::AfterEnd;
  // The tap that ends the pages; later taps only count on.
  engine::RefPtr<Typewriter> keepAlive(this);
  if (onFinished_) onFinished_();
  return Tap::Finished;
}
