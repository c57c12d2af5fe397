/*
 * Plays the story as a chain of callbacks: each view's action sequence ends in a CallFunc that
 * starts the next step, from showView1 through the mask and the scrolling text to moveToGame.
 * init() starts the chain and nothing else drives it, so every branch has to schedule or call its
 * successor. A missing picture therefore does not stall the story; apart from the first view, a
 * delay of the same length takes its place. The skip button and the end of the scroll meet in
 * moveToGame, where routed_ lets one of them through.
 */
#include "intro/StoryLayer.h"

#include "app/SceneRoutes.h"
#include "engine/action_ease.h"
#include "engine/action_instant.h"
#include "engine/action_interval.h"
#include "engine/director.h"
#include "engine/draw_node.h"
#include "engine/label.h"
#include "engine/log.h"
#include "host/AdNativeBridge.h"
#include "sound/SoundManager.h"
#include "ui/Fonts.h"

namespace {

// Measured in the space of the first picture, because the egg is its child.
constexpr float kEggTargetY = 526;
// Gives the start height of the text's top edge: in a window 1136 high, 568 - 420 = 148.
constexpr float kTextStartBelowCentre = 420;
// The "skip" text button: large enough to hit, bottom right, clear of the bottom letterbox bar.
constexpr float kSkipFontSize = 40;
// Counted from the right edge: 640 - 100 = 540 in a window 640 wide.
constexpr float kSkipInsetRight = 100;
constexpr float kSkipY = 160;
// "skip" is white over pictures as light as sand: a dark pill behind it keeps it readable on
// every one of them. Sizes in design units around the label.
constexpr float kSkipPlatePadX = 22;
// Also half the pill's height: it reaches 30 above and below its middle line, 60 in all, whatever
// the label's height.
constexpr float kSkipPlateRadius = 30;
constexpr engine::Color4F kSkipPlateColor{0.03f, 0.08f, 0.2f, 0.72f};

// Null when the picture cannot be made; each caller has to handle that and keep the chain going.
engine::Sprite* picture(const char* name) {
  engine::Sprite* sprite = engine::Sprite::create(name);
  if (!sprite) engine::logf(engine::LogLevel::Warn, "game", "story: %s is missing", name);
  return sprite;
}

}  // namespace

engine::Scene* StoryLayer::scene() {
  engine::Scene* scene = engine::Scene::create();
  if (StoryLayer* layer = StoryLayer::create()) scene->addChild(layer);
  return scene;
}

StoryLayer* StoryLayer::create() { return engine::create<StoryLayer>(); }

bool StoryLayer::init() {
  if (!BaseLayer::init()) return false;
  AdNativeBridge::hideBannerAd();
  // The button is added before any picture; its z-order, not the order of adding, keeps it on top.
  showSkipButton();
  showView1();
  SoundManager::playBGMStory();
  return true;
}

engine::Vec2 StoryLayer::centre() const {
  const engine::Size win = engine::Director::instance().getWinSize();
  return {win.width * 0.5f, win.height * 0.5f};
}

void StoryLayer::showSkipButton() {
  const engine::Size win = engine::Director::instance().getWinSize();
  engine::LabelTTF* label = engine::LabelTTF::create("skip", ui::kPixelFont, kSkipFontSize);
  // Without the label there is no button, and the story still runs to its end by itself.
  if (!label) return;
  label->setColor(engine::Color3B::white());
  auto* item = engine::MenuItemLabel::create(label, [this](engine::Ref*) { skipCallback(); });
  // As a child of the item the plate moves with the button, and z -1 puts it behind the label.
  if (engine::DrawNode* plate = engine::DrawNode::create()) {
    const engine::Size size = item->getContentSize();
    const float y = size.height / 2;
    // The round ends add the radius beyond both points, so the points are pulled in by radius
    // minus padding. For a label 80 wide the segment runs from 8 to 72 and the pill from -22 to
    // 102, which is 22 past the label on each side.
    plate->drawSegment(engine::Vec2(kSkipPlateRadius - kSkipPlatePadX, y),
                       engine::Vec2(size.width + kSkipPlatePadX - kSkipPlateRadius, y), kSkipPlateRadius,
                       kSkipPlateColor);
    item->addChild(plate, -1);
  }
  skipMenu_ = engine::Menu::create({item});
  skipMenu_->setPosition(win.width - kSkipInsetRight, kSkipY);
  addChild(skipMenu_, kSkipZOrder);
}

void StoryLayer::showView1() {
  const engine::Size win = engine::Director::instance().getWinSize();
  engine::Sprite* view = picture("story_img_01-hd.png");
  // The egg would be a child of this picture, so without it there is nothing to wait for and the
  // second view starts at once.
  if (!view) {
    showView2();
    return;
  }
  view->setPosition(centre());
  addChild(view);
  engine::Sprite* egg = picture("story_img_egg-hd.png");
  if (!egg) {
    // Waits as long as the egg would have taken, 0.7 + 2.5 = 3.2 s.
    view->runAction(engine::Sequence::create({engine::DelayTime::create(kEggDelay + kEggRise),
                                              engine::CallFunc::create([this] { showView2(); })}));
    return;
  }
  // One full egg height below the bottom edge keeps the egg out of sight during the delay.
  egg->setPosition(win.width * 0.5f, -egg->getContentSize().height);
  view->addChild(egg);
  egg->runAction(engine::Sequence::create(
      {engine::DelayTime::create(kEggDelay),
       engine::EaseOut::create(engine::MoveTo::create(kEggRise, engine::Vec2(win.width * 0.5f, kEggTargetY)),
                               1.2f),
       engine::CallFunc::create([this] { showView2(); })}));
}

// Both branches end in the same callback, so `next` runs after kFadeIn with or without the
// picture. Earlier pictures are not removed: they stay visible underneath while the new one fades
// in.
void StoryLayer::fadeInPicture(const char* name, void (StoryLayer::*next)()) {
  engine::Sprite* view = picture(name);
  auto* then = engine::CallFunc::create([this, next] { (this->*next)(); });
  if (!view) {
    // Keep the story's timing without the picture.
    runAction(engine::Sequence::create({engine::DelayTime::create(kFadeIn), then}));
    return;
  }
  view->setPosition(centre());
  // Starts transparent, or the picture could show at full strength before the fade begins.
  view->setOpacity(0);
  addChild(view);
  view->runAction(engine::Sequence::create({engine::FadeIn::create(kFadeIn), then}));
}

// These four fades and the mask's take 5 x 0.7 = 3.5 s; with 3.2 s for the egg and 40 s of
// scrolling that makes the 46.7 s of the story.
void StoryLayer::showView2() { fadeInPicture("story_img_02-hd.png", &StoryLayer::showView3); }
void StoryLayer::showView3() { fadeInPicture("story_img_03-hd.png", &StoryLayer::showView4); }
void StoryLayer::showView4() { fadeInPicture("story_img_04-hd.png", &StoryLayer::showView5); }
void StoryLayer::showView5() { fadeInPicture("story_img_05-hd.png", &StoryLayer::showViewMask); }

void StoryLayer::showViewMask() {
  auto* then = engine::CallFunc::create([this] { startScrollingText(); });
  engine::Sprite* mask = picture("story_img_mask-hd.png");
  if (!mask) {
    runAction(engine::Sequence::create({engine::DelayTime::create(kFadeIn), then}));
    return;
  }
  mask->setPosition(centre());
  mask->setOpacity(0);
  // The higher z-order keeps the mask above the text, which is added later at z 0 and would
  // otherwise cover it.
  addChild(mask, kMaskZOrder);
  mask->runAction(engine::Sequence::create({engine::FadeIn::create(kFadeIn), then}));
}

void StoryLayer::startScrollingText() {
  const engine::Size win = engine::Director::instance().getWinSize();
  auto* then = engine::CallFunc::create([this] { moveToGame(); });
  scrollText_ = picture("story_text-hd.png");
  if (!scrollText_) {
    // This wait runs on the layer and carries no tag, so a skip does not stop it; routed_ turns
    // its late call into a no-op.
    runAction(engine::Sequence::create({engine::DelayTime::create(kScroll), then}));
    return;
  }
  // With the anchor on the top edge, the position is that of the text's top. A text 1000 high in a
  // window 1136 high moves from 148 to 2136, where its bottom edge is at 1136, at about 50 units a
  // second.
  scrollText_->setAnchorPoint(engine::Vec2(0.5f, 1.0f));
  scrollText_->setPosition(win.width * 0.5f, win.height * 0.5f - kTextStartBelowCentre);
  addChild(scrollText_, 0);
  const float height = scrollText_->getContentSize().height;
  engine::Action* scroll = scrollText_->runAction(engine::Sequence::create(
      {engine::MoveTo::create(kScroll, engine::Vec2(win.width * 0.5f, win.height + height)), then}));
  // moveToGame finds the scroll by this tag.
  scroll->setTag(kScrollActionTag);
}

void StoryLayer::skipCallback() { moveToGame(); }

void StoryLayer::moveToGame() {
  // A skip during the pictures does not stop their chain, so a second call can still arrive and is
  // dropped here.
  if (routed_) return;
  routed_ = true;
  // After a skip the text halts where it is while the screen fades. It is null when the skip comes
  // before the text.
  if (scrollText_) scrollText_->stopActionByTag(kScrollActionTag);
  SceneRoutes::storyToHome();
}
