// Progress bars, draw nodes, particle systems and the tree dump.
#include <filesystem>
#include <fstream>
#include <memory>
#include <nlohmann/json.hpp>

#include "engine/draw_node.h"
#include "engine/label.h"
#include "engine/layer.h"
#include "engine/particle_system.h"
#include "engine/progress_timer.h"
#include "engine/scene.h"
#include "engine/seams.h"
#include "engine/tree_dump.h"
#include "media_fixture.h"

using namespace engine;
using mediatest::kBlack;
using mediatest::kRed;
using mediatest::kWhite;

namespace {

// Builds progress bars, draw nodes, particle systems and a small scene tree, then checks both what
// the nodes report and what reaches the screen. The drawing tests put a node into a scene, show it
// and sample single points in design coordinates, where y grows upwards. The file-based tests
// first write their input into the fixture's temporary folder and load it by a name relative to
// that folder. Random numbers matter only to the particle test, which installs its own seeded
// source and must remove it again because this fixture has no teardown of its own.
class Widgets : public mediatest::MediaTest {};

TEST_F(Widgets, BarRevealsThePartThePercentageSays) {
  // The midpoint is the part of the picture that stays put as the bar shrinks, and the rate says
  // which axis shrinks; an axis with rate 0 keeps its full length. At 50 % from the middle the
  // width is 100 and the left edge 0.5 * (200 - 100) = 50. At 25 % from the right the width is 50
  // and the left edge 1 * (200 - 50) = 150.
  struct Case {
    const char* name;
    Vec2 midpoint, rate;
    float percentage;
    Rect shown;  // of a 200 x 40 picture
  };
  const std::vector<Case> cases = {
      {"from the left", {0, 0.5f}, {1, 0}, 25, Rect(0, 0, 50, 40)},
      {"from the left, full", {0, 0.5f}, {1, 0}, 100, Rect(0, 0, 200, 40)},
      {"from the left, empty", {0, 0.5f}, {1, 0}, 0, Rect(0, 0, 0, 40)},
      {"from the right", {1, 0.5f}, {1, 0}, 25, Rect(150, 0, 50, 40)},
      {"from the middle", {0.5f, 0.5f}, {1, 0}, 50, Rect(50, 0, 100, 40)},
      {"from the bottom", {0.5f, 0}, {0, 1}, 50, Rect(0, 0, 200, 20)},
      {"clamped above 100", {0, 0.5f}, {1, 0}, 150, Rect(0, 0, 200, 40)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Director::instance().reset();
    ProgressTimer* bar =
        ProgressTimer::create(Sprite::createWithTexture(texture(mediatest::solid(200, 40, kWhite), 200, 40)));
    ASSERT_TRUE(bar);
    bar->setType(ProgressTimerType::Bar);
    bar->setMidpoint(c.midpoint);
    bar->setBarChangeRate(c.rate);
    bar->setPercentage(c.percentage);
    EXPECT_EQ(bar->getContentSize(), Size(200, 40));
    Rect r = bar->shownRect();
    EXPECT_NEAR(r.origin.x, c.shown.origin.x, 0.01);
    EXPECT_NEAR(r.origin.y, c.shown.origin.y, 0.01);
    EXPECT_NEAR(r.size.width, c.shown.size.width, 0.01);
    EXPECT_NEAR(r.size.height, c.shown.size.height, 0.01);
    // With the anchor at the lower left corner, a point of the picture is drawn at its own
    // coordinates plus 100. The middle of the 25 % bar from the right, (175, 20), is therefore
    // sampled at (275, 120).
    bar->setAnchorPoint({0, 0});
    bar->setPosition(100, 100);
    Scene* scene = Scene::create();
    scene->addChild(bar);
    show(scene);
    // The empty bar has no inside to sample.
    if (c.shown.size.width > 2 && c.shown.size.height > 2) {
      EXPECT_TRUE(colorNear(at(100 + c.shown.getMidX(), 100 + c.shown.getMidY()), kWhite));
    }
    // Black proves something only where the hidden part of the picture would be, so the probe 2
    // units past the end must still fall within its 200 units. The same goes for the left side
    // below.
    if (c.shown.getMaxX() < 198) {
      EXPECT_TRUE(colorNear(at(100 + c.shown.getMaxX() + 2, 100 + 10), kBlack));
    }
    if (c.shown.getMinX() > 2) {
      EXPECT_TRUE(colorNear(at(100 + c.shown.getMinX() - 2, 100 + 10), kBlack));
    }
  }
}

TEST_F(Widgets, DrawNodeSegmentsDotsAndRects) {
  DrawNode* d = DrawNode::create();
  // A segment's last size is a radius, so this one covers y 495 to 505 and its round ends reach x
  // 95 and 305. The probes lie just inside and just outside those limits.
  d->drawSegment({100, 500}, {300, 500}, 5, Color4F(1, 0, 0, 1));
  d->drawDot({500, 500}, 20, Color4F(0, 1, 0, 1));
  d->drawSolidRect({100, 800}, {200, 900}, Color4F(0, 0, 1, 1));
  d->drawRect({300, 800}, {400, 900}, 2, Color4F(1, 1, 1, 1));
  Scene* scene = Scene::create();
  scene->addChild(d);
  show(scene);
  EXPECT_TRUE(colorNear(at(200, 500), kRed));
  EXPECT_TRUE(colorNear(at(200, 503), kRed));
  EXPECT_TRUE(colorNear(at(200, 508), kBlack));  // radius 5 each side
  EXPECT_TRUE(colorNear(at(97, 500), kRed));     // round end
  EXPECT_TRUE(colorNear(at(307, 500), kBlack));
  EXPECT_TRUE(colorNear(at(500, 515), mediatest::kGreen));
  EXPECT_TRUE(colorNear(at(500, 525), kBlack));
  EXPECT_TRUE(colorNear(at(150, 850), mediatest::kBlue));
  EXPECT_TRUE(colorNear(at(300, 850), kWhite));
  EXPECT_TRUE(colorNear(at(350, 850), kBlack));  // an outline only
  // Counted before clear(), so that the zero afterwards cannot come from a node that never held a
  // triangle.
  std::size_t n = d->triangleCount();
  d->setOpacity(0);
  frame();
  EXPECT_TRUE(colorNear(at(200, 500), kBlack));
  d->clear();
  EXPECT_EQ(d->triangleCount(), 0u);
  EXPECT_GT(n, 0u);
}

TEST_F(Widgets, ParticlesFromADesignerFile) {
  Random::install(std::make_unique<SeededRandom>(3));
  writePng("particles/star.png", mediatest::solid(8, 8, kWhite), 8, 8);
  // All variances are 0, so every particle takes the same straight path upwards. The stream is a
  // temporary and closes at the end of this statement, which puts the whole text on disk before
  // create() reads it. A file stream makes no folders, so particles/ has to exist by now.
  std::ofstream(tmp_ / "particles" / "star.plist") << R"(<?xml version="1.0" encoding="UTF-8"?>
<plist version="1.0"><dict>
<key>maxParticles</key><real>50</real>
<key>duration</key><real>0.5</real>
<key>emitterType</key><real>0</real>
<key>particleLifespan</key><real>1</real>
<key>particleLifespanVariance</key><real>0</real>
<key>angle</key><real>90</real><key>angleVariance</key><real>0</real>
<key>speed</key><real>100</real><key>speedVariance</key><real>0</real>
<key>gravityx</key><real>0</real><key>gravityy</key><real>0</real>
<key>startParticleSize</key><real>10</real><key>finishParticleSize</key><real>10</real>
<key>startColorRed</key><real>1</real><key>startColorGreen</key><real>0</real><key>startColorBlue</key><real>0</real><key>startColorAlpha</key><real>1</real>
<key>finishColorRed</key><real>1</real><key>finishColorGreen</key><real>0</real><key>finishColorBlue</key><real>0</real><key>finishColorAlpha</key><real>1</real>
<key>sourcePositionx</key><real>320</real><key>sourcePositiony</key><real>200</real>
<key>sourcePositionVariancex</key><real>0</real><key>sourcePositionVariancey</key><real>0</real>
<key>blendFuncSource</key><integer>770</integer><key>blendFuncDestination</key><integer>1</integer>
<key>textureFileName</key><string>star.png</string>
</dict></plist>)";
  ParticleSystem* p = ParticleSystem::create("particles/star.plist");
  ASSERT_TRUE(p);
  EXPECT_EQ(p->getPosition(), Vec2(320, 200));
  EXPECT_EQ(p->config().blend, BlendMode::Additive);
  // 50 particles at most, each living 1 s, gives 50 a second.
  EXPECT_FLOAT_EQ(p->config().emissionRate, 50);
  // The file names only star.png; the picture is looked up beside the plist, in particles/.
  EXPECT_EQ(p->getTexture()->getName(), "particles/star.png");
  p->setAutoRemoveOnFinish(true);
  Scene* scene = Scene::create();
  scene->addChild(p, 2);
  show(scene);
  // At speed 100 the oldest particle has climbed about 50 units, to y 250. Particles follow each
  // other 2 units apart and are 10 wide, so the column is unbroken at 245 while x = 340 lies well
  // outside it.
  for (int i = 0; i < 30; ++i) Director::instance().step();  // 0.5 s: 25 emitted, straight up
  EXPECT_NEAR(static_cast<double>(p->getParticleCount()), 24, 2);
  frame();
  EXPECT_TRUE(colorNear(at(320, 201), kRed));  // the newest, at the emitter
  EXPECT_TRUE(colorNear(at(320, 245), kRed));  // older ones further up
  EXPECT_TRUE(colorNear(at(340, 245), kBlack));
  for (int i = 0; i < 5; ++i) Director::instance().step();
  EXPECT_FALSE(p->isActive());  // the duration is over
  // Finishing takes the system out of the scene, which drops the scene's reference; this one keeps
  // p valid for the checks below.
  RefPtr<ParticleSystem> keep(p);
  // 70 steps are about 1.17 s, longer than the 1 s that the last particle emitted can live.
  for (int i = 0; i < 70; ++i) Director::instance().step();
  EXPECT_EQ(p->getParticleCount(), 0u);
  EXPECT_EQ(p->getParent(), nullptr);  // removed itself
  Random::install(nullptr);
}

TEST_F(Widgets, BadParticleFilesAreRefused) {
  struct Case {
    const char* name;
    const char* content;
  };
  // A null content means the file is not written at all. Of the numbers, 1e300 is a valid double
  // but far outside the range of int, and 1e999 is beyond the largest double, about 1.8e308.
  const std::vector<Case> cases = {
      {"none.plist", nullptr},
      {"array.plist", "<plist version=\"1.0\"><array/></plist>"},
      {"nomax.plist", "<plist version=\"1.0\"><dict><key>duration</key><real>1</real></dict></plist>"},
      {"type.plist",
       "<plist "
       "version=\"1.0\"><dict><key>maxParticles</key><real>5</real><key>emitterType</key><real>4</real></"
       "dict>"
       "</plist>"},
      // Numbers an emitter would turn into infinities or convert to int undefined.
      {"nan.plist",
       "<plist version=\"1.0\"><dict><key>maxParticles</key><real>5</real><key>blendFuncDestination</key>"
       "<real>nan</real></dict></plist>"},
      {"huge.plist",
       "<plist version=\"1.0\"><dict><key>maxParticles</key><real>5</real><key>emitterType</key>"
       "<real>1e300</real></dict></plist>"},
      {"infinite.plist",
       "<plist version=\"1.0\"><dict><key>maxParticles</key><real>5</real><key>speed</key>"
       "<string>1e999</string></dict></plist>"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    if (c.content) std::ofstream(tmp_ / c.name) << c.content;
    // Built in two steps because create() gives only a null pointer on failure, while
    // initWithFile() also returns the error, which has to name the file.
    RefPtr<ParticleSystem> sys = engine::create<ParticleSystem>();
    ParticleResult r = sys->initWithFile(c.name);
    EXPECT_FALSE(r.ok());
    EXPECT_NE(r.error.find(c.name), std::string::npos) << r.error;
    EXPECT_EQ(ParticleSystem::create(c.name), nullptr);
  }
}

TEST_F(Widgets, TreeDumpDescribesTheRunningScene) {
  Scene* scene = Scene::create();
  auto* layer = LayerColor::create(Color4B(0, 0, 0, 255));
  layer->setTag(7);
  scene->addChild(layer);
  writePng("home_bg.png", mediatest::solid(4, 4, kWhite), 4, 4);
  Sprite* s = Sprite::create("home_bg.png");
  s->setPosition(10, 20);
  s->setOpacity(80);
  // A hidden node is still part of the dump, marked as not visible.
  s->setVisible(false);
  layer->addChild(s);
  LabelTTF* l = LabelTTF::create("12.3kg", "Pixel", 20);
  layer->addChild(l);
  show(scene);
  std::string path = (tmp_ / "tree.json").string();
  ASSERT_TRUE(writeRunningSceneTree(path));
  std::ifstream in(path);
  nlohmann::json j = nlohmann::json::parse(in);
  EXPECT_EQ(j["type"], "Scene");
  EXPECT_EQ(j["size"], nlohmann::json::array({640, 1136}));
  // Children are listed in the order they were added here: the sprite is 0 and the label 1.
  const auto& lj = j["children"][0];
  EXPECT_EQ(lj["type"], "LayerColor");
  EXPECT_EQ(lj["tag"], 7);
  const auto& sj = lj["children"][0];
  EXPECT_EQ(sj["type"], "Sprite");
  EXPECT_EQ(sj["image"], "home_bg.png");
  EXPECT_EQ(sj["position"], nlohmann::json::array({10, 20}));
  EXPECT_EQ(sj["visible"], false);
  EXPECT_EQ(sj["opacity"], 80);
  EXPECT_EQ(lj["children"][1]["type"], "LabelTTF");
  EXPECT_EQ(lj["children"][1]["text"], "12.3kg");
  EXPECT_EQ(nodeTreeToJson(nullptr), "null");
  // The dump does not create a missing folder; it reports failure instead.
  EXPECT_FALSE(writeRunningSceneTree((tmp_ / "missing-dir" / "t.json").string()));
}

}  // namespace
